#pragma once

#include "ui/dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace vexilon::testing {

struct RecordedFileRequest {
    QWidget* parent;
    FileDialogRequest request;
};

struct RecordedMessage {
    QWidget* parent;
    QString title;
    QString text;
    QString informative{};
};

// Dialogs that answer at once: the file dialogs from their queues (a cancel once it is empty), the
// message box by being dismissed; every call is recorded.
class ScriptedDialogs final : public Dialogs {
public:
    void queueChoice(const QString& path) { m_choices.push_back(path); }
    // Answers for the coming save dialogs, a cancel once the queue is empty.
    void queueSave(const QString& path, const QString& filter) {
        m_saves.push_back({path, filter});
    }
    // Runs while a message is "on screen", before it is dismissed.
    void onMessage(std::function<void(const RecordedMessage&)> callback) {
        m_onMessage = std::move(callback);
    }

    [[nodiscard]] const std::vector<RecordedFileRequest>& fileRequests() const noexcept {
        return m_fileRequests;
    }
    [[nodiscard]] const std::vector<RecordedMessage>& messages() const noexcept {
        return m_messages;
    }
    void clear();

    [[nodiscard]] QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    [[nodiscard]] SaveChoice saveFileName(QWidget* parent,
                                          const FileDialogRequest& request) override;
    void message(QWidget* parent, const QString& title, const QString& text,
                 const QString& informative) override;
    // Answers the close question from a queue, with Cancel once it is empty.
    void queueCloseChoice(CloseChoice choice) { m_closeChoices.push_back(choice); }
    [[nodiscard]] int closeQuestions() const noexcept {
        return static_cast<int>(m_closeQuestions.size());
    }
    // When each close question was asked, in order.
    [[nodiscard]] const std::vector<EditsAt>& closeQuestionsAsked() const noexcept {
        return m_closeQuestions;
    }
    [[nodiscard]] CloseChoice askUnpatchedEdits(QWidget* parent, EditsAt when) override;
    // Answers the question to stop comparing with a clean ROM: no, unless told to stop.
    void answerStopComparing(bool stop) { m_stopComparing = stop; }
    [[nodiscard]] bool askStopComparing(QWidget* parent, const QString& cleanName) override;
    // Answers the question to take a patch of the other revision across: no, unless told to take
    // it; each question's text is kept.
    void answerTakeAcross(bool take) { m_takeAcross = take; }
    [[nodiscard]] const QStringList& acrossQuestions() const noexcept { return m_acrossQuestions; }
    [[nodiscard]] bool askTakeAcrossRevisions(QWidget* parent, const QString& refusal,
                                              const QString& question) override;
    // Answers the question about a file that a stopped patch left half rewritten: Cancel, unless
    // told otherwise; each question's text is kept.
    void answerStoppedRewrite(StoppedRewriteChoice choice) { m_stoppedRewrite = choice; }
    [[nodiscard]] const QStringList& stoppedRewriteQuestions() const noexcept {
        return m_stoppedRewriteQuestions;
    }
    [[nodiscard]] StoppedRewriteChoice askStoppedRewrite(QWidget* parent,
                                                         const QString& text) override;

private:
    std::deque<QString> m_choices;
    std::deque<SaveChoice> m_saves;
    std::deque<CloseChoice> m_closeChoices;
    std::vector<EditsAt> m_closeQuestions;
    bool m_stopComparing = false;
    bool m_takeAcross = false;
    QStringList m_acrossQuestions;
    StoppedRewriteChoice m_stoppedRewrite = StoppedRewriteChoice::Cancel;
    QStringList m_stoppedRewriteQuestions;
    std::function<void(const RecordedMessage&)> m_onMessage;
    std::vector<RecordedFileRequest> m_fileRequests;
    std::vector<RecordedMessage> m_messages;
};

} // namespace vexilon::testing
