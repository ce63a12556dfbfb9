#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace vexilon {

// The status line's place in the client area: the free space under the weapon table, clear of
// every control of the layout.
inline constexpr QRect kStatusLineRect{10, 598, 560, 96};

// Says which file the fields hold and its revision, how many fields hold an edit that is not in
// the file, and what the last action did. It takes no focus and starts nothing; whoever runs an
// action tells it the outcome. Drawn by itself rather than as a label, so that the window's
// labels stay the layout's own.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The file the fields hold, by its name, and its revision ("revision A"); empty for none.
    void setFile(const QString& name, const QString& revision);
    // How many fields hold an edit that no patch has written.
    void setUnpatchedCount(int count);
    // What the last action did, in the words it told the user: "rom patched", "Unknown ROM: x.nes".
    void setOutcome(const QString& outcome);
    // How many fields differ from the clean ROM of that name; an empty name: none is compared.
    void setCleanComparison(int differing, const QString& cleanName);

    // Each line as shown: the file and its revision, the count of edits, the last outcome.
    [[nodiscard]] QString fileLine() const;
    [[nodiscard]] QString editsLine() const;
    // "14 fields differ from clean.nes", or empty when no clean ROM is compared.
    [[nodiscard]] QString cleanLine() const;
    [[nodiscard]] QString outcome() const noexcept { return m_outcome; }
    // Every line, one under the other.
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    QString m_name;
    QString m_revision;
    int m_unpatched = 0;
    QString m_outcome;
    int m_differing = 0;
    QString m_cleanName;
};

} // namespace vexilon
