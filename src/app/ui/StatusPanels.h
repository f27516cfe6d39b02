#pragma once

#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QStatusBar;
class QWidget;

namespace tessaro {

class TWorkspace;

// The seven panels of the status bar: pointer position, symbol set, palette,
// used colours, the palette's colour count, the number of symbols and one
// kept free. They show what the chart has now, so any signal that may have
// changed a name or a count just calls refresh().
class TStatusPanels : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 7;
    // Panel widths in pixels (a longer text widens its panel); panels past
    // the window's right edge are cut off rather than widening the window.
    static constexpr std::array<int, kCount> kWidths{100, 260, 200, 190, 230, 70, 200};

    TStatusPanels(TWorkspace& ws, QStatusBar& bar);

    QLabel* panel(int i) const { return panels_[size_t(i)]; }
    // Panel 0: "X: c  Y: r", empty outside the chart.
    void setPosition(const QString& text);
    // Panels 1 to 5 from the current symbol set, palette and counts. A palette
    // name that matches no loaded palette leaves its two panels as they were.
    void refresh();

private:
    TWorkspace& ws_;
    QWidget* strip_ = nullptr;
    std::array<QLabel*, kCount> panels_{};
};

} // namespace tessaro
