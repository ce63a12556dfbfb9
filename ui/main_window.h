#pragma once

#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "ui/control_layout.h"

#include <QFont>
#include <QMainWindow>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vexilon {

class FieldSpinBox;
class FieldStyle;
class StatusLine;

// The one window: a fixed client area with every control of the layout at its place, and the
// numeric fields as the view of the FieldStore. It starts no action itself.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The store must outlive the window.
    explicit MainWindow(FieldStore& store, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The control with this number, or nullptr for a number that has none.
    [[nodiscard]] QWidget* control(FieldId number) const noexcept;
    [[nodiscard]] FieldSpinBox* field(FieldId id) const noexcept;
    [[nodiscard]] QLineEdit* pathField() const noexcept { return m_pathField; }
    [[nodiscard]] QPushButton* viewButton() const noexcept { return m_viewButton; }
    [[nodiscard]] QPushButton* patchButton() const noexcept { return m_patchButton; }
    // The button with this number, or nullptr for a number that names none.
    [[nodiscard]] QPushButton* button(FieldId number) const noexcept;
    [[nodiscard]] StatusLine* statusLine() const noexcept { return m_statusLine; }
    // The field next to this one in the grid on the side of the arrow key, nearest first along
    // that side and then across it; nullptr at the edge.
    [[nodiscard]] FieldSpinBox* neighbourField(FieldId from, Qt::Key arrow) const;

    // Centres the frame on the primary screen's free area.
    void centreOnScreen();
    // On a screen whose free area is smaller than the window, the client area scrolls inside a
    // window that fits; its layout stays as it is. On a large enough one nothing changes.
    void fitToScreen(const QRect& available);
    // Whether the client area scrolls inside the window.
    [[nodiscard]] bool clientAreaScrolls() const noexcept { return m_scroll != nullptr; }
    // Scrolls the client area, where it scrolls, until the control is in view: focus moved by
    // other keys than Tab gets no scrolling of its own.
    void bringIntoView(QWidget* control);

    // Asked on every close request; the window stays open when it answers false.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

signals:
    // A field's text was set, by the user or by a flow; the field shows it already.
    void fieldTextChanged(FieldId id);
    // A local file was dropped on the window.
    void fileDropped(const QString& path);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    [[nodiscard]] QWidget* createControl(const ControlSpec& spec, QWidget* area);

    FieldStore& m_store;
    std::array<QWidget*, kControlNumberLimit> m_controls{};
    std::array<FieldSpinBox*, kFieldCount> m_fields{};
    QLineEdit* m_pathField = nullptr;
    QPushButton* m_viewButton = nullptr;
    QPushButton* m_patchButton = nullptr;
    StatusLine* m_statusLine = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_centredWithFrame = false;
    FieldStyle* m_fieldStyle = nullptr;
    QFont m_fieldFont;
    std::function<bool()> m_closeGuard;
};

} // namespace vexilon
