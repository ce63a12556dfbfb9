#include "ui/main_window.h"

#include "core/tables/field_catalog.h"
#include "ui/column_heading.h"
#include "ui/field_spin_box.h"
#include "ui/field_style.h"
#include "ui/heading_label.h"
#include "ui/layout_font.h"
#include "ui/qt_string.h"
#include "ui/status_line.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionSpinBox>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vexilon {
namespace {

// Each top button's access key (Alt and the letter), marked in its text; the texts stay the
// layout's own.
struct AccessKey {
    FieldId button;
    qsizetype letter;
};
constexpr std::array<AccessKey, 6> kAccessKeys{{
    {kViewButtonId, 0},        // view
    {kPatchButtonId, 0},       // patch rom
    {kExportPatchButtonId, 0}, // export patch
    {kExportStatsButtonId, 7}, // export stats
    {kImportStatsButtonId, 0}, // import stats
    {kCompareButtonId, 0},     // compare with
}};

QString withAccessKey(FieldId button, QString text) {
    for (const AccessKey& key : kAccessKeys) {
        if (key.button == button) {
            text.insert(key.letter, u'&');
        }
    }
    return text;
}

// A title bar with the window menu, minimize and close; no maximize, no resize.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

[[nodiscard]] std::size_t fieldIndex(FieldId id) {
    return static_cast<std::size_t>(id - kFirstFieldId);
}

// The width of a numeric field's edit area in the layout's box size.
[[nodiscard]] int fieldEditWidth(const QStyle& style) {
    QStyleOptionSpinBox option;
    option.rect = QRect(0, 0, kFieldBoxWidth, kFieldBoxHeight);
    option.frame = true;
    option.subControls = QStyle::SC_All;
    return style.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField).width();
}

// The fonts that fit the layout's labels and fields, which follow from the application's font
// alone: finding them measures the text of every label, so a window built again for the same
// font takes the fonts the last one found.
struct WindowFonts {
    QFont application;
    int fieldEditWidth = 0;
    QFont layout;
    QFont field;
};

[[nodiscard]] const WindowFonts& windowFonts(const QFont& application, int editWidth) {
    static std::optional<WindowFonts> last;
    if (!last || last->application != application || last->fieldEditWidth != editWidth) {
        QFont layout = layoutFont(application);
        // The field font is fitted to the layout font as the client area resolves it.
        layout = layout.resolve(application);
        QFont field = fieldFont(layout, textWidthOfEdit(editWidth));
        last = WindowFonts{application, editWidth, std::move(layout), std::move(field)};
    }
    return *last;
}

} // namespace

MainWindow::MainWindow(FieldStore& store, QWidget* parent)
    : QMainWindow(parent, kWindowFlags), m_store(store) {
    setWindowTitle(toQString(kWindowTitle));
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("clientArea"));
    area->setFixedSize(kClientWidth, kClientHeight);
    // Made after the client area, so that it outlives every field that uses it.
    m_fieldStyle = new FieldStyle;
    m_fieldStyle->setParent(this);
    // A named font, not a temporary: GCC 14 takes a reference returned for a temporary argument
    // for one into it, though this one is into the cache.
    const QFont applicationFont = QApplication::font();
    const WindowFonts& fonts = windowFonts(applicationFont, fieldEditWidth(*m_fieldStyle));
    area->setFont(fonts.layout);
    setCentralWidget(area);
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);
    m_fieldFont = fonts.field;

    // Creation order is the focus order, so the layout is walked as it stands.
    for (const std::span<const ControlSpec> controls : {controlLayout(), shareButtons()}) {
        for (const ControlSpec& spec : controls) {
            QWidget* control = createControl(spec, area);
            control->setObjectName(QStringLiteral("control%1").arg(spec.number));
            control->setGeometry(spec.x, spec.y, spec.width, spec.height);
            m_controls[static_cast<std::size_t>(spec.number)] = control;
        }
    }

    // After every control, so that it takes no place in their order.
    m_statusLine = new StatusLine(area);

    // A screen reader names the path field by the label over it.
    qobject_cast<QLabel*>(control(kPathLabelId))->setBuddy(m_pathField);

    m_store.setListener([this](FieldId id, const std::string& text) {
        m_fields[fieldIndex(id)]->showText(QString::fromStdString(text));
        emit fieldTextChanged(id);
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        fitToScreen(screen->availableGeometry());
    }
    centreOnScreen();
}

void MainWindow::fitToScreen(const QRect& available) {
    // The frame the window manager adds, known once the window is on screen.
    const QSize frame = frameGeometry().size() - size();
    const QSize room = available.size() - frame;
    if (room.width() >= kClientWidth && room.height() >= kClientHeight) {
        if (m_scroll != nullptr) {
            // The whole client area fits again: the window is as it always is.
            std::unique_ptr<QWidget> scroll(takeCentralWidget());
            QWidget* area = m_scroll->takeWidget();
            setCentralWidget(area);
            area->show();
            m_scroll = nullptr;
            setFixedSize(kClientWidth, kClientHeight);
        }
        return;
    }
    if (m_scroll == nullptr) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("clientScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // Tab moves among the controls alone, as without scrolling.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        // Taking the client area keeps it and every control in it as they are.
        QWidget* area = takeCentralWidget();
        m_scroll->setWidget(area);
        setCentralWidget(m_scroll);
        area->show();
    }
    // Where only one side scrolls, the other keeps room for that side's scroll bar.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const bool scrollsDown = room.height() < kClientHeight;
    const bool scrollsAcross = room.width() < kClientWidth;
    setFixedSize(std::min(kClientWidth + (scrollsDown ? bar : 0), room.width()),
                 std::min(kClientHeight + (scrollsAcross ? bar : 0), room.height()));
}

MainWindow::~MainWindow() {
    m_store.setListener(nullptr);
}

QWidget* MainWindow::createControl(const ControlSpec& spec, QWidget* area) {
    switch (spec.kind) {
    case ControlKind::Label: {
        if (const ColumnHeading* heading = columnHeading(spec.number)) {
            return new HeadingLabel(*heading, toQString(spec.text), area);
        }
        auto* label = new QLabel(area);
        label->setTextFormat(Qt::PlainText);
        label->setText(toQString(spec.text));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::PathField: {
        m_pathField = new QLineEdit(area);
        m_pathField->setReadOnly(true);
        return m_pathField;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(withAccessKey(spec.number, toQString(spec.text)), area);
        if (spec.number == kViewButtonId) {
            m_viewButton = button;
        } else if (spec.number == kPatchButtonId) {
            m_patchButton = button;
        }
        return button;
    }
    case ControlKind::NumericField: {
        auto* field = new FieldSpinBox(m_store, spec.number, area);
        field->setStyle(m_fieldStyle);
        // A field inherits the client area's font; setting the same one on each costs a font
        // resolution for the field and its edit.
        if (m_fieldFont != area->font()) {
            field->setFont(m_fieldFont);
        }
        field->setAccessibleName(QString::fromStdString(fieldName(spec.number)));
        m_fields[fieldIndex(spec.number)] = field;
        return field;
    }
    }
    return nullptr;
}

FieldSpinBox* MainWindow::neighbourField(FieldId from, Qt::Key arrow) const {
    const QPoint start = field(from)->geometry().center();
    FieldSpinBox* best = nullptr;
    long long bestCost = 0;
    for (FieldSpinBox* candidate : m_fields) {
        const QPoint d = candidate->geometry().center() - start;
        // How far along the arrow's direction, and how far off it.
        int along = 0;
        int across = 0;
        switch (arrow) {
        case Qt::Key_Left:
            along = -d.x();
            across = d.y();
            break;
        case Qt::Key_Right:
            along = d.x();
            across = d.y();
            break;
        case Qt::Key_Up:
            along = -d.y();
            across = d.x();
            break;
        default:
            along = d.y();
            across = d.x();
            break;
        }
        // Only what lies more that way than aside: a row's next box, not the next row's first.
        if (along <= 0 || std::abs(across) > along) {
            continue;
        }
        const long long cost = static_cast<long long>(along) + 4LL * std::abs(across);
        if (best == nullptr || cost < bestCost) {
            best = candidate;
            bestCost = cost;
        }
    }
    return best;
}

QWidget* MainWindow::control(FieldId number) const noexcept {
    if (number < 0 || number >= kControlNumberLimit) {
        return nullptr;
    }
    return m_controls[static_cast<std::size_t>(number)];
}

void MainWindow::bringIntoView(QWidget* control) {
    if (m_scroll == nullptr) {
        return;
    }
    // The whole control, where ensureWidgetVisible would take a field's text cursor for it.
    constexpr int kMargin = 4;
    const QRect rect(control->mapTo(m_scroll->widget(), QPoint()), control->size());
    m_scroll->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + kMargin,
                            rect.height() / 2 + kMargin);
}

QPushButton* MainWindow::button(FieldId number) const noexcept {
    return qobject_cast<QPushButton*>(control(number));
}

FieldSpinBox* MainWindow::field(FieldId id) const noexcept {
    return isFieldId(id) ? m_fields[fieldIndex(id)] : nullptr;
}

bool MainWindow::event(QEvent* event) {
    // The window manager adds the frame only once the window is on screen; the first activation
    // is the first moment its size is known, so the frame is centred again then, once.
    if (event->type() == QEvent::WindowActivate && !m_centredWithFrame) {
        m_centredWithFrame = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            fitToScreen(screen->availableGeometry());
        }
        centreOnScreen();
    }
    return QMainWindow::event(event);
}

namespace {

// The local file a drag carries, or empty.
[[nodiscard]] QString droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty() ||
        !data->urls().front().isLocalFile()) {
        return {};
    }
    return QDir::toNativeSeparators(data->urls().front().toLocalFile());
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        emit fileDropped(path);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(centredFramePosition(screen->availableGeometry(), frameGeometry().size()));
    }
}

} // namespace vexilon
