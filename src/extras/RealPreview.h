#pragma once

#include "core/Types.h"
#include "view/StitchTextures.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <unordered_map>

namespace tessaro {

class TStitch;
class TPattern;

// The whole chart as it looks stitched: every full stitch a drill or a thread
// cross in its colour on the fabric in the chart's background colour, quarter
// stitches half a cell in size, French knots, and backstitches and Rhodes
// stitch lines as thread turned to their direction. Headless; the "Real
// Preview" window and `tessaro-cli preview` draw through it.
//
// The pictures of a colour are made once per cell size and look and reused by
// later drawings; a new cell size or look makes them anew. Thread pictures of
// segments are cached by length, angle and colour within one drawing.
class TRealPreviewRenderer {
public:
    static constexpr int kZoomMin = 5, kZoomMax = 50, kZoomDefault = 8;
    // The largest picture drawn: 100 million pixels (400 MB), 30000 a side.
    static constexpr int64_t kMaxPixels = 100'000'000;
    static constexpr int kMaxSide = 30000;

    explicit TRealPreviewRenderer(TStitchLook look = TStitchLook::Drills);

    TStitchLook look() const { return look_; }
    void setLook(TStitchLook look);

    // The picture's size for a chart of width x height cells at `zoom` (the
    // cell width in pixels; knitting cells are 0.7 as high).
    static QSize pictureSize(int width, int height, int zoom, TApplicationMode mode);
    // Empty when a picture of that size may be drawn, else why not.
    static QString sizeProblem(QSize size);

    // A scroll bar's new position when the mouse wheel turns the zoom by `step`
    // (+1 or -1) with the pointer `pointer` pixels into the view: the point
    // under the pointer stays in place.
    static int wheelScrollPosition(int position, int pointer, int zoom, int step)
    {
        return (position + pointer) / zoom * (zoom + step) - pointer;
    }

    // Draws the chart. `step` is called before each row of cells and each knot
    // and backstitch; when it answers false the drawing stops and a null
    // picture is returned. A null picture also when the size is refused
    // (sizeProblem) or the chart is empty.
    QImage draw(const TStitch& stitch, const TPattern& pattern, int zoom, TApplicationMode mode,
                const std::function<bool()>& step = {});

    // What the caches hold, for tests and the benchmark: colours whose pictures
    // were made (over all drawings), thread pictures made in the last
    // drawing, and the bytes of both caches now.
    int colorPicturesMade() const { return colorBuilds_; }
    int threadPicturesMade() const { return threadBuilds_; }
    size_t cacheBytes() const;

private:
    const TDicRec* picturesOf(const TStitch& stitch, TColorKey color, bool quarters);

    TStitchLook look_;
    // The cell pictures and what they were made for.
    std::unordered_map<TColorKey, TDicRec> dic_;
    std::unordered_map<TColorKey, const TDicRec*> resolved_; // this drawing's colours; null: no pictures
    QSize dicCell_;
    TColorKey dicBackground_{0};
    QImage fabric_; // tinted, texture size
    std::unordered_map<TBackRec, TRotateRec, TBackRecHash> backdic_;
    int colorBuilds_ = 0;
    int threadBuilds_ = 0;
};

} // namespace tessaro
