/*
 * Turns a command's option table into a QCommandLineParser, checks the arguments, and prints help
 * and usage errors for tessaro-cli. runCommand parses, answers -h/--help, enforces minArgs and
 * maxArgs on the positional arguments, and then hands TArgs to command.run. TArgs lookups accept
 * names with or without leading dashes. Usage errors print to err and return kExitUsage.
 */
#include "CliOptions.h"

#include <QCommandLineOption>

#include <algorithm>

namespace tessaro::cli {

namespace {

// Removes every leading dash: "--out" → "out".
QString bare(const QString& option)
{
    QString name = option;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

QString optionSyntax(const TOptionDef& o)
{
    QStringList names;
    for (const QString& n : o.names)
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString s = names.join(QStringLiteral(", "));
    if (!o.valueName.isEmpty())
        s += QLatin1Char(' ') + o.valueName;
    return s;
}

} // namespace

QString TArgs::value(const QString& option) const
{
    const QString name = bare(option);
    return parser_.isSet(name) ? parser_.value(name) : QString();
}

bool TArgs::isSet(const QString& option) const { return parser_.isSet(bare(option)); }

QString commandHelp(const TCommandDef& command)
{
    QString text;
    QTextStream s(&text);
    s << "usage: tessaro-cli " << command.name;
    // arguments and notes are C strings; the first character tests for empty text, so they must
    // not be null.
    if (*command.arguments)
        s << ' ' << command.arguments;
    s << (command.options.empty() ? "" : " [OPTIONS]") << "\n\n" << command.summary << "\n";
    s << "\noptions:\n";
    int width = 0;
    for (const TOptionDef& o : command.options)
        width = std::max(width, int(optionSyntax(o).size()));
    // The description column starts at width + 4; syntax longer than the clamped width moves its
    // text to the next line.
    width = std::clamp(width, 10, 26);
    const TOptionDef help{{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("show this help")};
    auto line = [&](const TOptionDef& o) {
        const QString syntax = optionSyntax(o);
        s << "  " << syntax;
        // Long descriptions keep their own line breaks, indented under the text.
        const QStringList lines = o.description.split(QLatin1Char('\n'));
        if (syntax.size() > width)
            s << "\n" << QString(width + 2, QLatin1Char(' '));
        else
            s << QString(width - syntax.size(), QLatin1Char(' '));
        for (qsizetype i = 0; i < lines.size(); ++i)
            s << (i ? QString(width + 4, QLatin1Char(' ')) : QStringLiteral("  ")) << lines[i] << "\n";
    };
    for (const TOptionDef& o : command.options)
        line(o);
    // Help is listed last and matches the option the parser adds in runCommand.
    line(help);
    if (*command.notes)
        s << "\n" << command.notes;
    return text;
}

int reportUsageError(const TCommandDef& command, const QString& reason, QTextStream& err)
{
    err << "tessaro-cli " << command.name << ": " << reason << "\n"
        << "usage: tessaro-cli " << command.name << (*command.arguments ? " " : "") << command.arguments
        << (command.options.empty() ? "" : " [OPTIONS]") << "  (tessaro-cli " << command.name << " --help)\n";
    return kExitUsage;
}

int runCommand(const TCommandDef& command, const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    // A single dash before a word reads as a long option, so "-help" means "--help".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(helpOption);
    for (const TOptionDef& o : command.options)
        parser.addOption(QCommandLineOption(o.names, o.description, o.valueName));
    const auto usageError = [&](const QString& reason) { return reportUsageError(command, reason, err); };
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("tessaro-cli")} + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return usageError(parser.errorText());
        const QString& o = unknown.first();
        // Only the first unknown option is reported, with one dash for a one-letter name and two
        // otherwise.
        return usageError(QStringLiteral("unknown option ") + (o.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + o);
    }
    if (parser.isSet(helpOption)) {
        out << commandHelp(command);
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < command.minArgs)
        return usageError(QStringLiteral("too few arguments"));
    if (positional.size() > command.maxArgs)
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(positional.value(command.maxArgs)));
    return command.run(TArgs(parser, positional), out, err);
}

} // namespace tessaro::cli
