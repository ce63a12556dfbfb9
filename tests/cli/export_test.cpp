/*
 * Checks the export command on a ROM of each revision: the JSON and CSV texts, the file written
 * with -o and the choice of format. The fixture writes the ROM before each test, and the tests
 * compare the exported values with a field store read from that same ROM. The last test feeds the
 * result back through apply to show that the two commands agree on the format.
 */
#include "core/rom/field_value.h"
#include "core/tables/field_catalog.h"
#include "tests/cli/cli_harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vexilon {
namespace {

using testing::runTool;
using testing::scrambledRom;
using testing::TempDir;

class ExportTest : public ::testing::TestWithParam<RomRevision> {
protected:
    TempDir m_dir;
    // Built from m_dir, so it must be declared after it: members are initialised in the order of
    // their declaration.
    std::string m_rom = (m_dir / "game.nes").string();

    void SetUp() override { scrambledRom(GetParam()).writeTo(m_rom); }
};

TEST_P(ExportTest, JsonListsEveryFieldAscendingWithTheLoadedValue) {
    const auto run = runTool({"export", m_rom});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const FieldStore loaded = testing::viewDirectly(m_rom);
    const nlohmann::json document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document.at("revision"), std::string(revisionName(GetParam())));
    const nlohmann::json& fields = document.at("fields");
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(kFieldCount));
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // Fields stand in id order without gaps, so the index follows from the id: 58, the first,
        // is at 0 and 60 at 2. The size check above keeps the index in range.
        const nlohmann::json& field = fields[static_cast<std::size_t>(id - kFirstFieldId)];
        ASSERT_EQ(field.at("id"), id);
        EXPECT_EQ(field.at("label"), fieldLabel(id));
        // A number 128.0 would compare equal to 128, so the integer type is asked for separately.
        ASSERT_TRUE(field.at("value").is_number_integer()) << id;
        EXPECT_EQ(field.at("value"), readFieldValue(loaded, id)) << id;
    }
    EXPECT_EQ(fields[0].at("value"), 128);
    EXPECT_EQ(fields[0].at("label"), "Weapon damage / normal / L1");

    // Read as written: the revision before the fields, and in each field id, label, value.
    const auto ordered = nlohmann::ordered_json::parse(run.out);
    // This parse keeps the keys as written. The plain json type sorts them by name, so a wrong
    // order would not show in the checks above.
    EXPECT_EQ(ordered.begin().key(), "revision");
    for (const auto& field : ordered.at("fields")) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : field.items()) {
            keys.push_back(key);
        }
        ASSERT_EQ(keys, (std::vector<std::string>{"id", "label", "value"})) << field.dump();
    }
}

TEST_P(ExportTest, CsvHasAHeaderAndOneCrlfRecordAField) {
    const auto run = runTool({"export", m_rom, "--format", "csv"});
    ASSERT_EQ(run.code, 0) << run.err;

    const FieldStore loaded = testing::viewDirectly(m_rom);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < run.out.size();) {
        const std::size_t end = run.out.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every record ends in CRLF";
        lines.push_back(run.out.substr(at, end - at));
        // Steps past both bytes of the CRLF. A last record without one fails the assertion above
        // rather than being dropped.
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFieldCount) + 1);
    EXPECT_EQ(lines[0], "id,label,value");
    EXPECT_EQ(lines[1], "58,Weapon damage / normal / L1,128");
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // One is added for the header line, so field 58 is at index 1. The record is joined
        // without quotes, which holds as long as no label or value contains a comma.
        EXPECT_EQ(lines[static_cast<std::size_t>(id - kFirstFieldId + 1)],
                  std::to_string(id) + "," + fieldLabel(id) + "," + loaded.text(id));
    }
}

TEST_P(ExportTest, OutputFileHoldsWhatStandardOutputWouldShow) {
    for (const std::string format : {"json", "csv"}) {
        const std::string file = (m_dir / ("out." + format)).string();
        const auto toFile = runTool({"export", m_rom, "--format", format, "-o", file});
        ASSERT_EQ(toFile.code, 0) << toFile.err;
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(testing::readText(file), runTool({"export", m_rom, "--format", format}).out);
    }
}

// The output's ending chooses the format, as it does for the document that apply reads, so
// that what export writes under a name is what apply reads back from it.
TEST_P(ExportTest, TheFormatFollowsTheEndingOfTheOutputUnlessGiven) {
    const std::string json = runTool({"export", m_rom}).out;
    const std::string csv = runTool({"export", m_rom, "--format", "csv"}).out;
    // An ending of csv counts in upper or lower case, the other endings here give JSON, and
    // --format overrides the ending.
    const struct {
        const char* name;
        std::vector<std::string> format;
        std::string text;
    } cases[] = {
        {"stats.csv", {}, csv},
        {"STATS.CSV", {}, csv},
        {"stats.json", {}, json},
        {"stats.txt", {}, json},
        {"stats.csv", {"--format", "json"}, json},
    };
    for (const auto& c : cases) {
        const std::string file = (m_dir / c.name).string();
        std::vector<std::string> args{"export", m_rom, "-o", file};
        args.insert(args.end(), c.format.begin(), c.format.end());
        const auto run = runTool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(testing::readText(file), c.text) << c.name;
        // Two cases share the name stats.csv; without the removal the later one would start from
        // the earlier one's file.
        std::filesystem::remove(file);
    }
    const std::string file = (m_dir / "stats.csv").string();
    ASSERT_EQ(runTool({"export", m_rom, "-o", file}).code, 0);
    const auto applied = runTool({"apply", m_rom, file, "--dry-run"});
    EXPECT_EQ(applied.code, 0) << applied.err;
    // An empty list of changes means that the values read back equal those in the ROM.
    EXPECT_EQ(applied.out, "");
}

INSTANTIATE_TEST_SUITE_P(Revisions, ExportTest,
                         ::testing::Values(RomRevision::RevisionA, RomRevision::RevisionB),
                         [](const auto& test) {
                             return std::string("Revision") + std::string(revisionName(test.param));
                         });

} // namespace
} // namespace vexilon
