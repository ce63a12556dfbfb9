/*
 * Runs combineMods over a table of inputs and compares the merged entries and the conflicts with
 * those expected. The cases fix its rules: a later input's text replaces an earlier one's, entries
 * come out by ascending id, and values are compared as numbers while their spelling is kept.
 */
#include "core/mods/mod_combine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

using Entries = std::vector<std::pair<FieldId, std::string>>;
using Given = FieldConflict::Given;

// Keeps the entries in the order given, so a case can list ids unsorted, as OneInput does with 60
// before 58.
ModFields mod(std::string name, const Entries& entries) {
    ModFields fields{std::move(name), {}, 0};
    for (const auto& [id, text] : entries) {
        fields.entries.push_back({id, text});
    }
    return fields;
}

// Mirrors FieldConflict with an equality of its own, so whole lists can be compared, the order of
// the inputs in given included.
struct Conflict {
    FieldId id;
    std::vector<Given> given;
    bool operator==(const Conflict&) const = default;
};

struct CombineCase {
    const char* name;
    std::vector<ModFields> inputs;
    Entries entries;
    std::vector<Conflict> conflicts;
};

TEST(CombineMods, TakesEveryFieldAndListsEachOneSetToDifferentValues) {
    // In TwoValues, field 58 is 99 and then 50: the entry becomes 50 and the conflict lists both
    // in input order, while 59 and 60, set once each, raise none.
    const CombineCase cases[] = {
        {"OneInput", {mod("a.json", {{60, "7"}, {58, "1"}})}, {{58, "1"}, {60, "7"}}, {}},
        // The same value in two spellings agrees; the later text is taken.
        {"SameValueTwice",
         {mod("a.json", {{58, "$1F"}, {59, "4"}}), mod("b.ips", {{58, "31"}, {61, "2"}})},
         {{58, "31"}, {59, "4"}, {61, "2"}},
         {}},
        {"TwoValues",
         {mod("mod1.ips", {{58, "99"}, {60, "5"}}), mod("mod2.bps", {{59, "7"}, {58, "50"}})},
         {{58, "50"}, {59, "7"}, {60, "5"}},
         {{58, {{"mod1.ips", "99"}, {"mod2.bps", "50"}}}}},
        // Every input that sets a field in conflict is listed, the agreeing ones too.
        {"FirstAndLastAgree",
         {mod("a.ips", {{280, "3"}}), mod("b.ips", {{280, "4"}}), mod("c.csv", {{280, " 3"}})},
         {{280, " 3"}},
         {{280, {{"a.ips", "3"}, {"b.ips", "4"}, {"c.csv", " 3"}}}}},
        {"NoInputs", {}, {}, {}},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CombinedMods combined = combineMods(c.inputs);
        // Copied into pairs in the order returned, so a missing, extra or misplaced entry fails
        // the case.
        Entries entries;
        for (const StatsEntry& entry : combined.entries) {
            entries.emplace_back(entry.id, entry.text);
        }
        EXPECT_EQ(entries, c.entries);
        std::vector<Conflict> conflicts;
        for (const FieldConflict& conflict : combined.conflicts) {
            conflicts.push_back({conflict.id, conflict.given});
        }
        EXPECT_EQ(conflicts, c.conflicts);
    }
}

} // namespace
} // namespace vexilon
