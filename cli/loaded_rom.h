#pragma once

#include "cli/cli_context.h"
#include "core/files/file_service.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_revision.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vexilon {

// A ROM read by the "view" flow: its image, its revision's anchors and every field's text.
class LoadedRom {
public:
    // Runs "view" on the path with the given files; on failure the flow's message has been
    // reported and nothing is returned.
    [[nodiscard]] static std::optional<LoadedRom> load(const CliContext& context,
                                                       FileService& files, const std::string& path);

    [[nodiscard]] const std::string& path() const noexcept { return m_path; }
    [[nodiscard]] RomRevision revision() const noexcept { return m_state.selected->revision; }
    [[nodiscard]] const AnchorSet& anchors() const noexcept { return *m_state.selected; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept {
        return m_state.image->bytes();
    }
    [[nodiscard]] FieldStore& store() noexcept { return m_store; }
    [[nodiscard]] const FieldStore& store() const noexcept { return m_store; }
    [[nodiscard]] RomState& state() noexcept { return m_state; }

private:
    LoadedRom() = default;

    std::string m_path;
    FieldStore m_store;
    RomState m_state;
};

} // namespace vexilon
