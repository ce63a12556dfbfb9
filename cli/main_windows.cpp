#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "core/files/windows/win_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the file dialog of the flows would open: the folder of the running executable.
std::string programFolder() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0) {
            return ".\\";
        }
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    return vexilon::windows::narrow(self.substr(0, self.rfind(L'\\') + 1));
}

} // namespace

// The arguments come as UTF-16 and go on as UTF-8, the text of the whole program. Standard output
// and error carry the same bytes as on Linux: UTF-8, lines ending in "\n" alone, as git and jq
// write them; a console shows them as UTF-8.
int wmain(int argc, wchar_t** argv) {
    (void)::SetConsoleOutputCP(CP_UTF8);
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
    (void)::_setmode(::_fileno(stdin), _O_BINARY);
    const std::unique_ptr<vexilon::FileService> files = vexilon::makePlatformFileService();
    const vexilon::CliContext context{std::cout, std::cerr, *files, programFolder()};
    std::vector<std::string> args;
    for (int index = 1; index < argc; ++index) {
        args.push_back(vexilon::windows::narrow(argv[index]));
    }
    return vexilon::runCli(args, context);
}
