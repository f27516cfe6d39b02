/*
 * Supplies the page targets, the drawing context and the page routines that every print page
 * shares. A target owns the painter and the page sequence: a paged device (printer or PDF) or a
 * run of images, each handed to a callback when it is done. TPageContext bundles that painter with
 * the preview, stitch and pattern and caches print colours, symbols per colour and banner pictures
 * for the run. NewPage is the only way to turn a page; because image targets make a new painter
 * per page, it refreshes the context's painter and callers must fetch ctx.painter() again
 * afterwards. Texts are placed by their top edge through TextOut, and sizes are given in points
 * and converted with fontPixelSize.
 */
#include "PageDrawing.h"

#include "Banners.h"
#include "Preview.h"
#include "core/Characters.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <algorithm>
#include <cmath>

namespace tessaro {

// --- targets -----------------------------------------------------------------------

TPagedDeviceTarget::TPagedDeviceTarget(QPagedPaintDevice& device)
    : device_(device)
{
    // A device that refuses the painter ends the print with an error instead of drawing nothing.
    if (!painter_.begin(&device_))
        throw ETessaroError(tessaro::tr("The printer or the file could not be opened for printing."));
}

TPagedDeviceTarget::~TPagedDeviceTarget()
{
    // Ends painting if finish has not already done so.
    if (painter_.isActive())
        painter_.end();
}

void TPagedDeviceTarget::newPage()
{
    if (!device_.newPage())
        throw ETessaroError(tessaro::tr("The printer did not start a new page."));
}

void TPagedDeviceTarget::finish()
{
    if (painter_.isActive())
        painter_.end();
}

// Sizes below 1 pixel are raised to 1, a dpi of 0 or less becomes 72, and the first page is begun
// at once.
TImagePageTarget::TImagePageTarget(QSize size, int dpi, std::function<void(const QImage&, int)> finished)
    : size_(size.expandedTo(QSize(1, 1)))
    , dpi_(dpi > 0 ? dpi : 72)
    , finished_(std::move(finished))
{
    begin();
}

TImagePageTarget::~TImagePageTarget()
{
    if (painter_)
        painter_->end();
}

void TImagePageTarget::begin()
{
    page_ = QImage(size_, QImage::Format_RGB32);
    if (page_.isNull())
        throw ETessaroError(tessaro::tr("There is not enough memory for a page of %1 x %2 pixels.")
                                .arg(size_.width())
                                .arg(size_.height()));
    page_.fill(Qt::white);
    // Dots per metre from dots per inch, e.g. 300 dpi gives 11811.
    const int dpm = int(std::lround(dpi_ / 0.0254));
    page_.setDotsPerMeterX(dpm);
    page_.setDotsPerMeterY(dpm);
    painter_ = std::make_unique<QPainter>(&page_);
    // index_ counts the pages begun and is passed along with each finished page.
    ++index_;
}

QPainter& TImagePageTarget::painter()
{
    // Between finish and the next begin there is no painter.
    if (!painter_)
        throw ETessaroError(tessaro::tr("The export pictures are already finished."));
    return *painter_;
}

void TImagePageTarget::newPage()
{
    // The finished page goes to the callback before the next one is begun.
    finish();
    begin();
}

void TImagePageTarget::finish()
{
    // Repeated calls do nothing. Only finish hands a page to the callback; the destructor ends a
    // painter without doing so.
    if (!painter_)
        return;
    painter_->end();
    painter_.reset();
    if (finished_)
        finished_(page_, index_);
    // Drops this target's reference to the page's pixels.
    page_ = QImage();
}

// --- context -------------------------------------------------------------------------

TPageContext::TPageContext(QPainter& painter, const TPreview& preview, const TStitch& stitch, const TPattern& pattern)
    : cmyk(preview.options().CMYKColors)
    , painter_(&painter)
    , preview_(preview)
    , stitch_(stitch)
    , pattern_(pattern)
{
}

TPageContext::TPageContext(TPageTarget& pages, const TPreview& preview, const TStitch& stitch, const TPattern& pattern)
    : TPageContext(pages.painter(), preview, stitch, pattern)
{
    // Only a context made from a target can turn pages; one made from a bare painter throws in
    // NewPage.
    pages_ = &pages;
}

const TPrintSettings& TPageContext::settings() const { return preview_.Settings; }
const TCommonPrintSettings& TPageContext::options() const { return preview_.options(); }
bool TPageContext::exportMode() const { return preview_.exportMode; }
bool TPageContext::useColors() const { return preview_.useColors(); }

bool TPageContext::isBackground(TCellValue value) const { return value.isEmpty(stitch_.BackGroundColor); }

TColorKey TPageContext::colorOfValue(TCellValue value) const
{
    // Background cells map to the stitch's background colour; others use the low 24 bits of the
    // raw value.
    return isBackground(value) ? Color32ToColor(stitch_.BackGroundColor) : TColorKey(value.raw() & 0xFFFFFFu);
}

TColorKey TPageContext::printColor(TColorKey c) const
{
    // Without CMYK printing every colour prints as itself.
    if (!cmyk)
        return c;
    auto it = printColors_.find(c);
    if (it != printColors_.end())
        return it->second;
    // Looked up once per colour in the stitch's CMYK table and cached; a colour without an entry
    // caches itself.
    const TCMYK* entry = stitch_.CMYK.find(Color32(c));
    const TColorKey result = entry ? entry->RGBColor : c;
    printColors_.emplace(c, result);
    return result;
}

// Without colours strokes use the channel average as grey.
TColorKey TPageContext::strokeColor(TColorKey c) const { return useColors() ? printColor(c) : toGrayNormal(c); }

QColor TPageContext::symbolTextColor(TColorKey c) const
{
    if (!useColors())
        return QColor(0, 0, 0);
    // Lightness below 129 takes white text, e.g. (40, 60, 200) has lightness 120; without colours
    // text is always black.
    return lightnessOf(c) < 129 ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

void TPageContext::setSymbols(const std::unordered_map<TColorKey, QString>& symbols)
{
    symbols_.clear();
    for (const auto& [color, text] : symbols)
        symbols_[color] = {true, text};
    // From here on symbolOf answers only from this map, and a colour missing from it has no
    // symbol.
    symbolsFixed_ = true;
}

QString TPageContext::symbolOf(TColorKey c) const
{
    if (symbolsFixed_) {
        const auto it = symbols_.find(c);
        return it != symbols_.end() ? it->second.text : QString();
    }
    // Without a fixed map the symbol is found once per colour and cached; known is set before the
    // checks, so a colour without a symbol is not looked up again.
    TSymbolEntry& e = symbols_[c];
    if (e.known)
        return e.text;
    e.known = true;
    const TColorInfo* info = stitch_.Colors.find(c);
    const TCharacters* chars = stitch_.chars.get();
    // No symbol when the colour is unknown, the stitch has no character set, or charID lies
    // outside it.
    if (!info || !chars || info->charID < 0 || info->charID >= chars->count())
        return e.text;
    // A charID marked unused in CharsUsed has no symbol; ids past CharsUsed's end skip this check.
    if (size_t(info->charID) < chars->CharsUsed.size() && !chars->CharsUsed[size_t(info->charID)])
        return e.text;
    // SafeGetChar is asked for charID + 1; a result of 0 leaves the symbol empty.
    const char16_t ch = chars->SafeGetChar(info->charID + 1);
    if (ch != 0)
        e.text = QString(QChar(ch));
    return e.text;
}

QFont TPageContext::symbolFont(int pixelSize) const
{
    // Without a character set the default QFont is used; the size is at least 1 pixel.
    QFont font = stitch_.chars ? tessaro::symbolFont(stitch_.chars->FontSettings()) : QFont();
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

const QImage& TPageContext::banner(TImageType kind, bool designPage) const
{
    // One cache slot per picture kind and page kind, e.g. kind 2 on a design page is key 5; each
    // picture is loaded once per context.
    const int key = int(kind) * 2 + (designPage ? 1 : 0);
    auto it = banners_.find(key);
    if (it == banners_.end())
        it = banners_.emplace(key, bannerImage(settings(), kind, designPage)).first;
    return it->second;
}

void NewPage(TPageContext& ctx)
{
    if (!ctx.pages_)
        throw ETessaroError(tessaro::tr("This drawing has room for one page only."));
    ctx.pages_->newPage();
    // Image targets make a new painter per page, so the context's pointer is refreshed; blankPage
    // tells startPage that this page is still unused.
    ctx.painter_ = &ctx.pages_->painter();
    ctx.blankPage = true;
}

// --- text ------------------------------------------------------------------------------

int fontPixelSize(const TPreview& preview, int size)
{
    // In export, sizes follow the scale as mmPx x size / 3, e.g. 12 at 10 pixels per mm gives 40.
    // Otherwise points become pixels at the device's dpi, 72 when unknown: 12 at 300 dpi gives 50.
    // Both are at least 1.
    if (preview.exportMode)
        return std::max(1, roundHalfEven32(preview.mmPx * 4 / (12.0 / size)));
    const int dpi = preview.pixelsPerInch > 0 ? preview.pixelsPerInch : 72;
    return std::max(1, roundHalfEven32(size * dpi / 72.0));
}

void SetFontSize(TPageContext& ctx, int size)
{
    // Keeps the painter's family and style; only the size changes.
    QFont f = ctx.painter().font();
    f.setPixelSize(fontPixelSize(ctx.preview(), size));
    ctx.painter().setFont(f);
}

void SetPageFont(TPageContext& ctx, const QString& family, int size, bool bold, bool italic)
{
    QFont f(family);
    f.setPixelSize(fontPixelSize(ctx.preview(), size));
    f.setBold(bold);
    f.setItalic(italic);
    ctx.painter().setFont(f);
}

void TextOut(QPainter& painter, int x, int y, const QString& text)
{
    // y is the text's top; the baseline lies one ascent lower.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

int TextWidth(const QPainter& painter, const QString& text) { return painter.fontMetrics().horizontalAdvance(text); }

int TextHeight(const QPainter& painter) { return painter.fontMetrics().height(); }

QString titleName(const TStitch& stitch, bool withExtension)
{
    if (!stitch.Title.isEmpty())
        return stitch.Title;
    // Without a title the file name is used, without its last suffix unless withExtension is set.
    const QFileInfo file(stitch.filename());
    return withExtension ? file.fileName() : file.completeBaseName();
}

void DrawTitleName(TPageContext& ctx, int x, int y, bool withExtension)
{
    TextOut(ctx.painter(), x, y, titleName(ctx.stitch(), withExtension));
}

void DrawPageNumber(TPageContext& ctx, int pageNum, bool withNotice)
{
    if (!ctx.options().PageNumbers)
        return;
    const TPreview& pv = ctx.preview();
    QPainter& p = ctx.painter();
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    SetPageFont(ctx, QStringLiteral("Arial"), 12);
    const QString text = tessaro::tr("Page") + QStringLiteral(": %1/%2").arg(pageNum).arg(pv.pageNumber);
    // W - (W + tw) / 2 centres the text; e.g. W 2480 and tw 200 give x = 1140.
    const int x = pv.pagewidthReal - (pv.pagewidthReal + TextWidth(p, text)) / 2;
    // The text's middle lies 5 mm above the bottom border.
    const int y = pv.pageheightReal - roundHalfEven32(5 * pv.mmPx) - pv.inlineBorderPX.bottom - TextHeight(p) / 2;
    TextOut(p, x, y, text);
    if (withNotice)
        DrawCopyright(ctx);
}

void DrawCopyright(TPageContext& ctx)
{
    const TPreview& pv = ctx.preview();
    const QString& text = ctx.settings().CopyRightText;
    if (text.isEmpty())
        return;
    QPainter& p = ctx.painter();
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    SetPageFont(ctx, QStringLiteral("Arial"), 7);
    const int x = pv.pagewidthReal - (pv.pagewidthReal + TextWidth(p, text)) / 2;
    // The notice's bottom edge lies 2 pixels (export) or 2 mm (print) below the bottom border.
    const int y = pv.pageheightReal + (ctx.exportMode() ? 2 : roundHalfEven32(2 * pv.mmPx)) - TextHeight(p)
        - pv.inlineBorderPX.bottom;
    TextOut(p, x, y, text);
}

// --- pictures -----------------------------------------------------------------------------

void DrawHeaderFooterPicture(TPageContext& ctx, bool designPage)
{
    const TPrintSettings& s = ctx.settings();
    const bool header = s.IsBannerImageSet(itHeader, designPage);
    const bool footer = s.IsBannerImageSet(itFooter, designPage);
    if (!header && !footer)
        return;
    const TPreview& pv = ctx.preview();
    int pw;
    // Picture width: in export the banner's pixel width, at most the page width; in print the
    // banner's width in mm, or the whole page when the page is narrower.
    if (ctx.exportMode())
        pw = std::min(pv.pagewidthReal, s.BannerWidthPx);
    else
        pw = pv.pagewidthmm < s.BannerWidth ? pv.pagewidthReal : int(std::trunc(pv.mmPx * s.BannerWidth));
    if (pw <= 0)
        return;
    const int left = s.BannerPositionCentered ? int(std::trunc(pv.pagewidthReal / 2.0 - pw / 2.0)) : 0;
    QPainter& p = ctx.painter();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto place = [&](TImageType kind, bool top) {
        const QImage& pic = ctx.banner(kind, designPage);
        if (pic.isNull() || pic.width() <= 0 || pic.height() <= 0)
            return;
        const double aspect = double(pic.width()) / pic.height();
        // Height follows the picture's aspect; a footer is placed so its last row is the page's
        // last row.
        const int h = int(std::trunc(pw / aspect));
        const QRect r = top ? QRect(left, 0, pw, h)
                            : QRect(QPoint(left, int(std::trunc(pv.pageheightReal - pw / aspect))),
                                    QPoint(left + pw - 1, pv.pageheightReal - 1));
        p.drawImage(r, pic);
    };
    if (header)
        place(itHeader, true);
    if (footer)
        place(itFooter, false);
    p.restore();
}

void DrawLogo(TPageContext& ctx, int right, int maxTop)
{
    if (!ctx.settings().IsBannerImageSet(itLogo, false))
        return;
    const QImage& logo = ctx.banner(itLogo, false);
    if (logo.isNull() || logo.height() <= 0)
        return;
    const TPreview& pv = ctx.preview();
    const int t = pv.inlineBorderPX.top;
    double h = pv.GetLogoHeight();
    // maxTop 0 means no limit; otherwise the logo shrinks to fit between the top border and
    // maxTop, and below 1 pixel it is not drawn.
    if (maxTop != 0 && maxTop - t < h)
        h = maxTop - t;
    if (h < 1)
        return;
    // Width follows the aspect, rounded; the logo's right edge lies at right.
    const int w = int(std::trunc(h * logo.width() / logo.height() + 0.5));
    QPainter& p = ctx.painter();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(QPoint(right - w, t), QPoint(right - 1, t + int(std::trunc(h)) - 1)), logo);
    p.restore();
}

void DrawLogoRight(TPageContext& ctx, int maxTop)
{
    const TPreview& pv = ctx.preview();
    DrawLogo(ctx, pv.pagewidthReal - pv.inlineBorderPX.right, maxTop);
}

void DrawLogoCenter(TPageContext& ctx, int top)
{
    if (!ctx.settings().IsBannerImageSet(itLogo, false))
        return;
    const QImage& logo = ctx.banner(itLogo, false);
    if (logo.isNull() || logo.height() <= 0)
        return;
    const TPreview& pv = ctx.preview();
    // The logo's bottom edge sits on top, centred across the page, no taller than the logo height
    // or the room between the top border and top.
    const double h = std::min(pv.GetLogoHeight(), double(top - pv.inlineBorderPX.top));
    if (h < 1)
        return;
    const double w = h * logo.width() / logo.height();
    const int x1 = int(std::trunc(pv.pagewidthReal / 2.0 - w / 2 + 0.5));
    const int x2 = int(std::trunc(pv.pagewidthReal / 2.0 + w / 2 + 0.5));
    QPainter& p = ctx.painter();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(QPoint(x1, top - int(std::trunc(h))), QPoint(x2 - 1, top - 1)), logo);
    p.restore();
}

// --- colours ---------------------------------------------------------------------------------

TColorKey Bright(TColorKey c)
{
    // Moves each channel half way to 255, rounding halves up: 100 becomes 178, and 255 stays 255.
    auto up = [](int v) { return uint8_t(v + ((255 - v) * 50 + 50) / 100); };
    return makeColorKey(up(keyRed(c)), up(keyGreen(c)), up(keyBlue(c)));
}

TColorKey toGrayNormal(TColorKey c)
{
    // The truncated average of the three channels.
    const auto g = uint8_t((keyRed(c) + keyGreen(c) + keyBlue(c)) / 3);
    return makeColorKey(g, g, g);
}

int lightnessOf(TColorKey c)
{
    const int r = keyRed(c), g = keyGreen(c), b = keyBlue(c);
    // HSL lightness: the mean of the largest and smallest channel, from 0 to 255.
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

} // namespace tessaro
