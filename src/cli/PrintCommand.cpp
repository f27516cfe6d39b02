/*
 * Implements the print and export commands, which share one page layout and one set of options.
 * Each command first applies the options to a throw-away TPreview, so bad values fail with status
 * 2 before the session starts. After the chart is opened, a real TPreview receives the chart
 * inputs and a copy of the session's stored PrintSettings. The options are then applied again on
 * top of that copy, so any option left out keeps its stored value. runPages then lays out the
 * pages and drives a TPrintRun into either a PDF file or a TExportPictures folder.
 */
#include "CliOptions.h"
#include "CliSession.h"
#include "Commands.h"

#include "core/Errors.h"
#include "core/Stitch.h"
#include "print/ChartPageDrawing.h"
#include "print/ExportNames.h"
#include "print/PrintRun.h"
#include "session/FileCommands.h"

#include <QFileInfo>
#include <cmath>

namespace tessaro::cli {

namespace {

// Applies the options both commands share to the live option set; false (after
// saying why) for a value out of place.
bool applyCommonOptions(const TArgs& args, TPreview& pv, double designGrid, const char* command, QTextStream& err)
{
    TCommonPrintSettings& o = pv.options();
    TPrintSettings& s = pv.Settings;
    const QString pages = args.value(QStringLiteral("--pages"));
    // --pages replaces the stored page selection: all seven kinds are cleared, then only the
    // listed ones are set. Empty entries such as those in "title,,legend" are skipped, and each
    // name is trimmed, so "title, legend" also works.
    if (!pages.isEmpty()) {
        o.TitleEnabled = o.DesignEnabled = o.LegendEnabled = o.LabelsEnabled = o.InfoEnabled = o.ContentsEnabled
            = o.StepsListEnabled = false;
        const std::pair<const char*, bool*> kinds[] = {
            {"title", &o.TitleEnabled},          {"design", &o.DesignEnabled}, {"legend", &o.LegendEnabled},
            {"labels", &o.LabelsEnabled},        {"info", &o.InfoEnabled},     {"contents", &o.ContentsEnabled},
            {"stitchlist", &o.StepsListEnabled},
        };
        for (const QString& p : pages.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool known = false;
            for (const auto& [name, flag] : kinds)
                if (p.trimmed() == QLatin1String(name))
                    known = *flag = true;
            if (!known) {
                err << "tessaro-cli " << command << ": unknown page kind " << p << "\n";
                return false;
            }
        }
    }
    // With no --cell-mm, the chart's design grid is used as the cell size in mm.
    double cellMm = designGrid;
    const QString cell = args.value(QStringLiteral("--cell-mm"));
    if (!cell.isEmpty()) {
        bool ok = false;
        cellMm = cell.toDouble(&ok);
        if (!ok || !std::isfinite(cellMm)) {
            err << "tessaro-cli " << command << ": --cell-mm takes a number of mm\n";
            return false;
        }
    }
    // In export mode the cell size is counted in pixels, at 6 pixels a mm, rounded to the nearest.
    // For example, 2.5 mm gives 15 pixels.
    if (pv.exportMode) {
        const int grid = int(std::lround(cellMm * 6));
        if (grid < kJpegGridMin || grid > kJpegGridMax) {
            err << "tessaro-cli " << command << ": the cell size must be " << kJpegGridMin / 6.0 << " to "
                << kJpegGridMax / 6.0 << " mm (" << kJpegGridMin << " to " << kJpegGridMax << " pixels)\n";
            return false;
        }
        s.DesignPageJpgSettings.JPEGGrid = s.OtherPagesJpgSettings.JPEGGrid = grid;
    } else {
        // In print mode the cell size is counted in hundredths of a mm, truncated. The 1e-9 keeps
        // 2.3 mm at 230: 2.3*100 is 229.99999999999997 as a double, which would otherwise truncate
        // to 229.
        const int grid = int(std::trunc(cellMm * 100 + 1e-9));
        if (grid < kPrintGridMin || grid > kPrintGridMax) {
            err << "tessaro-cli " << command << ": the cell size must be " << kPrintGridMin / 100 << " to "
                << kPrintGridMax / 100 << " mm\n";
            return false;
        }
        // The same grid is used for both axes.
        o.GridX = o.GridY = grid;
    }
    const QString legend = args.value(QStringLiteral("--legend"));
    // An absent --legend leaves the stored legend position unchanged.
    if (legend == QLatin1String("bottom"))
        pv.SetPosition(pBottom);
    else if (legend == QLatin1String("right"))
        pv.SetPosition(pRight);
    else if (legend == QLatin1String("separate"))
        pv.SetPosition(pSeparate);
    else if (!legend.isEmpty()) {
        err << "tessaro-cli " << command << ": --legend takes bottom, right or separate\n";
        return false;
    }
    // An absent --orientation keeps the stored format, which later decides the PDF page
    // orientation.
    const QString orientation = args.value(QStringLiteral("--orientation"));
    if (orientation == QLatin1String("portrait"))
        pv.setFormat(fPortrait);
    else if (orientation == QLatin1String("landscape"))
        pv.setFormat(fLandscape);
    else if (orientation == QLatin1String("auto"))
        pv.setFormat(fAuto);
    else if (!orientation.isEmpty()) {
        err << "tessaro-cli " << command << ": --orientation takes portrait, landscape or auto\n";
        return false;
    }
    const QString overlap = args.value(QStringLiteral("--overlap"));
    if (!overlap.isEmpty()) {
        bool ok = false;
        const int n = overlap.toInt(&ok);
        // The overlap is limited to 0 through kOverlapMax rows and columns.
        if (!ok || n < 0 || n > kOverlapMax) {
            err << "tessaro-cli " << command << ": --overlap takes 0 to " << kOverlapMax << " rows and columns\n";
            return false;
        }
        o.Overlap = n;
    }
    // These flags only ever switch their setting one way. Leaving a flag out keeps the stored
    // value; it does not restore the default.
    if (args.isSet(QStringLiteral("--legible-symbols")))
        o.LegibleSymbols = true;
    if (args.isSet(QStringLiteral("--no-grid")))
        o.GridEnabled = false;
    if (args.isSet(QStringLiteral("--no-symbols")))
        o.SymbolsEnabled = false;
    if (args.isSet(QStringLiteral("--no-colors")))
        o.ColorsEnabled = false;
    // Grid numbers turn on the ruler as well.
    if (args.isSet(QStringLiteral("--grid-numbers")))
        o.GridNumbers = o.RulerEnabled = true;
    if (args.isSet(QStringLiteral("--page-numbers")))
        o.PageNumbers = true;
    if (args.isSet(QStringLiteral("--real")))
        o.RealMode = true;
    return true;
}

// Lays out and runs; prints the progress on stderr and the pages written.
int runPages(TPreview& pv, TCliSession& s, TRunTarget& target, const QString& chart, const QString& where,
             const char* command, QTextStream& out, QTextStream& err)
{
    // calc lays out the pages. If it fails, its layoutError text is reported and nothing is
    // written.
    if (!pv.calc()) {
        err << "tessaro-cli " << command << ": " << pv.layoutError << "\n";
        return 1;
    }
    std::unique_ptr<TPageDrawing> drawing = makeChartPageDrawing(pv, *s.ws.Stitch, s.ws.Pattern);
    // shown holds the highest page already reported. A repeated or earlier position prints
    // nothing, and so does a position above maximum.
    int shown = 0; // the end is reported again; each page once
    const TPrintRunResult r
        = TPrintRun(pv, *drawing, target).run(QFileInfo(chart).fileName(), [&](int position, int maximum) {
              if (position > shown && position <= maximum) {
                  shown = position;
                  err << "page " << position << "/" << maximum << "\n";
                  err.flush();
              }
              return true;
          });
    // Any outcome other than Done is reported with the run's message and gives status 1.
    if (r.outcome != TPrintRunResult::Done) {
        err << "tessaro-cli " << command << ": " << r.message << "\n";
        return 1;
    }
    // "page" is singular only when exactly one page was written.
    out << r.pages << (r.pages == 1 ? " page" : " pages") << " written to " << where << "\n";
    return 0;
}

int runPrint(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString output = args.value(QStringLiteral("-o"));
    QString paper = args.value(QStringLiteral("--paper"));
    if (paper.isNull())
        paper = QStringLiteral("A4");
    TCliSession s(err);
    try {
        // The options are checked against a throw-away layout before the start-up.
        TPreview probe;
        if (!applyCommonOptions(args, probe, 3.0, "print", err))
            return 2;
        // The output check comes after the option checks, so a bad option is reported first.
        if (output.isEmpty()) {
            return reportUsageError(kPrintCommand, QStringLiteral("the PDF file to write is missing (-o OUT.pdf)"), err);
        }
        const std::pair<const char*, QPageSize::PageSizeId> papers[] = {{"A4", QPageSize::A4},
                                                                        {"A3", QPageSize::A3},
                                                                        {"Letter", QPageSize::Letter},
                                                                        {"Legal", QPageSize::Legal}};
        // Custom marks "no match". Names are compared ignoring case, so "a4" selects A4.
        QPageSize::PageSizeId paperId = QPageSize::Custom;
        for (const auto& [name, id] : papers)
            if (paper.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                paperId = id;
        if (paperId == QPageSize::Custom) {
            err << "tessaro-cli print: --paper takes A4, A3, Letter or Legal\n";
            return 2;
        }
        // The session starts only after every argument has been checked.
        if (!s.start("print", err))
            return 1;
        OpenFile(s.ws, args[0]);
        TPreview pv;
        setChartInputs(pv, *s.ws.Stitch, s.ws.Pattern, s.ws.g.appMode);
        // The session's stored print settings are copied first, so the options applied next
        // override them.
        pv.Settings = s.ws.Stitch->PrintSettings;
        pv.exportMode = false;
        // The options are applied again, now over the stored settings and with the chart's own
        // design grid as the default cell size; the return value is not used.
        applyCommonOptions(args, pv, s.ws.Stitch->designGrid, "print", err);
        // The PDF is created after the options, so --orientation decides its page orientation. Its
        // geometry is then passed to the layout before calc runs.
        TPdfFile pdf(output, QPageSize(paperId), deviceOrientation(pv.format()));
        pv.printerPage = pdf.geometry();
        return runPages(pv, s, pdf, args[0], output, "print", out, err);
    } catch (const ETessaroError& e) {
        err << "tessaro-cli print: " << e.message() << "\n";
        return 1;
    }
}

int runExport(const TArgs& args, QTextStream& out, QTextStream& err)
{
    const QString folderArg = args.value(QStringLiteral("-o"));
    const QString name = args.value(QStringLiteral("--name"));
    const QString type = args.value(QStringLiteral("--type"));
    const QString quality = args.value(QStringLiteral("--quality"));
    const bool designOnly = args.isSet(QStringLiteral("--design-only"));
    TCliSession s(err);
    try {
        TPreview probe;
        // Export mode makes the probe check --cell-mm in pixels, as the real export will.
        probe.exportMode = true;
        if (!applyCommonOptions(args, probe, 3.0, "export", err))
            return 2;
        if (folderArg.isEmpty()) {
            return reportUsageError(kExportCommand, QStringLiteral("the folder to write into is missing (-o FOLDER)"),
                                    err);
        }
        // -1 keeps the stored image type; the same holds for q just below.
        int imageType = -1;
        if (type == QLatin1String("png"))
            imageType = eitPng;
        else if (type == QLatin1String("jpeg") || type == QLatin1String("jpg"))
            imageType = eitJpeg;
        else if (type == QLatin1String("bmp"))
            imageType = eitBmp;
        else if (!type.isEmpty()) {
            err << "tessaro-cli export: --type takes png, jpeg or bmp\n";
            return 2;
        }
        int q = -1;
        if (!quality.isEmpty()) {
            bool ok = false;
            q = quality.toInt(&ok);
            if (!ok || q < 10 || q > 100) {
                err << "tessaro-cli export: --quality takes 10 to 100\n";
                return 2;
            }
        }
        if (!s.start("export", err))
            return 1;
        OpenFile(s.ws, args[0]);
        TPreview pv;
        setChartInputs(pv, *s.ws.Stitch, s.ws.Pattern, s.ws.g.appMode);
        pv.Settings = s.ws.Stitch->PrintSettings;
        pv.exportMode = true;
        pv.Settings.ToBitmapDesignOnly = designOnly;
        // --design-only switches off every page kind except the design page.
        if (designOnly) { // as the dialog's "Export Design Page": the design page alone
            TCommonPrintSettings& o = pv.options();
            o.TitleEnabled = o.LegendEnabled = o.LabelsEnabled = o.InfoEnabled = o.ContentsEnabled = o.StepsListEnabled
                = false;
            o.DesignEnabled = true;
        }
        // Applied after the design-only switch, so an explicit --pages still overrides the page
        // kinds.
        applyCommonOptions(args, pv, s.ws.Stitch->designGrid, "export", err);
        if (imageType >= 0)
            pv.Settings.currentJpgSettings().ImageType = imageType;
        if (q >= 0)
            pv.Settings.SetJPEGQuality(q);
        // Without --name, the file name is derived from the chart path and the chosen image type.
        const QString pattern = name.isEmpty() ? defaultExportFileName(args[0], pv.Settings.GetImageType()) : name;
        QString folder = folderArg;
        // prepareExportFolder takes folder by reference and may change it; a non-empty result is
        // an error message.
        const QString problem = prepareExportFolder(folder, pattern);
        if (!problem.isEmpty()) {
            err << "tessaro-cli export: " << problem << "\n";
            return 1;
        }
        // calc must run before TExportPictures is built, because that needs the page count and the
        // page size in pixels.
        if (!pv.calc()) {
            err << "tessaro-cli export: " << pv.layoutError << "\n";
            return 1;
        }
        TExportPictures pictures(folder, pattern, int(pv.mypages.size()), designOnly, pv.Settings.GetImageType(),
                                 pv.Settings.GetJPEGQuality(), QSize(pv.pagewidthReal, pv.pageheightReal),
                                 pv.pixelsPerInch);
        // The summary names the folder as given on the command line, not the folder
        // prepareExportFolder may have changed.
        return runPages(pv, s, pictures, args[0], folderArg, "export", out, err);
    } catch (const ETessaroError& e) {
        err << "tessaro-cli export: " << e.message() << "\n";
        return 1;
    }
}

// The options print and export share.
std::vector<TOptionDef> pageOptions(std::vector<TOptionDef> own)
{
    // Options shared by print and export.
    const std::vector<TOptionDef> shared{
        {{"pages"}, "KINDS",
         "the page kinds, any of title,design,legend,labels,info,contents,stitchlist\n"
         "(default: those last chosen in the print dialog)"},
        {{"cell-mm"}, "X", "cell size in mm (default: the chart's planned grid; export: 6 pixels a mm)"},
        {{"legend"}, "WHERE", "bottom, right or separate (default: as last chosen)"},
        {{"orientation"}, "HOW", "portrait, landscape or auto (default: as last chosen)"},
        {{"overlap"}, "N", "repeat the last N rows and columns of the neighbouring page, shaded\n(0 to 20; default: as last chosen)"},
        {{"legible-symbols"}, {}, "this print only: the most used colours get the set's clearest symbols"},
        {{"no-grid"}, {}, "no grid lines"},
        {{"no-symbols"}, {}, "no symbols in the cells"},
        {{"no-colors"}, {}, "no cell colours"},
        {{"grid-numbers"}, {}, "ruler and grid numbers"},
        {{"page-numbers"}, {}, "page numbers"},
        {{"real"}, {}, "the cells as drills on canvas (\"Print in real mode\")"},
    };
    // The command's own options come before the shared ones in the returned list.
    own.insert(own.end(), shared.begin(), shared.end());
    return own;
}

} // namespace

// print and export each take one chart path. Their option lists start with their own options,
// followed by the shared ones.
const TCommandDef kPrintCommand{
    "print",
    "CHART -o OUT.pdf",
    1,
    1,
    "Print the chart's pages into a PDF file.",
    pageOptions({
        {{"o", "output"}, "OUT.pdf", "the PDF file to write"},
        {{"paper"}, "SIZE", "A4, A3, Letter or Legal (default A4)"},
    }),
    runPrint,
};

const TCommandDef kExportCommand{
    "export",
    "CHART -o FOLDER",
    1,
    1,
    "Export the chart's pages as pictures.",
    pageOptions({
        {{"o", "output"}, "FOLDER", "the folder to write the pictures into"},
        {{"name"}, "NAME_#.png", "file names, # is the page number (default: the chart's name)"},
        {{"type"}, "TYPE", "png, jpeg or bmp (default: as last chosen)"},
        {{"quality"}, "Q", "JPEG quality, 10 to 100 (default: as last chosen)"},
        {{"design-only"}, {}, "the design page alone, as one picture"},
    }),
    runExport,
};

} // namespace tessaro::cli
