#pragma once

#include "cli/cli_context.h"
#include "core/flows/flow_host.h"

#include <string>

namespace vexilon {

// The flows' host on the command line: the file dialog answers with the path argument, an error
// message is printed as a failure followed by the system's reason, if the files the flow used
// give one, and the success message goes to the notice stream (none keeps it quiet, for a patch
// made in memory).
class CliFlowHost final : public FlowHost {
public:
    CliFlowHost(const CliContext& context, const FileService& files, std::string romPath,
                std::ostream* notices);

    // True once a flow has shown an error.
    [[nodiscard]] bool failed() const noexcept { return m_failed; }

    [[nodiscard]] std::string pathText() const override { return m_pathText; }
    void setPathText(const std::string& text) override { m_pathText = text; }
    [[nodiscard]] std::string chooseRomFile(const std::string& title,
                                            const std::string& defaultPath,
                                            const std::string& filter, int firstFilter) override;
    void showMessage(const std::string& title, const std::string& text) override;
    void setPatchEnabled(bool /*enabled*/) override {}
    [[nodiscard]] std::string programFolder() const override { return m_context.programFolder; }

private:
    const CliContext& m_context;
    const FileService& m_files;
    std::string m_romPath;
    std::string m_pathText;
    std::ostream* m_notices;
    bool m_failed = false;
};

} // namespace vexilon
