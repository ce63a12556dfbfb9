/*
 * Drives the editor window through comparing the loaded ROM with a second one, exporting a patch
 * and importing stats from a patch. The fixture writes two equal files, opens game.nes and lets
 * the tests work by clicks, typed values and dialog answers queued beforehand. Results are read
 * from the field marks, the status line, the recorded messages and the files on disk. The tests
 * keep two bases apart: the loaded file, which "patch rom" changes, and the ROM compared with,
 * which stays as it was.
 */
#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "core/mods/patch_fields.h"
#include "core/patch/patch_kind.h"
#include "tests/patch/patch_appliers.h"
#include "tests/ui/editor_run.h"
#include "ui/status_line.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Message;

// game.nes loaded, and clean.nes beside it with the same bytes: a scrambled ROM written once by
// "patch rom", so that every value is in its bound and no patch rewrites one.
class CleanRomTest : public testing::EditorRun {
protected:
    // googletest calls only the override, so the base class has to be set up from here, before its
    // window and paths are used.
    void SetUp() override {
        EditorRun::SetUp();
        LoadedRom scrambled =
            *loadImage(RomImage(testing::scrambledRom(RomRevision::RevisionA, 11).bytes()));
        // Encoding the decoded fields back into their own image is the one round of patching that
        // settles the values.
        m_clean = *encodeFields(scrambled.fields, scrambled.anchors(), scrambled.image());
        testing::writeFileBytes(path("clean.nes"), m_clean);
        testing::writeFileBytes(path("game.nes"), m_clean);
        view(path("game.nes"));
    }

    void click(FieldId button) { QTest::mouseClick(window().button(button), Qt::LeftButton); }
    // The answer has to be queued before the click, because the dialog asks for it while the click
    // is handled. This starts a comparison; while one is running, the same button asks whether to
    // stop.
    void compare(const char* name) {
        m_dialogs->queueChoice(QString::fromStdString(path(name)));
        click(kCompareButtonId);
    }
    [[nodiscard]] StatusLine& status() { return *window().statusLine(); }
    // Collects ids in ascending order, so expected lists must be ascending too. It reads the
    // comparison's own flag, which is separate from the edit mark that mark() returns.
    [[nodiscard]] std::vector<FieldId> marked() {
        std::vector<FieldId> ids;
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            if (window().field(id)->differsFromClean()) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    // Loads the bytes afresh, so the expected text does not depend on what the window keeps for
    // its comparison. It returns a string by value because the loaded image is a temporary.
    [[nodiscard]] std::string cleanText(FieldId id) {
        return loadImage(RomImage(m_clean))->fields.text(id);
    }

    // What both files hold at the start. No test changes it, so it also serves to show that a file
    // was left alone.
    Bytes m_clean;
};

TEST_F(CleanRomTest, MarksTheFieldsThatDifferThroughEditUndoAndPatch) {
    compare("clean.nes");
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(status().cleanLine(), QStringLiteral("0 fields differ from clean.nes"));

    // Both values have to differ from what the scrambled ROM holds in these fields, or they would
    // not be marked.
    type(58, "77");
    type(100, "5");
    EXPECT_EQ(marked(), (std::vector<FieldId>{58, 100}));
    EXPECT_EQ(status().cleanLine(), QStringLiteral("2 fields differ from clean.nes"));
    EXPECT_TRUE(window().field(58)->toolTip().endsWith(
        QStringLiteral("clean ROM (clean.nes): %1").arg(QString::fromStdString(cleanText(58)))));
    // The mark is its own: the field is tinted as an edit as well.
    EXPECT_EQ(window().field(58)->mark(), FieldMark::Edited);

    // The newest step is the edit of field 100, so undoing it leaves 58 as the one marked field.
    m_app->edits().history().undo();
    EXPECT_EQ(marked(), (std::vector<FieldId>{58}));
    patch();
    // Patching makes the file hold the typed value, so the edit mark goes. clean.nes still has the
    // old value, so the difference stays.
    EXPECT_EQ(window().field(58)->mark(), FieldMark::None);
    EXPECT_EQ(marked(), (std::vector<FieldId>{58}));
    EXPECT_EQ(status().cleanLine(), QStringLiteral("1 field differs from clean.nes"));

    // The second click asks, and a no keeps comparing.
    click(kCompareButtonId);
    EXPECT_EQ(marked(), (std::vector<FieldId>{58}));
    m_dialogs->answerStopComparing(true);
    click(kCompareButtonId);
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(status().cleanLine().isEmpty());
}

TEST_F(CleanRomTest, RefusesARomOfAnotherRevisionAndLeavesTheWindowsRom) {
    testing::scrambledRom(RomRevision::RevisionB, 3).writeTo(path("other.nes"));
    // Typed before the refused comparison, so the checks below can tell that the edit survived and
    // was not written to the file.
    type(58, "77");
    compare("other.nes");
    // The whole list is compared, so an additional message would fail the test as well.
    EXPECT_EQ(m_messages,
              (std::vector<Message>{{"error",
                                     "other.nes is revision B, the loaded rom revision A; compare "
                                     "with a rom of the same revision",
                                     true}}));
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(status().cleanLine().isEmpty());
    EXPECT_EQ(m_app->store().text(58), "77");
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_clean);
}

TEST_F(CleanRomTest, RefusesTheLoadedRomItself) {
    // game.nes and clean.nes hold the same bytes here, and clean.nes is accepted in other tests.
    // The refusal therefore depends on which file is chosen, not on its contents.
    compare("game.nes");
    EXPECT_EQ(m_messages, (std::vector<Message>{{"error",
                                                 "that is the loaded rom itself, compare it with "
                                                 "a clean rom of the same revision",
                                                 true}}));
    EXPECT_TRUE(status().cleanLine().isEmpty());
    EXPECT_EQ(status().outcome(),
              QStringLiteral("that is the loaded rom itself, compare it with a clean rom of the "
                             "same revision: game.nes"));
}

// The fields of the other revision are never compared with the clean ROM, nor is the patch made
// against it: it is made against the file, as without a clean ROM.
TEST_F(CleanRomTest, AViewOfTheOtherRevisionEndsTheComparisonAndExportsAgainstTheFile) {
    compare("clean.nes");
    const testing::RomFixture other = testing::scrambledRom(RomRevision::RevisionB, 3);
    other.writeTo(path("other.nes"));
    view(path("other.nes"));
    // 223 is the number of fields, the ids 58 to 280.
    EXPECT_EQ(status().outcome(), QStringLiteral("223 values loaded from other.nes, no longer "
                                                 "compared with clean.nes, which is revision A"));
    EXPECT_TRUE(status().cleanLine().isEmpty());
    EXPECT_TRUE(marked().empty());

    // This edit is not patched into the file, so the exported patch has to carry it.
    type(58, "77");
    m_messages.clear();
    m_dialogs->queueSave(QString::fromStdString(path("mod.ips")), QString());
    click(kExportPatchButtonId);
    ASSERT_EQ(m_messages, (std::vector<Message>{{"attention", "patch exported", true}}));
    EXPECT_EQ(m_dialogs->fileRequests().back().request.title, QStringLiteral("export patch"));
    // Applying the patch to the bytes of other.nes shows which base it was made against: the
    // result has to load as revision B with the typed value.
    const Outcome<LoadedRom> patched = loadImage(
        RomImage(applyPatch(other.bytes(), testing::readFileBytes(path("mod.ips"))).value()));
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->revision(), RomRevision::RevisionB);
    EXPECT_EQ(patched->fields.text(58), "77");
}

// TEST_P needs a parameter, which CleanRomTest does not have. The interface adds one without
// changing the fixture for the plain tests.
class WholeModTest : public CleanRomTest, public ::testing::WithParamInterface<PatchKind> {};

// After two rounds of "patch rom" the patch against the file holds only what is left to write;
// the one against the clean ROM holds both rounds.
TEST_P(WholeModTest, ExportPatchAgainstTheCleanRomTurnsItIntoTheModdedOne) {
    const PatchKind kind = GetParam();
    compare("clean.nes");
    // The first of two rounds: 58 is patched alone, then 100 and 278 together. An export that
    // forgot the first round would miss the change to 58.
    type(58, "77");
    patch();
    type(100, "5");
    type(278, "150");
    patch();
    const Bytes modded = testing::readFileBytes(path("game.nes"));
    // The kind reaches the export only through the ending of the name it is saved under.
    const char* name = kind == PatchKind::Ips ? "mod.ips" : "mod.bps";
    // Clears what the earlier steps reported, so the list below holds the export's message alone.
    m_messages.clear();
    m_dialogs->queueSave(QString::fromStdString(path(name)), QString());
    click(kExportPatchButtonId);

    ASSERT_EQ(m_messages, (std::vector<Message>{{"attention", "patch exported", true}}));
    EXPECT_EQ(m_dialogs->fileRequests().back().request.title,
              QStringLiteral("export patch: the whole mod against clean.nes"));
    EXPECT_TRUE(status().outcome().startsWith(
        QStringLiteral("patch exported: the whole mod against clean.nes")));
    const Bytes patch = testing::readFileBytes(path(name));
    // applyIps changes this copy in place, while applyBps builds its result from the untouched
    // source.
    Bytes applied = m_clean;
    if (kind == PatchKind::Ips) {
        (void)testing::applyIps(patch, applied);
    } else {
        applied = testing::applyBps(patch, m_clean);
    }
    EXPECT_EQ(applied, modded);
    // The test's own appliers and the program's applyPatch have to reach the same bytes, so a
    // mistake shared by the program's writer and reader would still show.
    EXPECT_EQ(applyPatch(m_clean, patch).value(), modded);
    EXPECT_EQ(testing::readFileBytes(path("clean.nes")), m_clean);
}

// The patch changes three fields and two bytes that no stat table holds.
TEST_P(WholeModTest, ImportStatsTakesAPatchAsOneStepOfEdits) {
    const PatchKind kind = GetParam();
    const LoadedRom loaded = *loadImage(RomImage(m_clean));
    FieldStore fields = loaded.fields;
    fields.setText(58, "77");
    fields.setText(150, "12");
    fields.setText(280, "3");
    Bytes target = *encodeFields(fields, loaded.anchors(), loaded.image());
    // Flipping all bits changes the byte whatever it held, so both bytes are sure to be in the
    // patch.
    target[7] ^= 0xFF;
    target[20] ^= 0xFF;
    const char* name = kind == PatchKind::Ips ? "mod.ips" : "mod.bps";
    testing::writeFileBytes(path(name), makePatch(kind, m_clean, target).value());
    // Lists the fields directly from an equal patch, and the window's import is then held against
    // that list.
    const Outcome<ModFields> listed =
        fieldsFromPatch(loaded, makePatch(kind, m_clean, target).value(), name);
    ASSERT_TRUE(listed);

    m_dialogs->queueChoice(QString::fromStdString(path(name)));
    click(kImportStatsButtonId);
    for (const StatsEntry& entry : listed->entries) {
        EXPECT_EQ(m_app->store().text(entry.id), entry.text) << entry.id;
    }
    EXPECT_EQ(listed->entries.size(), 3u);
    EXPECT_EQ(status().outcome(),
              QStringLiteral("3 fields imported from %1, and 2 bytes outside the stats not taken")
                  .arg(QString::fromUtf8(name)));
    // Importing only makes edits; the file is not written until the ROM is patched.
    EXPECT_EQ(testing::readFileBytes(path("game.nes")), m_clean);
    // One undo has to take back the whole import. With a step for each field, at least one of the
    // two texts below would keep its imported value.
    m_app->edits().history().undo();
    EXPECT_EQ(m_app->store().text(58), loaded.fields.text(58));
    EXPECT_EQ(m_app->store().text(280), loaded.fields.text(280));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeModTest, ::testing::Values(PatchKind::Ips, PatchKind::Bps),
                         [](const auto& test) {
                             // The test names may hold only letters, digits and underscores, and
                             // have to differ from each other.
                             return std::string(test.param == PatchKind::Ips ? "Ips" : "Bps");
                         });

TEST_F(CleanRomTest, ImportStatsRefusesABpsOfAnotherRomWithTheReadersWords) {
    Bytes other = m_clean;
    // One changed bit is enough: a BPS patch carries a checksum of its source, and the loaded ROM
    // is this patch's target, not its source.
    other[20] ^= 1;
    const MadePatch forOther = makePatch(PatchKind::Bps, other, m_clean);
    testing::writeFileBytes(path("other.bps"), forOther.value());
    m_dialogs->queueChoice(QString::fromStdString(path("other.bps")));
    click(kImportStatsButtonId);
    // The reader's reason is taken from applyPatch itself, so the test checks that it is passed on
    // and does not fix its wording.
    EXPECT_EQ(m_messages, (std::vector<Message>{
                              {"error",
                               "other.bps: " + applyPatch(m_clean, forOther.value()).error().text +
                                   "; a BPS patch applies only to the clean ROM it was made from",
                               true}}));
    EXPECT_FALSE(m_app->edits().hasUnpatchedEdits());
}

} // namespace
} // namespace vexilon
