#pragma once

#include "cli/cli_app.h"
#include "cli/cli_context.h"
#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "tests/support/host_flows.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/scripted_flow_host.h"

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vexilon::testing {

// What one run of the tool printed and returned.
struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the tool in this process, over the given files or the platform's.
inline CliRun runTool(const std::vector<std::string>& args, FileService* files = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const std::unique_ptr<FileService> platform = makePlatformFileService();
    const CliContext context{out, err, files != nullptr ? *files : *platform};
    const int code = runCli(args, context);
    return {code, out.str(), err.str()};
}

// The fields as the window's own load would show them, for comparing with what the tool says.
inline FieldStore viewDirectly(const std::filesystem::path& rom) {
    const std::unique_ptr<FileService> files = makePlatformFileService();
    ScriptedFlowHost host;
    host.queueChoice(rom.string());
    FieldStore store;
    RomState state;
    viewRom(host, store, state, *files);
    if (!host.messages().empty()) {
        throw std::runtime_error("the fixture does not load: " + host.messages().front().text);
    }
    return store;
}

// What "view", the edits, then "patch rom" make of a copy of the ROM, through the flows alone.
inline std::vector<std::uint8_t> patchDirectly(const std::filesystem::path& rom,
                                               const std::map<FieldId, std::string>& edits) {
    const std::filesystem::path copy = rom.string() + ".reference";
    std::filesystem::copy_file(rom, copy, std::filesystem::copy_options::overwrite_existing);
    const std::unique_ptr<FileService> files = makePlatformFileService();
    ScriptedFlowHost host;
    host.queueChoice(copy.string());
    FieldStore store;
    RomState state;
    viewRom(host, store, state, *files);
    for (const auto& [id, text] : edits) {
        store.setText(id, text);
    }
    patchRom(host, store, state, *files);
    std::vector<std::uint8_t> bytes = readFileBytes(copy);
    std::filesystem::remove(copy);
    return bytes;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    writeFileBytes(path,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

inline std::string readText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A ROM of the revision whose tables hold digits 0 to 9 that differ from byte to byte, so every
// value lies inside its bound and loads in canonical form, while the gap bytes and the code that
// a patch rewrites hold something else; the first weapon damage byte is pinned to 128.
inline RomFixture scrambledRom(RomRevision revision, std::uint32_t seed = 1) {
    RomFixture rom(revision);
    const std::size_t first = rom.offsetOf(Anchor::armorDamage);
    const std::size_t end = revisionExtent(revision);
    rom.scramble(first, end - first, seed);
    std::vector<std::uint8_t> digits(rom.bytes().begin() + static_cast<std::ptrdiff_t>(first),
                                     rom.bytes().end());
    for (std::uint8_t& byte : digits) {
        byte %= 10;
    }
    rom.set(first, digits);
    // Put back the signature that the scramble ran over.
    const RomFixture clean(revision);
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            rom.set(signature.offset, std::span(clean.bytes()).subspan(signature.offset, 4));
        }
    }
    rom.setAt(Anchor::weaponDamage, 0, {0x80});
    return rom;
}

} // namespace vexilon::testing
