/*
 * Drives the editor window as a user would and checks what its status line, field marks and
 * tooltips say after loads, edits, patches, exports and imports. The fixture puts a prepared ROM
 * on disk and loads it; the tests then type into fields, press keys or buttons, and compare the
 * window's text with the recorded messages, the store and the bytes on disk. File dialog answers
 * are queued before the click that uses them. The last test needs no ROM: it builds a bare window
 * and checks where the status line stands.
 */
#include "core/tables/field_catalog.h"
#include "tests/support/rom_fixture.h"
#include "tests/ui/editor_run.h"
#include "ui/control_layout.h"
#include "ui/status_line.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vexilon {
namespace {

using testing::RomFixture;

// The stream is a temporary, so it is flushed and closed when the statement ends, and the window
// can open a complete file straight after. Binary mode keeps each "\n" a single byte on every
// platform. An existing file is replaced.
void writeText(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

constexpr FieldId kHit1L1 = 220;
constexpr FieldId kLightningEnergy = 278; // bounded to 99

// game.nes of revision A loaded, its hit 1 L1 at 23 (digits 2 and 3, tens first).
class StatusAndMarks : public testing::EditorRun {
protected:
    // The base set-up runs first, because the lines after it use the window, the dialogs and the
    // test's folder.
    void SetUp() override {
        EditorRun::SetUp();
        RomFixture rom(RomRevision::RevisionA);
        rom.setAt(Anchor::hit1, 0, {2, 3});
        // Kept so that a test can look at the digits in the file itself, without going through the
        // loader.
        m_hit1Offset = rom.offsetOf(Anchor::hit1);
        rom.writeTo(path("game.nes"));
        view(path("game.nes"));
        // A fatal failure here keeps the test body from running, so no test starts from a ROM that
        // was not loaded.
        ASSERT_EQ(m_app->store().text(kHit1L1), "23");
        // The load above may leave messages behind; clearing both lists lets the tests count only
        // what their own actions cause.
        m_messages.clear();
        m_dialogs->clear();
    }

    [[nodiscard]] StatusLine& status() { return *window().statusLine(); }
    [[nodiscard]] std::string outcome() { return status().outcome().toStdString(); }
    [[nodiscard]] FieldMark mark(FieldId id) { return window().field(id)->mark(); }
    [[nodiscard]] std::string tip(FieldId id) {
        return window().field(id)->toolTip().toStdString();
    }

    // Offset in game.nes of the tens digit of hit 1 L1; the ones digit is the next byte.
    std::size_t m_hit1Offset = 0;
};

TEST_F(StatusAndMarks, TextsAPatchWouldChangeAreTintedBeforeAndShowTheFilesTextAfter) {
    EXPECT_EQ(outcome(), "223 values loaded from game.nes");
    EXPECT_EQ(status().fileLine().toStdString(), "game.nes, revision A");
    EXPECT_EQ(status().editsLine().toStdString(), "no edits that are not patched");

    // Three kinds of edit: "abc" has no number in it and becomes 0, "390" is over the limit and
    // becomes 99, and "12" can be written as typed. Each must get a mark of its own.
    type(kHit1L1, "abc");
    type(kLightningEnergy, "390");
    type(58, "12");
    EXPECT_EQ(mark(kHit1L1), FieldMark::WillBeWritten);
    EXPECT_TRUE(tip(kHit1L1).ends_with("\nwill be written as 0"));
    EXPECT_EQ(mark(kLightningEnergy), FieldMark::WillBeBounded);
    EXPECT_TRUE(tip(kLightningEnergy).ends_with("\nwill be bounded to 99"));
    EXPECT_EQ(mark(58), FieldMark::Edited);
    EXPECT_EQ(status().editsLine().toStdString(), "3 fields edited, not patched");
    // Each tint of its own.
    EXPECT_NE(window().field(kHit1L1)->palette().color(QPalette::Base),
              window().field(kLightningEnergy)->palette().color(QPalette::Base));
    EXPECT_NE(window().field(kHit1L1)->palette().color(QPalette::Base),
              window().field(58)->palette().color(QPalette::Base));

    QTest::keySequence(window().field(58), QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(m_messages.size(), 1u);
    ASSERT_EQ(m_messages.front().text, "rom patched");
    // The fields show what the file now holds.
    EXPECT_EQ(m_app->store().text(kHit1L1), "0");
    EXPECT_EQ(window().field(kHit1L1)->text(), QStringLiteral("0"));
    EXPECT_EQ(m_app->store().text(kLightningEnergy), "99");
    const std::vector<std::uint8_t> bytes = testing::readFileBytes(path("game.nes"));
    // The number 0 still fills both digit bytes, so the 2 and the 3 that the fixture put there are
    // both replaced.
    EXPECT_EQ(bytes.at(m_hit1Offset), 0);
    EXPECT_EQ(bytes.at(m_hit1Offset + 1), 0);
    // The mark stays after the patch where the file's text differs from the typed one ("abc"
    // became "0"). Field 58 holds the "12" that was typed, so its mark goes.
    EXPECT_EQ(mark(kHit1L1), FieldMark::Bounded);
    EXPECT_EQ(mark(58), FieldMark::None);
    // The two kinds of change are counted apart: 390 cut to 99 is a bounded value, while "abc"
    // stored as 0 is a text written as a number.
    EXPECT_EQ(outcome(), "rom patched, 1 value bounded: " + fieldName(kLightningEnergy) +
                             " to 99, 1 text written as a number: " + fieldName(kHit1L1) + " as 0");
    EXPECT_EQ(status().editsLine().toStdString(), "no edits that are not patched");

    // A load of what the patch wrote shows the same texts.
    const auto shown = shownFields();
    view(path("game.nes"));
    EXPECT_EQ(shownFields(), shown);
}

// The bare revision A fixture, measured with sha1sum and crc32 in the shell, whole and without
// its header, and after a patch the bytes the file then holds.
TEST_F(StatusAndMarks, TheTooltipNamesTheRomAsDumpListsDo) {
    // No digits are set here, unlike in the fixture's ROM, since the checksums below hold for
    // exactly these bytes. The two sizes differ by the 16 bytes of the header: 125807 - 125791.
    RomFixture(RomRevision::RevisionA).writeTo(path("bare.nes"));
    view(path("bare.nes"));
    EXPECT_EQ(status().toolTip(),
              QStringLiteral("bare.nes, revision A\n"
                             "125807 bytes, CRC32 505FDCD5, SHA-1 "
                             "eb3a530a6fa5604c3657934d207c27572b959abd\n"
                             "without header: 125791 bytes, CRC32 38F62E14, SHA-1 "
                             "0ae61b394f0a41b0f4ccba0bcff8fa2eef8819c0"));
    type(kHit1L1, "7");
    patch();
    // The patch changes bytes but not the length, so the old checksum must be gone while the size
    // stays. A tooltip kept from the load would fail here.
    EXPECT_FALSE(status().toolTip().contains(QStringLiteral("505FDCD5")));
    EXPECT_TRUE(
        status().toolTip().startsWith(QStringLiteral("bare.nes, revision A\n125807 bytes")));
}

TEST_F(StatusAndMarks, AnExportWithNoChangeWritesNothingAndSaysSo) {
    // After "patch rom" the file holds every field as the fields show it.
    patch();
    ASSERT_EQ(m_messages.size(), 1u);
    ASSERT_EQ(m_messages.front().text, "rom patched");
    m_messages.clear();
    const std::string mod = path("mod.ips");
    // An answer is ready in case the export asks for a name; the check on the requests below
    // proves that it does not.
    m_dialogs->queueSave(QString::fromStdString(mod), QStringLiteral("IPS patch (*.ips)"));
    QTest::mouseClick(window().button(kExportPatchButtonId), Qt::LeftButton);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "no field differs from the rom file, no patch written");
    // Said before any dialog asks for a name.
    EXPECT_TRUE(m_dialogs->fileRequests().empty());
    m_dialogs->clear();
    EXPECT_FALSE(std::filesystem::exists(mod));
    EXPECT_EQ(outcome(), m_messages.front().text);

    // An edit exports, and the status line tells what the flow told.
    type(kHit1L1, "7x");
    m_dialogs->queueSave(QString::fromStdString(mod), QStringLiteral("IPS patch (*.ips)"));
    QTest::mouseClick(window().button(kExportPatchButtonId), Qt::LeftButton);
    // The list was not cleared after the first export, so its message still counts and this one is
    // the second.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages.back().text, "patch exported");
    EXPECT_TRUE(std::filesystem::exists(mod));
    // An export settles the field's text as a patch does: "7x" is taken as 7, and the field then
    // holds "7".
    EXPECT_EQ(m_app->store().text(kHit1L1), "7");
    EXPECT_EQ(outcome(),
              "patch exported, 1 text written as a number: " + fieldName(kHit1L1) + " as 7");
}

TEST_F(StatusAndMarks, FailuresAndImportsAreToldAsTheFlowsTellThem) {
    RomFixture(RomRevision::Unrecognised, 4096, 0x5A).writeTo(path("junk.nes"));
    view(path("junk.nes"));
    // The box keeps its title and text, and names the file and why under them.
    const testing::RecordedMessage& box = m_dialogs->messages().back();
    // The box is a reference into the dialogs' own list, so it is read before any later step can
    // add another message.
    EXPECT_EQ(box.title, QStringLiteral("Error!"));
    EXPECT_EQ(box.text, QStringLiteral("Unknown ROM"));
    EXPECT_EQ(box.informative,
              QStringLiteral("junk.nes: too small for either revision, 4096 bytes"));
    EXPECT_EQ(outcome(),
              "Unknown ROM (junk.nes: too small for either revision, 4096 bytes): junk.nes");
    // The failed load leaves the earlier ROM in place, which the imports below rely on.
    EXPECT_EQ(status().fileLine().toStdString(), "game.nes, revision A");

    // The file names revision B while a revision A ROM is loaded. The import still goes through,
    // and the outcome names both revisions.
    writeText(path("mod.json"), R"({"revision": "B", "fields": [
        {"id": 58, "value": 1}, {"id": 59, "value": 2}]})");
    m_dialogs->queueChoice(QString::fromStdString(path("mod.json")));
    QTest::mouseClick(window().button(kImportStatsButtonId), Qt::LeftButton);
    EXPECT_EQ(outcome(),
              "2 fields imported from mod.json, whose revision B differs from the loaded rom's A");
    EXPECT_EQ(status().editsLine().toStdString(), "2 fields edited, not patched");

    // A CSV without a revision gives nothing to compare, so the outcome ends after the file name.
    writeText(path("same.csv"), "id,value\n60,3\n");
    m_dialogs->queueChoice(QString::fromStdString(path("same.csv")));
    QTest::mouseClick(window().button(kImportStatsButtonId), Qt::LeftButton);
    EXPECT_EQ(outcome(), "1 field imported from same.csv");

    writeText(path("bad.csv"), "id,value\n300,3\n");
    m_dialogs->queueChoice(QString::fromStdString(path("bad.csv")));
    QTest::mouseClick(window().button(kImportStatsButtonId), Qt::LeftButton);
    // Calling back() on an empty list is undefined, so the test stops here if the refused import
    // left no message.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(outcome(), m_messages.back().text);
}

TEST_F(StatusAndMarks, AFileFailureKeepsItsTextAndShowsTheSystemsReasonUnderIt) {
    // A folder that does not exist: the system says why the file cannot be made.
    m_dialogs->queueSave(QString::fromStdString(path("gone/stats.json")),
                         QStringLiteral("stats JSON (*.json)"));
    QTest::mouseClick(window().button(kExportStatsButtonId), Qt::LeftButton);
    ASSERT_EQ(m_dialogs->messages().size(), 1u);
    const testing::RecordedMessage& shown = m_dialogs->messages().front();
    EXPECT_EQ(shown.title.toStdString(), "error");
    EXPECT_EQ(shown.text.toStdString(), "cant write stats file, nothing was written");
    // The reason's wording comes from the system and can differ between platforms, so only its
    // presence is checked, and the expected outcome is built from the text that was shown.
    EXPECT_FALSE(shown.informative.isEmpty());
    EXPECT_EQ(outcome(), shown.text.toStdString() + " (" + shown.informative.toStdString() + ")");
}

TEST(StatusLine, StandsInFreeSpaceOfTheClientAreaAndTakesNoFocus) {
    FieldStore store;
    const MainWindow window(store);
    const StatusLine* line = window.statusLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->parentWidget(), window.centralWidget());
    EXPECT_TRUE(window.centralWidget()->rect().contains(line->geometry()));
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
    // Both lists are walked so that the status line covers neither the main controls nor the share
    // buttons. The comparison works because the line's geometry is relative to the central widget,
    // its parent.
    for (const std::span<const ControlSpec> controls : {controlLayout(), shareButtons()}) {
        for (const ControlSpec& spec : controls) {
            EXPECT_FALSE(
                line->geometry().intersects(QRect(spec.x, spec.y, spec.width, spec.height)))
                << "control " << spec.number;
        }
    }
    EXPECT_EQ(line->text().toStdString(), "no rom loaded\nno edits that are not patched");
}

} // namespace
} // namespace vexilon
