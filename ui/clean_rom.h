#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_revision.h"

#include <QString>

#include <optional>
#include <string>

namespace vexilon {

// The clean ROM that "compare with" set: the fields are compared with its values, and "export
// patch" writes the whole mod against it. Held in memory; its file is read once.
class CleanRom {
public:
    // Loads the file as the clean ROM, which must be another file than the window's ROM at
    // romPath and of the revision the window holds. Fails with the load's fault, NoRomLoaded
    // before a load, CompareWithItself or OtherRevision. The last clean ROM stays on a failure.
    [[nodiscard]] Outcome<void> compareWith(FileService& files, const std::string& path,
                                            const AnchorSet* loaded, const std::string& romPath);
    void stop() noexcept { m_rom.reset(); }

    [[nodiscard]] bool active() const noexcept { return m_rom.has_value(); }
    [[nodiscard]] const LoadedRom& rom() const { return *m_rom; }
    [[nodiscard]] const std::string& path() const noexcept { return m_path; }
    // The file's name, without its folder.
    [[nodiscard]] QString name() const;

    // Whether the field's value differs from the clean ROM's; false while none is set.
    [[nodiscard]] bool differs(const FieldStore& store, FieldId id) const;
    [[nodiscard]] int differingCount(const FieldStore& store) const;
    // "clean ROM (clean.nes): 12".
    [[nodiscard]] QString toolTipLine(FieldId id) const;

private:
    std::optional<LoadedRom> m_rom;
    std::string m_path;
};

} // namespace vexilon
