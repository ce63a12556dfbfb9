#include "cli/cli_app.h"
#include "cli/cli_context.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Where the file dialog of the flows would open: the folder of the running executable.
std::string programFolder(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && self.has_parent_path()) {
        return self.parent_path().string() + "/";
    }
    const std::string invoked = argv0 != nullptr ? argv0 : "";
    const auto slash = invoked.rfind('/');
    return slash == std::string::npos ? std::string("./") : invoked.substr(0, slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    // Past a file size limit (ulimit -f) a write then fails with a reason that is told like any
    // other, instead of the signal ending the tool without a word of its own.
    (void)std::signal(SIGXFSZ, SIG_IGN);
    const std::unique_ptr<vexilon::FileService> files = vexilon::makePlatformFileService();
    const vexilon::CliContext context{std::cout, std::cerr, *files,
                                      programFolder(argc > 0 ? argv[0] : nullptr)};
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return vexilon::runCli(args, context);
}
