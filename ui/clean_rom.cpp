#include "ui/clean_rom.h"

#include "core/flows/field_tooltip.h"
#include "core/mods/mod_export.h"
#include "core/rom/field_value.h"

#include <QFileInfo>

namespace vexilon {

Outcome<void> CleanRom::compareWith(FileService& files, const std::string& path,
                                    const AnchorSet* loaded, const std::string& romPath) {
    Outcome<LoadedRom> clean = loadCleanRom(files, path, loaded, romPath);
    if (!clean) {
        return Unexpected(std::move(clean).error());
    }
    m_rom = std::move(*clean);
    m_path = path;
    return {};
}

QString CleanRom::name() const {
    return QFileInfo(QString::fromStdString(m_path)).fileName();
}

bool CleanRom::differs(const FieldStore& store, FieldId id) const {
    return m_rom && parseFieldValue(store.text(id)) != parseFieldValue(m_rom->fields.text(id));
}

int CleanRom::differingCount(const FieldStore& store) const {
    int count = 0;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        count += differs(store, id) ? 1 : 0;
    }
    return count;
}

QString CleanRom::toolTipLine(FieldId id) const {
    return QString::fromStdString(
        cleanRomToolTipLine(name().toStdString(), m_rom->fields.text(id)));
}

} // namespace vexilon
