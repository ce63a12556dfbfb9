// The page's way into the core: C functions that take and give JSON texts and bytes, over one
// editing session. Every word and rule the page shows comes from here.
#include "web/api/page_session.h"

#include "core/flows/action_names.h"
#include "core/flows/messages.h"
#include "core/flows/question_words.h"
#include "core/tables/field_sections.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using nlohmann::ordered_json;
using vexilon::FieldId;
using vexilon::web::ActionResult;
using vexilon::web::FieldMark;
using vexilon::web::PageSession;

namespace {

// Made at the first call and kept from then on, so that all the exported functions work on the
// same session.
PageSession& session() {
    static PageSession page;
    return page;
}

// The last text handed to the page, held until the next call.
const char* handOut(const ordered_json& value) {
    // Static, because the returned pointer must outlive this function. The next call overwrites
    // the text, so the page copies it before calling in again. The strings in value must be UTF-8,
    // as dump() throws on other bytes.
    static std::string text;
    text = value.dump();
    return text.c_str();
}

// A written file travels apart from the JSON: outcome() moves its bytes in here and tells only
// their number, and vx_output_data() gives their address.
std::vector<std::uint8_t>& lastOutput() {
    static std::vector<std::uint8_t> bytes;
    return bytes;
}

// The page knows a mark by these words, so a changed word must change there too. The return after
// the switch serves a value outside the enum.
const char* markName(FieldMark mark) {
    switch (mark) {
    case FieldMark::None:
        return "none";
    case FieldMark::Edited:
        return "edited";
    case FieldMark::Bounded:
        return "bounded";
    case FieldMark::WillBeWritten:
        return "will-be-written";
    case FieldMark::WillBeBounded:
        return "will-be-bounded";
    }
    return "none";
}

ordered_json view() {
    const PageSession& page = session();
    ordered_json fields = ordered_json::array();
    // Both ends belong to the range, so the field at index i of the array has the id kFirstFieldId
    // + i.
    for (FieldId id = vexilon::kFirstFieldId; id <= vexilon::kLastFieldId; ++id) {
        fields.push_back({{"id", id},
                          {"text", page.text(id)},
                          {"mark", markName(page.markOf(id))},
                          {"differs", page.differsFromClean(id)}});
    }
    return {{"loaded", page.loaded()},
            {"romName", page.romName()},
            {"status", page.statusText()},
            {"canUndo", page.canUndo()},
            {"canRedo", page.canRedo()},
            {"comparing", page.comparing()},
            {"stopQuestion", page.stopComparingQuestion()},
            {"unpatched", page.unpatchedCount()},
            {"fields", std::move(fields)}};
}

// The action has already run when its result arrives, so the view shows the state after it. The
// message and the question are in the JSON only when there is one; the output's name and size are
// there in either case.
const char* outcome(ActionResult result) {
    ordered_json json{{"view", view()}};
    if (result.message) {
        json["message"] = {{"title", result.message->title}, {"text", result.message->text}};
    }
    if (result.question) {
        json["question"] = *result.question;
    }
    json["outputName"] = result.outputName;
    // The size is read before the next statement moves the bytes away. That move happens for an
    // empty output too, so a failed action leaves no bytes of an earlier file behind.
    json["outputSize"] = result.output.size();
    lastOutput() = std::move(result.output);
    return handOut(json);
}

std::vector<std::uint8_t> bytesOf(const std::uint8_t* bytes, std::size_t size) {
    // Copies the bytes, so the page may free its buffer after the call. With size 0 the pointer is
    // not looked at and may be null.
    return size == 0 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(bytes, bytes + size);
}

} // namespace

extern "C" {

// The window's texts for the page to lay out: the actions' names and every block of fields.
EMSCRIPTEN_KEEPALIVE const char* vx_layout() {
    ordered_json sections = ordered_json::array();
    for (const vexilon::FieldSection& section : vexilon::fieldSections()) {
        ordered_json rows = ordered_json::array();
        for (const vexilon::FieldSection::Row& row : section.rows) {
            ordered_json cells = ordered_json::array();
            for (const auto& cell : row.cells) {
                // An empty cell goes out as null to hold its column: the ids 5, none and 7 become
                // [5,null,7].
                cells.push_back(cell ? ordered_json(*cell) : ordered_json(nullptr));
            }
            rows.push_back({{"label", row.label}, {"cells", std::move(cells)}});
        }
        sections.push_back(
            {{"heading", section.heading}, {"heads", section.heads}, {"rows", std::move(rows)}});
    }
    namespace actions = vexilon::actions;
    const vexilon::FlowMessage& cantWrite = vexilon::messageOf(vexilon::Fault::CantWriteRom);
    return handOut(
        {{"title", actions::kEditorTitle},
         {"tintsHelp", actions::kTintsHelp},
         {"messages", {{"cantWriteRom", {{"title", cantWrite.title}, {"text", cantWrite.text}}}}},
         {"replaceQuestion",
          {{"title", actions::kEditorTitle},
           {"text", vexilon::kUnpatchedEditsText},
           {"question", vexilon::kPatchBeforeLoadingQuestion},
           {"patch", vexilon::kPatchAnswer},
           {"discard", vexilon::kDiscardAnswer},
           {"cancel", vexilon::kCancelAnswer}}},
         {"actions",
          {{"view", actions::kView},
           {"patchRom", actions::kPatchRom},
           {"exportPatch", actions::kExportPatch},
           {"exportStats", actions::kExportStats},
           {"importStats", actions::kImportStats},
           {"compareWith", actions::kCompareWith}}},
         {"sections", std::move(sections)}});
}

EMSCRIPTEN_KEEPALIVE const char* vx_view() {
    // Reads the session and leaves the last output alone, but overwrites the text handed out
    // before, as every handOut() does.
    return handOut(view());
}

// A field's tooltip, asked for when the field is pointed at or focused: making all of them for
// every view would cost more than the rest of the view.
EMSCRIPTEN_KEEPALIVE const char* vx_tip(int id) {
    // The answer is a bare JSON string, quoted and escaped, so the page parses it like any other
    // answer.
    return handOut(session().toolTipOf(id));
}

EMSCRIPTEN_KEEPALIVE const char* vx_load(const char* name, const std::uint8_t* bytes,
                                         std::size_t size) {
    return outcome(session().load(name, bytesOf(bytes, size)));
}

EMSCRIPTEN_KEEPALIVE const char* vx_edit(int id, const char* text, int joinTyping) {
    // A nonzero joinTyping lets the edit join the step before it when that was typing in the same
    // field, so that one undo takes back the whole run.
    session().edit(id, text, joinTyping != 0);
    // The bare view is returned, without outcome(), so an edit leaves the bytes of the last
    // written file in place.
    return handOut(view());
}

EMSCRIPTEN_KEEPALIVE const char* vx_step(int id, int steps) {
    // The sign of steps gives the direction; the session keeps the result within the field's
    // bounds.
    session().step(id, steps);
    return handOut(view());
}

EMSCRIPTEN_KEEPALIVE const char* vx_undo() {
    // Whether there was a step to undo is not reported; the page sees from canUndo in the view
    // whether another is left.
    session().undo();
    return handOut(view());
}

EMSCRIPTEN_KEEPALIVE const char* vx_redo() {
    session().redo();
    return handOut(view());
}

EMSCRIPTEN_KEEPALIVE const char* vx_revert_all() {
    // Goes into the history as one step, so a single undo brings all the edits back.
    session().revertAll();
    return handOut(view());
}

EMSCRIPTEN_KEEPALIVE const char* vx_patch() {
    // On success the patched ROM is the output: the JSON gives its name and size, vx_output_data()
    // its bytes.
    return outcome(session().patch());
}

// kind: 0 IPS, 1 BPS.
EMSCRIPTEN_KEEPALIVE const char* vx_export_patch(int kind) {
    // Any kind other than 0 is taken as BPS.
    return outcome(
        session().exportPatch(kind == 0 ? vexilon::PatchKind::Ips : vexilon::PatchKind::Bps));
}

// format: 0 JSON, 1 CSV.
EMSCRIPTEN_KEEPALIVE const char* vx_export_stats(int format) {
    // Any format other than 0 is taken as CSV.
    return outcome(session().exportStats(format == 0 ? vexilon::StatsFormat::Json
                                                     : vexilon::StatsFormat::Csv));
}

// across: 1 takes the fields of a patch made for the other revision by id, as the user agreed.
EMSCRIPTEN_KEEPALIVE const char* vx_import(const char* name, const std::uint8_t* bytes,
                                           std::size_t size, int across) {
    // An answer with a question asks the page to call again with across set to 1 if the user
    // agrees. The session drops the document after each call, so the bytes must be passed again.
    return outcome(session().importStats(name, bytesOf(bytes, size),
                                         across != 0 ? vexilon::AcrossRevisions::TakeFields
                                                     : vexilon::AcrossRevisions::Refuse));
}

EMSCRIPTEN_KEEPALIVE const char* vx_compare(const char* name, const std::uint8_t* bytes,
                                            std::size_t size) {
    return outcome(session().compareWith(name, bytesOf(bytes, size)));
}

EMSCRIPTEN_KEEPALIVE const char* vx_stop_comparing() {
    // What was ended is told in the view's status text, not in a message.
    session().stopComparing();
    return handOut(view());
}

// The file the last action wrote, until the next action.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vx_output_data() {
    // Points into the vector that the next outcome() replaces, so the page copies outputSize bytes
    // before its next action. With a size of 0 there is nothing to read.
    return lastOutput().data();
}

} // extern "C"
