#include "StatusPanels.h"

#include "core/Characters.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "session/Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

namespace tessaro {

namespace {

QString captioned(const char* caption, const QString& value)
{
    return tessaro::tr(caption) + QLatin1String(": ") + value;
}

} // namespace

TStatusPanels::TStatusPanels(TWorkspace& ws, QStatusBar& bar)
    : QObject(&bar)
    , ws_(ws)
{
    // The panels sit in a row that always has its full width, each panel as
    // wide as its width or its text needs. The row lies in a window of no
    // layout, which the status bar may make as narrow as it likes: the panels
    // (together wider than the main window's minimum width) are cut off at
    // its edge instead of widening it.
    strip_ = new QWidget(&bar);
    auto* panels = new QWidget(strip_);
    auto* row = new QHBoxLayout(panels);
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < kCount; ++i) {
        auto* label = new QLabel(panels);
        label->setMinimumWidth(kWidths[size_t(i)]);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        row->addWidget(label);
        panels_[size_t(i)] = label;
    }
    strip_->setMinimumSize(1, panels->sizeHint().height());
    bar.addWidget(strip_, 1);
}

void TStatusPanels::setPosition(const QString& text) { panels_[0]->setText(text); }

void TStatusPanels::refresh()
{
    const TStitch& st = *ws_.Stitch;
    if (st.chars) {
        panels_[1]->setText(captioned(TR_NOOP("Symbols"), st.chars->CharsName()));
        panels_[5]->setText(QLatin1Char('(') + QString::number(st.chars->count()) + QLatin1Char(')'));
    }
    if (const TPalette* palette = st.ColorPalettes.find(st.colorsname())) {
        panels_[2]->setText(captioned(TR_NOOP("Palette"), st.colorsname()));
        panels_[4]->setText(captioned(TR_NOOP("Available Colors (Symbols)"), QString::number(palette->size())));
    }
    panels_[3]->setText(captioned(TR_NOOP("Used Colors"), QString::number(st.usedColors())));
}

} // namespace tessaro
