#pragma once

#include <QKeySequence>
#include <QObject>

#include <array>

class QWidget;

namespace vexilon {

// The keys that undo and redo edits over the whole window, also while a field has the focus.
inline const std::array<QKeySequence, 1> kUndoKeys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
inline const std::array<QKeySequence, 2> kRedoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                   QKeySequence(Qt::CTRL | Qt::Key_Y)};
// "export patch", also while a field has the focus (where the key would move to the line's end).
inline const std::array<QKeySequence, 1> kExportPatchKeys{QKeySequence(Qt::CTRL | Qt::Key_E)};
// Every edited field back to the text the file holds, as one step.
inline const QKeySequence kRevertAllKey(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
// "patch a copy": the loaded ROM with every edit to a new file.
inline const QKeySequence kPatchCopyKey(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
// The short help.
inline const QKeySequence kHelpKey(Qt::Key_F1);
// The neighbouring field in the grid; a field's edit would take Alt and an arrow for itself.
inline const std::array<QKeySequence, 4> kNeighbourKeys{
    QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::ALT | Qt::Key_Right),
    QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::ALT | Qt::Key_Down)};

// Keeps the keys above for the window's actions whichever of its controls has the focus. A line
// edit would take them first: Ctrl+Z for its own history of one text, and where the platform's
// key scheme says so (X11, KDE, GNOME) Ctrl+E for the end of its line, the path field's too.
class WindowKeys : public QObject {
public:
    // Watches every key that reaches a control of the window, from the moment it is made.
    explicit WindowKeys(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget& m_window;
};

} // namespace vexilon
