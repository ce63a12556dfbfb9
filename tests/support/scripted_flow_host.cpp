/*
 * Each host call implemented here appends a HostCall to m_calls, then answers from or changes the
 * scripted state: the path text, the queued choices and the enabled flag. callKinds, messages and
 * fileRequests read that one log back, so what they return keeps the order of the calls. A test
 * queues its choices before the flow asks for them and looks at the log afterwards.
 */
#include "tests/support/scripted_flow_host.h"

#include <utility>

namespace vexilon::testing {

ScriptedFlowHost::ScriptedFlowHost(std::string programFolder)
    : m_programFolder(std::move(programFolder)) {}

void ScriptedFlowHost::queueChoice(std::string path) {
    m_choices.push_back(std::move(path));
}

std::vector<HostCall::Kind> ScriptedFlowHost::callKinds() const {
    std::vector<HostCall::Kind> kinds;
    for (const HostCall& call : m_calls) {
        kinds.push_back(call.kind);
    }
    return kinds;
}

std::vector<ShownMessage> ScriptedFlowHost::messages() const {
    std::vector<ShownMessage> shown;
    for (const HostCall& call : m_calls) {
        if (call.kind == HostCall::Kind::ShowMessage) {
            shown.push_back({call.title, call.text, call.enabled});
        }
    }
    return shown;
}

std::vector<HostCall> ScriptedFlowHost::fileRequests() const {
    std::vector<HostCall> requests;
    for (const HostCall& call : m_calls) {
        if (call.kind == HostCall::Kind::ChooseRomFile) {
            requests.push_back(call);
        }
    }
    return requests;
}

// The entry holds the text as it is now, so later changes of the field do not alter it;
// currentPathText reads the same field without leaving an entry.
std::string ScriptedFlowHost::pathText() const {
    m_calls.push_back({.kind = HostCall::Kind::PathText, .text = m_pathText});
    return m_pathText;
}

void ScriptedFlowHost::setPathText(const std::string& text) {
    m_calls.push_back({.kind = HostCall::Kind::SetPathText, .text = text});
    m_pathText = text;
}

std::string ScriptedFlowHost::chooseRomFile(const std::string& title,
                                            const std::string& defaultPath,
                                            const std::string& filter, int firstFilter) {
    m_calls.push_back({.kind = HostCall::Kind::ChooseRomFile,
                       .title = title,
                       .text = defaultPath,
                       .filter = filter,
                       .firstFilter = firstFilter});
    // The request is in the log by now, so a cancelled dialog shows in fileRequests just as an
    // answered one does.
    if (m_choices.empty()) {
        return {};
    }
    // The text has to leave the front of the queue before pop_front destroys that element.
    std::string choice = std::move(m_choices.front());
    m_choices.pop_front();
    return choice;
}

void ScriptedFlowHost::showMessage(const std::string& title, const std::string& text) {
    m_calls.push_back({.kind = HostCall::Kind::ShowMessage,
                       .title = title,
                       .text = text,
                       .enabled = m_patchEnabled});
    // The message is logged first, so a callback that calls messages() finds it there. The check
    // is needed because an empty std::function throws when invoked.
    if (m_onMessage) {
        m_onMessage({title, text, m_patchEnabled});
    }
}

void ScriptedFlowHost::setPatchEnabled(bool enabled) {
    m_calls.push_back({.kind = HostCall::Kind::SetPatchEnabled, .enabled = enabled});
    m_patchEnabled = enabled;
}

std::string ScriptedFlowHost::programFolder() const {
    m_calls.push_back({.kind = HostCall::Kind::ProgramFolder, .text = m_programFolder});
    return m_programFolder;
}

} // namespace vexilon::testing
