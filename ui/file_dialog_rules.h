#pragma once

#include <QString>
#include <QStringList>

namespace vexilon {

// Where the file-open dialog opens and which name it proposes, taken from a default path.
struct DefaultPathParts {
    // Up to and including the last separator; empty when the path has none, and the dialog
    // then opens in its own default folder.
    QString folder;
    // The rest, when it is a valid file name; empty otherwise.
    QString proposedName;
};

[[nodiscard]] DefaultPathParts splitDefaultPath(const QString& path);

// Not empty, no control character and none of the characters that no file name may hold on any
// of the platforms the editor runs on.
[[nodiscard]] bool isValidFileName(const QString& name);

// "description|pattern|description|pattern..." with ';' between the masks of a pattern, turned
// into Qt's "description (mask mask)" entries; a description that already ends with its masks in
// parentheses is kept as it is. Empty masks are dropped, and so is a pair left without any mask.
[[nodiscard]] QStringList qtNameFilters(const QString& filter);

} // namespace vexilon
