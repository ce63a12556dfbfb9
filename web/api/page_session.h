#pragma once

#include "core/files/memory_files.h"
#include "core/flows/failure.h"
#include "core/flows/field_marks.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/load_flow.h"
#include "core/flows/rom_state.h"
#include "core/mods/patch_place.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"
#include "core/stats/stats_input.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexilon::web {

// How a field is tinted on the page, as in the window.
using vexilon::FieldMark;

// A message the page shows as the window shows a message box.
struct PageMessage {
    std::string title;
    std::string text;
};

// What an action gave the page: the message to show, if any, and the file it wrote, if any, for
// the page to hand to the user under the name given.
struct ActionResult {
    std::optional<PageMessage> message;
    std::string outputName;
    std::vector<std::uint8_t> output;
    // A question the page asks before it tries the action again with the user's yes: a patch
    // made for the other revision, whose fields may be taken by id.
    std::optional<std::string> question{};
};

// Everything the page edits: the loaded ROM and its fields, the edits and their history, the clean
// ROM compared with. Each action calls the core's operations on the page's files in memory.
class PageSession {
public:
    PageSession();

    ActionResult load(const std::string& name, std::vector<std::uint8_t> bytes);
    // An edit of one field by the user; typing in one field in a row is one step of the history.
    void edit(FieldId id, const std::string& text, bool joinTyping);
    // An arrow's step of the field's value within the values it holds, as the window's arrows do;
    // each step is one step of the history.
    void step(FieldId id, int steps);
    bool undo();
    bool redo();
    void revertAll();
    ActionResult patch();
    ActionResult exportPatch(PatchKind kind);
    ActionResult exportStats(StatsFormat format);
    ActionResult importStats(const std::string& name, std::vector<std::uint8_t> bytes,
                             AcrossRevisions across = AcrossRevisions::Refuse);
    ActionResult compareWith(const std::string& name, std::vector<std::uint8_t> bytes);
    void stopComparing();

    [[nodiscard]] bool loaded() const noexcept { return m_state.selected != nullptr; }
    [[nodiscard]] const std::string& text(FieldId id) const;
    [[nodiscard]] FieldMark markOf(FieldId id) const;
    [[nodiscard]] bool differsFromClean(FieldId id) const;
    [[nodiscard]] std::string toolTipOf(FieldId id) const;
    [[nodiscard]] std::string statusText() const;
    [[nodiscard]] int unpatchedCount() const;
    // What "compare with" asks while a clean ROM is compared with.
    [[nodiscard]] std::string stopComparingQuestion() const;
    [[nodiscard]] bool canUndo() const noexcept { return m_done > 0; }
    [[nodiscard]] bool canRedo() const noexcept { return m_done < m_history.size(); }
    [[nodiscard]] bool comparing() const noexcept { return m_clean.has_value(); }
    [[nodiscard]] const std::string& romName() const noexcept { return m_romName; }

private:
    struct Step {
        std::vector<FieldId> ids;
        std::vector<std::string> before;
        std::vector<std::string> after;
        bool typing = false;
    };

    void push(Step step);
    void apply(const std::vector<FieldId>& ids, const std::vector<std::string>& texts);
    void takeLoaded();
    void takeRewritten(const FieldRewrites& rewritten);
    // The texts a finished patch wrote in place of the fields' own.
    void showWrittenTexts(const FieldRewrites& rewritten);
    [[nodiscard]] const std::string& loadedText(FieldId id) const;
    // The bytes under the path in the page's files, loaded as a ROM; gone again when they are none.
    [[nodiscard]] Outcome<LoadedRom> loadAs(const std::string& path,
                                            std::vector<std::uint8_t> bytes);
    [[nodiscard]] ActionResult failedWith(const Failure& failure);
    [[nodiscard]] ActionResult failedOnFile(const Failure& failure, const std::string& name);
    [[nodiscard]] ActionResult told(const FlowMessage& message, std::string outcome = {});
    [[nodiscard]] ActionResult noRomLoaded();
    [[nodiscard]] ActionResult taking(ActionResult result, const std::string& name);
    [[nodiscard]] std::string outputName(const char* ending) const;

    MemoryFiles m_files;
    FieldStore m_store;
    RomState m_state;
    std::string m_romName;
    FieldStore::Texts m_loaded{};
    std::array<std::optional<RewrittenField>, kFieldCount> m_rewrites{};
    std::vector<Step> m_history;
    std::size_t m_done = 0;
    std::optional<LoadedRom> m_clean;
    std::string m_cleanName;
    std::string m_outcome;
};

} // namespace vexilon::web
