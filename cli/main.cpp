/*
 * Sets up the process, the file service and the output streams, then hands the arguments to
 * runCli.
 */
#include "cli/cli_app.h"
#include "cli/cli_context.h"

#include "core/files/file_service.h"
#include "core/process/process_setup.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    vexilon::prepareToolProcess();
    const std::unique_ptr<vexilon::FileService> files = vexilon::makePlatformFileService();
    const vexilon::CliContext context{std::cout, std::cerr, *files};
    // With argc 0 the range is empty, not reversed.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return vexilon::runCli(args, context);
}
