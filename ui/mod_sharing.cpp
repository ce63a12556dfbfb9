#include "ui/mod_sharing.h"

#include "core/flows/export_patch_flow.h"
#include "core/flows/messages.h"
#include "core/flows/stats_flows.h"
#include "core/rom/rom_revision.h"
#include "ui/dialogs.h"
#include "ui/field_edits.h"
#include "ui/file_dialog_rules.h"
#include "ui/main_window.h"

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
    QString filter;
    QString ending;
    Kind kind;
};

const std::vector<FileKind<PatchKind>>& patchKinds() {
    static const std::vector<FileKind<PatchKind>> kinds{
        {QStringLiteral("IPS patch (*.ips)"), QStringLiteral(".ips"), PatchKind::Ips},
        {QStringLiteral("BPS patch (*.bps)"), QStringLiteral(".bps"), PatchKind::Bps},
    };
    return kinds;
}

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
    // and gets its ending.
    for (const FileKind<Kind>& kind : kinds) {
        if (choice.path.endsWith(kind.ending, Qt::CaseInsensitive)) {
            return Output<Kind>{choice.path, kind.kind};
        }
    }
    const auto chosen = std::find_if(kinds.begin(), kinds.end(), [&](const FileKind<Kind>& kind) {
        return kind.filter == choice.filter;
    });
    const FileKind<Kind>& kind = chosen != kinds.end() ? *chosen : kinds.front();
    return Output<Kind>{choice.path + kind.ending, kind.kind};
}

} // namespace

ModSharing::ModSharing(MainWindow& window, Dialogs& dialogs, FlowHost& host, FieldStore& store,
                       FieldEdits& edits, const RomState& state, FileService& files)
    : m_window(window), m_dialogs(dialogs), m_host(host), m_store(store), m_edits(edits),
      m_state(state), m_files(files) {}

bool ModSharing::exportPatch() {
    // Asked for a name only when there is a patch to write there.
    if (!romLoadedFrom(m_state, m_host.pathText())) {
        showFlowMessage(m_host, messages::kNoRomLoaded);
        return false;
    }
    const auto output = chooseOutput(m_dialogs, &m_window, m_host.pathText(),
                                     QStringLiteral("export patch"), patchKinds());
    return output && vexilon::exportPatch(m_host, m_store, m_state, m_files,
                                          output->path.toStdString(), output->kind);
}

void ModSharing::exportStats() {
    // The document names the revision of the last load; before one there is nothing to write.
    if (m_state.selected == nullptr) {
        showFlowMessage(m_host, messages::kNoRomLoaded);
        return;
    }
    if (const auto output = chooseOutput(m_dialogs, &m_window, m_host.pathText(),
                                         QStringLiteral("export stats"), statsKinds())) {
        vexilon::exportStats(m_host, m_store, m_state, m_files, output->path.toStdString(),
                             output->kind);
    }
}

QString ModSharing::importStats() {
    const DefaultPathParts parts = besideTheRom(m_host.pathText(), statsKinds().front().ending);
    const QString any = QStringLiteral("stats JSON or CSV (*.json *.csv)");
    FileDialogRequest request{
        QStringLiteral("import stats"), parts.folder, parts.proposedName, {any}, any};
    for (const FileKind<StatsFormat>& kind : statsKinds()) {
        request.nameFilters.push_back(kind.filter);
    }
    const std::string path = m_dialogs.openFileName(&m_window, request).toStdString();
    if (path.empty()) {
        return {};
    }
    const std::optional<StatsFormat> format = formatFromPath(path);
    if (!format) {
        showFlowMessage(m_host, messages::kStatsNameUnknown);
        return {};
    }
    const Outcome<StatsInput> read = readStatsFile(m_files, path, *format);
    if (!read) {
        showFailure(m_host, read.error());
        return {};
    }
    const StatsInput& input = *read;
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    if (input.entries.empty()) {
        return QStringLiteral("no fields imported from %1").arg(name);
    }
    std::vector<FieldEdits::Change> changes;
    changes.reserve(input.entries.size());
    for (const StatsEntry& entry : input.entries) {
        changes.push_back({entry.id, entry.text});
    }
    m_edits.setTexts(changes, QStringLiteral("import stats"));
    QString done = changes.size() == 1
                       ? QStringLiteral("1 field imported from %1").arg(name)
                       : QStringLiteral("%1 fields imported from %2").arg(changes.size()).arg(name);
    // The same numbers name the same fields in both revisions, so a document of the other one
    // still imports; the user is told.
    if (input.revision && m_state.selected != nullptr &&
        *input.revision != revisionName(m_state.selected->revision)) {
        done += QStringLiteral(", whose revision %1 differs from the loaded rom's %2")
                    .arg(QString::fromStdString(*input.revision),
                         QString::fromUtf8(revisionName(m_state.selected->revision).data()));
    }
    return done;
}

} // namespace vexilon
