/*
 * Checks what the window tells about its fields and controls, and that shortcuts, a path argument
 * and a dropped file do the same work as the buttons. The tests write a scrambled ROM with game(),
 * load it by one of these ways and read the result from the store, the tooltips or the file. File
 * dialogs take answers queued beforehand and record each request, which shows whether one was
 * opened at all.
 */
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace vexilon {
namespace {

using testing::RomFixture;

// Starts with no ROM loaded, a state the first test looks at; a test that needs one loads the path
// that game() returns.
class WindowHelp : public testing::EditorRun {
protected:
    // Each call writes over the same game.nes, so a second call changes the revision behind an
    // unchanged path. The fixed seed lets a test build the same ROM again.
    [[nodiscard]] std::string game(RomRevision revision) {
        RomFixture rom = testing::scrambledRom(revision, 31);
        // Field 58 gets a known value among the scrambled ones, the same in both revisions.
        rom.setAt(Anchor::weaponDamage, 0, {77});
        rom.writeTo(path("game.nes"));
        return path("game.nes");
    }
    [[nodiscard]] QString tip(FieldId id) { return window().field(id)->toolTip(); }
};

TEST_F(WindowHelp, EveryFieldTellsItsNameBytesEncodingRangeAndLoadedValue) {
    EXPECT_EQ(window().field(58)->accessibleName(), QStringLiteral("Weapon damage, normal, L1"));
    EXPECT_EQ(window().field(273)->accessibleName(), QStringLiteral("Enemy stats, en.ex.tick"));
    EXPECT_EQ(window().field(280)->accessibleName(), QStringLiteral("special tick speed"));
    // Name, encoding and range are known without a ROM; the place of the bytes depends on the
    // revision and has to wait for one.
    EXPECT_EQ(tip(58), QStringLiteral("Weapon damage, normal, L1\n"
                                      "Bytes: known once a rom is loaded\n"
                                      "Kept as one byte\nAccepts 0 to 255\n"
                                      "Loaded value: none yet"));

    view(game(RomRevision::RevisionB));
    // A load that succeeds reports nothing.
    ASSERT_TRUE(m_messages.empty());
    const std::string energy = m_app->store().text(208);
    struct Case {
        FieldId id;
        QString tip;
    };
    // One case for each of several encodings. The ranges follow from them: two digits counted from
    // 100 give 100 to 199, and three bytes reach 255 * 100 + 99 = 25599. Except for field 58 the
    // values come out of the scrambling, so the expected text takes them from the store.
    const Case cases[] = {
        {58, QStringLiteral("Weapon damage, normal, L1\n"
                            "Bytes in revision B: 0x1DC48\n"
                            "Kept as one byte\nAccepts 0 to 255\n"
                            "Loaded value: 77")},
        {279, QStringLiteral("energy tick speed\n"
                             "Bytes in revision B: 0x1B184\n"
                             "Also written at: 0x1AB96, 0x1ABBC, 0x1B202\n"
                             "Kept as one byte\nAccepts 0 to 255\n"
                             "Loaded value: %1")
                  .arg(QString::fromStdString(m_app->store().text(279)))},
        {196, QStringLiteral("Armor damage, heavy dmg 1-16, L1\n"
                             "Bytes in revision B: 0x182B6\n"
                             "Kept as two decimal digits in one byte, counted from 100\n"
                             "Accepts 100 to 199\n"
                             "Loaded value: %1")
                  .arg(QString::fromStdString(m_app->store().text(196)))},
        {208, QStringLiteral("Energy values, L1\n"
                             "Bytes in revision B: 0x1ABEF-0x1ABF1\n"
                             "Kept as three bytes: the units digit, the tens digit, then the "
                             "hundreds as a whole byte\n"
                             "Accepts 0 to 25599\n"
                             "Loaded value: %1")
                  .arg(QString::fromStdString(energy))},
        {278, QStringLiteral("lightning energy use\n"
                             "Bytes in revision B: 0x1B385, 0x1B381\n"
                             "Also written at: 0x1B37D, 0x1B35C-0x1B365\n"
                             "Kept as units and tens digits four bytes apart, a hundreds digit, "
                             "and ten bytes of game code\n"
                             "Accepts 0 to 99\n"
                             "Loaded value: %1")
                  .arg(QString::fromStdString(m_app->store().text(278)))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tip(c.id), c.tip) << c.id;
        // The same text serves as the description for assistive tools, so that it is not tied to
        // the mouse.
        EXPECT_EQ(window().field(c.id)->accessibleDescription(), c.tip) << c.id;
    }
    // For these fields it is enough that some offset is given; the checks below look at how they
    // are encoded.
    for (const FieldId id : {148, 220, 271}) {
        EXPECT_TRUE(tip(id).contains(QStringLiteral("Bytes in revision B: 0x"))) << id;
    }
    // The same packing as field 196 but without the 100 added, hence the range from 0.
    EXPECT_TRUE(
        tip(148).contains(QStringLiteral("two decimal digits in one byte\nAccepts 0 to 99")));
    // Fields 220 and 271 differ in the order of their digits, and the tooltip must tell them
    // apart.
    EXPECT_TRUE(tip(220).contains(QStringLiteral("two digit bytes, tens first")));
    EXPECT_TRUE(tip(271).contains(QStringLiteral("two digit bytes, units first")));

    // The value at load stays in the tooltip while the field is edited; a bound's write-back
    // is told until the field is edited again.
    type(58, "12");
    // The typed 12 is in the field by now, but the file still holds 77.
    EXPECT_TRUE(tip(58).endsWith(QStringLiteral("Loaded value: 77")));
    type(278, "150");
    patch();
    // The patch makes the written value the loaded one: 12 as typed, and 99 for the 150 that was
    // over the bound.
    EXPECT_TRUE(tip(58).endsWith(QStringLiteral("Loaded value: 12")));
    EXPECT_TRUE(
        tip(278).endsWith(QStringLiteral("Loaded value: 99\nbounded to 99 by the last patch")));
    // Even a value within the bound removes the note, since it spoke of the text before.
    type(278, "98");
    EXPECT_FALSE(tip(278).contains(QStringLiteral("bounded")));
    // A text that held no number, or one in another form, was not bounded but written as a number.
    type(58, "abc");
    // "$1F" is hexadecimal, 1 * 16 + 15 = 31. That lies within 0 to 99, so the note says written,
    // not bounded.
    type(278, "$1F");
    patch();
    EXPECT_TRUE(tip(58).endsWith(QStringLiteral("\nwritten as 0 by the last patch")));
    EXPECT_TRUE(tip(278).endsWith(QStringLiteral("\nwritten as 31 by the last patch")));
}

TEST_F(WindowHelp, EveryControlThatTakesTheFocusHasANameToBeReadOut) {
    int named = 0;
    for (FieldId number = 0; number < kControlNumberLimit; ++number) {
        QWidget* control = window().control(number);
        // Some numbers have no control, and labels take no focus; neither kind is counted.
        if (control == nullptr || control->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        // Asks through the interface a screen reader uses, which also finds names that come from a
        // button's text or a label's buddy, not just those set by hand.
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(readOut, nullptr) << number;
        EXPECT_FALSE(readOut->text(QAccessible::Name).isEmpty()) << number;
        ++named;
    }
    // The path field, six buttons and the 223 fields from 58 to 280. The exact sum catches a
    // control that silently stops taking the focus and would be passed over above.
    EXPECT_EQ(named, 1 + 6 + 223);
    // The path field is read out by the label over it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window().pathField())
                  ->text(QAccessible::Name)
                  .toStdString(),
              "path to rom file");
}

TEST_F(WindowHelp, TheButtonsKeysActAndTheirTooltipsSaySo) {
    EXPECT_TRUE(window().viewButton()->toolTip().contains(QStringLiteral("Ctrl+O")));
    EXPECT_TRUE(window().patchButton()->toolTip().contains(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(window().patchButton()->toolTip().contains(QStringLiteral("Ctrl+Q")));

    // The focus is put on a field away from the button, to see below that the dialog gives it
    // back.
    window().field(100)->setFocus(Qt::OtherFocusReason);
    // game() writes the file and its path becomes the dialog's answer; both must be in place
    // before the key opens the dialog.
    m_dialogs->queueChoice(QString::fromStdString(game(RomRevision::RevisionA)));
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);
    EXPECT_EQ(m_app->store().text(58), "77");
    EXPECT_EQ(QApplication::focusWidget(), window().field(100));

    type(58, "78");
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.back().text, "rom patched");
    // The offset depends on the revision alone, so a freshly built ROM can supply it. The byte
    // must be 78, the edit, and no longer 77.
    EXPECT_EQ(
        testing::readFileBytes(path("game.nes"))
            .at(testing::scrambledRom(RomRevision::RevisionA, 31).offsetOf(Anchor::weaponDamage)),
        78);

    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_FALSE(window().isVisible());
    // The patch left no edit unsaved, so the window closes without asking.
    EXPECT_EQ(m_dialogs->closeQuestions(), 0);
}

// A text box that claims every key for itself before the window's shortcuts see it, as the
// platform's key scheme makes a line edit do with some keys (X11's Ctrl+E ends the line).
class KeyTakingBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override {
        // Qt sends this event to the focused widget before it matches shortcuts. Accepting it
        // makes the key arrive as an ordinary key press, so a plain window shortcut would not
        // fire.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

TEST_F(WindowHelp, TheWindowsKeysActWhereverTheFocusIs) {
    view(game(RomRevision::RevisionA));
    // Gives undo and redo a step to work on: from 77 to 12 and back.
    type(58, "12");
    // The window's central widget owns the box and deletes it.
    auto* taking = new KeyTakingBox(window().centralWidget());
    taking->setGeometry(10, 680, 40, 16);
    // A child added to a window that is already visible stays hidden until shown, and a hidden
    // widget cannot hold the focus.
    taking->show();
    struct Case {
        const char* name;
        QWidget* focus;
    };
    const Case cases[] = {
        {"the path field", window().pathField()},
        {"a field", window().field(100)},
        {"a button", window().viewButton()},
        {"a text box that claims the keys", taking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the export request of the case before, so that the count below is one again.
        m_dialogs->clear();
        c.focus->setFocus(Qt::OtherFocusReason);
        // If the widget had refused the focus, the keys would not be tested where the case says.
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QTest::keySequence(c.focus, QKeySequence(Qt::CTRL | Qt::Key_Z));
        EXPECT_EQ(m_app->store().text(58), "77");
        // Redo brings back the edit, so the next case starts from the same 12.
        QTest::keySequence(c.focus, QKeySequence(Qt::CTRL | Qt::Key_Y));
        EXPECT_EQ(m_app->store().text(58), "12");
        QTest::keySequence(c.focus, QKeySequence(Qt::CTRL | Qt::Key_E));
        ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);
        EXPECT_EQ(m_dialogs->fileRequests().front().request.title, QStringLiteral("export patch"));
        // Neither the keys nor the export dialog may move the focus away.
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
}

TEST_F(WindowHelp, APathArgumentAndADroppedFileLoadAsIfTheDialogHadChosenThem) {
    struct Case {
        QStringList arguments;
        QString path;
    };
    // No argument and an empty one both mean no path. A relative name is resolved against the
    // current folder, and the expected texts use the platform's separators.
    const Case cases[] = {
        {{QStringLiteral("vexilon-stats-editor")}, QString()},
        {{QStringLiteral("vexilon-stats-editor"), QString()}, QString()},
        {{QStringLiteral("vexilon-stats-editor"), QStringLiteral("/roms/game.nes")},
         QDir::toNativeSeparators(
             QDir::current().absoluteFilePath(QStringLiteral("/roms/game.nes")))},
        {{QStringLiteral("vexilon-stats-editor"), QStringLiteral("game.nes")},
         QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("game.nes")))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(romPathArgument(c.arguments), c.path) << c.arguments.join(u' ').toStdString();
    }

    const std::string rom = game(RomRevision::RevisionA);
    m_app->openPath(QString::fromStdString(rom));
    // The path is taken as given, without asking for a file.
    EXPECT_TRUE(m_dialogs->fileRequests().empty());
    EXPECT_EQ(window().pathField()->text().toStdString(), rom);
    EXPECT_EQ(m_app->store().text(58), "77");

    // A file dropped on the window, also over a field: loaded the same way, the field untouched
    // by the file's name.
    ASSERT_EQ(game(RomRevision::RevisionB), rom); // the same file, now of revision B
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(rom))});
    // The path is offered as text as well, which a line edit that took the drop would insert into
    // itself.
    data.setText(QString::fromStdString(rom));
    QWidget* target = window().field(58);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &enter);
    // Qt delivers a drop only after the enter was accepted.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &drop);
    EXPECT_TRUE(m_dialogs->fileRequests().empty());
    EXPECT_EQ(m_app->store().text(58), "77");
    // The value 77 is the same in both ROMs; the revision is what proves that the dropped file was
    // read anew.
    EXPECT_TRUE(tip(58).contains(QStringLiteral("revision B")));
    // Qt offers a drop to the nearest parent that accepts drops, so with this off a file dropped
    // over a field reaches the window.
    EXPECT_FALSE(window().field(58)->acceptDrops());

    // Not a local file: refused.
    QMimeData remote;
    // Turned down when the drag enters, so the pointer shows the refusal before the button is
    // released.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/game.nes"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
} // namespace vexilon
