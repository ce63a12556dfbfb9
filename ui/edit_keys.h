#pragma once

#include <QKeySequence>

#include <array>

namespace vexilon {

// The keys that undo and redo edits over the whole window, also while a field has the focus.
inline const std::array<QKeySequence, 1> kUndoKeys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
inline const std::array<QKeySequence, 2> kRedoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                   QKeySequence(Qt::CTRL | Qt::Key_Y)};
// "export patch", also while a field has the focus (where the key would move to the line's end).
inline const std::array<QKeySequence, 1> kExportPatchKeys{QKeySequence(Qt::CTRL | Qt::Key_E)};

} // namespace vexilon
