#include "Commands.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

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

using namespace tessaro::cli;

const TCommandDef* const kCommands[] = {
    &kInfoCommand,       &kSetupCommand,   &kPalettesCommand, &kPaletteCommand,   &kPaletteCreateCommand,
    &kSymbolSetsCommand, &kSymbolSheetCommand, &kResaveCommand, &kConvertCommand, &kLegendCommand,
    &kPrintCommand,      &kExportCommand,  &kPreviewCommand,  &kExportOxsCommand, &kImportOxsCommand,
};

void usage(QTextStream& s)
{
    s << "usage: tessaro-cli COMMAND [ARGS] [OPTIONS]\n"
         "       tessaro-cli COMMAND --help     the command's arguments and options\n"
         "\n"
         "commands:\n";
    for (const tessaro::cli::TCommandDef* c : kCommands) {
        const QString call = QString::fromLatin1(c->name) + (*c->arguments ? QStringLiteral(" ") : QString())
                             + QString::fromLatin1(c->arguments);
        s << "  " << call.leftJustified(26) << (call.size() > 26 ? QStringLiteral("\n") + QString(28, u' ') : QString())
          << c->summary << "\n";
    }
    s << "\n"
         "options:\n"
         "  -h, --help                  show this help\n"
         "  -v, --version               show the program's version\n";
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
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    QLocale::setDefault(QLocale::c()); // numbers always with "."
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The program's own options come before the command; everything after the
    // command belongs to it and is parsed by its own options.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "tessaro-cli: " << parser.errorText() << "\n(tessaro-cli --help lists the commands)\n";
        return tessaro::cli::kExitUsage;
    }
    if (parser.isSet(help)) {
        usage(out);
        return 0;
    }
    if (parser.isSet(version)) {
        out << "tessaro-cli " << QCoreApplication::applicationVersion() << "\n";
        return 0;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        err << "tessaro-cli: a command is missing\n";
        usage(err);
        return tessaro::cli::kExitUsage;
    }
    const QString command = args.takeFirst();
    for (const tessaro::cli::TCommandDef* c : kCommands)
        if (command == QLatin1String(c->name)) {
            const int status = tessaro::cli::runCommand(*c, args, out, err);
            // Everything the command made is written and closed. Tearing down the
            // application would first load every font configuration of the system
            // (Qt's offscreen font database asks for it when it is destroyed),
            // which costs more than a small conversion; the system frees the rest.
            out.flush();
            err.flush();
            std::fflush(nullptr);
            std::_Exit(status);
        }
    err << "tessaro-cli: unknown command " << command << "\n(tessaro-cli --help lists the commands)\n";
    return tessaro::cli::kExitUsage;
}
