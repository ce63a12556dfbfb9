/*
 * Runs one editing session over files that the page hands in as bytes. An action puts its bytes
 * into m_files under a path, lets the core read or write there, and brings what was written back
 * in an ActionResult. The store holds the texts as they stand, m_loaded those of the last load or
 * patch; the marks, the count of edits and revertAll() go by the difference. The user's changes
 * pass through push(), which makes them steps for undo() and redo(), while m_outcome holds the
 * last words for the status line.
 */
#include "web/api/page_session.h"

#include "core/flows/export_patch_flow.h"
#include "core/flows/field_comparison.h"
#include "core/flows/field_tooltip.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/flows/question_words.h"
#include "core/flows/stats_flows.h"
#include "core/flows/status_words.h"
#include "core/mods/import_words.h"
#include "core/mods/mod_export.h"
#include "core/mods/mod_file.h"
#include "core/mods/patch_fields.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_revision.h"
#include "core/tables/field_storage.h"

#include <algorithm>
#include <utility>

namespace vexilon::web {
namespace {

// The page's files live under folders of their own, so that a clean ROM or a document of the
// same name as the ROM is another file.
const std::string kRomFolder = "rom/";
const std::string kCleanFolder = "clean/";
const std::string kInputFolder = "input/";
// The exports write here, and taking() collects their bytes from here.
const std::string kOutputFolder = "output/";

// Turns an id into a place in the vectors, the first id into 0. A smaller id would wrap round to a
// huge index.
[[nodiscard]] std::size_t indexOf(FieldId id) {
    return static_cast<std::size_t>(id - kFirstFieldId);
}

} // namespace

PageSession::PageSession() {
    // Until a ROM is loaded, the store's first texts count as the loaded ones, so no field starts
    // as edited.
    m_loaded = m_store.texts();
}

const std::string& PageSession::text(FieldId id) const {
    return m_store.text(id);
}

const std::string& PageSession::loadedText(FieldId id) const {
    return m_loaded.at(indexOf(id));
}

std::string PageSession::outputName(const char* ending) const {
    const std::size_t dot = m_romName.rfind('.');
    // Only the last ending is replaced: "my.hack.nes" with ".ips" gives "my.hack.ips". A name
    // without a dot, or with its only dot in front, is kept whole: ".nes" gives ".nes.ips".
    return (dot == std::string::npos || dot == 0 ? m_romName : m_romName.substr(0, dot)) + ending;
}

ActionResult PageSession::failedWith(const Failure& failure) {
    const FlowMessage& message = messageOf(failure.fault);
    // The fault itself decides whether its reason is told. The same text serves the message and
    // the status line, so it is copied to m_outcome before it is moved.
    std::string text =
        wordsOf(failure.fault).toldWithReason ? textWithReason(failure) : textOf(failure);
    m_outcome = text;
    return {PageMessage{std::string(message.title), std::move(text)}, {}, {}};
}

ActionResult PageSession::told(const FlowMessage& message, std::string outcome) {
    // An empty outcome repeats the message on the status line. patch() passes a longer one, so
    // that the rewritten fields are listed there while the message stays short.
    m_outcome = outcome.empty() ? std::string(message.text) : std::move(outcome);
    return {PageMessage{std::string(message.title), std::string(message.text)}, {}, {}};
}

ActionResult PageSession::noRomLoaded() {
    return told(messageOf(Fault::NoRomLoaded));
}

// The result with the bytes an operation wrote under the output's name in the page's files.
ActionResult PageSession::taking(ActionResult result, const std::string& name) {
    // When nothing lies under the name, the result keeps its empty output.
    if (std::optional<std::vector<std::uint8_t>> bytes = m_files.take(kOutputFolder + name)) {
        result.output = std::move(*bytes);
        result.outputName = name;
    }
    return result;
}

Outcome<LoadedRom> PageSession::loadAs(const std::string& path, std::vector<std::uint8_t> bytes) {
    // The core reads by path, so the bytes must be in m_files first. A ROM that loads stays there,
    // because patch() and the exports hand its path to the core later.
    m_files.put(path, std::move(bytes));
    Outcome<LoadedRom> rom = loadRom(m_files, path);
    if (!rom) {
        m_files.remove(path);
    }
    return rom;
}

// A ROM's failure to load, told with the file's name on the status line.
ActionResult PageSession::failedOnFile(const Failure& failure, const std::string& name) {
    ActionResult result = failedWith(failure);
    // Must follow failedWith(), which has just set m_outcome. Only the status line gets the name;
    // the message keeps its text without it.
    m_outcome = failedOnFileText(m_outcome, name);
    return result;
}

ActionResult PageSession::load(const std::string& name, std::vector<std::uint8_t> bytes) {
    const std::string path = kRomFolder + name;
    Outcome<LoadedRom> rom = loadAs(path, std::move(bytes));
    if (!rom) {
        return failedOnFile(rom.error(), name);
    }
    // Drops the former ROM's file while m_state still has its path. Under the same name the new
    // bytes have already taken its place, and the file must stay.
    if (!m_state.selectedPath.empty() && m_state.selectedPath != path) {
        m_files.remove(m_state.selectedPath);
    }
    // Read now, because rom is moved away in the next statement.
    const RomRevision revision = rom->revision();
    takeLoad(m_state, m_store, std::move(rom));
    m_romName = name;
    takeLoaded();
    // The steps hold texts of the former ROM, so they end with it. m_done goes back to 0 together
    // with them, as it counts into m_history.
    m_history.clear();
    m_done = 0;
    // The clean ROM of one revision says nothing of a ROM of the other.
    std::string ended;
    if (m_clean && m_clean->revision() != revision) {
        // Worded before stopComparing(), which clears the clean ROM and its name. That call also
        // sets m_outcome, which the load's own words then replace, with this text added.
        ended = comparisonEndedText(m_cleanName, revisionName(m_clean->revision()));
        stopComparing();
    }
    m_outcome = valuesLoadedText(name) + ended;
    return {};
}

// Makes the texts now in the store the ones that edits are measured against, and forgets the
// rewrites told for the former ones.
void PageSession::takeLoaded() {
    m_loaded = m_store.texts();
    m_rewrites = {};
}

// Remembers the rewrites for the marks and the tooltips; one lasts until its field is edited or
// takeLoaded() clears them all.
void PageSession::takeRewritten(const FieldRewrites& rewritten) {
    for (const RewrittenField& field : rewritten) {
        m_rewrites[indexOf(field.id)] = field;
    }
}

void PageSession::showWrittenTexts(const FieldRewrites& rewritten) {
    for (const RewrittenField& field : rewritten) {
        // Written straight to the store, not through push(), so a rewrite makes no step in the
        // history.
        m_store.setText(field.id, field.written);
    }
}

// ids and texts run side by side, one text for each id. undo() passes a step's texts from before,
// redo() those from after.
void PageSession::apply(const std::vector<FieldId>& ids, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // An edit ends what the last patch said about the field.
        m_rewrites[indexOf(ids[i])].reset();
        m_store.setText(ids[i], texts[i]);
    }
}

void PageSession::push(Step step) {
    // Cuts off the undone steps: with 5 steps of which 3 are applied, a new one drops the last 2,
    // and redo() has nothing left.
    m_history.resize(m_done);
    apply(step.ids, step.after);
    Step* last = m_history.empty() ? nullptr : &m_history.back();
    // Typing in one field grows a single step, which keeps its first text: going from 5 to 51 to
    // 512 leaves one step from 5 to 512.
    if (step.typing && last != nullptr && last->typing && last->ids == step.ids) {
        last->after = std::move(step.after);
        // Typing that ends at the text it began with would leave a step that changes nothing, so
        // the step goes.
        if (last->after == last->before) {
            m_history.pop_back();
        }
    } else {
        m_history.push_back(std::move(step));
    }
    m_done = m_history.size();
}

void PageSession::edit(FieldId id, const std::string& text, bool joinTyping) {
    // Returning here also spares the undone steps, which push() would cut off.
    if (text == m_store.text(id)) {
        return;
    }
    push({{id}, {m_store.text(id)}, {text}, joinTyping});
}

void PageSession::step(FieldId id, int steps) {
    const std::string& text = m_store.text(id);
    const Bound bound = fieldBound(id);
    const long long value = parseFieldValue(text);
    // With bounds 0 to 255, 250 and 10 steps up give 255. A typed 300 stays on a step up, as 255
    // would lie below it, but goes to 255 on a step down. The sum is made in long long, so a large
    // steps cannot overflow an int.
    const long long next = std::clamp<long long>(value + steps, bound.low, bound.high);
    // A value beyond the bounds stays as typed rather than jump to the far end.
    if ((steps > 0 && next < value) || (steps < 0 && next > value)) {
        return;
    }
    // Not joined as typing, so each call that changes the text is undone by itself.
    edit(id, formatFieldValue(static_cast<std::int32_t>(next)), false);
}

bool PageSession::undo() {
    if (!canUndo()) {
        return false;
    }
    // m_done counts the applied steps, so the last of them is at m_done - 1. redo() takes the one
    // at m_done first and counts afterwards.
    --m_done;
    apply(m_history[m_done].ids, m_history[m_done].before);
    return true;
}

bool PageSession::redo() {
    if (!canRedo()) {
        return false;
    }
    apply(m_history[m_done].ids, m_history[m_done].after);
    ++m_done;
    return true;
}

// Gathers all the edited fields into one step, which undo() can take back whole. With nothing
// edited no step is pushed, and the undone steps stay.
void PageSession::revertAll() {
    Step step;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        if (m_store.text(id) != loadedText(id)) {
            step.ids.push_back(id);
            step.before.push_back(m_store.text(id));
            step.after.push_back(loadedText(id));
        }
    }
    if (!step.ids.empty()) {
        push(std::move(step));
    }
}

// The history is kept, so undo() reaches back past a patch; the older texts then count as edits
// against the patched ones.
ActionResult PageSession::patch() {
    const Outcome<CommittedPatch> committed =
        commitPatch(m_store, m_state, m_files, m_state.selectedPath);
    if (!committed) {
        return failedWith(committed.error());
    }
    // The order matters: the rewritten texts must be in the store before takeLoaded() copies it,
    // and takeRewritten() comes last because takeLoaded() clears the rewrites.
    showWrittenTexts(committed->rewritten);
    takeLoaded();
    takeRewritten(committed->rewritten);
    ActionResult result = told(messages::kRomPatched, std::string(messages::kRomPatched.text) +
                                                          rewritesText(committed->rewritten));
    // Copied from the image in m_state, under the ROM's own name, so taking() is not needed here.
    const std::span<const std::uint8_t> written = m_state.image->bytes();
    result.output.assign(written.begin(), written.end());
    result.outputName = m_romName;
    return result;
}

ActionResult PageSession::exportPatch(PatchKind kind) {
    if (m_state.selected == nullptr) {
        return noRomLoaded();
    }
    const std::string name = outputName(kind == PatchKind::Ips ? ".ips" : ".bps");
    const std::string output = kOutputFolder + name;
    // With a clean ROM the patch holds the whole mod against it, else the changes against the
    // loaded ROM. The second call returns more than the rewrites; transform() keeps only those, so
    // that both branches have one type.
    const Outcome<FieldRewrites> written =
        m_clean ? writeModPatch(m_files, m_store, *m_clean, kCleanFolder + m_cleanName,
                                m_state.selected->revision, m_state.selectedPath, output, kind)
                : writeRomPatch(m_store, m_state, m_files, m_state.selectedPath, output, kind)
                      .transform(&WrittenPatch::rewritten);
    if (!written) {
        return failedWith(written.error());
    }
    // The patch's bounds rewrite fields as "patch rom" does, and are told the same way.
    showWrittenTexts(*written);
    // No takeLoaded() here: an export writes no ROM, so the fields still count as unpatched.
    takeRewritten(*written);
    const std::string about = m_clean ? ": the whole mod against " + m_cleanName : std::string();
    return taking(told(messages::kPatchExported,
                       std::string(messages::kPatchExported.text) + about + rewritesText(*written)),
                  name);
}

ActionResult PageSession::exportStats(StatsFormat format) {
    if (m_state.selected == nullptr) {
        return noRomLoaded();
    }
    const std::string name = outputName(format == StatsFormat::Json ? ".json" : ".csv");
    const Outcome<void> written =
        writeStats(m_files, m_store, m_state, m_state.selectedPath, kOutputFolder + name, format);
    if (!written) {
        return failedWith(written.error());
    }
    return taking(told(messages::kStatsExported), name);
}

ActionResult PageSession::importStats(const std::string& name, std::vector<std::uint8_t> bytes,
                                      AcrossRevisions across) {
    const std::string path = kInputFolder + name;
    m_files.put(path, std::move(bytes));
    Outcome<ModFile> file = readModFile(m_files, path, std::nullopt, name);
    // Dropped whether or not it could be read; from here on only the parsed file is used.
    m_files.remove(path);
    if (!file) {
        return failedWith(file.error());
    }
    const std::optional<std::string> revision = file->revision;
    // A patch's fields are what it changes in the file as the page last read or wrote it.
    const Outcome<ModFields> fields = importedFields(*file, m_state, across);
    if (!fields) {
        // A missing ROM is told in the same words as by the other actions, not as a fault of the
        // patch.
        if (fields.error().fault == Fault::NoRomLoaded) {
            return noRomLoaded();
        }
        const std::string text = patchFaultText(fields.error(), name);
        m_outcome = text;
        ActionResult result{PageMessage{std::string(messages::kPatchTitle), text}, {}, {}};
        // Only this fault carries a question, since the same import can be called again with
        // TakeFields.
        if (fields.error().fault == Fault::PatchOfOtherRevision) {
            result.question = text + "\n" + takeAcrossQuestion(m_state.selected->revision);
        }
        return result;
    }
    // Set before the check for entries, so an import that brings no field still tells what came of
    // it. No ROM need be loaded at this point, hence the test of selected.
    m_outcome = importedText(*fields, name, revision,
                             m_state.selected != nullptr ? std::optional(m_state.selected->revision)
                                                         : std::nullopt);
    if (fields->entries.empty()) {
        return {};
    }
    // The whole import is one step, so one undo takes it back. If an id came twice, the later text
    // would stand, and undo would restore the same earlier text both times.
    Step step;
    for (const StatsEntry& entry : fields->entries) {
        step.ids.push_back(entry.id);
        step.before.push_back(m_store.text(entry.id));
        step.after.push_back(entry.text);
    }
    push(std::move(step));
    return {};
}

ActionResult PageSession::compareWith(const std::string& name, std::vector<std::uint8_t> bytes) {
    if (m_state.selected == nullptr) {
        return noRomLoaded();
    }
    const std::string path = kCleanFolder + name;
    m_files.put(path, std::move(bytes));
    Outcome<LoadedRom> clean = loadCleanRom(m_files, path, m_state.selected, m_state.selectedPath);
    if (!clean) {
        m_files.remove(path);
        return clean.error().fault == Fault::OtherRevision ? failedWith(clean.error())
                                                           : failedOnFile(clean.error(), name);
    }
    // m_cleanName still names the former clean ROM here, so its file goes before the name is
    // replaced. Under the same name the file is the new one and stays.
    if (m_clean && m_cleanName != name) {
        m_files.remove(kCleanFolder + m_cleanName);
    }
    m_clean = std::move(*clean);
    m_cleanName = name;
    m_outcome = comparedWithText(name);
    return {};
}

void PageSession::stopComparing() {
    if (!m_clean) {
        return;
    }
    // The name is needed for the path and for the outcome, so it is cleared last.
    m_files.remove(kCleanFolder + m_cleanName);
    m_outcome = noLongerComparedText(m_cleanName);
    m_clean.reset();
    m_cleanName.clear();
}

FieldMark PageSession::markOf(FieldId id) const {
    // Qualified, because the member of the same name hides the core's function.
    return vexilon::markOf(m_store.text(id), loadedText(id), fieldBound(id),
                           m_rewrites.at(indexOf(id)).has_value());
}

bool PageSession::differsFromClean(FieldId id) const {
    return m_clean && valuesDiffer(m_store.text(id), m_clean->fields.text(id));
}

std::string PageSession::toolTipOf(FieldId id) const {
    const std::optional<RewrittenField>& rewrite = m_rewrites.at(indexOf(id));
    std::string tip =
        fieldToolTipText(id, m_state.selected, loadedText(id), rewrite ? &*rewrite : nullptr);
    const FieldMark mark = markOf(id);
    // These two marks tell what the next patch would write. What the last one rewrote is already
    // in the tip, through the pointer given to fieldToolTipText().
    if (mark == FieldMark::WillBeWritten || mark == FieldMark::WillBeBounded) {
        tip +=
            (mark == FieldMark::WillBeWritten ? "\nwill be written as " : "\nwill be bounded to ") +
            writtenText(m_store.text(id), fieldBound(id));
    }
    if (differsFromClean(id)) {
        tip += "\n" + cleanRomToolTipLine(m_cleanName, m_clean->fields.text(id));
    }
    return tip;
}

int PageSession::unpatchedCount() const {
    int count = 0;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // Compared as texts, not as numbers: "05" typed over "5" counts as an edit.
        count += m_store.text(id) != loadedText(id) ? 1 : 0;
    }
    return count;
}

std::string PageSession::stopComparingQuestion() const {
    // The view asks for this even when nothing is compared, and the name is empty then.
    return comparedWithCleanText(m_cleanName) + "\n" + std::string(kStopComparingQuestion);
}

std::string PageSession::statusText() const {
    // m_romName is empty until the first load, and the revision is read only past that test, as
    // selected is null before.
    std::string lines = fileStatusLine(
        m_romName, m_romName.empty()
                       ? std::string()
                       : "revision " + std::string(revisionName(m_state.selected->revision)));
    lines += "\n" + editsStatusLine(unpatchedCount());
    if (m_clean) {
        // Counted from the texts at each call, so no stored count has to follow the edits.
        const std::size_t differing =
            differingFields(m_store.texts(), m_clean->fields.texts()).size();
        lines += "\n" + cleanStatusLine(static_cast<int>(differing), m_cleanName);
    }
    if (!m_outcome.empty()) {
        lines += "\n" + m_outcome;
    }
    return lines;
}

} // namespace vexilon::web
