#include "ChartRuler.h"

#include "ChartView.h"

#include "core/ColorMath.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace tessaro {

namespace {

constexpr int kTick = 5;    // the tenth cell's tick, pixels
constexpr int kPadding = 3; // between number and tick, and at the outer edge

} // namespace

TChartRuler::TChartRuler(Qt::Orientation orientation, TChartView& view, const TEditContext& ctx)
    : QWidget(&view)
    , orientation_(orientation)
    , view_(view)
    , ctx_(ctx)
{
    // Numbers a little smaller than the window's text, as rulers have them.
    QFont f = font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 0.85);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(6, f.pixelSize() * 85 / 100));
    setFont(f);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TChartRuler::cellSize() const
{
    const TViewGeometry g = view_.geometry();
    return std::max(1, orientation_ == Qt::Horizontal ? g.cellWidth : g.cellHeight);
}

int TChartRuler::firstCell() const
{
    const TViewGeometry g = view_.geometry();
    return orientation_ == Qt::Horizontal ? g.hScroll : g.vScroll;
}

int TChartRuler::cellCount() const
{
    const TPattern& p = ctx_.Pattern;
    return orientation_ == Qt::Horizontal ? p.width() : p.height();
}

int TChartRuler::length() const { return orientation_ == Qt::Horizontal ? width() : height(); }

QString TChartRuler::widestNumber() const
{
    // As many digits as the chart's last cell has, at least three.
    return QString(int(QString::number(std::max(100, cellCount())).size()), QLatin1Char('0'));
}

int TChartRuler::thickness() const
{
    const QFontMetrics fm = fontMetrics();
    if (orientation_ == Qt::Horizontal)
        return fm.height() + kTick + 2 * kPadding;
    return fm.horizontalAdvance(widestNumber()) + kTick + 3 * kPadding;
}

int TChartRuler::numberStep() const
{
    // The room a number needs along the ruler, with a gap to the next.
    const QFontMetrics fm = fontMetrics();
    const int room = (orientation_ == Qt::Horizontal ? fm.horizontalAdvance(widestNumber()) : fm.height()) + 6;
    // 10, 20, 50, 100, 200, 500, ...
    static const int factors[] = {1, 2, 5};
    for (int decade = 10;; decade *= 10)
        for (int f : factors)
            if (f * decade * cellSize() >= room || decade >= 100000000)
                return f * decade;
}

std::vector<TChartRuler::TMark> TChartRuler::marks() const
{
    std::vector<TMark> out;
    const int cs = cellSize(), first = firstCell(), step = numberStep();
    const int last = std::min(cellCount(), first + length() / cs + 1); // exclusive
    // Cell c is numbered c + 1.
    for (int n = (first / step + 1) * step; n <= last; n += step) {
        const int position = (n - 1 - first) * cs + cs / 2;
        if (position >= 0 && position < length())
            out.push_back({n, position});
    }
    return out;
}

void TChartRuler::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(e->rect(), palette().window());
    const bool horizontal = orientation_ == Qt::Horizontal;
    // The edge towards the chart.
    p.setPen(palette().color(QPalette::Mid));
    if (horizontal)
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);

    // The tenth lines' colour; one the chart leaves invisible (0) gives way
    // to the text colour, so the numbers stay readable.
    const TColorKey tenth = ctx_.Stitch->Grid10LineColor();
    const QColor colour = tenth != TColorKey(0) ? qColorOf(tenth) : palette().color(QPalette::WindowText);
    p.setPen(colour);

    const int cs = cellSize(), first = firstCell();
    const int last = std::min(cellCount(), first + length() / cs + 1);
    const int depth = horizontal ? height() : width();
    // Ticks: long at every tenth cell, short at every fifth where they fit.
    for (int n = (first / 5 + 1) * 5; n <= last; n += 5) {
        const bool tenthCell = n % 10 == 0;
        if (!tenthCell && 5 * cs < 4)
            continue;
        const int at = (n - 1 - first) * cs + cs / 2;
        const int len = tenthCell ? kTick : 2;
        if (horizontal)
            p.drawLine(at, depth - 1 - len, at, depth - 2);
        else
            p.drawLine(depth - 1 - len, at, depth - 2, at);
    }
    const QFontMetrics fm = fontMetrics();
    for (const TMark& m : marks()) {
        const QString text = QString::number(m.number);
        if (horizontal) {
            const int w = fm.horizontalAdvance(text);
            p.drawText(QRect(m.position - w / 2 - 1, kPadding, w + 2, depth - kTick - 2 * kPadding),
                       Qt::AlignHCenter | Qt::AlignBottom, text);
        } else {
            p.drawText(QRect(kPadding, m.position - fm.height() / 2, depth - kTick - 3 * kPadding, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
}

} // namespace tessaro
