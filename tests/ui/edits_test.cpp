#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"
#include "ui/field_edits.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vexilon {
namespace {

using testing::RomFixture;

// A loaded ROM whose fields 58 and 59 hold 10 and 20, and whose field 278 (bounded to 99) 37.
class Edits : public testing::EditorRun {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        RomFixture rom = testing::scrambledRom(RomRevision::RevisionA, 21);
        rom.setAt(Anchor::weaponDamage, 0, {10, 20});
        // Every armor byte a valid pair of digits, so that no bound rewrites them on a patch.
        for (std::size_t i = 0; i < 60; ++i) {
            rom.setAt(Anchor::armorDamage, static_cast<std::ptrdiff_t>(i), {0x42});
        }
        rom.writeTo(path("game.nes"));
        view(path("game.nes"));
        ASSERT_EQ(text(58), "10");
        m_loadedBytes = testing::readFileBytes(path("game.nes"));
        m_messages.clear();
    }

    [[nodiscard]] std::string text(FieldId id) { return m_app->store().text(id); }
    [[nodiscard]] FieldMark mark(FieldId id) { return window().field(id)->mark(); }
    [[nodiscard]] QUndoStack& history() { return m_app->edits().history(); }
    void keys(QKeySequence sequence) { QTest::keySequence(QApplication::focusWidget(), sequence); }
    [[nodiscard]] QAction* menuAction(FieldId id, QMenu& menu, const char* name) {
        emit window().field(id)->menuOpening(id, &menu);
        return menu.findChild<QAction*>(QString::fromUtf8(name));
    }

    std::vector<std::uint8_t> m_loadedBytes;
};

TEST_F(Edits, UndoAndRedoSpanTheFieldsTypingAsOneStepAndEveryArrowStepAsItsOwn) {
    type(58, "77"); // one step from "10", the selection's deletion included
    type(59, "5");  // "20" to "5"
    QTest::keyClick(window().field(59), Qt::Key_Up); // "5" to "6", a step of its own
    ASSERT_EQ(text(59), "6");
    EXPECT_EQ(history().count(), 3);

    // Undo from within a field: the window's history, not the field's own.
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(text(59), "5");
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(text(59), "20");
    EXPECT_EQ(text(58), "77");
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(text(58), "10");
    EXPECT_EQ(window().field(58)->text(), QStringLiteral("10"));
    EXPECT_FALSE(history().canUndo());

    // Both redo keys.
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(text(58), "77");
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(text(59), "6");
    EXPECT_FALSE(history().canRedo());

    // Leaving the field and coming back starts a new step.
    window().field(58)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window().field(58), Qt::Key_End);
    QTest::keyClicks(window().field(58), "1");
    window().field(59)->setFocus(Qt::OtherFocusReason);
    window().field(58)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window().field(58), Qt::Key_End);
    QTest::keyClicks(window().field(58), "2");
    EXPECT_EQ(text(58), "7712");
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(text(58), "771");

    // The history never touches the file, and a load starts it anew.
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_loadedBytes);
    m_dialogs->queueCloseChoice(CloseChoice::Discard);
    view(path("game.nes"));
    EXPECT_EQ(text(58), "10");
    EXPECT_FALSE(history().canUndo());
    EXPECT_FALSE(history().canRedo());
}

TEST_F(Edits, MarksFollowEditsResetsLoadsAndPatches) {
    const QColor plain = window().field(60)->palette().color(QPalette::Base);
    EXPECT_EQ(mark(58), FieldMark::None);

    type(58, "11");
    EXPECT_EQ(mark(58), FieldMark::Edited);
    EXPECT_NE(window().field(58)->palette().color(QPalette::Base), plain);
    EXPECT_EQ(mark(59), FieldMark::None);
    // Typed back to the loaded text: no longer an edit.
    type(58, "10");
    EXPECT_EQ(mark(58), FieldMark::None);
    EXPECT_EQ(window().field(58)->palette().color(QPalette::Base), plain);

    // The context menu's reset is a step of the history of its own.
    type(58, "12");
    {
        QMenu menu;
        QAction* reset = menuAction(58, menu, "resetToLoaded");
        ASSERT_NE(reset, nullptr);
        EXPECT_EQ(reset->text(), QStringLiteral("Reset to loaded value"));
        ASSERT_TRUE(reset->isEnabled());
        reset->trigger();
    }
    EXPECT_EQ(text(58), "10");
    EXPECT_EQ(mark(58), FieldMark::None);
    history().undo();
    EXPECT_EQ(text(58), "12");
    EXPECT_EQ(mark(58), FieldMark::Edited);
    {
        QMenu menu;
        EXPECT_FALSE(menuAction(59, menu, "resetToLoaded")->isEnabled());
    }

    // A load clears the marks.
    m_dialogs->queueCloseChoice(CloseChoice::Discard);
    view(path("game.nes"));
    EXPECT_EQ(mark(58), FieldMark::None);

    // A patch too, but a field its bound rewrote is marked as such until it is edited again.
    type(58, "13");
    type(278, "150");
    patch();
    ASSERT_EQ(m_messages.back().text, "rom patched");
    EXPECT_EQ(mark(58), FieldMark::None);
    EXPECT_EQ(text(278), "99");
    EXPECT_EQ(mark(278), FieldMark::Bounded);
    ASSERT_NE(m_app->edits().lastRewrite(278), nullptr);
    EXPECT_EQ(m_app->edits().lastRewrite(278)->written, "99");
    EXPECT_NE(window().field(278)->palette().color(QPalette::Base), plain);
    EXPECT_NE(window().field(278)->palette().color(QPalette::Base),
              window().field(58)->palette().color(QPalette::Base));
    {
        QMenu menu;
        EXPECT_FALSE(menuAction(58, menu, "resetToLoaded")->isEnabled()); // the file holds 13
    }
    type(278, "98");
    EXPECT_EQ(mark(278), FieldMark::Edited);
    type(278, "99");
    EXPECT_EQ(mark(278), FieldMark::None);

    // A patch that does not reach the file leaves the edits marked.
    type(59, "21");
    std::filesystem::remove(path("game.nes"));
    patch();
    EXPECT_EQ(mark(59), FieldMark::Edited);
}

TEST_F(Edits, ClosingAsksOnlyWithUnpatchedEditsAndPatchesOrStaysAsAnswered) {
    const auto close = [this] {
        bool closed = false;
        QMetaObject::invokeMethod(
            &window(), [this, &closed] { closed = window().close(); }, Qt::DirectConnection);
        return closed;
    };

    // Edited and changed back: nothing to ask.
    type(58, "11");
    type(58, "10");
    EXPECT_TRUE(close());
    EXPECT_EQ(m_dialogs->closeQuestions(), 0);
    ASSERT_TRUE(testing::showActive(window()));

    type(58, "11");
    m_dialogs->queueCloseChoice(CloseChoice::Cancel);
    EXPECT_FALSE(close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(text(58), "11");

    // Patch, but the file is gone: the window stays.
    const std::filesystem::path kept = path("kept.nes");
    std::filesystem::rename(path("game.nes"), kept);
    m_dialogs->queueCloseChoice(CloseChoice::Patch);
    EXPECT_FALSE(close());
    EXPECT_TRUE(window().isVisible());
    std::filesystem::rename(kept, path("game.nes"));

    // Discard: closed, the file as loaded.
    m_dialogs->queueCloseChoice(CloseChoice::Discard);
    EXPECT_TRUE(close());
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_loadedBytes);
    ASSERT_TRUE(testing::showActive(window()));

    // Patch: written, then closed.
    m_dialogs->queueCloseChoice(CloseChoice::Patch);
    EXPECT_TRUE(close());
    EXPECT_EQ(m_messages.back().text, "rom patched");
    EXPECT_EQ(
        testing::readFileBytes(path("game.nes"))
            .at(testing::scrambledRom(RomRevision::RevisionA, 21).offsetOf(Anchor::weaponDamage)),
        11);
    EXPECT_EQ(m_dialogs->closeQuestions(), 4);
}

TEST_F(Edits, RevertAllIsOneStepFromTheMenuAndTheKeys) {
    const std::string loaded278 = text(278);
    type(58, "11");
    type(59, "21");
    type(278, "5");
    const int steps = history().count();
    {
        QMenu menu;
        QAction* revert = menuAction(58, menu, "revertAll");
        ASSERT_NE(revert, nullptr);
        EXPECT_EQ(revert->text(), QStringLiteral("Revert all edits"));
        ASSERT_TRUE(revert->isEnabled());
        revert->trigger();
    }
    EXPECT_EQ(text(58), "10");
    EXPECT_EQ(text(59), "20");
    EXPECT_EQ(text(278), loaded278);
    EXPECT_FALSE(m_app->edits().hasUnpatchedEdits());
    EXPECT_EQ(history().count(), steps + 1);
    history().undo();
    EXPECT_EQ(text(59), "21");
    EXPECT_EQ(text(278), "5");

    window().field(100)->setFocus(Qt::OtherFocusReason);
    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    EXPECT_EQ(text(58), "10");
    EXPECT_EQ(text(278), loaded278);
    QMenu menu;
    EXPECT_FALSE(menuAction(58, menu, "revertAll")->isEnabled());
}

TEST_F(Edits, AltAndAnArrowMoveTheFocusToTheNeighbouringFieldAndF1Helps) {
    const struct {
        FieldId from;
        Qt::Key arrow;
        FieldId to;
    } cases[] = {
        {58, Qt::Key_Right, 59},   {59, Qt::Key_Left, 58},    {58, Qt::Key_Down, 64},
        {64, Qt::Key_Up, 58},      {63, Qt::Key_Right, 238}, // across to the fire limits
        {238, Qt::Key_Right, 249}, {260, Qt::Key_Right, 148}, {148, Qt::Key_Down, 154},
        {277, Qt::Key_Right, 273}, {58, Qt::Key_Left, 58},    {58, Qt::Key_Up, 58}, // edges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        window().field(c.from)->setFocus(Qt::OtherFocusReason);
        keys(QKeySequence(Qt::ALT | c.arrow));
        EXPECT_EQ(testing::controlNumberOf(QApplication::focusWidget()), c.to);
    }
    EXPECT_EQ(text(58), "10"); // moving never steps a value

    keys(QKeySequence(Qt::Key_F1));
#ifdef _WIN32
    const char* const backups = "vexilon-stats-editor\\backups\\";
#else
    const char* const backups = "vexilon-stats-editor/backups/";
#endif
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().title, "Vexilon stats editor help");
    for (const char* told : {"yellow", "violet", "orange", "salmon", "Ctrl+Shift+R", "Alt",
                             "Page Up", "F1", backups}) {
        EXPECT_NE(m_messages.front().text.find(told), std::string::npos) << told;
    }
}

} // namespace
} // namespace vexilon
