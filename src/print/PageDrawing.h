#pragma once

#include "core/ColorTypes.h"
#include "core/PrintSettings.h"
#include "edit/ClipLine.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

class QPagedPaintDevice;

namespace tessaro {

class TStitch;
class TPattern;
class TPreview;
struct TCommonPrintSettings;

// The routines every kind of printed or exported page is drawn with. A page is
// drawn on a QPainter in device pixels of the page (the full printable page,
// margins included), whatever the device: a printer, a PDF writer or an export
// picture. Sizes come from the page builder TPreview after its calc().

// Where the pages of one run go. The drawing asks for a new page through
// NewPage(); the target ends the current one and hands out the painter of the next.
class TPageTarget {
public:
    virtual ~TPageTarget() = default;
    // The painter of the current page.
    virtual QPainter& painter() = 0;
    // Ends the current page and starts a blank one. Throws ETessaroError (translated
    // message) when the device refuses.
    virtual void newPage() = 0;
};

// Printing and PDF: all pages on one paged device (QPrinter, QPdfWriter).
class TPagedDeviceTarget final : public TPageTarget {
public:
    // Begins painting on the device; throws ETessaroError when it cannot be opened.
    explicit TPagedDeviceTarget(QPagedPaintDevice& device);
    ~TPagedDeviceTarget() override;
    QPainter& painter() override { return painter_; }
    void newPage() override;
    // Ends painting: the last page is complete (a PDF file is written out).
    void finish();

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
};

// Export: one opaque white picture per page. Each finished page is handed to
// `finished` (with its index from 0) as soon as the next one starts or finish()
// runs, so that a run of many large pages need not hold them all in memory.
class TImagePageTarget final : public TPageTarget {
public:
    // `dpi` is stored in the pictures (the export pages' font resolution, 72).
    TImagePageTarget(QSize size, int dpi, std::function<void(const QImage&, int)> finished);
    ~TImagePageTarget() override;
    QPainter& painter() override;
    void newPage() override;
    // Hands the current page over; the target is done.
    void finish();
    int pagesStarted() const { return index_ + 1; }

private:
    void begin();
    QSize size_;
    int dpi_;
    std::function<void(const QImage&, int)> finished_;
    QImage page_;
    std::unique_ptr<QPainter> painter_;
    int index_ = -1;
};

// What the page routines draw with: the painter of the current page, the layout,
// the application state (title, colour table, symbols, CMYK table, background)
// and the chart. The referenced objects must outlive the context and stay
// unchanged while it draws (colours and symbols are cached per context).
class TPageContext {
public:
    // One page on a painter (an export picture, a preview); NewPage() then throws.
    TPageContext(QPainter& painter, const TPreview& preview, const TStitch& stitch, const TPattern& pattern);
    // A run of pages on a target.
    TPageContext(TPageTarget& pages, const TPreview& preview, const TStitch& stitch, const TPattern& pattern);

    QPainter& painter() const { return *painter_; }
    const TPreview& preview() const { return preview_; }
    const TStitch& stitch() const { return stitch_; }
    const TPattern& pattern() const { return pattern_; }
    const TPrintSettings& settings() const;
    // The option set of the current mode (printing or export).
    const TCommonPrintSettings& options() const;
    bool exportMode() const;
    bool useColors() const;
    TPageTarget* pages() const { return pages_; }

    // Colours are drawn as their CMYK print colours (TStitch::CMYK). Starts as the
    // option set's "Use CMYK colors".
    bool cmyk = false;
    // The current page has nothing on it yet: a page kind that starts on a page of
    // its own calls NewPage() only when this is false, then clears it.
    bool blankPage = true;
    // Called now and then during long drawing (after each row of cells, every few
    // hundred stitches) so that a progress window can repaint; may be empty.
    std::function<void()> progress;

    // --- colours ------------------------------------------------------------------
    // A chart value (colour key, or the background marker TStitch::BackGroundColor)
    // as a colour key: the marker becomes the background's colour.
    TColorKey colorOfValue(TCellValue value) const;
    bool isBackground(TCellValue value) const;
    // The colour a thread colour is printed in: its CMYK print colour when `cmyk` is
    // on and the table has the colour, else the colour itself.
    TColorKey printColor(TColorKey c) const;
    // Lines, knots, markers: the print colour with colours, its grey without.
    TColorKey strokeColor(TColorKey c) const;
    // Symbol text colour on a cell of colour `c`: white on dark colours (HSL
    // lightness below 129), black on light ones; black without colours.
    QColor symbolTextColor(TColorKey c) const;

    // --- symbols ------------------------------------------------------------------
    // The colour's symbol character, or an empty text when the colour is not in the
    // colour table or its symbol slot is not in use in the symbol set.
    QString symbolOf(TColorKey c) const;
    // The symbol set's font at a pixel size.
    QFont symbolFont(int pixelSize) const;
    // Fixes the symbols of this context's run: each colour of `symbols` is drawn
    // with its symbol there, every other colour without one (see LegibleSymbols.h).
    void setSymbols(const std::unordered_map<TColorKey, QString>& symbols);

    // --- pictures -----------------------------------------------------------------
    // The logo or a header/footer picture as the settings choose it, read once per
    // context. Throws ETessaroError when the file cannot be read.
    const QImage& banner(TImageType kind, bool designPage) const;

private:
    friend void NewPage(TPageContext& ctx);
    struct TSymbolEntry {
        bool known = false;
        QString text;
    };
    QPainter* painter_;
    TPageTarget* pages_ = nullptr;
    const TPreview& preview_;
    const TStitch& stitch_;
    const TPattern& pattern_;
    mutable std::unordered_map<TColorKey, TSymbolEntry> symbols_;
    bool symbolsFixed_ = false; // setSymbols: colours not in symbols_ have none
    mutable std::unordered_map<TColorKey, TColorKey> printColors_;
    mutable std::map<int, QImage> banners_;
};

// --- pages -----------------------------------------------------------------------

// Starts the next page of the run (the target's newPage) and marks it blank.
// Throws ETessaroError on a context without a target.
void NewPage(TPageContext& ctx);

// --- text ------------------------------------------------------------------------

// Font size for the page's texts: `size` points when printing; in export mode a
// height of round(mmPx * size / 3) pixels, so exported texts scale with the
// export grid. Both are set as a pixel size for the layout's resolution.
int fontPixelSize(const TPreview& preview, int size);
// Applies fontPixelSize to the painter's current font.
void SetFontSize(TPageContext& ctx, int size);
// Sets family and size (and bold/italic) in one go; regular unless asked.
void SetPageFont(TPageContext& ctx, const QString& family, int size, bool bold = false, bool italic = false);

// Text with its top-left corner at (x, y) in the painter's font and pen.
void TextOut(QPainter& painter, int x, int y, const QString& text);
int TextWidth(const QPainter& painter, const QString& text);
int TextHeight(const QPainter& painter);

// The chart's name on pages: TStitch::Title, or without a title the chart file's
// name without folder (and without its extension unless `withExtension`).
QString titleName(const TStitch& stitch, bool withExtension = false);
// Writes titleName at (x, y) (top-left) in the current font.
void DrawTitleName(TPageContext& ctx, int x, int y, bool withExtension = false);

// When "Page numbers" is on: "Page: n/total" (total = TPreview::pageNumber)
// centred at the foot of the page in Arial 12; then, with `withNotice`, the
// user's notice line (DrawCopyright).
void DrawPageNumber(TPageContext& ctx, int pageNum, bool withNotice);
// The user's notice (CopyRightText) centred at the very foot of the page, Arial 7.
void DrawCopyright(TPageContext& ctx);

// --- pictures --------------------------------------------------------------------

// Header and footer pictures of the design page (`designPage`) or of the other
// pages, each when it is switched on: as wide as the banner width (at most the
// page), left-aligned or centred, at the page's top and bottom edge.
void DrawHeaderFooterPicture(TPageContext& ctx, bool designPage);
// When the logo is on: the logo with its right edge at `right`, from the top
// margin down by the logo height (at most down to `maxTop` when that is not 0).
void DrawLogo(TPageContext& ctx, int right, int maxTop);
// DrawLogo at the page's right margin.
void DrawLogoRight(TPageContext& ctx, int maxTop);
// The logo centred across the page with its bottom edge at `top`.
void DrawLogoCenter(TPageContext& ctx, int top);

// --- colours and geometry -----------------------------------------------------------

// Halfway to white: each channel c becomes c + (255 - c) / 2, rounded to nearest.
TColorKey Bright(TColorKey c);
// The plain grey of a colour: the mean of its three channels (truncated).
TColorKey toGrayNormal(TColorKey c);
// HSL lightness 0..255: (max + min) / 2 of the channels.
int lightnessOf(TColorKey c);

// Line clipping shared with the editors: ClipLineToRect and ClipLineToRectVar
// (edit/ClipLine.h; edges count as inside).

} // namespace tessaro
