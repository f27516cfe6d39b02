#include "Commands.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <cstdio>

namespace {

// The offscreen platform complains about a missing XDG_RUNTIME_DIR on machines
// without a desktop session; that is no concern of a command-line user.
QtMessageHandler g_standardHandler = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (g_standardHandler)
        g_standardHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
}

void usage(QTextStream& err)
{
    err << "usage: tessaro-cli COMMAND [ARGS]\n"
           "\n"
           "commands:\n"
           "  info FILE [--cells]          describe a chart file as JSON\n"
           "  setup [--from DIR] [--data DIR] [--language FILE]\n"
           "                               install the data and settings for this user\n"
           "  palettes [--json]            list the installed palettes\n"
           "  palette NAME [--json]        list the colours of a palette\n"
           "  palette-create NAME --from FILE.csv [--version V] [--overwrite]\n"
           "                               make a palette of the colours of a CSV file\n"
           "  symbol-sheet SET OUT.png [--cell PIXELS]\n"
           "                               draw every symbol of a set into a picture\n"
           "  resave IN OUT [--area L,T,R,B]\n"
           "                               open a chart and save it again (whole or an area)\n"
           "  convert PICTURE -o CHART [--palette NAME] [--symbols NAME] [--cells N] [--grid MM]\n"
           "          [--crop L,T,R,B] [--brightness B] [--contrast C] [--saturation S]\n"
           "          [--colors N] [--dither METHOD] [--intensity 0..100]\n"
           "                               turn a picture into a chart (convert --help for details)\n"
           "  legend CHART [-o FILE.csv]   the chart's colours, stitch counts and skeins as CSV\n"
           "  print CHART -o OUT.pdf [OPTIONS]\n"
           "                               print the chart's pages into a PDF file (print --help)\n"
           "  export CHART -o FOLDER [OPTIONS]\n"
           "                               export the chart's pages as pictures (export --help)\n"
           "  export-oxs CHART OUT.oxs     write the chart as an Open Cross-Stitch (OXS) file\n"
           "  import-oxs IN.oxs OUT.tsdp   make a chart file of an Open Cross-Stitch (OXS) file\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and painting need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaro-cli"));
    QLocale::setDefault(QLocale::c()); // numbers always with "."
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    using Runner = int (*)(const QStringList&, QTextStream&, QTextStream&);
    const std::pair<const char*, Runner> commands[] = {
        {"info", tessaro::cli::runInfo},         {"setup", tessaro::cli::runSetup},
        {"palettes", tessaro::cli::runPalettes}, {"palette", tessaro::cli::runPalette},
        {"resave", tessaro::cli::runResave},     {"symbol-sheet", tessaro::cli::runSymbolSheet},
        {"convert", tessaro::cli::runConvert},   {"legend", tessaro::cli::runLegend},
        {"print", tessaro::cli::runPrint},       {"export", tessaro::cli::runExport},
        {"palette-create", tessaro::cli::runPaletteCreate},
        {"export-oxs", tessaro::cli::runExportOxs},      {"import-oxs", tessaro::cli::runImportOxs},
    };
    for (const auto& [name, run] : commands)
        if (command == QLatin1String(name))
            return run(args, out, err);
    err << "tessaro-cli: unknown command " << command << "\n";
    usage(err);
    return 2;
}
