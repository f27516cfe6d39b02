#include "ChartPageDrawing.h"

#include "colours/UsedColors.h"
#include "core/Characters.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "print/Legend.h"
#include "print/LegendDrawing.h"
#include "print/LegibleSymbols.h"
#include "print/PageDrawing.h"
#include "print/PatternPage.h"
#include "print/RealisticPrint.h"
#include "print/StitchList.h"

namespace tessaro {

namespace {

// The run's pages as the page routines ask for them.
class TFeedTarget : public TPageTarget {
public:
    explicit TFeedTarget(TPageFeed& feed)
        : feed_(feed)
    {
    }
    QPainter& painter() override { return feed_.painter(); }
    void newPage() override { feed_.newPage(); }

private:
    TPageFeed& feed_;
};

class TChartPageDrawing : public TPageDrawing {
public:
    TChartPageDrawing(TPreview& preview, const TStitch& stitch, const TPattern& pattern)
        : preview_(preview)
        , stitch_(stitch)
        , pattern_(pattern)
    {
    }

    void prepare(TPageFeed& feed) override
    {
        feed_ = &feed;
        target_ = std::make_unique<TFeedTarget>(feed);
        ctx_ = std::make_unique<TPageContext>(*target_, preview_, stitch_, pattern_);
        legend_ = std::make_unique<TLegend>(stitch_, pattern_, preview_); // sorted for printing
        if (preview_.options().StepsListEnabled)
            stitchList_ = CreateStitchList(stitch_, pattern_.FinalBitmap, preview_.options().KeysWithNames);
        if (preview_.options().LegibleSymbols)
            useLegibleSymbols();
        // "Print in real mode": the stitch pictures, made as the run needs them.
        if (preview_.options().RealMode)
            realistic_ = makeRealisticStitches(preview_, stitch_);
    }

    void drawTitlePage(QPainter&) override
    {
        run([this] { PrintBook(*ctx_); });
    }

    void drawPatternPage(QPainter&, TPageKey key, const TMyPage& page) override
    {
        run([&] {
            if (page.keysOnly) {
                DrawLegendPage(*ctx_, *legend_, key, page);
            } else {
                DrawPatternPage(*ctx_, page, realistic_.get());
                DrawPageKey(*ctx_, *legend_, key, page);
            }
        });
    }

    void drawStitchList(TPageFeed&) override
    {
        run([this] { PrintStitchList(*ctx_, stitchList_); });
    }
    void drawLabels(TPageFeed&) override
    {
        run([this] { PrintLabels(*ctx_, *legend_); });
    }
    void drawContents(TPageFeed&) override
    {
        run([this] { DrawContents(*ctx_); });
    }
    void drawInfo(TPageFeed&) override
    {
        run([this] { PrintInfo(*ctx_); });
    }

private:
    // Once per run, so that pattern pages, key, labels and stitch list show the
    // same symbol for a colour: the context holds the run's symbols and the key
    // rows and the stitch list take theirs from it.
    void useLegibleSymbols()
    {
        const QString set = stitch_.chars ? stitch_.chars->characters() : QString();
        QString ordered;
        for (int32_t i : legibilityOrder(set, ctx_->symbolFont(10)))
            ordered += set[qsizetype(i)];
        ctx_->setSymbols(legibleSymbolAssignment(legend_->entries, ordered));
        for (TMyColor& e : legend_->entries)
            e.Symbol = ctx_->symbolOf(e.Color);
        for (TStitchListItem& item : stitchList_)
            if (!item.isBackgroud)
                item.Symbol = ctx_->symbolOf(item.Color.key());
    }

    // The page routines keep the blank-page flag in their context, the run in the
    // feed: handed over before and back after each routine.
    template <typename F>
    void run(F&& draw)
    {
        ctx_->blankPage = feed_->blankPage;
        draw();
        feed_->blankPage = ctx_->blankPage;
    }

    TPreview& preview_;
    const TStitch& stitch_;
    const TPattern& pattern_;
    TPageFeed* feed_ = nullptr;
    std::unique_ptr<TFeedTarget> target_;
    std::unique_ptr<TPageContext> ctx_;
    std::unique_ptr<TLegend> legend_;
    TStitchList stitchList_;
    std::unique_ptr<TRealisticStitches> realistic_;
};

} // namespace

std::unique_ptr<TPageDrawing> makeChartPageDrawing(TPreview& preview, const TStitch& stitch, const TPattern& pattern)
{
    return std::make_unique<TChartPageDrawing>(preview, stitch, pattern);
}

void setChartInputs(TPreview& preview, const TStitch& stitch, const TPattern& pattern, TApplicationMode mode)
{
    TUsedColors used;
    used.Fill(stitch, pattern);
    preview.appMode = mode;
    preview.imagewidth = pattern.width();
    preview.imageheight = pattern.height();
    preview.colorCount = int32_t(used.rows.size());
    preview.hasBackStitches = !pattern.BackStitches.empty() || !pattern.Rhodes.empty();
    preview.stitchListItems = stitchListItemCount(pattern.FinalBitmap);
}

} // namespace tessaro
