/*
 * String rules for a file dialog: one function cuts a default path into folder and proposed name,
 * another turns a filter string into Qt's entries. The split relies on isValidFileName, so a
 * proposed name is either valid or empty.
 */
#include "ui/file_dialog_rules.h"

namespace vexilon {
namespace {

[[nodiscard]] bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    // A backslash is part of the name here, so "a\b" has no folder, and isValidFileName then
    // rejects the name.
    return c == u'/';
#endif
}

} // namespace

DefaultPathParts splitDefaultPath(const QString& path) {
    qsizetype split = path.size();
    // Stops just past the last separator, or at 0 without one: "roms/a.bin" stops at 5, giving
    // "roms/" and "a.bin".
    while (split > 0 && !isSeparator(path[split - 1])) {
        --split;
    }
    DefaultPathParts parts{path.left(split), path.mid(split)};
    if (!isValidFileName(parts.proposedName)) {
        parts.proposedName.clear();
    }
    return parts;
}

bool isValidFileName(const QString& name) {
    static const QString kForbidden = QStringLiteral("\"*/:<>?\\|");
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 32 || kForbidden.contains(c)) {
            return false;
        }
    }
    return true;
}

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Takes whole pairs only: a last description without a pattern is left out, and an empty
    // filter gives no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(u';')) {
            if (!mask.trimmed().isEmpty()) {
                masks.append(mask.trimmed());
            }
        }
        if (masks.isEmpty()) {
            continue;
        }
        // "Roms|*.a;*.b" ends up as "Roms (*.a *.b)".
        const QString joined = masks.join(u' ');
        const QString shownMasks = QStringLiteral("(%1)").arg(joined);
        if (description.isEmpty()) {
            entries.append(joined);
        } else if (description.endsWith(shownMasks)) {
            // Qt reads the masks from the last parentheses, so a description that already ends
            // with them is shown as it stands rather than with the masks twice.
            entries.append(description);
        } else {
            entries.append(description + u' ' + shownMasks);
        }
    }
    return entries;
}

} // namespace vexilon
