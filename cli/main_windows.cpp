#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "core/files/file_service.h"
#include "core/process/process_setup.h"
#include "core/files/windows/win_text.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

// The arguments come as UTF-16 and go on as UTF-8, the text of the whole program.
int wmain(int argc, wchar_t** argv) {
    vexilon::prepareToolProcess();
    const std::unique_ptr<vexilon::FileService> files = vexilon::makePlatformFileService();
    const vexilon::CliContext context{std::cout, std::cerr, *files};
    std::vector<std::string> args;
    for (int index = 1; index < argc; ++index) {
        args.push_back(vexilon::windows::narrow(argv[index]));
    }
    return vexilon::runCli(args, context);
}
