#include "core/rom/field_store.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/file_dialog_rules.h"
#include "ui/main_window.h"
#include "ui/platform_dialogs.h"
#include "ui/qt_flow_host.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vexilon {
namespace {

TEST(FileDialogRules, SplitsTheDefaultPathAtItsLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/opt/vexilon/", "/opt/vexilon/", ""}, // the program's folder: no name proposed
        {"/home/u/roms/game.nes", "/home/u/roms/", "game.nes"},
        {"/home/u/roms/my game (v2).nes", "/home/u/roms/", "my game (v2).nes"},
        {"/rom.nes", "/", "rom.nes"},
        {"game.nes", "", "game.nes"}, // no separator: all of it is the name
        {"", "", ""},
        {"/roms/what?.nes", "/roms/", ""},
        {"/roms/a:b.nes", "/roms/", ""},
        {"/roms/tab\there.nes", "/roms/", ""},
        {"bad|name", "", ""},
#ifdef Q_OS_WIN
        {"C:\\roms\\game.nes", "C:\\roms\\", "game.nes"},
        {"C:\\roms/sub\\game.nes", "C:\\roms/sub\\", "game.nes"},
#else
        {"/roms/a\\b.nes", "/roms/", ""}, // not a separator here, and no valid name either
#endif
    };
    for (const Case& c : cases) {
        const DefaultPathParts parts = splitDefaultPath(QString::fromUtf8(c.path));
        EXPECT_EQ(parts.folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(parts.proposedName, QString::fromUtf8(c.name)) << c.path;
    }
}

TEST(FileDialogRules, ANameHoldsNoControlOrReservedCharacter) {
    EXPECT_TRUE(isValidFileName(QStringLiteral("game.nes")));
    EXPECT_TRUE(isValidFileName(QStringLiteral(" spaced, (1) & [2] #3.nes")));
    EXPECT_TRUE(isValidFileName(QString::fromUtf8("\u00fcber.nes")));
    EXPECT_FALSE(isValidFileName(QString()));
    for (const char16_t bad : u"\"*/:<>?\\|") {
        if (bad != 0) {
            EXPECT_FALSE(isValidFileName(QStringLiteral("a") + QChar(bad))) << int(bad);
        }
    }
    for (char16_t control = 1; control < 32; ++control) {
        EXPECT_FALSE(isValidFileName(QChar(control) + QStringLiteral("a"))) << int(control);
    }
}

TEST(FileDialogRules, TranslatesPairsOfDescriptionAndMasks) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"rom file (*.nes)|*.nes;", {"rom file (*.nes)"}}, // the masks are shown once
        {"Text (plain)|*.txt", {"Text (plain) (*.txt)"}},
        {"rom file (*.nes)|*.nes;*.NES", {"rom file (*.nes) (*.nes *.NES)"}},
        {"a|*.a|b|*.b;*.c", {"a (*.a)", "b (*.b *.c)"}},
        {"a| *.a ; *.b |", {"a (*.a *.b)"}},
        {"a|*.a||", {"a (*.a)"}},
        {"none|;|b|*.b", {"b (*.b)"}}, // a pair without a mask is dropped
        {"|*.x", {"*.x"}},
        {"only a description", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
    }
}

TEST(FileDialogRules, TakesAChoiceOnlyInAFolderThatExists) {
    const testing::TempDir dir;
    std::ofstream(dir / "present.nes") << "x";
    const auto path = [&dir](const char* name) {
        return QString::fromStdString((dir / name).string());
    };
    EXPECT_TRUE(folderOfChoiceExists(path("present.nes")));
    EXPECT_TRUE(folderOfChoiceExists(path("missing.nes")));
    EXPECT_FALSE(folderOfChoiceExists(path("no folder/missing.nes")));
    EXPECT_FALSE(folderOfChoiceExists(QString()));
}

TEST(QtFlowHost, HandsBackAChoiceOfAnyLength) {
    const qsizetype lengths[] = {1, 259, 260, 4000};
    FieldStore store;
    MainWindow window(store);
    testing::ScriptedDialogs dialogs;
    QtFlowHost host(window, dialogs);
    for (const qsizetype length : lengths) {
        const QString chosen = u'/' + QString(length - 1, QChar(u'\u00fc'));
        dialogs.queueChoice(chosen);
        EXPECT_EQ(host.chooseRomFile("title", "", "rom file (*.nes)|*.nes;", 0),
                  chosen.toStdString())
            << length;
    }
    EXPECT_EQ(host.chooseRomFile("title", "", "rom file (*.nes)|*.nes;", 0), std::string())
        << "an empty queue answers as a cancel";
}

// The real dialog, as the window shows it. What it remembers, the folders it opened in, goes to
// Qt's settings, which the tests keep in the build and never in the tester's own.
TEST(PlatformDialogs, TheFileDialogOpensWhereAskedAndTakesAMissingFile) {
    const testing::TempDir dir;
    // Qt's dialog gives paths with forward slashes on every system.
    const QString folder = QDir::fromNativeSeparators(QString::fromStdString(dir.path().string()));
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        setUpRomFileDialog(dialog, {QStringLiteral("set path to Vexilon Nes rom file"),
                                    folder + u'/',
                                    QStringLiteral("missing.nes"),
                                    {QStringLiteral("rom file (*.nes)")},
                                    QStringLiteral("rom file (*.nes)")});

        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("set path to Vexilon Nes rom file"));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog.directory().absolutePath(), folder);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("rom file (*.nes)")});
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("rom file (*.nes)"));

        dialog.open();
        static_cast<QDialog&>(dialog).accept(); // as the dialog's Open button does
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.selectedFiles(), QStringList{folder + QStringLiteral("/missing.nes")});
    }
    const QSettings remembered(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(remembered.value(QStringLiteral("FileDialog/history"))
                    .toStringList()
                    .contains(QUrl::fromLocalFile(folder).toString()));
#ifndef _WIN32
    // On Windows the settings lie in the registry, which under wine is in the build's prefix.
    EXPECT_TRUE(remembered.fileName().startsWith(QStringLiteral(VEXILON_BUILD_DIR "/")))
        << remembered.fileName().toStdString();
#endif
}

TEST(PlatformDialogs, TheMessageBoxHasATitleATextAndOneOkButton) {
    QMessageBox box;
    setUpMessageBox(box, QStringLiteral("attention"), QStringLiteral("rom patched"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("attention"));
    EXPECT_EQ(box.text(), QStringLiteral("rom patched"));
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.windowModality(), Qt::WindowModal);
    ASSERT_EQ(box.buttons().size(), 1);
    EXPECT_EQ(box.standardButton(box.buttons().front()), QMessageBox::Ok);
    // Wider than the short text alone would make it, so the title bar shows the title.
    EXPECT_GE(box.sizeHint().width(), minimumMessageWidth(box, QStringLiteral("attention")));
    EXPECT_GT(minimumMessageWidth(box, QStringLiteral("attention")),
              QFontMetrics(box.font()).horizontalAdvance(QStringLiteral("rom patched")));
    EXPECT_TRUE(box.informativeText().isEmpty());

    // The system's reason for a failure stands under the text, which keeps its words.
    QMessageBox failed;
    setUpMessageBox(failed, QStringLiteral("error"),
                    QStringLiteral("cant open rom file. file is bussy or not exists"),
                    QStringLiteral("Permission denied"));
    EXPECT_EQ(failed.text(), QStringLiteral("cant open rom file. file is bussy or not exists"));
    EXPECT_EQ(failed.informativeText(), QStringLiteral("Permission denied"));
    EXPECT_EQ(failed.buttons().size(), 1);
}

// Shows the question, not modal, so that the test goes on, and presses the key in it: true once
// the key has pressed a button.
[[nodiscard]] bool pressedAButton(QMessageBox& box, const QKeySequence& key) {
    box.setWindowModality(Qt::NonModal);
    box.show();
    box.activateWindow();
    if (!QTest::qWaitForWindowActive(&box)) {
        return false;
    }
    QTest::keySequence(QApplication::focusWidget(), key);
    // An access key presses its button as a click does, a moment later.
    return QTest::qWaitFor([&] { return box.clickedButton() != nullptr; });
}

// The question before unpatched edits are replaced: each answer by its access key, Cancel also by
// Escape and by default; the question says what is about to happen.
TEST(PlatformDialogs, TheCloseQuestionAnswersByItsKeysAndCancelsOnEscape) {
    const struct {
        EditsAt when;
        const char* question;
    } questions[] = {{EditsAt::Closing, "Patch them into the file before closing?"},
                     {EditsAt::Loading, "Patch them into the file before loading a rom?"}};
    const struct {
        QKeySequence key;
        CloseChoice answer;
    } keys[] = {{QKeySequence(Qt::ALT | Qt::Key_P), CloseChoice::Patch},
                {QKeySequence(Qt::ALT | Qt::Key_D), CloseChoice::Discard},
                {QKeySequence(Qt::Key_Escape), CloseChoice::Cancel},
                {QKeySequence(Qt::Key_Return), CloseChoice::Cancel}};
    for (const auto& q : questions) {
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key.toString().toStdString());
            QMessageBox box;
            setUpCloseQuestion(box, q.when);
            EXPECT_EQ(box.informativeText().toStdString(), q.question);
            ASSERT_TRUE(pressedAButton(box, k.key));
            EXPECT_EQ(closeChoiceOf(box), k.answer);
        }
    }
}

// A question with two answers: yes only by its own button, no by its access key, by Escape and by
// default, so that Return alone changes nothing.
TEST(PlatformDialogs, AYesOrNoQuestionSaysYesOnlyByItsButton) {
    const struct {
        QKeySequence key;
        bool yes;
    } keys[] = {{QKeySequence(Qt::ALT | Qt::Key_S), true},
                {QKeySequence(Qt::ALT | Qt::Key_K), false},
                {QKeySequence(Qt::Key_Escape), false},
                {QKeySequence(Qt::Key_Return), false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key.toString().toStdString());
        QMessageBox box;
        setUpYesOrNo(box, {QStringLiteral("compare with"),
                           QStringLiteral("The fields are compared with the clean rom clean.nes."),
                           QStringLiteral("Stop comparing?"), QStringLiteral("&Stop comparing"),
                           QStringLiteral("&Keep comparing")});
        EXPECT_EQ(box.windowTitle(), QStringLiteral("compare with"));
        EXPECT_EQ(box.informativeText(), QStringLiteral("Stop comparing?"));
        EXPECT_EQ(box.buttons().size(), 2);
        EXPECT_FALSE(answeredYes(box));
        ASSERT_TRUE(pressedAButton(box, k.key));
        EXPECT_EQ(answeredYes(box), k.yes);
    }
}

} // namespace
} // namespace vexilon
