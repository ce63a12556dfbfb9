#pragma once

#include "core/flows/flow_host.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace vexilon {

// What the file-open dialog is asked to show.
struct FileDialogRequest {
    QString title;
    QString folder;
    QString proposedName;
    QStringList nameFilters;
    // An entry of nameFilters, or empty.
    QString selectedFilter;
};

// A name chosen in a save dialog and the entry of nameFilters it was chosen under; an empty path
// is a cancel.
struct SaveChoice {
    QString path;
    QString filter;
};

// The answers to closing the window, or loading a file over the fields, while some field holds an
// edit that is not in the file.
enum class CloseChoice { Patch, Discard, Cancel };

// What is about to replace the unpatched edits.
enum class EditsAt { Closing, Loading };

// The modal dialogs the window shows. The program uses the platform's; tests answer them without
// blocking.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen file's full path, or the empty text when the user cancels.
    [[nodiscard]] virtual QString openFileName(QWidget* parent,
                                               const FileDialogRequest& request) = 0;
    // The name to write a new file under, the platform's question before replacing a file
    // included.
    [[nodiscard]] virtual SaveChoice saveFileName(QWidget* parent,
                                                  const FileDialogRequest& request) = 0;
    // Returns when the user has dismissed the message. informative, when not empty, stands under
    // the text: the system's reason for a failure.
    virtual void message(QWidget* parent, const QString& title, const QString& text,
                         const QString& informative) = 0;
    // Asked before the window closes, or a load replaces the fields, while they hold unpatched
    // edits.
    [[nodiscard]] virtual CloseChoice askUnpatchedEdits(QWidget* parent, EditsAt when) = 0;
    // Asked when "compare with" is clicked while the fields are compared with a clean ROM: true
    // stops comparing.
    [[nodiscard]] virtual bool askStopComparing(QWidget* parent, const QString& cleanName) = 0;
    // Asked when "import stats" is given a patch made for the other revision: refusal says so
    // ("mod.ips: made for revision A; the rom is revision B") and question asks whether to take
    // its fields by id into the loaded revision, which true does.
    [[nodiscard]] virtual bool askTakeAcrossRevisions(QWidget* parent, const QString& refusal,
                                                      const QString& question) = 0;
    // Asked when a view finds the file half rewritten by an earlier patch that was stopped; text
    // names the file and the backup that holds it as it was.
    [[nodiscard]] virtual StoppedRewriteChoice askStoppedRewrite(QWidget* parent,
                                                                 const QString& text) = 0;
};

} // namespace vexilon
