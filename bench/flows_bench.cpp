// A whole "view" and a whole "patch rom" of a ROM of full size, on in-memory files so that the
// disk's speed does not hide the program's own cost.
#include "core/flows/load_flow.h"
#include "core/flows/memory_file_service.h"
#include "core/flows/patch_flow.h"
#include "core/rom/little_endian.h"
#include "core/rom/rom_revision.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vexilon;

const std::string kRomPath = "/roms/game.nes";

// Answers the dialog with the ROM's path and counts messages; a message is a failure here
// except "rom patched".
class BenchHost final : public FlowHost {
public:
    [[nodiscard]] std::string pathText() const override { return m_path; }
    void setPathText(const std::string& text) override { m_path = text; }
    [[nodiscard]] std::string chooseRomFile(const std::string&, const std::string&,
                                            const std::string&, int) override {
        return kRomPath;
    }
    void showMessage(const std::string&, const std::string& text) override {
        if (text != "rom patched") {
            throw std::runtime_error(text);
        }
    }
    void setPatchEnabled(bool) override {}
    [[nodiscard]] std::string programFolder() const override { return "/"; }

private:
    std::string m_path;
};

std::vector<std::uint8_t> romOfRevisionB() {
    const RevisionSignature& signature = kRevisionSignatures[1];
    std::vector<std::uint8_t> bytes(131088, 0x05);
    const auto word = littleEndian32(signature.word);
    std::copy(word.begin(), word.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(signature.offset));
    return bytes;
}

void BM_ViewRom(benchmark::State& state) {
    MemoryFileService files;
    files.setFile(kRomPath, romOfRevisionB());
    BenchHost host;
    FieldStore store;
    RomState rom;
    for (auto _ : state) {
        viewRom(host, store, rom, files);
    }
}
BENCHMARK(BM_ViewRom);

void BM_PatchRom(benchmark::State& state) {
    MemoryFileService files;
    files.setFile(kRomPath, romOfRevisionB());
    BenchHost host;
    FieldStore store;
    RomState rom;
    viewRom(host, store, rom, files);
    for (auto _ : state) {
        patchRom(host, store, rom, files);
    }
}
BENCHMARK(BM_PatchRom);

} // namespace
