/*
 * Builds the application's questions, messages and file dialogs from Qt widgets and turns what the
 * user did into plain answers. The set-up functions fill a box or dialog without running it, and
 * the answer functions read a box afterwards, so a PlatformDialogs method is mostly set up, exec
 * and read. The link between the two halves is the button role: a set-up function gives each
 * button a role, and the reader decides by that role, not by the text. Dialogs live on the stack
 * and block in exec until the user is done. A dismissed question yields the answer that changes
 * nothing, and a cancelled file dialog yields an empty path.
 */
#include "ui/platform_dialogs.h"

#include "core/flows/action_names.h"
#include "core/flows/messages.h"
#include "core/flows/question_words.h"
#include "ui/qt_string.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace vexilon {

namespace {

// Shared by opening and saving, which differ only in the accept mode. Empty request members are
// skipped, which leaves the dialog's own default in place.
void setUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                     QFileDialog::AcceptMode mode) {
    dialog.setWindowTitle(request.title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(mode);
    // AnyFile: a missing file is the load's to report, not the dialog's.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    // The filter is picked from the list set just above, so the list has to be set first.
    if (!request.selectedFilter.isEmpty()) {
        dialog.selectNameFilter(request.selectedFilter);
    }
    if (!request.folder.isEmpty()) {
        dialog.setDirectory(request.folder);
    }
    // The name comes after the folder because a bare file name is taken relative to the dialog's
    // current directory.
    if (!request.proposedName.isEmpty()) {
        dialog.selectFile(request.proposedName);
    }
}

bool askYesOrNo(QWidget* parent, const YesOrNo& asked) {
    QMessageBox box(parent);
    setUpYesOrNo(box, asked);
    box.exec();
    return answeredYes(box);
}

} // namespace

void setUpRomFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    setUpFileDialog(dialog, request, QFileDialog::AcceptOpen);
}

void setUpSaveFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    setUpFileDialog(dialog, request, QFileDialog::AcceptSave);
}

// Checks the folder that holds the path, not the file: "/roms/new.nes" passes as long as "/roms"
// exists. An empty path fails.
bool folderOfChoiceExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).absoluteDir().exists();
}

int minimumMessageWidth(const QMessageBox& box, const QString& title) {
    // Title bars mostly use a larger, bold font and hold a menu and three buttons.
    constexpr int kTitleBarButtonsWidth = 120;
    // The product is formed before the division, since 3 / 2 alone would be 1 in integers. A title
    // 200 pixels wide gives 200 * 3 / 2 + 120 = 420.
    return QFontMetrics(box.font()).horizontalAdvance(title) * 3 / 2 + kTitleBarButtonsWidth;
}

void setUpMessageBox(QMessageBox& box, const QString& title, const QString& text,
                     const QString& informative) {
    box.setWindowTitle(title);
    // Plain text keeps file names and reasons that contain characters such as "<" from being read
    // as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::WindowModal);
    // A box as narrow as a short text leaves the window manager no room for the title; it is
    // made wide enough for the title and the title bar's buttons. The layout is rebuilt by
    // setIcon, so this comes last.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer has no height and spans the full set of columns in a new last row, so it sets
        // a minimum width without moving the contents. The layout takes ownership of it.
        grid->addItem(new QSpacerItem(minimumMessageWidth(box, title), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

// The roles given here are what closeChoiceOf reads: AcceptRole for patch, DestructiveRole for
// discard, RejectRole for cancel. Changing one means changing the other.
void setUpCloseQuestion(QMessageBox& box, EditsAt when) {
    box.setWindowTitle(toQString(actions::kEditorTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(toQString(kUnpatchedEditsText));
    box.setInformativeText(toQString(when == EditsAt::Closing ? kPatchBeforeClosingQuestion
                                                              : kPatchBeforeLoadingQuestion));
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::WindowModal);
    // The ampersand makes the answer's first letter its access key.
    box.addButton(u'&' + toQString(kPatchAnswer), QMessageBox::AcceptRole);
    box.addButton(u'&' + toQString(kDiscardAnswer), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(toQString(kCancelAnswer), QMessageBox::RejectRole);
    // Enter and Escape both cancel, so a stray key neither patches the file nor discards edits.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
}

CloseChoice closeChoiceOf(const QMessageBox& box) {
    // No clicked button means the box ended without an answer. That counts as a cancel, and the
    // role lookup below needs a button.
    if (box.clickedButton() == nullptr) {
        return CloseChoice::Cancel;
    }
    switch (box.buttonRole(box.clickedButton())) {
    case QMessageBox::AcceptRole:
        return CloseChoice::Patch;
    case QMessageBox::DestructiveRole:
        return CloseChoice::Discard;
    // A role other than the two above keeps the edits and stops the close or load.
    default:
        return CloseChoice::Cancel;
    }
}

// The same pattern as the close question with two answers: "yes" has AcceptRole, which answeredYes
// looks for, and "no" is both the default and the Escape button. Only a deliberate choice gives a
// yes.
void setUpYesOrNo(QMessageBox& box, const YesOrNo& asked) {
    box.setWindowTitle(asked.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(asked.text);
    box.setInformativeText(asked.question);
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::WindowModal);
    box.addButton(asked.yes, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(asked.no, QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
}

// Meaningful only after exec has returned; a box without a clicked button counts as no.
bool answeredYes(const QMessageBox& box) {
    return box.clickedButton() != nullptr &&
           box.buttonRole(box.clickedButton()) == QMessageBox::AcceptRole;
}

CloseChoice PlatformDialogs::askUnpatchedEdits(QWidget* parent, EditsAt when) {
    QMessageBox box(parent);
    setUpCloseQuestion(box, when);
    box.exec();
    return closeChoiceOf(box);
}

// True means stop comparing; Enter, Escape and closing the box keep the comparison.
bool PlatformDialogs::askStopComparing(QWidget* parent, const QString& cleanName) {
    return askYesOrNo(parent, {QStringLiteral("compare with"),
                               toQString(comparedWithCleanText(cleanName.toStdString())),
                               toQString(kStopComparingQuestion), QStringLiteral("&Stop comparing"),
                               QStringLiteral("&Keep comparing")});
}

// Set up by hand because it has three answers of its own. Here Enter takes the first answer,
// Restore, while Escape still cancels and touches nothing.
StoppedRewriteChoice PlatformDialogs::askStoppedRewrite(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    box.setWindowTitle(toQString(messages::kRewriteStoppedTitle.text));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(
        QStringLiteral("Restore puts the backup back into the file and removes it. Keep the file "
                       "as it is loads the file as the stopped patch left it; the backup stays."));
    box.setIcon(QMessageBox::Warning);
    box.setWindowModality(Qt::WindowModal);
    QPushButton* restore = box.addButton(QStringLiteral("&Restore"), QMessageBox::AcceptRole);
    QPushButton* keep =
        box.addButton(QStringLiteral("&Keep the file as it is"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(restore);
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons are compared by pointer, which works because the box that owns them is still
    // alive here. Anything but the first two, including no button at all, ends as Cancel.
    if (box.clickedButton() == restore) {
        return StoppedRewriteChoice::Restore;
    }
    return box.clickedButton() == keep ? StoppedRewriteChoice::KeepAsItIs
                                       : StoppedRewriteChoice::Cancel;
}

// True means the patch's fields are to be taken. The refusal is shown as the main text, so the
// user reads why the patch did not apply before the question.
bool PlatformDialogs::askTakeAcrossRevisions(QWidget* parent, const QString& refusal,
                                             const QString& question) {
    return askYesOrNo(parent, {QStringLiteral("import stats"), refusal, question,
                               QStringLiteral("&Take its fields"), QStringLiteral("&Cancel")});
}

QString PlatformDialogs::openFileName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    // Set before the other properties, because switching between the native and the Qt dialog
    // later could lose what was already set up.
    dialog.setOption(QFileDialog::DontUseNativeDialog, !m_native);
    setUpRomFileDialog(dialog, request);
    // A name in a folder that does not exist sends the user back to the dialog, which keeps
    // where it was.
    while (dialog.exec() == QDialog::Accepted) {
        // value(0) gives an empty string for an empty selection, which the folder check then
        // rejects, where indexing the list would be invalid.
        const QString chosen = dialog.selectedFiles().value(0);
        if (folderOfChoiceExists(chosen)) {
            return QDir::toNativeSeparators(chosen);
        }
        // The warning's parent is the file dialog, so it appears over it. After it closes, the
        // loop runs the same dialog object again.
        QMessageBox::warning(&dialog, request.title,
                             QStringLiteral("%1\nThis folder does not exist.")
                                 .arg(QDir::toNativeSeparators(QFileInfo(chosen).absolutePath())));
    }
    return {};
}

// Runs once, without openFileName's folder check, so a missing folder shows up as a failure of the
// write.
SaveChoice PlatformDialogs::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !m_native);
    setUpSaveFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) {
        // The empty path is what chooseOutput takes for a cancel.
        return {};
    }
    // The filter goes back with the path because a name without a known ending gets its kind from
    // it.
    return {QDir::toNativeSeparators(dialog.selectedFiles().value(0)), dialog.selectedNameFilter()};
}

// Returns only after the user has closed the box, so a caller can rely on the message having been
// shown.
void PlatformDialogs::message(QWidget* parent, const QString& title, const QString& text,
                              const QString& informative) {
    QMessageBox box(parent);
    setUpMessageBox(box, title, text, informative);
    box.exec();
}

} // namespace vexilon
