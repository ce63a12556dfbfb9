/*
 * Stands in for the user: a call is answered at once from a queue or a preset answer, and what was
 * asked is kept for the test to check. Queued answers are used up in order, preset ones hold until
 * changed.
 */
#include "tests/ui/scripted_dialogs.h"

#include <deque>
#include <utility>

namespace vexilon::testing {
namespace {

// The script's next answer, which it then no longer holds; once the script is empty, otherwise.
template <typename Answer>
Answer nextOf(std::deque<Answer>& script, Answer otherwise = {}) {
    if (script.empty()) {
        return otherwise;
    }
    // Moved out first, because pop_front destroys the element.
    Answer next = std::move(script.front());
    script.pop_front();
    return next;
}

} // namespace

// Drops only the recorded file requests and messages; queued answers, preset answers and recorded
// questions stay.
void ScriptedDialogs::clear() {
    m_fileRequests.clear();
    m_messages.clear();
}

QString ScriptedDialogs::openFileName(QWidget* parent, const FileDialogRequest& request) {
    // Recorded before answering, so a cancelled dialog counts as asked too.
    m_fileRequests.push_back({parent, request});
    return nextOf(m_choices);
}

SaveChoice ScriptedDialogs::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    m_fileRequests.push_back({parent, request});
    return nextOf(m_saves);
}

void ScriptedDialogs::message(QWidget* parent, const QString& title, const QString& text,
                              const QString& informative) {
    m_messages.push_back({parent, title, text, informative});
    // The message is already recorded when the callback runs, so the callback finds it last in
    // messages().
    if (m_onMessage) {
        m_onMessage(m_messages.back());
    }
}

CloseChoice ScriptedDialogs::askUnpatchedEdits(QWidget* /*parent*/, EditsAt when) {
    m_closeQuestions.push_back(when);
    // Cancel is named here instead of relying on the enum's zero value.
    return nextOf(m_closeChoices, CloseChoice::Cancel);
}

bool ScriptedDialogs::askStopComparing(QWidget* /*parent*/, const QString& /*cleanName*/) {
    return m_stopComparing;
}

bool ScriptedDialogs::askTakeAcrossRevisions(QWidget* /*parent*/, const QString& refusal,
                                             const QString& question) {
    m_acrossQuestions.push_back(refusal + u'|' + question);
    return m_takeAcross;
}

StoppedRewriteChoice ScriptedDialogs::askStoppedRewrite(QWidget* /*parent*/, const QString& text) {
    m_stoppedRewriteQuestions.push_back(text);
    return m_stoppedRewrite;
}

} // namespace vexilon::testing
