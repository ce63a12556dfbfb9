#pragma once

#include "ui/dialogs.h"

#include <QString>

class QFileDialog;
class QMessageBox;

namespace vexilon {

// The file-open dialog as a request asks for it: any name may be typed, the file need not exist.
void setUpRomFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// The file-save dialog as a request asks for it, in the request's folder with its name proposed.
void setUpSaveFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// A choice is taken only when its folder exists; what is in the folder does not matter.
[[nodiscard]] bool folderOfChoiceExists(const QString& path);

// The least width of a message box that lets its title bar show the whole title.
[[nodiscard]] int minimumMessageWidth(const QMessageBox& box, const QString& title);

// The question asked on closing or loading with unpatched edits: its buttons, each with its
// answer and its access key, and Cancel on Escape.
void setUpCloseQuestion(QMessageBox& box, EditsAt when);
[[nodiscard]] CloseChoice closeChoiceOf(const QMessageBox& box);

// A question with two answers: the statement, the question beneath it, and a button for each
// answer, each with its access key; the answer that changes nothing is the default and Escape's.
struct YesOrNo {
    QString title;
    QString text;
    QString question;
    QString yes;
    QString no;
};
void setUpYesOrNo(QMessageBox& box, const YesOrNo& asked);
[[nodiscard]] bool answeredYes(const QMessageBox& box);

// A message box with a title, a text, no icon and one OK button, modal to its window; the
// informative text, when there is one, under the text.
void setUpMessageBox(QMessageBox& box, const QString& title, const QString& text,
                     const QString& informative = {});

// The platform's own dialogs, each run modally to its end.
class PlatformDialogs : public Dialogs {
public:
    // native: the platform's own file dialog where it has one, else Qt's.
    explicit PlatformDialogs(bool native = true) : m_native(native) {}

    [[nodiscard]] QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    [[nodiscard]] SaveChoice saveFileName(QWidget* parent,
                                          const FileDialogRequest& request) override;
    void message(QWidget* parent, const QString& title, const QString& text,
                 const QString& informative) override;
    [[nodiscard]] CloseChoice askUnpatchedEdits(QWidget* parent, EditsAt when) override;
    [[nodiscard]] bool askStopComparing(QWidget* parent, const QString& cleanName) override;
    [[nodiscard]] StoppedRewriteChoice askStoppedRewrite(QWidget* parent,
                                                         const QString& text) override;
    [[nodiscard]] bool askTakeAcrossRevisions(QWidget* parent, const QString& refusal,
                                              const QString& question) override;

private:
    bool m_native;
};

} // namespace vexilon
