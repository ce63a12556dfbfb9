/*
 * Holds the ROM that the fields are compared with and answers, field by field, whether the edited
 * values differ from it. compareWith loads the candidate into a local and replaces the held one
 * only after the revision check. differs is the basis of the count and the gate for the tooltip
 * line.
 */
#include "ui/clean_rom.h"

#include "core/rom/field_value.h"
#include "ui/qt_string.h"

#include <QFileInfo>

namespace vexilon {

Outcome<void> CleanRom::compareWith(FileService& files, const std::string& path,
                                    const AnchorSet* loaded) {
    if (loaded == nullptr) {
        return failed(Fault::NoRomLoaded);
    }
    Outcome<LoadedRom> clean = loadRom(files, path);
    if (!clean) {
        return Unexpected(std::move(clean).error());
    }
    // The anchors differ between revisions, so a patch against a ROM of the other one would
    // write the fields' bytes where that ROM keeps other things.
    if (clean->revision() != loaded->revision) {
        const QString text =
            QStringLiteral("%1 is revision %2, the loaded rom revision %3; compare with a rom of "
                           "the same revision")
                .arg(QFileInfo(QString::fromStdString(path)).fileName(),
                     toQString(revisionName(clean->revision())),
                     toQString(revisionName(loaded->revision)));
        return Unexpected(Failure{Fault::OtherRevision, text.toStdString()});
    }
    // Reached once both checks have passed, so ROM and path change together and a failed attempt
    // leaves the former pair in place.
    m_rom = std::move(*clean);
    m_path = path;
    return {};
}

QString CleanRom::name() const {
    return QFileInfo(QString::fromStdString(m_path)).fileName();
}

bool CleanRom::differs(const FieldStore& store, FieldId id) const {
    // Parsed values are compared rather than texts, so two spellings that parse to the same number
    // count as equal.
    return m_rom && parseFieldValue(store.text(id)) != parseFieldValue(m_rom->fields.text(id));
}

int CleanRom::differingCount(const FieldStore& store) const {
    int count = 0;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        count += differs(store, id) ? 1 : 0;
    }
    return count;
}

// Reads m_rom without a check: call it only while a clean ROM is set, for instance after differs
// returned true.
QString CleanRom::toolTipLine(FieldId id) const {
    return QStringLiteral("clean ROM (%1): %2")
        .arg(name(), QString::fromStdString(m_rom->fields.text(id)));
}

} // namespace vexilon
