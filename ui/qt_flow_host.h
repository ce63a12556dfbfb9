#pragma once

#include "core/flows/flow_host.h"

#include <string>

namespace vexilon {

class Dialogs;
class MainWindow;

// The window's side of the flows: the path field, the "patch rom" button and the modal dialogs.
class QtFlowHost : public FlowHost {
public:
    QtFlowHost(MainWindow& window, Dialogs& dialogs) : m_window(window), m_dialogs(dialogs) {}

    [[nodiscard]] std::string pathText() const override;
    void setPathText(const std::string& text) override;
    [[nodiscard]] std::string chooseRomFile(const std::string& title,
                                            const std::string& defaultPath,
                                            const std::string& filter, int firstFilter) override;
    void showMessage(const std::string& title, const std::string& text) override;
    [[nodiscard]] StoppedRewriteChoice askStoppedRewrite(const std::string& text) override;
    void showFailureMessage(const Failure& failure) override;
    void setPatchEnabled(bool enabled) override;
    [[nodiscard]] std::string programFolder() const override;

    // A message of the core's words, under its title.
    void tell(const FlowMessage& message);

private:
    MainWindow& m_window;
    Dialogs& m_dialogs;
};

} // namespace vexilon
