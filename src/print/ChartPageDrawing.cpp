#include "ChartPageDrawing.h"

#include "colours/UsedColors.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "print/PageDrawing.h"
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
    }

    void drawTitlePage(QPainter&) override { sync(); }

    void drawPatternPage(QPainter&, const TMyPage& page) override
    {
        sync();
        ctx_->painter().setFont(QFont(QStringLiteral("Arial")));
        DrawHeaderFooterPicture(*ctx_, true);
        DrawPageNumber(*ctx_, page.pageNum, false);
    }

    void drawStitchList(TPageFeed&) override { sync(); }
    void drawLabels(TPageFeed&) override { sync(); }
    void drawContents(TPageFeed&) override { sync(); }
    void drawInfo(TPageFeed&) override { sync(); }

private:
    // The page routines keep the blank-page flag in their context; the run in the feed.
    void sync() { ctx_->blankPage = feed_->blankPage; }

    TPreview& preview_;
    const TStitch& stitch_;
    const TPattern& pattern_;
    TPageFeed* feed_ = nullptr;
    std::unique_ptr<TFeedTarget> target_;
    std::unique_ptr<TPageContext> ctx_;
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
