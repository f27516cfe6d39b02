#include "Commands.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>
#include <cstdio>

namespace {

void usage(QTextStream& err)
{
    err << "usage: tessaro-cli COMMAND [ARGS]\n"
           "\n"
           "commands:\n"
           "  info FILE [--cells]   describe a chart file as JSON\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    if (command == QLatin1String("info"))
        return tessaro::cli::runInfo(args, out, err);
    err << "tessaro-cli: unknown command " << command << "\n";
    usage(err);
    return 2;
}
