/*
 * Drives the editor window through its exports, its imports and the patching of a copy, then
 * checks the messages, the field texts and marks, and the bytes on disk. A dialog's answer is
 * queued before the click or key that opens it, because the scripted dialogs answer at once and
 * take an empty queue for a cancel. Most checks compare the ROM file with the bytes read right
 * after the view, before any edit was typed. The tests write their own ROMs, so a case that
 * patches the ROM has to put it back for the next one.
 */
#include "core/mods/stats_patch.h"
#include "core/patch/ips_patch.h"
#include "tests/mods/mod_roms.h"
#include "tests/patch/patch_appliers.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"
#include "ui/field_edits.h"
#include "ui/status_line.h"

#include <QApplication>
#include <QDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

using testing::Message;

const QString kIpsFilter = QStringLiteral("IPS patch (*.ips)");
const QString kBpsFilter = QStringLiteral("BPS patch (*.bps)");
const QString kJsonFilter = QStringLiteral("stats JSON (*.json)");
const QString kCsvFilter = QStringLiteral("stats CSV (*.csv)");

// A loaded ROM with two fields edited, one of them beyond its bound of 99.
class Sharing : public testing::EditorRun {
protected:
    // The bytes are kept after the view and before the typing, so m_loaded is the unedited ROM.
    // Field 278 holds "150" as typed until a patch or an export bounds it to 99. Messages and
    // dialog records are cleared last, so a test counts only what it causes itself.
    void SetUp() override {
        EditorRun::SetUp();
        testing::scrambledRom(RomRevision::RevisionA, 11).writeTo(path("game.nes"));
        view(path("game.nes"));
        m_loaded = testing::readFileBytes(path("game.nes"));
        type(58, "77");
        type(278, "150");
        m_messages.clear();
        m_dialogs->clear();
    }

    [[nodiscard]] std::string text(FieldId id) { return m_app->store().text(id); }
    [[nodiscard]] QUndoStack& history() { return m_app->edits().history(); }
    void click(FieldId button) { QTest::mouseClick(window().button(button), Qt::LeftButton); }

    // The ROM file as the view found it: the base that patches are applied to, and the bytes a
    // case writes back after patching.
    std::vector<std::uint8_t> m_loaded;
};

// typedName is what the save dialog returns, written the name expected on disk once the ending is
// settled: "mod" under the IPS filter becomes "mod.ips". bps picks the applier that reads the
// result.
struct PatchCase {
    const char* name;
    const char* typedName;
    QString filter;
    const char* written; // the file the patch lands in
    bool bps;
    bool byKey; // Ctrl+E in a field instead of the button
};

TEST_F(Sharing, ExportPatchWritesWhatPatchRomWritesAndLeavesTheRom) {
    // An ending in the typed name wins over the filter, whatever its case: "mod.BPS" stays BPS
    // with its capitals though the IPS filter is selected. The filter decides only where the name
    // has no patch ending.
    const PatchCase cases[] = {
        {"IPS by the filter, its ending added", "mod", kIpsFilter, "mod.ips", false, false},
        {"BPS by the name's ending", "mod.BPS", kIpsFilter, "mod.BPS", true, false},
        {"Ctrl+E in a field", "key", kBpsFilter, "key.bps", true, true},
        // A platform's dialog that added the filter's ending to the typed one.
        {"BPS typed, IPS added", "winmod.bps.ips", kIpsFilter, "winmod.bps", true, false},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        m_dialogs->clear();
        m_dialogs->queueSave(QString::fromStdString(path(c.typedName)), c.filter);
        if (c.byKey) {
            // The shortcut must work while a field has the focus, and must leave the focus there.
            window().field(100)->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(window().field(100), Qt::Key_E, Qt::ControlModifier);
            EXPECT_EQ(QApplication::focusWidget(), window().field(100));
        } else {
            click(kExportPatchButtonId);
        }

        // The records were cleared for this case, so the one request is its own; a second would
        // mean the user was asked twice.
        ASSERT_EQ(m_dialogs->fileRequests().size(), 1u);
        const FileDialogRequest& asked = m_dialogs->fileRequests().front().request;
        EXPECT_EQ(asked.title, QStringLiteral("export patch"));
        // The folder in the system's own form, ending in its separator.
        EXPECT_EQ(asked.folder.toStdString(), (m_dir.path() / "").string());
        // The proposal comes from the loaded file's name, game.nes, with the ending of the
        // preselected filter. It is the same in the BPS cases, as it is made before the user
        // answers.
        EXPECT_EQ(asked.proposedName, QStringLiteral("game.ips"));
        EXPECT_EQ(asked.nameFilters, (QStringList{kIpsFilter, kBpsFilter}));
        EXPECT_EQ(asked.selectedFilter, kIpsFilter);
        EXPECT_EQ(m_messages, (std::vector<Message>{{"attention", "patch exported", true}}));
        EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_loaded);
        // The bound rewrote the field as "patch rom" does and says so, and both edits are
        // still edits: the ROM is not patched.
        EXPECT_EQ(text(278), "99");
        EXPECT_EQ(window().field(278)->mark(), FieldMark::Bounded);
        EXPECT_TRUE(window().field(278)->toolTip().endsWith(
            QStringLiteral("bounded to 99 by the last patch")));
        EXPECT_EQ(window().field(58)->mark(), FieldMark::Edited);
        EXPECT_TRUE(m_app->edits().hasUnpatchedEdits());

        // The exported file is judged by its effect: applied to the loaded bytes, it must give
        // what "patch rom" writes below.
        const std::vector<std::uint8_t> written = testing::readFileBytes(path(c.written));
        std::vector<std::uint8_t> applied = m_loaded;
        // applyBps returns the patched bytes, while applyIps changes the vector it is given.
        if (c.bps) {
            applied = testing::applyBps(written, applied);
        } else {
            (void)testing::applyIps(written, applied);
        }
        // Without this, a patch that changes nothing would be noticed only at the comparison with
        // the patched ROM.
        EXPECT_NE(applied, m_loaded);
        // Still the file of the last load, "patch rom" goes through and writes the same bytes.
        m_messages.clear();
        patch();
        ASSERT_EQ(m_messages, (std::vector<Message>{{"attention", "rom patched", false}}));
        EXPECT_EQ(testing::readFileBytes(path("game.nes")), applied);
        // The patch has rewritten game.nes, so the old bytes go back, are viewed again and get the
        // same edits. The next case then starts with 150 in field 278 and has something to bound.
        testing::writeFileBytes(path("game.nes"), m_loaded);
        view(path("game.nes"));
        type(58, "77");
        type(278, "150");
    }
}

TEST_F(Sharing, ExportPatchRefusesTheRomItselfAndAChangedRom) {
    // A name of the ROM's own is given the patch's ending; a link of that name still leads to it.
    m_dialogs->queueSave(QString::fromStdString(path("game.nes")), kIpsFilter);
    click(kExportPatchButtonId);
    EXPECT_TRUE(std::filesystem::exists(path("game.nes.ips")));
#ifdef _WIN32
    // Windows gives symbolic links to administrators only; a second name is the same test.
    std::filesystem::create_hard_link(path("game.nes"), path("link.ips"));
#else
    std::filesystem::create_symlink(path("game.nes"), path("link.ips"));
#endif
    // link.ips already has a patch ending and differs from the ROM's name, so only a check of the
    // file behind the name can refuse it.
    m_dialogs->queueSave(QString::fromStdString(path("link.ips")), kIpsFilter);
    click(kExportPatchButtonId);
    std::vector<std::uint8_t> changed = m_loaded;
    // XOR with 0xFF changes the byte whatever its value. Only the file changes; the window still
    // holds what it loaded.
    changed[40] ^= 0xFF;
    testing::writeFileBytes(path("game.nes"), changed);
    m_dialogs->queueSave(QString::fromStdString(path("mod.ips")), kIpsFilter);
    click(kExportPatchButtonId);

    EXPECT_EQ(m_messages,
              (std::vector<Message>{
                  {"attention", "patch exported", true},
                  {"error", "that is the rom file itself, choose another name", true},
                  {"error", "rom file has changed since view, press view again", true}}));
    // Neither refusal wrote anything: the ROM has the bytes this test gave it last, and no mod.ips
    // was begun.
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), changed);
    EXPECT_FALSE(std::filesystem::exists(path("mod.ips")));
}

TEST_F(Sharing, ExportedStatsImportBackAsOneMarkedStep) {
    type(59, "$1F");
    const std::vector<std::pair<QString, const char*>> formats{{kJsonFilter, "stats.json"},
                                                               {kCsvFilter, "stats.csv"}};
    for (const auto& [filter, name] : formats) {
        SCOPED_TRACE(name);
        m_messages.clear();
        m_dialogs->clear();
        // Taken before the fields are changed below, this is what the import has to bring back,
        // "$1F" and the unbounded "150" included.
        const std::map<FieldId, std::string> exported = shownFields();
        m_dialogs->queueSave(QString::fromStdString(path("stats")), filter);
        click(kExportStatsButtonId);
        ASSERT_EQ(m_messages, (std::vector<Message>{{"attention", "stats exported", true}}));
        // The proposed name ends in .json under both filters; the chosen filter only completes the
        // typed "stats".
        EXPECT_EQ(m_dialogs->fileRequests().front().request.proposedName,
                  QStringLiteral("game.json"));

        // Two fields now differ from the exported document, so an import that did nothing would
        // fail.
        type(58, "1");
        type(59, "2");
        // Counted after the two edits, so that only the import can add to it.
        const int steps = history().count();
        m_dialogs->queueChoice(QString::fromStdString(path(name)));
        click(kImportStatsButtonId);

        // The one message is still that of the export: a successful import speaks through the
        // status line.
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(shownFields(), exported);
        // "$1F" is an edit that a patch writes as 31.
        EXPECT_EQ(window().field(59)->mark(), FieldMark::WillBeWritten);
        // The count covers the whole document, not just the two fields that differed: ids 58 to
        // 280 are 280 - 58 + 1 = 223.
        EXPECT_EQ(window().statusLine()->outcome().toStdString(),
                  std::string("223 fields imported from ") + name);
        EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_loaded);
        // One step undoes the whole import.
        EXPECT_EQ(history().count(), steps + 1);
        history().undo();
        EXPECT_EQ(text(58), "1");
        EXPECT_EQ(text(59), "2");
        // Redoing brings the exported texts back, so the CSV round starts with "$1F" in field 59
        // as the JSON round did.
        history().redo();
    }
}

TEST_F(Sharing, ABadStatsDocumentChangesNoField) {
    const std::string bad = path("mod.csv");
    const std::string document = "id,value\n58,1\n300,2\n";
    testing::writeFileBytes(bad, std::vector<std::uint8_t>(document.begin(), document.end()));
    const std::map<FieldId, std::string> before = shownFields();
    const int steps = history().count();

    m_dialogs->queueChoice(QString::fromStdString(bad));
    click(kImportStatsButtonId);
    // This test writes no mod.txt; the name is enough to bring the second message.
    m_dialogs->queueChoice(QString::fromStdString(path("mod.txt")));
    click(kImportStatsButtonId);

    EXPECT_EQ(m_messages, (std::vector<Message>{
                              {"error", "mod.csv: line 3: id 300 is not a field (58..280)", true},
                              {"error",
                               "a stats file name ends in .json or .csv, and a patch begins with "
                               "\"PATCH\" (IPS) or \"BPS1\" (BPS)",
                               true}}));
    EXPECT_EQ(shownFields(), before);
    // A refused import leaves no empty step for the user to undo.
    EXPECT_EQ(history().count(), steps);
}

// With nothing loaded there is nothing to export: the user is told so before being asked for a
// name the export could never write.
using SharingUnloaded = testing::EditorRun;

TEST_F(SharingUnloaded, TheExportsSayNoRomIsLoadedBeforeAskingForAName) {
    const auto clickBoth = [this] {
        QTest::mouseClick(window().button(kExportPatchButtonId), Qt::LeftButton);
        QTest::mouseClick(window().button(kExportStatsButtonId), Qt::LeftButton);
    };
    const Message noRom{"error", "no rom loaded from this file, press view first", true};
    clickBoth();
    EXPECT_TRUE(m_dialogs->fileRequests().empty());
    // One message for each button, in the same words.
    EXPECT_EQ(m_messages, (std::vector<Message>{noRom, noRom}));

    // A file of no known revision after a good load: the path field names the loaded file again,
    // and both exports go on with it.
    testing::scrambledRom(RomRevision::RevisionB, 3).writeTo(path("game.nes"));
    view(path("game.nes"));
    // 64 equal bytes, which no revision matches.
    testing::writeFileBytes(path("other.nes"), std::vector<std::uint8_t>(64, 0x11));
    view(path("other.nes"));
    m_dialogs->clear();
    m_messages.clear();
    // No save answer is queued, so both dialogs are cancelled. They are still recorded, which
    // shows that each export got as far as asking, and a cancel brings no message.
    clickBoth();
    ASSERT_EQ(m_dialogs->fileRequests().size(), 2u);
    EXPECT_EQ(m_dialogs->fileRequests().front().request.title, QStringLiteral("export patch"));
    EXPECT_EQ(m_dialogs->fileRequests().front().request.proposedName, QStringLiteral("game.ips"));
    EXPECT_TRUE(m_messages.empty());
}

// The copy holds every edit as "patch rom" writes it, bounds and all; the ROM keeps its bytes, the
// fields their texts and marks, so that the edits are still to patch into the ROM itself.
TEST_F(Sharing, PatchACopyLeavesTheRomItsFieldsAndTheirMarksAsTheyWere) {
    // Taken before the copy is made, to be compared afterwards.
    const std::vector<FieldMark> marks = {window().field(58)->mark(), window().field(278)->mark()};
    const std::string copy = path("copy.nes");
    // With no filter and no ending typed, "copy" becomes copy.nes.
    m_dialogs->queueSave(QString::fromStdString(path("copy")), QString());
    QTest::keyClick(window().field(59), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

    ASSERT_EQ(m_messages,
              (std::vector<Message>{{"attention", "copy patched, the rom left as it was", true}}));
    EXPECT_EQ(m_dialogs->fileRequests().back().request.title, QStringLiteral("patch a copy"));
    EXPECT_EQ(m_dialogs->fileRequests().back().request.proposedName,
              QStringLiteral("game-patched.nes"));
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_loaded);
    // The copy is read back as a ROM, so the checks see the values it holds and not the window's
    // texts.
    const LoadedRom written = *loadImage(RomImage(testing::readFileBytes(copy)));
    EXPECT_EQ(written.fields.text(58), "77");
    EXPECT_EQ(written.fields.text(278), "99");
    EXPECT_EQ(text(58), "77");
    // Unlike the patch export, which rewrites the field to "99", the copy alone gets the bounded
    // value.
    EXPECT_EQ(text(278), "150");
    EXPECT_EQ((std::vector<FieldMark>{window().field(58)->mark(), window().field(278)->mark()}),
              marks);
    EXPECT_TRUE(m_app->edits().hasUnpatchedEdits());
    EXPECT_TRUE(window().statusLine()->outcome().startsWith(
        QStringLiteral("copy patched into %1, the rom left as it was, ")
            .arg(QDir::toNativeSeparators(QString::fromStdString(copy)))))
        << window().statusLine()->outcome().toStdString();

    // The ROM itself is refused, and "patch rom" still finds the file as the view left it.
    m_messages.clear();
    m_dialogs->queueSave(QString::fromStdString(path("game.nes")), QString());
    QTest::keyClick(window().field(59), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_messages,
              (std::vector<Message>{
                  {"error", "that is the rom file itself, choose another name", true}}));
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_loaded);
    m_messages.clear();
    // This passes only if making the copy left the record of the loaded file alone; otherwise the
    // patch would be refused as on a changed ROM.
    patch();
    EXPECT_EQ(m_messages.front().text, "rom patched");
}

// game.nes of revision B loaded; modA.ips made on a clean ROM of revision A that holds game.nes's
// values.
class AcrossImport : public testing::EditorRun {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        const testing::Bytes rom = testing::canonicalRom(RomRevision::RevisionB, 31);
        testing::writeFileBytes(path("game.nes"), rom);
        // A ROM of revision A is given the values of game.nes, so the patch made from it differs
        // only in the fields nudged below.
        const testing::Bytes cleanA =
            withStatsOf(testing::loaded(testing::canonicalRom(RomRevision::RevisionA, 32)),
                        testing::loaded(rom))
                .value();
        FieldStore store = testing::loaded(cleanA).fields;
        // Every sixth field from 58 on is changed: 58, 64 and so on up to 280, which is 38 fields.
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; id += 6) {
            testing::nudge(store, id);
        }
        // The modded ROM is kept to supply the expected texts after the import.
        m_modded = testing::encodeAll(cleanA, store, kAnchorsRevisionA);
        testing::writeFileBytes(path("modA.ips"), makeIpsPatch(cleanA, m_modded).value());
        view(path("game.nes"));
        m_messages.clear();
    }

    void import() {
        // Queued on each call, since an answer is used up by the dialog that takes it.
        m_dialogs->queueChoice(QString::fromStdString(path("modA.ips")));
        QTest::mouseClick(window().button(kImportStatsButtonId), Qt::LeftButton);
    }

    testing::Bytes m_modded;
};

TEST_F(AcrossImport, APatchOfTheOtherRevisionIsTakenOnlyWhenTheUserSaysSo) {
    import();
    // The scripted dialog joins refusal and question with "|". Its answer is no until told
    // otherwise, so this first import changes nothing.
    ASSERT_EQ(m_dialogs->acrossQuestions(),
              QStringList{QStringLiteral(
                  "modA.ips: made for revision A; the rom is revision B|Take its fields by id "
                  "into revision B? Each field it changes gets the value the patch gives a rom of "
                  "its own revision that holds this rom's values.")});
    EXPECT_EQ(window().statusLine()->outcome(),
              QStringLiteral("modA.ips: made for revision A; the rom is revision B, nothing "
                             "imported"));
    EXPECT_FALSE(m_app->edits().hasUnpatchedEdits());
    EXPECT_TRUE(m_messages.empty());

    m_dialogs->answerTakeAcross(true);
    import();
    const LoadedRom modded = testing::loaded(m_modded);
    // All fields are compared, not only the nudged ones: the others must still hold the ROM's own
    // values, which the modded ROM shares.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        EXPECT_EQ(m_app->store().text(id), modded.fields.text(id)) << id;
    }
    // Rounding up counts the first field of each group of six: (223 + 5) / 6 = 38.
    EXPECT_EQ(window().statusLine()->outcome(),
              QStringLiteral("%1 fields imported from modA.ips, taken by id from revision A")
                  .arg((kFieldCount + 5) / 6));
}

} // namespace
} // namespace vexilon
