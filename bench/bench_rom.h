#pragma once

#include "core/flows/flow_host.h"
#include "core/rom/little_endian.h"
#include "core/rom/rom_revision.h"
#include "tests/support/host_flows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::bench {

// The size of the game's ROM: a 16-byte header and 128 KiB of program banks.
inline constexpr std::size_t kGameRomSize = 131088;

// A revision B image of the given size whose every value lies inside its bound.
inline std::vector<std::uint8_t> romOfRevisionB(std::size_t size = kGameRomSize) {
    const RevisionSignature& signature = kRevisionSignatures[1];
    std::vector<std::uint8_t> bytes(std::max(size, signature.extent), 0x05);
    const auto word = littleEndian32(signature.word);
    std::copy(word.begin(), word.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(signature.offset));
    return bytes;
}

// Answers the dialog with one path and says nothing; any message but "rom patched" is a failure
// of the benchmark.
class BenchHost final : public testing::FrontEndHost {
public:
    explicit BenchHost(std::string romPath) : m_romPath(std::move(romPath)) {}

    [[nodiscard]] std::string pathText() const override { return m_path; }
    void setPathText(const std::string& text) override { m_path = text; }
    [[nodiscard]] std::string chooseRomFile(const std::string&, const std::string&,
                                            const std::string&, int) override {
        return m_romPath;
    }
    void showMessage(const std::string&, const std::string& text) override {
        if (text != "rom patched") {
            throw std::runtime_error(text);
        }
    }
    void setPatchEnabled(bool) override {}
    [[nodiscard]] std::string programFolder() const override { return "/"; }

private:
    std::string m_romPath;
    std::string m_path;
};

} // namespace vexilon::bench
