/*
 * Drives the whole editor by mouse and keyboard over real files in a temporary folder, with
 * scripted dialogs in place of the user's answers. EditorRun builds the editor for each test and
 * records every message shown; an answer is queued before the action that opens its dialog. The
 * parameterised test repeats its load, edits and patch through the flows without a window, on an
 * identical copy, and requires both files to end up the same. The other tests cover failed loads,
 * patching with nothing loaded, the keyboard focus, and closing with edits not yet patched.
 */
#include "ui/editor_app.h"

#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "core/rom/field_value.h"
#include "tests/support/host_flows.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/scripted_flow_host.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/editor_run.h"
#include "tests/ui/scripted_dialogs.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/field_spin_box.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vexilon {

// Names the revision in the test's listing.
static void PrintTo(RomRevision revision, std::ostream* out) {
    *out << revisionName(revision);
}

namespace {

using testing::patchRom;
using testing::RecordedMessage;
using testing::RomFixture;
using testing::viewRom;

const QString kChooseTitle = QStringLiteral("set path to Vexilon Nes rom file");
const QStringList kNameFilters{QStringLiteral("rom file (*.nes)")};

using testing::EditorRun;
using testing::Message;

// The same file loaded by the flows without any window: what every field must show.
[[nodiscard]] std::map<FieldId, std::string> loadedWithoutWindow(FieldStore& store, RomState& state,
                                                                 testing::ScriptedFlowHost& host,
                                                                 const std::string& path) {
    // The answer has to be queued before viewRom asks for a path. The caller's store and state
    // stay loaded afterwards, so the same pair can be edited and patched later.
    host.queueChoice(path);
    viewRom(host, store, state, *makePlatformFileService());
    std::map<FieldId, std::string> texts;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        texts[id] = store.text(id);
    }
    return texts;
}

// EditorRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditorRunOfRevision : public EditorRun, public ::testing::WithParamInterface<RomRevision> {};

TEST_P(EditorRunOfRevision, ViewEditAndPatchReachTheFile) {
    RomFixture rom = testing::scrambledRom(GetParam(), 7);
    rom.setAt(Anchor::weaponDamage, 0, {200}).setAt(Anchor::lightningBossDamage, 5, {7});
    const std::string game = path("game.nes");
    const std::string reference = path("reference.nes");
    // Both files come from the same fixture, so any difference after patching comes from the two
    // ways of patching them.
    rom.writeTo(game);
    rom.writeTo(reference);

    view(game);
    // front() below needs an element, so the test stops here if no dialog was opened.
    ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);
    const testing::RecordedFileRequest& asked = m_dialogs->fileRequests().front();
    EXPECT_EQ(asked.parent, &window());
    EXPECT_EQ(asked.request.title, kChooseTitle);
    // Before any file is loaded the dialog starts in the application's own folder and proposes no
    // name; a later view starts at the loaded file instead.
    EXPECT_EQ(asked.request.folder,
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/'));
    EXPECT_EQ(asked.request.proposedName, QString());
    EXPECT_EQ(asked.request.nameFilters, kNameFilters);
    EXPECT_EQ(asked.request.selectedFilter, kNameFilters.front());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(window().pathField()->text().toStdString(), game);

    FieldStore expected;
    RomState expectedState;
    testing::ScriptedFlowHost host;
    const std::map<FieldId, std::string> loaded =
        loadedWithoutWindow(expected, expectedState, host, reference);
    EXPECT_EQ(shownFields(), loaded);
    // Two maps of empty texts would also be equal, so this makes sure that the load filled every
    // field.
    EXPECT_TRUE(std::none_of(loaded.begin(), loaded.end(),
                             [](const auto& field) { return field.second.empty(); }));
    EXPECT_EQ(loaded.at(58), "200");
    EXPECT_EQ(loaded.at(147), "7");

    // Typed over, typed wide of the bound, and stepped with the keyboard.
    type(58, "77");
    type(147, "5");
    type(278, "150");
    // The value comes from the scrambled image, so the expected step is computed from it: one
    // more, except that 255 stays 255.
    const std::int32_t stepped = std::min(parseFieldValue(loaded.at(59)) + 1, 255);
    window().field(59)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window().field(59), Qt::Key_Up);
    EXPECT_EQ(m_app->store().text(58), "77");
    EXPECT_EQ(m_app->store().text(59), formatFieldValue(stepped));
    // The same texts go into the store that has no window, with 150 left as typed, so that the
    // patch flow has to apply the bound there as well.
    for (const auto& [id, text] : std::map<FieldId, std::string>{
             {58, "77"}, {147, "5"}, {278, "150"}, {59, formatFieldValue(stepped)}}) {
        expected.setText(id, text);
    }

    patch();
    // The last member is the button's state while the message was up: disabled then, and enabled
    // again once the patch is over, as the next line checks.
    EXPECT_EQ(m_messages, (std::vector<Message>{{"attention", "rom patched", false}}));
    EXPECT_TRUE(window().patchButton()->isEnabled());
    // The bound's write-back shows without a new view.
    EXPECT_EQ(window().field(278)->text(), QStringLiteral("99"));

    patchRom(host, expected, expectedState, *makePlatformFileService());
    // If the reference had not been patched, comparing the files below would say nothing about the
    // window's patch.
    ASSERT_EQ(host.messages().back().text, "rom patched");
    const std::vector<std::uint8_t> written = testing::readFileBytes(game);
    EXPECT_EQ(written, testing::readFileBytes(reference));
    EXPECT_EQ(written.at(rom.offsetOf(Anchor::weaponDamage)), 77);
    // The 5 typed into field 147 lands in the byte just before the one that holds field 58.
    EXPECT_EQ(written.at(rom.offsetOf(Anchor::weaponDamage, -1)), 5);
    EXPECT_EQ(written.size(), rom.bytes().size());
}

INSTANTIATE_TEST_SUITE_P(EditorRun, EditorRunOfRevision,
                         ::testing::Values(RomRevision::RevisionA, RomRevision::RevisionB),
                         [](const auto& test) {
                             // The result becomes part of the test's name, so it has to be unique
                             // and made of characters that gtest accepts there.
                             return std::string("Revision") + std::string(revisionName(test.param));
                         });

TEST_F(EditorRun, ASecondViewStartsAtTheLoadedFileAndFailuresKeepTheFields) {
    struct Case {
        const char* name;
        // What the dialog answers; nullptr cancels it.
        const char* answer;
        // Empty when no message is expected, as after a cancelled dialog.
        std::optional<Message> message;
        // After an empty file the earlier image is shown again, over the edit.
        const char* field58;
    };
    const Case cases[] = {
        {"cancel", nullptr, std::nullopt, "123"},
        {"other.nes", "other.nes", Message{"Error!", "Unknown ROM", true}, "123"},
        {"missing.nes", "missing.nes", Message{"Error!", "Cant read file", true}, "123"},
        {"empty.nes", "empty.nes", Message{"Error!", "Rom file is empty (0 bytes)", true}, "200"},
    };
    RomFixture rom = testing::scrambledRom(RomRevision::RevisionA, 3);
    rom.setAt(Anchor::weaponDamage, 0, {200});
    rom.writeTo(path("game.nes"));
    RomFixture(RomRevision::Unrecognised, 4096, 0x5A).writeTo(path("other.nes"));
    testing::writeFileBytes(path("empty.nes"), {});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second case on, the editor still carries what the case before left in it, so an
        // answer is ready in case the view asks about unpatched edits.
        m_dialogs->queueCloseChoice(CloseChoice::Discard);
        view(path("game.nes"));
        // Taken before the edit, so it holds the file's own values, 200 in field 58 among them.
        std::map<FieldId, std::string> before = shownFields();
        type(58, "123");
        // Drops what the first view recorded, so that the counts below cover only the view under
        // test: one file request, not two.
        m_messages.clear();
        m_dialogs->clear();

        // Queued after clear(), for the question about the 123 just typed.
        m_dialogs->queueCloseChoice(CloseChoice::Discard);
        view(c.answer == nullptr ? std::string() : path(c.answer));
        ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);
        const FileDialogRequest& asked = m_dialogs->fileRequests().front().request;
        // The folder in the system's own form, ending in its separator.
        EXPECT_EQ(asked.folder.toStdString(), (m_dir.path() / "").string());
        EXPECT_EQ(asked.proposedName, QStringLiteral("game.nes"));

        EXPECT_EQ(m_messages,
                  c.message ? std::vector<Message>{*c.message} : std::vector<Message>{});
        // The fields hold game.nes's values still, and the path field names it again.
        EXPECT_EQ(window().pathField()->text().toStdString(), path("game.nes"));
        // Field 58 is the only one that may differ from the first load: 123 where the edit
        // survives, 200 where the image is shown again.
        before[58] = c.field58;
        EXPECT_EQ(shownFields(), before);
    }
}

TEST_F(EditorRun, PatchBeforeAnyViewOnlyTellsTheUser) {
    patch();
    EXPECT_EQ(
        m_messages,
        (std::vector<Message>{
            {"error", "you didnt set path to rom file, or file size of rom is 0bytes", true}}));
    // The error is reported at once; patching does not open a dialog to ask for the path that is
    // missing.
    EXPECT_TRUE(m_dialogs->fileRequests().empty());
    EXPECT_TRUE(window().patchButton()->isEnabled());
}

TEST_F(EditorRun, TheFocusReturnsToWhereItWasAfterViewAndPatch) {
    RomFixture rom = testing::scrambledRom(RomRevision::RevisionA, 8);
    rom.setAt(Anchor::armorDamage, 0, {0x42}); // field 148, inside its bound
    rom.writeTo(path("game.nes"));

    // "view" by the keyboard, from the button and from nowhere else.
    window().viewButton()->setFocus(Qt::OtherFocusReason);
    m_dialogs->queueChoice(QString::fromStdString(path("game.nes")));
    QTest::keyClick(window().viewButton(), Qt::Key_Space);
    ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), window().viewButton());

    // Space on "patch rom" twice: two patches, and field 148, which takes the focus while the
    // button is disabled, never sees a key.
    const std::string field148 = m_app->store().text(148);
    // The byte 0x42 is shown by its hexadecimal digits as 42, not as 66, so the expected text is
    // not the decimal value.
    ASSERT_EQ(field148, "42");
    window().patchButton()->setFocus(Qt::OtherFocusReason);
    for (int press = 1; press <= 2; ++press) {
        // The key goes to whatever holds the focus, as a real key press would. If the first patch
        // left the focus on field 148, the second Space would land there and no second message
        // would appear.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_EQ(m_messages.size(), static_cast<std::size_t>(press));
        EXPECT_EQ(m_messages.back(), (Message{"attention", "rom patched", false}));
        EXPECT_EQ(QApplication::focusWidget(), window().patchButton());
    }
    // Both the store and the box are checked, so a stray key that reached only one of them would
    // still show.
    EXPECT_EQ(m_app->store().text(148), field148);
    EXPECT_EQ(window().field(148)->text().toStdString(), field148);
}

TEST_F(EditorRun, OnlyTheButtonsActAndClosingEndsTheRunWithoutTouchingTheRom) {
    const RomFixture rom = testing::scrambledRom(RomRevision::RevisionB, 5);
    rom.writeTo(path("game.nes"));
    view(path("game.nes"));
    ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);

    // Typing, stepping, moving the focus and clicking the other controls start nothing.
    type(100, "abc");
    QTest::keyClick(window().field(100), Qt::Key_Up);
    QTest::keyClick(window().field(100), Qt::Key_Tab);
    // Sent to whichever control Tab led to, without assuming which one that is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    for (const FieldId other : {2, 3, 13, 35, 48}) {
        QTest::mouseClick(window().control(other), Qt::LeftButton);
    }
    QTest::keyClicks(window().pathField(), "typed");
    EXPECT_EQ(window().pathField()->text().toStdString(), path("game.nes"));
    // The one request is the view at the top of the test; nothing since then has opened another
    // dialog.
    EXPECT_EQ(m_dialogs->fileRequests().size(), 1u);
    EXPECT_TRUE(m_messages.empty());

    // With the edits unpatched the user is asked; discarded, the event loop ends with 0.
    m_dialogs->queueCloseChoice(CloseChoice::Discard);
    bool closed = false;
    // Queued so that close() runs once exec() is processing events, and closing the last window
    // then ends that loop. The captured local stays valid because exec() returns before this
    // function does.
    QMetaObject::invokeMethod(
        &window(), [this, &closed] { closed = window().close(); }, Qt::QueuedConnection);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_dialogs->closeQuestions(), 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(m_messages.empty());
    // The fixture was never changed after writing the file, so its bytes still stand for the
    // original content.
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), rom.bytes());
}

} // namespace
} // namespace vexilon
