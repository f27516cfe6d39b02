#pragma once

#include <QWidget>
#include <vector>

namespace tessaro {

class TChartView;
class TEditContext;

// A ruler along the chart view's top (columns) or left edge (rows): a tick at
// every tenth cell and its number, counted from 1 as the status bar counts,
// in the colour of the tenth grid lines. It follows the view's scrolling and
// zoom. Where the numbers would run into each other, only every 20th, 50th,
// 100th, ... is numbered.
class TChartRuler : public QWidget {
    Q_OBJECT
public:
    TChartRuler(Qt::Orientation orientation, TChartView& view, const TEditContext& ctx);

    // A numbered cell in sight: its number and the ruler pixel of its middle.
    struct TMark {
        int number;
        int position;
        bool operator==(const TMark&) const = default;
    };
    std::vector<TMark> marks() const;
    // The cells between two numbers: a multiple of 10.
    int numberStep() const;
    // Height (top ruler) or width (left ruler) it needs.
    int thickness() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int cellSize() const;
    int firstCell() const;
    int cellCount() const;
    int length() const;
    QString widestNumber() const;

    Qt::Orientation orientation_;
    TChartView& view_;
    const TEditContext& ctx_;
};

} // namespace tessaro
