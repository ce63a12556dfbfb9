/*
 * Puts a field's tooltip together line by line. The id and the anchors go through fieldStorage,
 * which yields the byte sites, the encoding and the accepted range; the loaded text and the last
 * patch's rewrite supply the rest. A null anchors changes the bytes line, and a null rewrite
 * leaves out the last line.
 */
#include "ui/field_tooltip.h"

#include "core/rom/rom_revision.h"
#include "core/tables/field_catalog.h"
#include "core/tables/field_storage.h"
#include "ui/qt_string.h"

#include <QStringList>

namespace vexilon {
namespace {

// toUpper raises the prefix too, so the replace puts its small x back: 6699 goes from 0x1a2b to
// 0X1A2B to 0x1A2B.
[[nodiscard]] QString hex(std::size_t offset) {
    return QStringLiteral("0x%1")
        .arg(static_cast<qulonglong>(offset), 0, 16)
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

// The end is inclusive: offset 0x100 with count 4 shows 0x100-0x103. Expects a count of at least
// 1.
[[nodiscard]] QString placeOf(const ByteSite& site) {
    return site.count == 1
               ? hex(site.offset)
               : QStringLiteral("%1-%2").arg(hex(site.offset), hex(site.offset + site.count - 1));
}

} // namespace

QString fieldToolTip(FieldId id, const AnchorSet* anchors, const std::string& loadedText,
                     const RewrittenField* rewrite) {
    QStringList lines{QString::fromStdString(fieldName(id))};
    // The encoding and its range do not depend on the revision; revision A's anchors stand in
    // until a load selects one.
    const FieldStorage storage =
        fieldStorage(id, anchors != nullptr ? *anchors : kAnchorsRevisionA);
    // Before a load, storage.sites holds revision A's offsets, which another revision need not
    // share, so none is shown.
    if (anchors == nullptr) {
        lines.append(QStringLiteral("Bytes: known once a rom is loaded"));
    } else {
        QStringList read;
        QStringList written;
        // One pass keeps the sites' order within both lists; a site that is not read appears only
        // on the "Also written at" line.
        for (const ByteSite& site : storage.sites) {
            (site.read ? read : written).append(placeOf(site));
        }
        const std::string_view revision = revisionName(anchors->revision);
        lines.append(QStringLiteral("Bytes in revision %1: %2")
                         .arg(toQString(revision), read.join(QStringLiteral(", "))));
        if (!written.isEmpty()) {
            lines.append(
                QStringLiteral("Also written at: %1").arg(written.join(QStringLiteral(", "))));
        }
    }
    lines.append(QStringLiteral("Kept as %1").arg(toQString(storage.encoding)));
    lines.append(
        QStringLiteral("Accepts %1 to %2").arg(storage.accepts.low).arg(storage.accepts.high));
    lines.append(loadedText.empty()
                     ? QStringLiteral("Loaded value: none yet")
                     : QStringLiteral("Loaded value: %1").arg(QString::fromStdString(loadedText)));
    // "abc" was not bounded: it held no number, and the patch wrote 0 for it.
    if (rewrite != nullptr) {
        lines.append((rewrite->bounded ? QStringLiteral("bounded to %1 by the last patch")
                                       : QStringLiteral("written as %1 by the last patch"))
                         .arg(QString::fromStdString(rewrite->written)));
    }
    return lines.join(u'\n');
}

} // namespace vexilon
