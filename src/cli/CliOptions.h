#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace tessaro::cli {

class TArgs;

// One option of a command: its names ("o", "output"), the name of its value
// (empty for a switch) and what it does, with its default.
struct TOptionDef {
    QStringList names;
    QString valueName;
    QString description;
};

// A command: its name, its arguments as its usage line shows them (with the
// options it cannot do without; it takes `minArgs` to `maxArgs` arguments), a one-line summary for the command
// list, notes shown after its options, the options, and the work.
struct TCommandDef {
    const char* name;
    const char* arguments;
    int minArgs, maxArgs;
    const char* summary;
    std::vector<TOptionDef> options;
    int (*run)(const TArgs& args, QTextStream& out, QTextStream& err);
    const char* notes = "";
};

// The parsed command line of one command: its arguments and the options given.
class TArgs {
public:
    TArgs(const QCommandLineParser& parser, QStringList positional)
        : parser_(parser)
        , positional_(std::move(positional))
    {
    }
    // The value of "--name" or "-n", or a null string when it was not given.
    QString value(const QString& option) const;
    bool isSet(const QString& option) const;
    const QStringList& positional() const { return positional_; }
    const QString& operator[](qsizetype i) const { return positional_[i]; }

private:
    const QCommandLineParser& parser_;
    QStringList positional_;
};

// Exit codes: the work failed, or the command line was wrong.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Parses `args` (everything after the command's name) by the command's options
// and runs it: "--help" prints the command's help and returns 0; an unknown
// option, a missing value or a wrong number of arguments says why in one line,
// with the hint to use --help, and returns kExitUsage.
int runCommand(const TCommandDef& command, const QStringList& args, QTextStream& out, QTextStream& err);

// Says why the command line is wrong, with the command's usage line and the
// hint to --help; returns kExitUsage.
int reportUsageError(const TCommandDef& command, const QString& reason, QTextStream& err);

// The command's help: usage line, summary, options with their values and defaults.
QString commandHelp(const TCommandDef& command);

} // namespace tessaro::cli
