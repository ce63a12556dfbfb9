/*
 * Wires the window's buttons, keys, field menus and dropped files to the load, patch, copy,
 * compare and sharing flows, and tells each outcome in a message, on the status line or both. A
 * field edit goes into the undo history in m_edits, and a changed text has that field's mark,
 * tooltip and the counts worked out again. A load or a patch changes m_state and m_store first,
 * then m_edits takes over the new texts, and only then does remarkAll repaint, because the marks
 * compare the fields with what m_edits holds as loaded. Closing or loading first passes
 * mayReplaceEdits, which may itself run a patch.
 */
#include "ui/editor_app.h"

#include "core/flows/action_names.h"
#include "core/flows/copy_flow.h"
#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/flows/status_words.h"
#include "core/patch/rom_identity.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_revision.h"
#include "core/tables/field_catalog.h"
#include "core/tables/field_storage.h"
#include "ui/edit_keys.h"
#include "ui/field_spin_box.h"
#include "ui/field_tooltip.h"
#include "ui/file_dialog_rules.h"
#include "ui/platform_dialogs.h"
#include "ui/qt_string.h"
#include "ui/status_line.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace vexilon {

// Neither pointer may be null: the members built after them hold references to what they point to.
// The connections below use the window as their context, so they end with it, before the store and
// edits that their handlers use are destroyed.
EditorApp::EditorApp(std::unique_ptr<Dialogs> dialogs, std::unique_ptr<FileService> files)
    : m_files(std::move(files)), m_dialogs(std::move(dialogs)), m_window(m_store),
      m_host(m_window, *m_dialogs) {
    // The desktop entry that installs with the program, whose name and icon the desktop then
    // gives the window; set before the window is first shown, when Wayland takes its app id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXILON_APP_ID));
    // Only the buttons start anything; each action runs to its end inside its click.
    QObject::connect(m_window.viewButton(), &QPushButton::clicked, &m_window, [this] {
        // The question is asked inside keepingFocus, so the focus is noted before any dialog can
        // take it.
        keepingFocus([this] {
            if (mayReplaceEdits(EditsAt::Loading)) {
                view();
            }
        });
    });
    // patch() calls keepingFocus itself, because mayReplaceEdits also calls it without a click, so
    // it isn't wrapped here.
    QObject::connect(m_window.patchButton(), &QPushButton::clicked, &m_window, [this] { patch(); });

    // A changed text marks only its own field again; remarkAll is kept for changes to what the
    // fields are compared with.
    QObject::connect(&m_window, &MainWindow::fieldTextChanged, &m_window,
                     [this](FieldId id) { remark(id); });
    // Both bounds are field ids in use, so the loop includes the last one.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        FieldSpinBox* field = m_window.field(id);
        QObject::connect(
            field, &FieldSpinBox::edited, &m_window,
            [this](FieldId edited, const QString& before, const QString& after, bool step,
                   int stay) { m_edits.recordFieldEdit(edited, before, after, step, stay); });
        QObject::connect(field, &FieldSpinBox::menuOpening, &m_window,
                         [this](FieldId opened, QMenu* menu) { addFieldMenu(opened, *menu); });
    }
    // This creates the undo and redo actions that addFieldMenu puts into each field's menu, so it
    // has to run before a menu can open.
    addShortcuts();
    connectSharing();
    m_window.setCloseGuard([this] { return mayReplaceEdits(EditsAt::Closing); });
    QObject::connect(&m_window, &MainWindow::fileDropped, &m_window,
                     [this](const QString& path) { openPath(path); });
    // No ROM is loaded yet, so this first pass gives the fields their marks and tooltips and
    // leaves the revision on the status line empty.
    remarkAll();
}

// An empty path counts as no path in view, which would then open the file dialog.
void EditorApp::openPath(const QString& path) {
    keepingFocus([this, &path] {
        if (mayReplaceEdits(EditsAt::Loading)) {
            view(path.toStdString());
        }
    });
}

// The path field changes to the chosen file early, so each way out after that point sets it back
// to m_state.selectedPath, which takeLoad has moved on only if the load was taken.
void EditorApp::view(const std::string& given) {
    std::string chosen = given;
    if (chosen.empty()) {
        // The dialog starts from the path in the field, or from the program's folder when the
        // field is empty.
        const std::string shown = m_host.pathText();
        chosen = m_host.chooseRomFile(std::string(kChooseRomTitle),
                                      shown.empty() ? m_host.programFolder() : shown,
                                      std::string(kChooseRomFilter), 0);
        if (chosen.empty()) {
            return;
        }
    }
    // The path field shows the chosen file while it loads.
    m_host.setPathText(chosen);
    const std::string name = fileNameOf(chosen).toStdString();
    Outcome<LoadedRom> loaded = loadRom(*m_files, chosen);
    std::string told;
    // A half rewritten file is settled as the user chooses and then loaded once more. If that
    // second load fails, whatever the fault, it is told as an ordinary failure and the question
    // isn't repeated.
    if (!loaded && loaded.error().fault == Fault::RewriteStopped) {
        const StoppedRewriteChoice choice = m_host.askStoppedRewrite(textOf(loaded.error()));
        if (choice == StoppedRewriteChoice::Cancel) {
            m_host.setPathText(m_state.selectedPath);
            return;
        }
        const Outcome<std::string> settled = settleStoppedRewrite(*m_files, chosen, choice);
        if (!settled) {
            m_host.showFailureMessage(settled.error());
            report(QString::fromStdString(failedOnFileText(textWithReason(settled.error()), name)));
            m_host.setPathText(m_state.selectedPath);
            return;
        }
        // Only a restore is announced here. Its text stays in told, so that the status line can
        // put it before the result of the load.
        if (choice == StoppedRewriteChoice::Restore) {
            told = std::string(messages::kRomRestored.text) + *settled;
            m_host.showMessage(std::string(messages::kRomRestored.title), told);
        }
        loaded = loadRom(*m_files, chosen);
    }
    std::optional<Failure> failure;
    if (!loaded) {
        // The failure is copied out here because loaded is moved into takeLoad below and can't be
        // read afterwards.
        failure = namingRomFile(loaded.error(), chosen);
        m_host.showFailureMessage(*failure);
    }
    // takeLoad gets failed loads too, and its answer decides whether the fields were replaced.
    // When it says no, the edits and their undo history are left alone.
    if (takeLoad(m_state, m_store, std::move(loaded))) {
        m_edits.takeLoaded();
        remarkAll();
    }
    // This compares the clean ROM with the revision now loaded, so it must come after takeLoad.
    const QString ended = endComparisonOfOtherRevision();
    if (failure) {
        told = failedOnFileText(textWithReason(*failure), name);
    } else {
        // After a restore the line reads as the restored text, a comma, then the loaded text;
        // without one it is the loaded text alone. A failed load replaces the restored text, which
        // its own message has already shown.
        told = (told.empty() ? std::string() : told + ", ") + valuesLoadedText(name);
    }
    report(QString::fromStdString(told) + ended);
    // When nothing was loaded from the chosen file, the fields still hold the values of the last
    // file loaded: the path field names that one again.
    m_host.setPathText(m_state.selectedPath);
}

// The file service comes from the other constructor's default argument.
EditorApp::EditorApp() : EditorApp(std::make_unique<PlatformDialogs>()) {}

// Each action is added to the window as well as owned by it: a shortcut works only once its action
// belongs to a widget.
void EditorApp::addShortcuts() {
    m_undo = m_edits.history().createUndoAction(&m_window);
    m_undo->setShortcuts(QList<QKeySequence>(kUndoKeys.begin(), kUndoKeys.end()));
    m_redo = m_edits.history().createRedoAction(&m_window);
    m_redo->setShortcuts(QList<QKeySequence>(kRedoKeys.begin(), kRedoKeys.end()));
    m_window.addAction(m_undo);
    m_window.addAction(m_redo);

    // The buttons' keys, said in their tooltips; a disabled button ignores its key as it does a
    // click.
    const auto addKey = [this](QKeySequence keys, const std::function<void()>& act) {
        auto* action = new QAction(&m_window);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, &m_window, act);
        m_window.addAction(action);
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { m_window.viewButton()->click(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_window.patchButton()->click(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { m_window.close(); });
    addKey(kHelpKey, [this] { showHelp(); });
    // Alt and an arrow key: the neighbouring field in the grid, as Tab keeps the creation order.
    for (const QKeySequence& keys : kNeighbourKeys) {
        // The sequence holds one key with its modifier, and key() drops the modifier: Alt+Left
        // becomes Qt::Key_Left, the direction that neighbourField takes.
        const auto key = static_cast<Qt::Key>(keys[0].key());
        addKey(keys, [this, key] {
            // The field, or the edit inside it.
            const FieldSpinBox* field = nullptr;
            // The focus is often on the line edit inside a spin box, so the walk goes up through
            // the parents to the first field. From a button it reaches the top without finding
            // one, and the key does nothing.
            for (const QWidget* w = QApplication::focusWidget(); w != nullptr && field == nullptr;
                 w = w->parentWidget()) {
                field = qobject_cast<const FieldSpinBox*>(w);
            }
            if (field != nullptr) {
                if (FieldSpinBox* next = m_window.neighbourField(field->fieldId(), key)) {
                    next->setFocus(Qt::OtherFocusReason);
                    // With the whole text selected, the next typed digit replaces the value, as
                    // after a move with Tab.
                    next->selectAll();
                    m_window.bringIntoView(next);
                }
            }
        });
    }
    addKey(kRevertAllKey, [this] { m_edits.revertAll(); });
    // A copy opens dialogs, so the focus is given back afterwards; reverting opens none and needs
    // no such care.
    addKey(kPatchCopyKey, [this] { keepingFocus([this] { patchCopy(); }); });
    m_window.viewButton()->setToolTip(
        QStringLiteral("Choose a rom file and show its values (Ctrl+O)"));
    m_window.patchButton()->setToolTip(
        QStringLiteral("Write every field into the rom file (Ctrl+S), or into a copy of it "
                       "(Ctrl+Shift+S); Ctrl+Q closes the window"));
}

void EditorApp::connectSharing() {
    const auto connectButton = [this](FieldId number, const std::function<void()>& action) {
        // The inner lambda keeps its own copy of action, since the reference passed to
        // connectButton is gone by the time the button is clicked.
        QObject::connect(m_window.button(number), &QPushButton::clicked, &m_window,
                         [this, action] { keepingFocus(action); });
    };
    connectButton(kExportPatchButtonId, [this] {
        // The patch's bounds rewrite fields as "patch rom" does, and are told the same way; once
        // it is written, the fields show what it writes.
        const ExportedPatch exported = m_sharing.exportPatch(m_clean);
        // Rewritten texts are handed to m_edits before remarkAll, so the marks and tooltips
        // already reflect them. When the export rewrote nothing there is nothing to take over.
        if (exported.rewritten) {
            m_edits.takeRewritten(*exported.rewritten);
        }
        remarkAll();
        report(exported.told);
    });
    connectButton(kExportStatsButtonId, [this] { report(m_sharing.exportStats()); });
    connectButton(kImportStatsButtonId, [this] { report(m_sharing.importStats()); });
    connectButton(kCompareButtonId, [this] { compareWithClean(); });
    m_window.button(kCompareButtonId)
        ->setToolTip(QStringLiteral("Compare the fields with a clean rom of the same revision, "
                                    "and export patches against it: the whole mod"));
    m_window.button(kExportPatchButtonId)
        ->setToolTip(QStringLiteral(
            "Write the patch that patch rom would apply, as IPS or BPS (Ctrl+E); the rom stays"));
    m_window.button(kExportStatsButtonId)
        ->setToolTip(QStringLiteral("Write every field's text as JSON or CSV"));
    m_window.button(kImportStatsButtonId)
        ->setToolTip(QStringLiteral("Set the fields a JSON or CSV stats file lists, in one step"));

    auto* exportPatchKey = new QAction(QStringLiteral("export patch"), &m_window);
    exportPatchKey->setShortcuts(
        QList<QKeySequence>(kExportPatchKeys.begin(), kExportPatchKeys.end()));
    // The key clicks the button instead of calling the export, so it takes the same path through
    // keepingFocus and does nothing while the button is disabled.
    QObject::connect(exportPatchKey, &QAction::triggered, m_window.button(kExportPatchButtonId),
                     &QPushButton::click);
    m_window.addAction(exportPatchKey);
}

// Uses the path field as it stands and returns whether the commit succeeded, which mayReplaceEdits
// relies on to let a close or load go on.
bool EditorApp::patch() {
    // The result needs a value before the lambda fills it. keepingFocus runs the lambda before it
    // returns, so this first fault is always overwritten.
    Outcome<CommittedPatch> committed = failed(Fault::NoPath);
    keepingFocus([&] { committed = patchRomAt(m_host.pathText()); });
    report(committed ? toQString(messages::kRomPatched.text) + rewritesOf(committed->rewritten)
                     : QString::fromStdString(textWithReason(committed.error())));
    return committed.has_value();
}

// The path is checked before the button is disabled, so a bad path returns with no write attempted
// and the button as it was.
Outcome<CommittedPatch> EditorApp::patchRomAt(const std::string& path) {
    if (Outcome<void> named = checkRomPath(*m_files, path); !named) {
        m_host.showFailureMessage(named.error());
        return Unexpected(std::move(named).error());
    }
    // The button stays disabled through the commit and the message that follows. Both outcomes
    // reach the line that enables it again; an early return in between would leave it disabled.
    m_host.setPatchEnabled(false);
    Outcome<CommittedPatch> committed = commitPatch(m_store, m_state, *m_files, path);
    if (committed) {
        // The fields show what the file now holds: "abc" as the 0 it was written as.
        m_edits.takePatched(committed->rewritten);
        remarkAll();
        m_host.tell(messages::kRomPatched);
    } else {
        // Told while a file whose original only a kept copy holds is still open.
        m_host.showFailureMessage(committed.error());
    }
    m_host.setPatchEnabled(true);
    return committed;
}

// Works only while the path field names the file that was loaded. The edits are not marked as
// patched afterwards, so closing the window still asks about them.
void EditorApp::patchCopy() {
    if (!romLoadedFrom(m_state, m_host.pathText())) {
        const Failure none{Fault::NoRomLoaded};
        m_host.showFailureMessage(none);
        report(QString::fromStdString(textOf(none)));
        return;
    }
    DefaultPathParts parts = splitDefaultPath(QString::fromStdString(m_host.pathText()));
    if (!parts.proposedName.isEmpty()) {
        // Only the last ending is cut: "my.hack.nes" is proposed as "my.hack-patched.nes". An
        // empty name stays empty.
        parts.proposedName =
            QFileInfo(parts.proposedName).completeBaseName() + QStringLiteral("-patched.nes");
    }
    const QStringList filters = qtNameFilters(toQString(kChooseRomFilter));
    const SaveChoice choice =
        m_dialogs->saveFileName(&m_window, {QStringLiteral("patch a copy"), parts.folder,
                                            parts.proposedName, filters, filters.value(0)});
    if (choice.path.isEmpty()) {
        return;
    }
    // A name without an ending gets the ROM's; any other ending is the user's.
    const QString output = QFileInfo(choice.path).suffix().isEmpty()
                               ? choice.path + QStringLiteral(".nes")
                               : choice.path;
    // The clean ROM is the user's reference for the whole mod: no copy goes over it either.
    std::vector<std::string> keptApart;
    if (m_clean.active()) {
        keptApart.push_back(m_clean.path());
    }
    const Outcome<WrittenCopy> written = writePatchedCopy(
        m_store, m_state, *m_files, m_host.pathText(), output.toStdString(), keptApart);
    if (!written) {
        m_host.showFailureMessage(written.error());
        report(QString::fromStdString(textWithReason(written.error())));
        return;
    }
    m_host.tell(messages::kCopyPatched);
    report(QStringLiteral("copy patched into %1, the rom left as it was")
               .arg(QDir::toNativeSeparators(QString::fromStdString(written->path))) +
           rewritesOf(written->rewritten));
}

// The file and revision are refreshed with every outcome, so the two parts of the status line
// describe the same state.
void EditorApp::report(const QString& outcome) {
    m_window.statusLine()->setOutcome(outcome);
    showFileStatus();
}

// Identifies the whole image anew at each call, so it is called from report and remarkAll but not
// from remark, which runs on each text change. Without a loaded ROM the revision and tooltip are
// set empty, which clears old ones.
void EditorApp::showFileStatus() {
    const QString revision = m_state.selected == nullptr
                                 ? QString()
                                 : QStringLiteral("revision %1")
                                       .arg(toQString(revisionName(m_state.selected->revision)));
    m_window.statusLine()->setFile(fileNameOf(m_state.selectedPath), revision);
    // Which patch fits which file: the two ways dump lists name a ROM.
    QString identity;
    if (m_state.selected != nullptr && m_state.image) {
        const RomIdentity named = identifyRom(m_state.image->bytes());
        identity = m_window.statusLine()->fileLine() + u'\n' +
                   QString::fromStdString(digestsText(named.whole));
        // A second line of digests appears only for an image that can also be identified without
        // its header.
        if (named.withoutHeader) {
            identity += u'\n' + toQString(kWithoutHeader) +
                        QString::fromStdString(digestsText(*named.withoutHeader));
        }
    }
    m_window.statusLine()->setToolTip(identity);
}

// With no unpatched edits there is no question. Cancel and a failed patch both return false, so
// the edits stay in the fields.
bool EditorApp::mayReplaceEdits(EditsAt when) {
    if (!m_edits.hasUnpatchedEdits()) {
        return true;
    }
    switch (m_dialogs->askUnpatchedEdits(&m_window, when)) {
    case CloseChoice::Patch:
        // Before a load the path field still names the old file, because view changes it only
        // after this returns. The edits therefore go into the ROM they were made for, not the one
        // about to be opened.
        return patch();
    case CloseChoice::Discard:
        return true;
    case CloseChoice::Cancel:
        break;
    }
    return false;
}

// One button both starts and stops: while a comparison is active a click can only end it, so
// choosing another clean ROM takes a second click.
void EditorApp::compareWithClean() {
    if (m_clean.active()) {
        if (m_dialogs->askStopComparing(&m_window, m_clean.name())) {
            // The name is read before stop(), so that the report can still give it.
            const QString name = m_clean.name();
            m_clean.stop();
            remarkAll();
            report(QString::fromStdString(noLongerComparedText(name.toStdString())));
        }
        return;
    }
    const DefaultPathParts parts = splitDefaultPath(
        m_host.pathText().empty() ? QString() : QString::fromStdString(m_host.pathText()));
    const QStringList filters = qtNameFilters(toQString(kChooseRomFilter));
    const FileDialogRequest request{QStringLiteral("compare with"), parts.folder, QString(),
                                    filters, filters.value(0)};
    const std::string path = m_dialogs->openFileName(&m_window, request).toStdString();
    if (path.empty()) {
        return;
    }
    // The loaded revision and path are passed along so that the clean ROM can be checked against
    // them. A failure leaves the fields unmarked, since no comparison was active before.
    const Outcome<void> set =
        m_clean.compareWith(*m_files, path, m_state.selected, m_state.selectedPath);
    if (!set) {
        m_host.showFailureMessage(set.error());
        report(QString::fromStdString(
            failedOnFileText(textWithReason(set.error()), fileNameOf(path).toStdString())));
        return;
    }
    remarkAll();
    report(QString::fromStdString(comparedWithText(m_clean.name().toStdString())));
}

// Does nothing without a comparison, without a loaded ROM, or when both revisions are the same.
// Otherwise it returns the words that view appends to its report, built before stop() while the
// clean ROM can still be read.
QString EditorApp::endComparisonOfOtherRevision() {
    if (!m_clean.active() || m_state.selected == nullptr ||
        m_clean.rom().revision() == m_state.selected->revision) {
        return {};
    }
    const QString ended = QString::fromStdString(
        comparisonEndedText(m_clean.name().toStdString(), revisionName(m_clean.rom().revision())));
    m_clean.stop();
    remarkAll();
    return ended;
}

// Without a comparison the status line gets a count of 0 and an empty name, so differingCount is
// asked only while a clean ROM is set.
void EditorApp::showCleanCount() {
    m_window.statusLine()->setCleanComparison(m_clean.active() ? m_clean.differingCount(m_store)
                                                               : 0,
                                              m_clean.active() ? m_clean.name() : QString());
}

void EditorApp::remark(FieldId id) {
    markField(id);
    m_window.statusLine()->setUnpatchedCount(m_edits.unpatchedCount());
    showCleanCount();
}

// Builds the tooltip in order: the field's own text, what a patch would write, then the clean
// value. It leaves the counts to its callers, so that a pass over every field works them out once.
void EditorApp::markField(FieldId id) {
    FieldSpinBox* field = m_window.field(id);
    const FieldMark mark = m_edits.markOf(id);
    field->setMark(mark);
    QString tip =
        fieldToolTip(id, m_state.selected, m_edits.loadedText(id), m_edits.lastRewrite(id));
    // These two marks mean that the file would get another text than the one shown: "abc" gets a
    // line saying it will be written as 0, and a number out of range gets its bounded value.
    if (mark == FieldMark::WillBeWritten || mark == FieldMark::WillBeBounded) {
        tip += (mark == FieldMark::WillBeWritten ? QStringLiteral("\nwill be written as %1")
                                                 : QStringLiteral("\nwill be bounded to %1"))
                   .arg(QString::fromStdString(m_edits.writtenTextOf(id)));
    }
    const bool differs = m_clean.differs(m_store, id);
    field->setDiffersFromClean(differs);
    if (differs) {
        tip += u'\n' + m_clean.toolTipLine(id);
    }
    field->setToolTip(tip);
    // The description repeats the tooltip for screen readers, which can't see the tints.
    field->setAccessibleDescription(tip);
}

// Needed after a load, a patch or a change of clean ROM, since each can change the mark of any
// field without its text changing.
void EditorApp::remarkAll() {
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        markField(id);
    }
    m_window.statusLine()->setUnpatchedCount(m_edits.unpatchedCount());
    showCleanCount();
    showFileStatus();
}

// Undo and redo are the window's own shared actions; the others are made for this menu. Their
// enabled state is set once, as the menu opens.
void EditorApp::addFieldMenu(FieldId id, QMenu& menu) {
    menu.addAction(m_undo);
    menu.addAction(m_redo);
    menu.addSeparator();
    QAction* reset = menu.addAction(QStringLiteral("Reset to loaded value"));
    reset->setObjectName(QStringLiteral("resetToLoaded"));
    reset->setEnabled(m_store.text(id) != m_edits.loadedText(id));
    QObject::connect(reset, &QAction::triggered, &m_window,
                     [this, id] { m_edits.resetToLoaded(id); });
    QAction* copy = menu.addAction(QStringLiteral("Patch a copy…"));
    copy->setObjectName(QStringLiteral("patchCopy"));
    copy->setShortcut(kPatchCopyKey);
    QObject::connect(copy, &QAction::triggered, &m_window, [this] { patchCopy(); });
    QAction* revert = menu.addAction(QStringLiteral("Revert all edits"));
    revert->setObjectName(QStringLiteral("revertAll"));
    revert->setShortcut(kRevertAllKey);
    revert->setEnabled(m_edits.hasUnpatchedEdits());
    QObject::connect(revert, &QAction::triggered, &m_window, [this] { m_edits.revertAll(); });
}

void EditorApp::showHelp() {
    m_dialogs->message(&m_window, QStringLiteral("Vexilon stats editor help"), helpText(), {});
}

// Where the system's file service keeps a backup that the rom's folder takes no new file for.
#ifdef Q_OS_WIN
constexpr char kBackupFolder[] = "%LOCALAPPDATA%\\vexilon-stats-editor\\backups\\";
#else
// These are words for the help text, not a path to open: nothing here expands the variable.
constexpr char kBackupFolder[] = "$XDG_STATE_HOME/vexilon-stats-editor/backups/ "
                                 "(~/.local/state/vexilon-stats-editor/backups/ by default)";
#endif

QString helpText() {
    const QString text =
        toQString(actions::kTintsHelp) +
        QStringLiteral(
            "blue left edge: differs from the clean rom that compare with set; its tooltip names "
            "the clean value\n"
            "\n"
            "Sharing a mod:\n"
            "compare with: a clean rom of the same revision to compare the fields with; a second "
            "click offers to stop, and a view of the other revision stops it\n"
            "export patch: an IPS or BPS patch of the edits, or while comparing the whole mod "
            "against the clean rom; the rom stays as it is\n"
            "export stats and import stats: the fields as JSON or CSV; import also takes the "
            "fields an IPS or BPS patch changes, and a patch made for the other revision by id "
            "when you say so\n"
            "patch a copy: every edit into a new file, the rom and its marks left as they are\n"
            "\n"
            "Keys:\n"
            "Ctrl+O view, Ctrl+S patch rom, Ctrl+Shift+S patch a copy, Ctrl+E export patch, "
            "Ctrl+Q close\n"
            "Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo, Ctrl+Shift+R revert all edits\n"
            "Up and Down step a field by 1, Page Up and Page Down by 10\n"
            "Tab and Shift+Tab the next and last control, Alt and an arrow key the neighbouring "
            "field\n"
            "F1 this help\n"
            "\n"
            "Backups:\n"
            "A patch that cannot put a new copy in the rom's place writes into the rom behind a "
            "complete backup beside it, or, where its folder takes no new file, under %1. The "
            "backup goes once the patch is complete; a message names it when it has to stay.");
    // arg() fills the %1 marker and doesn't scan the inserted text again, so the percent signs in
    // the Windows folder come out as written. A new percent sign followed by a digit in the help
    // text would be taken for a marker.
    return text.arg(QLatin1String(kBackupFolder));
}

// Calls can nest, as when a load asks about edits and patches them first; each level restores the
// widget it noted itself.
void EditorApp::keepingFocus(const std::function<void()>& action) {
    // Disabling "patch rom" hands its focus to the next field, and a dialog takes it too; the
    // next key the user presses is meant for where they were.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    action();
    // The pointer turns null if the action destroyed the widget. A widget that is now disabled or
    // belongs to another window is left alone, and the focus stays where it went.
    if (focused != nullptr && focused->window() == &m_window && focused->isEnabled()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

QString fileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

QString rewritesOf(const FieldRewrites& rewritten) {
    return QString::fromStdString(rewritesText(rewritten));
}

// The first argument is the program's own name, so at least two are needed. A relative name such
// as "game.nes" is resolved against the current folder and gets the platform's separators.
QString romPathArgument(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(QFileInfo(arguments.at(1)).absoluteFilePath());
}

void EditorApp::show() {
    m_window.show();
    // Only a visible window can become the active one, so this follows show().
    m_window.activateWindow();
}

} // namespace vexilon
