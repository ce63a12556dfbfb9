/*
 * Carries the share buttons from a click to the words for the status line: checks first, then a
 * dialog from Dialogs, then a call into the core flows, then a message through the host. The
 * exports ask for a file name only once there is something to write, and the import hands its
 * texts to FieldEdits in a single call. A cancelled dialog gives an empty result, which callers
 * can tell from a failure because a failure returns its words. The fields come from the shared
 * FieldStore and the loaded ROM from the shared RomState, which is only read here. The tables of
 * file kinds drive both the filters shown and the format written.
 */
#include "ui/mod_sharing.h"

#include "core/flows/export_patch_flow.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/flows/stats_flows.h"
#include "core/mods/import_words.h"
#include "core/mods/mod_export.h"
#include "core/mods/patch_fields.h"
#include "core/rom/rom_revision.h"
#include "ui/clean_rom.h"
#include "ui/dialogs.h"
#include "ui/field_edits.h"
#include "ui/file_dialog_rules.h"
#include "ui/main_window.h"
#include "ui/qt_flow_host.h"
#include "ui/qt_string.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {
namespace {

// A kind of file the save dialog offers: its filter, the ending of its names and what it holds.
template <typename Kind>
struct FileKind {
    // Also the key by which chooseOutput finds the kind again: it compares the dialog's returned
    // filter with this whole text.
    QString filter;
    QString ending;
    Kind kind;
};

// The order matters: the first entry gives the proposed ending, the preselected filter and the
// fallback kind in chooseOutput. The list is built on the first call and lives on, so the
// reference stays valid.
const std::vector<FileKind<PatchKind>>& patchKinds() {
    static const std::vector<FileKind<PatchKind>> kinds{
        {QStringLiteral("IPS patch (*.ips)"), QStringLiteral(".ips"), PatchKind::Ips},
        {QStringLiteral("BPS patch (*.bps)"), QStringLiteral(".bps"), PatchKind::Bps},
    };
    return kinds;
}

// JSON stands first, so it is the export's default, and importStats proposes a name with its
// ending too.
const std::vector<FileKind<StatsFormat>>& statsKinds() {
    static const std::vector<FileKind<StatsFormat>> kinds{
        {QStringLiteral("stats JSON (*.json)"), QStringLiteral(".json"), StatsFormat::Json},
        {QStringLiteral("stats CSV (*.csv)"), QStringLiteral(".csv"), StatsFormat::Csv},
    };
    return kinds;
}

// The ROM's folder and its name without the ending, where the written files are proposed.
DefaultPathParts besideTheRom(const std::string& romPath, const QString& ending) {
    DefaultPathParts parts = splitDefaultPath(QString::fromStdString(romPath));
    // Without a name, none is proposed; adding the ending regardless would propose a bare ".ips".
    // Only the last ending is replaced: "hack.v2.nes" becomes "hack.v2.ips".
    if (!parts.proposedName.isEmpty()) {
        parts.proposedName = QFileInfo(parts.proposedName).completeBaseName() + ending;
    }
    return parts;
}

// A name from the save dialog and what kind of file to write there; nothing on a cancel.
template <typename Kind>
struct Output {
    QString path;
    Kind kind;
};

// The kinds must not be empty, as the first one is used without a check. The kind returned follows
// from the name before the filter, so a user who types "mod.bps" under the IPS filter gets a BPS
// patch.
template <typename Kind>
std::optional<Output<Kind>> chooseOutput(Dialogs& dialogs, QWidget* parent,
                                         const std::string& romPath, const QString& title,
                                         const std::vector<FileKind<Kind>>& kinds) {
    const DefaultPathParts parts = besideTheRom(romPath, kinds.front().ending);
    FileDialogRequest request{title, parts.folder, parts.proposedName, {}, kinds.front().filter};
    for (const FileKind<Kind>& kind : kinds) {
        request.nameFilters.push_back(kind.filter);
    }
    const SaveChoice choice = dialogs.saveFileName(parent, request);
    if (choice.path.isEmpty()) {
        return std::nullopt;
    }
    // A name that ends as one of the kinds is that kind; any other name is of the chosen filter
    // and gets its ending. Some platforms' dialogs add the filter's ending to a name that ended
    // as another kind already ("mod.bps.ips"): the typed ending wins.
    for (const FileKind<Kind>& kind : kinds) {
        // Case is ignored, so "MOD.IPS" counts as an IPS name and is kept as typed.
        if (!choice.path.endsWith(kind.ending, Qt::CaseInsensitive)) {
            continue;
        }
        // For "mod.bps.ips" the match is ".ips"; cutting its 4 characters leaves "mod.bps", which
        // ends as the other kind, so "mod.bps" is returned as BPS. For "mod.ips.ips" the remaining
        // ending is of the same kind, so the inner loop skips it and the name stays whole.
        const QString typed = choice.path.chopped(kind.ending.size());
        for (const FileKind<Kind>& other : kinds) {
            if (other.kind != kind.kind && typed.endsWith(other.ending, Qt::CaseInsensitive)) {
                return Output<Kind>{typed, other.kind};
            }
        }
        return Output<Kind>{choice.path, kind.kind};
    }
    const auto chosen = std::find_if(kinds.begin(), kinds.end(), [&](const FileKind<Kind>& kind) {
        return kind.filter == choice.filter;
    });
    // A filter that matches no entry falls back to the first kind. With the BPS filter chosen,
    // "mod" becomes "mod.bps" and "mod.txt" becomes "mod.txt.bps".
    const FileKind<Kind>& kind = chosen != kinds.end() ? *chosen : kinds.front();
    return Output<Kind>{choice.path + kind.ending, kind.kind};
}

// Whether every field encodes into the image as the image holds it already, so that a patch would
// change nothing.
bool encodesAsItIs(const FieldStore& store, const AnchorSet& anchors, const RomImage& image) {
    // Encoding works on a copy, so nothing it does to the texts reaches the user's fields.
    FieldStore texts = store;
    const Outcome<std::vector<std::uint8_t>> encoded = encodeFields(texts, anchors, image);
    // A failed encoding counts as a difference. The export then goes on to the write, whose own
    // outcome is told, instead of claiming that there is nothing to export.
    return encoded && std::ranges::equal(*encoded, image.bytes());
}

} // namespace

// The arguments are kept as references, so each of them must outlive this object.
ModSharing::ModSharing(MainWindow& window, Dialogs& dialogs, QtFlowHost& host, FieldStore& store,
                       FieldEdits& edits, const RomState& state, FileService& files)
    : m_window(window), m_dialogs(dialogs), m_host(host), m_store(store), m_edits(edits),
      m_state(state), m_files(files) {}

// Showing and wording a failure go together here, so that a caller can end with one return and the
// status line agrees with the message.
QString ModSharing::toldFailure(const Failure& failure) {
    m_host.showFailureMessage(failure);
    return QString::fromStdString(textWithReason(failure));
}

// On a failure the result has no rewritten fields, which is how a caller knows that no patch was
// written. The braces evaluate from left to right, so rewritesText reads the rewrites before they
// are moved into the result.
ExportedPatch ModSharing::toldExport(Outcome<FieldRewrites> written, const QString& about) {
    if (!written) {
        return {toldFailure(written.error())};
    }
    m_host.tell(messages::kPatchExported);
    return {toQString(messages::kPatchExported.text) + about +
                QString::fromStdString(rewritesText(*written)),
            std::move(*written)};
}

ExportedPatch ModSharing::exportPatch(const CleanRom& clean) {
    // An active clean ROM changes the base of the patch, so the checks below, which are about the
    // loaded ROM, do not apply to it.
    if (clean.active()) {
        return exportModPatch(clean);
    }
    // Asked for a name only when there is a patch to write there.
    if (!romLoadedFrom(m_state, m_host.pathText())) {
        return {toldFailure(Failure{Fault::NoRomLoaded})};
    }
    // The selected anchors and the image are dereferenced without a null check; the load check
    // above has to come first.
    if (encodesAsItIs(m_store, *m_state.selected, *m_state.image)) {
        return {toldFailure(Failure{Fault::NothingToExport})};
    }
    const auto output = chooseOutput(m_dialogs, &m_window, m_host.pathText(),
                                     QStringLiteral("export patch"), patchKinds());
    if (!output) {
        return {};
    }
    // Only the rewritten fields of the written patch are passed on; a failure goes through
    // transform unchanged.
    return toldExport(writeRomPatch(m_store, m_state, m_files, m_host.pathText(),
                                    output->path.toStdString(), output->kind)
                          .transform(&WrittenPatch::rewritten),
                      {});
}

ExportedPatch ModSharing::exportModPatch(const CleanRom& clean) {
    // The revision of the selected ROM is needed for the write below. Unlike exportPatch, this
    // path does not ask romLoadedFrom about the path field.
    if (m_state.selected == nullptr) {
        return {toldFailure(Failure{Fault::NoRomLoaded})};
    }
    // The comparison is with the clean ROM, not the loaded one: fields untouched since the load
    // still make a patch if they differ from the clean values.
    if (encodesAsItIs(m_store, clean.rom().anchors(), clean.rom().image())) {
        return {toldFailure(Failure{Fault::NothingToExport})};
    }
    const auto output = chooseOutput(
        m_dialogs, &m_window, m_host.pathText(),
        QStringLiteral("export patch: the whole mod against %1").arg(clean.name()), patchKinds());
    if (!output) {
        return {};
    }
    return toldExport(writeModPatch(m_files, m_store, clean.rom(), clean.path(),
                                    m_state.selected->revision, m_host.pathText(),
                                    output->path.toStdString(), output->kind),
                      QStringLiteral(": the whole mod against %1").arg(clean.name()));
}

QString ModSharing::exportStats() {
    // The document names the revision of the last load; before one there is nothing to write.
    if (m_state.selected == nullptr) {
        return toldFailure(Failure{Fault::NoRomLoaded});
    }
    const auto output = chooseOutput(m_dialogs, &m_window, m_host.pathText(),
                                     QStringLiteral("export stats"), statsKinds());
    if (!output) {
        return {};
    }
    // The texts go out as the store holds them, without the encoding check the patch exports make,
    // so an export with no edits is written too.
    const Outcome<void> written = writeStats(m_files, m_store, m_state, m_host.pathText(),
                                             output->path.toStdString(), output->kind);
    if (!written) {
        return toldFailure(written.error());
    }
    m_host.tell(messages::kStatsExported);
    return toQString(messages::kStatsExported.text);
}

QString ModSharing::importStats() {
    const DefaultPathParts parts = besideTheRom(m_host.pathText(), statsKinds().front().ending);
    // The combined filter comes first and is preselected, so either sort of file can be picked at
    // once. Its endings are written out by hand: a kind added to the tables below gets its own
    // filter but must be added here as well.
    const QString any = QStringLiteral("stats or patch (*.json *.csv *.ips *.bps)");
    FileDialogRequest request{
        QStringLiteral("import stats"), parts.folder, parts.proposedName, {any}, any};
    for (const FileKind<StatsFormat>& kind : statsKinds()) {
        request.nameFilters.push_back(kind.filter);
    }
    for (const FileKind<PatchKind>& kind : patchKinds()) {
        request.nameFilters.push_back(kind.filter);
    }
    const std::string path = m_dialogs.openFileName(&m_window, request).toStdString();
    if (path.empty()) {
        return {};
    }
    // Messages name the file without its folder.
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const Outcome<ModFile> file = readModFile(m_files, path, std::nullopt, name.toStdString());
    if (!file) {
        return toldFailure(file.error());
    }
    const Expected<ModFields, QString> fields = fieldsOfFile(*file);
    if (!fields) {
        // fieldsOfFile has told or asked already; showing the error again would give the user a
        // second message.
        return fields.error();
    }
    // Before a load there is no revision to compare the file's with, and importedText gets
    // nullopt.
    const std::optional<RomRevision> loaded =
        m_state.selected != nullptr ? std::optional(m_state.selected->revision) : std::nullopt;
    const QString done =
        QString::fromStdString(importedText(*fields, name.toStdString(), file->revision, loaded));
    // With no entries, setTexts is not called, so an import that sets nothing adds no edit.
    if (fields->entries.empty()) {
        return done;
    }
    std::vector<FieldEdits::Change> changes;
    changes.reserve(fields->entries.size());
    for (const StatsEntry& entry : fields->entries) {
        changes.push_back({entry.id, entry.text});
    }
    // The changes go in as one batch under one name, so the import is undone as a whole, not field
    // by field.
    m_edits.setTexts(changes, QStringLiteral("import stats"));
    return done;
}

// Tries the file once and, only if the patch is of the other revision and the user agrees, a
// second time by taking its fields. Whatever is returned as an error is ready for the status line.
Expected<ModFields, QString> ModSharing::fieldsOfFile(const ModFile& file) {
    const std::string& name = file.fields.name;
    Outcome<ModFields> fields = importedFields(file, m_state);
    if (!fields && fields.error().fault == Fault::PatchOfOtherRevision) {
        const std::string text = patchFaultText(fields.error(), name);
        // The question names the loaded revision through m_state.selected without a null check, so
        // it relies on PatchOfOtherRevision arising only with a ROM loaded.
        if (!m_dialogs.askTakeAcrossRevisions(
                &m_window, QString::fromStdString(text),
                toQString(takeAcrossQuestion(m_state.selected->revision)))) {
            // A patch of the other revision that the user chose not to take is not told again.
            return Unexpected(QString::fromStdString(text) + QStringLiteral(", nothing imported"));
        }
        // This second try can fail too, and the check below handles both results alike.
        fields = importedFields(file, m_state, AcrossRevisions::TakeFields);
    }
    if (!fields) {
        // Before a load there is no ROM to apply a patch to; any other failure is the patch's.
        if (fields.error().fault == Fault::NoRomLoaded) {
            return Unexpected(toldFailure(fields.error()));
        }
        const std::string text = patchFaultText(fields.error(), name);
        m_host.showMessage(std::string(messages::kPatchTitle), text);
        return Unexpected(QString::fromStdString(text));
    }
    // The error types differ, Failure inside and QString outside, so the fields are moved into a
    // new result rather than the old one being returned.
    return std::move(*fields);
}

} // namespace vexilon
