/*
 * Loads a second ROM and compares its field texts with those of the store passed to each call, so
 * edits show up at the next call with nothing to refresh.
 */
#include "ui/clean_rom.h"

#include "core/flows/field_comparison.h"
#include "core/flows/field_tooltip.h"
#include "core/mods/mod_export.h"

#include <QFileInfo>

namespace vexilon {

Outcome<void> CleanRom::compareWith(FileService& files, const std::string& path,
                                    const AnchorSet* loaded, const std::string& romPath) {
    Outcome<LoadedRom> clean = loadCleanRom(files, path, loaded, romPath);
    if (!clean) {
        return Unexpected(std::move(clean).error());
    }
    // ROM and path change together, only after the load succeeded, so name() keeps matching the
    // values compared.
    m_rom = std::move(*clean);
    m_path = path;
    return {};
}

// Still gives the last file's name after stop(), which resets only m_rom.
QString CleanRom::name() const {
    return QFileInfo(QString::fromStdString(m_path)).fileName();
}

bool CleanRom::differs(const FieldStore& store, FieldId id) const {
    return m_rom && valuesDiffer(store.text(id), m_rom->fields.text(id));
}

int CleanRom::differingCount(const FieldStore& store) const {
    return m_rom ? static_cast<int>(differingFields(store.texts(), m_rom->fields.texts()).size())
                 : 0;
}

// Call only while active(): m_rom is read here without the check that differs() makes.
QString CleanRom::toolTipLine(FieldId id) const {
    return QString::fromStdString(
        cleanRomToolTipLine(name().toStdString(), m_rom->fields.text(id)));
}

} // namespace vexilon
