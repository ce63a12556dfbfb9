/*
 * Covers what happens to unpatched edits when another ROM is about to replace the loaded one. The
 * fixture loads one file and keeps a second at hand, and the tests type into fields, queue an
 * answer to the question about the edits and then start a load. They compare the fields, the path
 * field, the undo history and the bytes on disk with the state before. An answer has to be queued
 * before the load starts, because the dialogs reply at once.
 */
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vexilon {
namespace {

using testing::EditorRun;
using testing::RomFixture;

// game.nes loaded, with field 58 at 10; next.nes, of the other revision, holds 90 there.
class ReplacingEdits : public testing::EditorRun {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        // The contents are scrambled, so field 58 is set by hand in both files: reading 10 or 90
        // there tells which one is loaded.
        RomFixture game = testing::scrambledRom(RomRevision::RevisionA, 5);
        game.setAt(Anchor::weaponDamage, 0, {10});
        game.writeTo(path("game.nes"));
        RomFixture next = testing::scrambledRom(RomRevision::RevisionB, 6);
        next.setAt(Anchor::weaponDamage, 0, {90});
        next.writeTo(path("next.nes"));
        // Kept so that tests can read field 58's byte straight from game.nes, without going
        // through the editor.
        m_gameOffset = game.offsetOf(Anchor::weaponDamage);
        view(path("game.nes"));
        ASSERT_EQ(m_app->store().text(58), "10");
        m_messages.clear();
        m_dialogs->clear();
    }

    // Sends the window the two events of a drag, the enter before the drop as Qt delivers them.
    // Both only point to the mime data, which can live on the stack because sendEvent returns
    // after the event is handled.
    void drop(const std::string& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        const QPoint at = window().field(100)->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &event);
    }

    std::size_t m_gameOffset = 0;
};

TEST_F(ReplacingEdits, EveryLoadAsksFirstAndCancelLeavesTheWindowAsItWas) {
    // Each way a file replaces the fields: the view button and its key, a dropped file, a path
    // handed to the running editor.
    const struct {
        const char* name;
        std::function<void(const std::string&)> load;
    } replacers[] = {
        {"view", [this](const std::string& file) { view(file); }},
        {"Ctrl+O",
         [this](const std::string& file) {
             // After a cancel this answer stays in the queue, since clear() does not empty it.
             // That does no harm here, as every round names the same file.
             m_dialogs->queueChoice(QString::fromStdString(file));
             QTest::keySequence(window().field(59), QKeySequence(Qt::CTRL | Qt::Key_O));
         }},
        {"drop", [this](const std::string& file) { drop(file); }},
        {"path",
         [this](const std::string& file) { m_app->openPath(QString::fromStdString(file)); }},
    };
    const std::string next = path("next.nes");
    type(58, "7");
    type(59, "8");
    const auto fields = shownFields();
    const int steps = m_app->edits().history().count();
    for (const auto& replacer : replacers) {
        SCOPED_TRACE(replacer.name);
        // The count of questions runs on through clear(), so each round compares with the count at
        // its own start.
        const int asked = m_dialogs->closeQuestions();
        m_dialogs->queueCloseChoice(CloseChoice::Cancel);
        replacer.load(next);
        ASSERT_EQ(m_dialogs->closeQuestions(), asked + 1);
        EXPECT_EQ(m_dialogs->closeQuestionsAsked().back(), EditsAt::Loading);
        // Asked before the file dialog, which a cancel never opens.
        EXPECT_TRUE(m_dialogs->fileRequests().empty());
        m_dialogs->clear();
        EXPECT_EQ(shownFields(), fields);
        EXPECT_EQ(window().pathField()->text().toStdString(), path("game.nes"));
        EXPECT_EQ(m_app->edits().history().count(), steps);
        EXPECT_TRUE(m_app->edits().history().canUndo());
        EXPECT_EQ(window().field(58)->mark(), FieldMark::Edited);
        EXPECT_TRUE(m_messages.empty());
    }
    // The byte on disk is still the 10 from the setup, so none of the cancelled loads wrote the
    // typed 7.
    EXPECT_EQ(testing::readFileBytes(path("game.nes")).at(m_gameOffset), 10);
}

TEST_F(ReplacingEdits, DiscardLoadsTheFileAndPatchWritesTheEditsFirst) {
    const struct {
        CloseChoice answer;
        std::uint8_t inGame;
    } cases[] = {{CloseChoice::Discard, 10}, {CloseChoice::Patch, 7}};
    // The order matters: discarding must find 10 still in game.nes, and the patch of the second
    // round leaves the 7 that the end of the test reads back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == CloseChoice::Patch ? "patch" : "discard");
        view(path("game.nes"));
        type(58, "7");
        m_messages.clear();
        m_dialogs->queueCloseChoice(c.answer);
        drop(path("next.nes"));
        EXPECT_EQ(m_dialogs->closeQuestionsAsked().back(), EditsAt::Loading);
        EXPECT_EQ(m_app->store().text(58), "90");
        EXPECT_EQ(window().pathField()->text().toStdString(), path("next.nes"));
        EXPECT_EQ(testing::readFileBytes(path("game.nes")).at(m_gameOffset), c.inGame);
        // Discarding loads without a word, while patching first reports its outcome in a message.
        EXPECT_EQ(m_messages.empty(), c.answer == CloseChoice::Discard);
        EXPECT_FALSE(m_app->edits().hasUnpatchedEdits());
    }
    // Without edits nothing is asked.
    const int asked = m_dialogs->closeQuestions();
    view(path("game.nes"));
    EXPECT_EQ(m_dialogs->closeQuestions(), asked);
    EXPECT_EQ(m_app->store().text(58), "7");
}

TEST_F(ReplacingEdits, APatchThatFailsKeepsTheEditsAndLoadsNothing) {
    type(58, "7");
    // With its file gone the patch has nowhere to go, so the load that waits for it must not
    // start.
    std::filesystem::remove(path("game.nes"));
    m_dialogs->queueCloseChoice(CloseChoice::Patch);
    m_app->openPath(QString::fromStdString(path("next.nes")));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().title, "error");
    EXPECT_EQ(m_app->store().text(58), "7");
    EXPECT_EQ(window().pathField()->text().toStdString(), path("game.nes"));
}

TEST_F(ReplacingEdits, AViewThatLoadsNothingNamesTheLoadedFileAgainAndPatchGoesOnWithIt) {
    RomFixture(RomRevision::Unrecognised, 4096, 0x5A).writeTo(path("junk.nes"));
    type(58, "7");
    std::string shownWhileLoading;
    // The dialogs hold a single callback, so this one replaces any set before and has to fill
    // m_messages itself. It runs while the message is up, the only moment at which the path field
    // can be caught naming the file that fails.
    m_dialogs->onMessage([&](const testing::RecordedMessage& shown) {
        m_messages.push_back({shown.title.toStdString(), shown.text.toStdString(), true});
        shownWhileLoading = window().pathField()->text().toStdString();
    });
    m_dialogs->queueCloseChoice(CloseChoice::Discard);
    view(path("junk.nes"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "Unknown ROM");
    // The chosen file is named while it loads and its message is up.
    EXPECT_EQ(shownWhileLoading, path("junk.nes"));
    EXPECT_EQ(window().pathField()->text().toStdString(), path("game.nes"));
    // The answer was to discard, yet the 7 is still there: edits are dropped by a load that
    // succeeds, not by the answer alone.
    EXPECT_EQ(m_app->store().text(58), "7");

    m_messages.clear();
    patch();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "rom patched");
    EXPECT_EQ(testing::readFileBytes(path("game.nes")).at(m_gameOffset), 7);
}

// Runs on the plain fixture, where no earlier load has left a name for the path field to go back
// to.
TEST_F(EditorRun, AFailedFirstViewLeavesThePathFieldEmpty) {
    RomFixture(RomRevision::Unrecognised, 4096, 0x5A).writeTo(path("junk.nes"));
    view(path("junk.nes"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "Unknown ROM");
    EXPECT_TRUE(window().pathField()->text().isEmpty());
}

} // namespace
} // namespace vexilon
