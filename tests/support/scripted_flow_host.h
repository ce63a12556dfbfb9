#pragma once

#include "core/flows/flow_host.h"
#include "core/flows/patch_flow.h"
#include "tests/support/host_flows.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexilon::testing {

// One call the flows made to their host.
struct HostCall {
    enum class Kind {
        PathText,
        SetPathText,
        ChooseRomFile,
        ShowMessage,
        SetPatchEnabled,
        ProgramFolder
    };

    Kind kind;
    std::string title{};  // ChooseRomFile, ShowMessage
    std::string text{};   // SetPathText's text, ShowMessage's text, ChooseRomFile's default path
    std::string filter{}; // ChooseRomFile
    int firstFilter = 0;  // ChooseRomFile
    bool enabled = false; // SetPatchEnabled's flag; for ShowMessage, the button's state then
};

// A message as the user saw it, with the state of the "patch rom" button while it was shown.
struct ShownMessage {
    std::string title;
    std::string text;
    bool patchEnabled;

    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// A host without a window: the path field is a string, the file dialog answers from a queue
// (the empty text, as a cancel, once the queue is empty), and every call is recorded in order.
class ScriptedFlowHost final : public FrontEndHost {
public:
    explicit ScriptedFlowHost(std::string programFolder = "/opt/vexilon/");

    // Answers for the coming chooseRomFile calls, first in first out.
    void queueChoice(std::string path);
    // Sets the path field as a load would have, without recording a call.
    void presetPathText(std::string text) { m_pathText = std::move(text); }
    // Runs inside showMessage, while the message is "on screen".
    void onMessage(std::function<void(const ShownMessage&)> callback) {
        m_onMessage = std::move(callback);
    }
    void clearCalls() { m_calls.clear(); }

    [[nodiscard]] const std::vector<HostCall>& calls() const noexcept { return m_calls; }
    [[nodiscard]] std::vector<HostCall::Kind> callKinds() const;
    [[nodiscard]] std::vector<ShownMessage> messages() const;
    [[nodiscard]] std::vector<HostCall> fileRequests() const;
    [[nodiscard]] bool patchEnabled() const noexcept { return m_patchEnabled; }
    [[nodiscard]] const std::string& currentPathText() const noexcept { return m_pathText; }

    [[nodiscard]] std::string pathText() const override;
    void setPathText(const std::string& text) override;
    [[nodiscard]] std::string chooseRomFile(const std::string& title,
                                            const std::string& defaultPath,
                                            const std::string& filter, int firstFilter) override;
    void showMessage(const std::string& title, const std::string& text) override;
    void setPatchEnabled(bool enabled) override;
    [[nodiscard]] std::string programFolder() const override;
    void fieldsLoaded() override { ++m_fieldsLoaded; }
    void fieldsPatched(const CommittedPatch& patch) override {
        ++m_fieldsPatched;
        m_lastPatch = patch;
    }
    // How often the flows said every field was loaded, or patched.
    [[nodiscard]] int fieldsLoadedCount() const noexcept { return m_fieldsLoaded; }
    [[nodiscard]] int fieldsPatchedCount() const noexcept { return m_fieldsPatched; }
    // What the last patch that reached the file wrote.
    [[nodiscard]] const std::optional<CommittedPatch>& lastPatch() const noexcept {
        return m_lastPatch;
    }

private:
    int m_fieldsLoaded = 0;
    int m_fieldsPatched = 0;
    std::optional<CommittedPatch> m_lastPatch;
    std::string m_programFolder;
    std::string m_pathText;
    bool m_patchEnabled = true;
    std::deque<std::string> m_choices;
    std::function<void(const ShownMessage&)> m_onMessage;
    // pathText and programFolder are const in the interface and are recorded all the same.
    mutable std::vector<HostCall> m_calls;
};

} // namespace vexilon::testing
