#pragma once

#include "ui/column_heading.h"

#include <QLabel>
#include <QRect>
#include <QString>

#include <vector>

namespace vexilon {

// A heading label whose text stays exactly as written, spaces included, for whoever reads it,
// while each head is drawn centred over its column of boxes: runs of spaces cannot line up with
// boxes in every font.
class HeadingLabel : public QLabel {
    Q_OBJECT

public:
    // text: the heading's text as the layout gives it.
    HeadingLabel(const ColumnHeading& heading, const QString& text, QWidget* parent = nullptr);

    // One piece of the heading as drawn: its text and its box in the label's coordinates.
    struct Run {
        QString text;
        QRect rect;
    };
    // The title (if any) and then every head, left to right, where paintEvent draws them.
    [[nodiscard]] std::vector<Run> runs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ColumnHeading& m_heading;
};

} // namespace vexilon
