/*
 * Converts between the program's state in the workspace and the options dialog's TOptionsChoice.
 * optionsChoice reads the state into a choice for the dialog. defaultOptions lays the standard
 * values over a choice. applyOptions writes a choice back with its numbers clamped.
 * takeEditedPrintSettings limits which print fields flow back, so the print settings the dialog
 * does not edit survive an OK unchanged.
 */
#include "Options.h"

#include "core/Stitch.h"
#include "session/Workspace.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The subtitle in the current language (it is stored as the user typed it or as
// the standard English text).
QString translatedSubTitle(const TWorkspace& ws) { return ws.Stitch->Language.translate(ws.Stitch->SubTitle); }

// Copies the print settings the dialog edits; the picture files are set at once
// by the dialog itself, so they are not taken from the choice.
void takeEditedPrintSettings(TPrintSettings& to, const TPrintSettings& from)
{
    // Only the fields listed here travel from the choice into the state; a print field added later
    // stays untouched by the dialog unless it is also copied here.
    to.LabelGridHor = from.LabelGridHor;
    to.LabelGridVert = from.LabelGridVert;
    to.LabelWidth = from.LabelWidth;
    to.LabelHeight = from.LabelHeight;
    to.LabelBorderTop = from.LabelBorderTop;
    to.LabelBorderBottom = from.LabelBorderBottom;
    to.LabelBorderLeft = from.LabelBorderLeft;
    to.LabelBorderRight = from.LabelBorderRight;
    to.PrinterGridLines = from.PrinterGridLines;
    to.BitmapGridLines = from.BitmapGridLines;
    to.backstitchLines = from.backstitchLines;
    to.symbolSize = from.symbolSize;
    to.LegendSymbolSize = from.LegendSymbolSize;
    to.LegendSymbolSizeBitmap = from.LegendSymbolSizeBitmap;
    to.LegendDistance = from.LegendDistance;
    to.inlineBorder = from.inlineBorder;
    to.inlineBorderDesign = from.inlineBorderDesign;
    to.inlineBorderBitmap = from.inlineBorderBitmap;
    to.inlineBorderBitmapDesign = from.inlineBorderBitmapDesign;
    to.PrintPosTop = from.PrintPosTop;
    to.PrintPosLeft = from.PrintPosLeft;
    to.PrintJpgPosTop = from.PrintJpgPosTop;
    to.PrintJpgPosLeft = from.PrintJpgPosLeft;
    to.BookInfo = from.BookInfo;
    to.TitlePageHeader = from.TitlePageHeader;
    to.Url = from.Url;
    to.CopyRightText = from.CopyRightText;
    to.LogoHeight = from.LogoHeight;
    to.LogoHeightPx = from.LogoHeightPx;
    to.BannerWidth = from.BannerWidth;
    to.BannerWidthPx = from.BannerWidthPx;
    to.LogoEnabled = from.LogoEnabled;
    to.BannerHeaderEnabled = from.BannerHeaderEnabled;
    to.BannerFooterEnabled = from.BannerFooterEnabled;
    to.BannerHeaderDesignEnabled = from.BannerHeaderDesignEnabled;
    to.BannerFooterDesignEnabled = from.BannerFooterDesignEnabled;
    to.BannerPositionCentered = from.BannerPositionCentered;
}

} // namespace

TOptionsChoice optionsChoice(const TWorkspace& ws)
{
    const TStitch& st = *ws.Stitch;
    TOptionsChoice c;
    c.libraryPath = st.libraryPath;
    c.DefaultTitle = st.DefaultTitle;
    // The dialog shows the subtitle in the current language, so an untranslated stored text
    // appears translated.
    c.SubTitle = translatedSubTitle(ws);
    c.checkForUpdates = st.checkForUpdates;
    // The store keeps tenths; 2.55 shows as 2.5.
    c.gridSizeTenths = std::clamp(int32_t(std::trunc(st.GridSizeDefault * 10 + 1e-9)), 20, 100);
    c.Style = st.Style;
    // A stored default palette or symbol set that is no longer installed shows as empty, meaning
    // none is chosen.
    c.defaultPalette = st.ColorPalettes.contains(st.defaultPalette) ? st.defaultPalette : QString();
    c.defaultCharacters = st.Characters().contains(st.defaultCharacters) ? st.defaultCharacters : QString();
    c.CharMapping = st.CharMapping();
    c.allowQuarterOverCross = ws.g.allowQuarterOverCross;
    c.BagSize = st.BagSize;
    c.print = st.PrintSettings;
    return c;
}

TOptionsChoice defaultOptions(const TOptionsChoice& current, const TWorkspace& ws)
{
    TOptionsChoice c = current;
    TPrintSettings& p = c.print;
    // Each border is listed as left, top, right, bottom, so the bitmap design border here has 180
    // at the top and bottom.
    p.inlineBorder = {10, 15, 10, 15}; // left, top, right, bottom
    p.inlineBorderDesign = {10, 15, 10, 15};
    p.inlineBorderBitmap = {10, 15, 10, 15};
    p.inlineBorderBitmapDesign = {10, 180, 10, 180};
    p.LegendSymbolSizeBitmap = 60;
    p.LegendSymbolSize = 6;
    p.PrinterGridLines = {50, 20, 1};
    p.BitmapGridLines = {4, 2, 1};
    p.backstitchLines = 60;
    p.symbolSize = 100;
    p.PrintPosTop = p.PrintPosLeft = p.PrintJpgPosTop = p.PrintJpgPosLeft = 0;
    p.LegendDistance = 5;
    p.LabelGridHor = 8;
    p.LabelGridVert = 12;
    p.LabelBorderLeft = p.LabelBorderRight = 50;
    p.LabelBorderTop = p.LabelBorderBottom = 150;
    p.LabelWidth = p.LabelHeight = 180;
    c.checkForUpdates = true;
    c.allowQuarterOverCross = false;
    c.BagSize = 200;
    // The standard subtitle is put in already translated, so an OK stores the text in the language
    // of the moment.
    c.SubTitle = ws.Stitch->Language.translate(ws.g.BrenlowCreate);
    c.CharMapping = cmByCharList;
    return c;
}

bool applyOptions(TWorkspace& ws, const TOptionsChoice& c)
{
    TStitch& st = *ws.Stitch;
    st.defaultPalette = c.defaultPalette;
    st.defaultCharacters = c.defaultCharacters;
    st.DefaultTitle = c.DefaultTitle;
    // Only an empty chart title is filled; a title the chart already has is kept. Setting the file
    // name to itself makes the window caption pick up the new title.
    if (st.Title.isEmpty() && !st.DefaultTitle.isEmpty()) {
        st.Title = st.DefaultTitle;
        st.SetFileName(st.filename()); // the caption shows the title
    }
    st.SubTitle = c.SubTitle;
    // The edited fields are copied first and the whole set is sanitised afterwards, so values the
    // dialog did not touch pass through the same checks.
    takeEditedPrintSettings(st.PrintSettings, c.print);
    st.PrintSettings = st.PrintSettings.sanitised();
    ws.g.allowQuarterOverCross = c.allowQuarterOverCross;
    st.libraryPath = c.libraryPath;
    // For example, a bag size of 0 becomes 1 and 20000 becomes 10000.
    st.BagSize = std::clamp(c.BagSize, 1, 10000);
    // The tenths are turned into millimetres: 25 gives 2.5, and 5 is raised to 20, giving 2.0.
    st.GridSizeDefault = std::clamp(c.gridSizeTenths, 20, 100) / 10.0;
    // The mapping value is clamped to 0..2 before the enum is built. What SetCharMapping reports
    // is returned to the caller as "mapping changed".
    const bool mappingChanged = st.SetCharMapping(TCharMapping(std::clamp(int(c.CharMapping), 0, 2)));
    st.Style = c.Style;
    st.checkForUpdates = c.checkForUpdates;
    return mappingChanged;
}

} // namespace tessaro
