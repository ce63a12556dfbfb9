// Writes the files that the Windows tool is run on beside the Linux one: two ROMs of different
// revisions and stats documents good and bad, into the folder given.
#include "tests/cli/cli_harness.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vexilon_write_fixtures FOLDER\n";
        return 2;
    }
    using namespace vexilon;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    testing::scrambledRom(RomRevision::RevisionA).writeTo(folder / "a.nes");
    testing::scrambledRom(RomRevision::RevisionB, 9).writeTo(folder / "b.nes");
    testing::writeText(folder / "good.json", R"({"fields": [{"id": 58, "value": 7}]})");
    testing::writeText(folder / "good.csv", "id,value\n58,9\n59,$1F\n");
    testing::writeText(folder / "bad.json", R"({"fields": [{"id": 58, "value": true}]})");
    return 0;
}
