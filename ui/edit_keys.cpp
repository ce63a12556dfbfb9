/*
 * Filters the application's events so that the window's own shortcuts win over the field that has
 * the focus. Qt sends ShortcutOverride before the key press, and a widget that accepts it gets the
 * key instead of the shortcut.
 */
#include "ui/edit_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace vexilon {

WindowKeys::WindowKeys(const QWidget& window) : m_window(window) {
    QApplication::instance()->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // A dialog is a window of its own, so its text fields keep their usual keys.
    if (widget == nullptr || widget->window() != &m_window) {
        return false;
    }
    const QKeySequence pressed(static_cast<const QKeyEvent*>(event)->keyCombination());
    const auto isPressed = [&](const QKeySequence& keys) { return keys == pressed; };
    if (std::any_of(kUndoKeys.begin(), kUndoKeys.end(), isPressed) ||
        std::any_of(kRedoKeys.begin(), kRedoKeys.end(), isPressed) ||
        std::any_of(kExportPatchKeys.begin(), kExportPatchKeys.end(), isPressed) ||
        std::any_of(kNeighbourKeys.begin(), kNeighbourKeys.end(), isPressed)) {
        // Not overridden: the shortcut goes to the window's action.
        event->ignore();
        // Returning true ends delivery here, so the line edit never sees the event and cannot
        // accept it.
        return true;
    }
    return false;
}

} // namespace vexilon
