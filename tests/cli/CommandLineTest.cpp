/*
 * Runs the command-line and desktop programs as child processes, through the CliUser fixture's
 * run() or a QProcess using the fixture's env, and checks exit codes and substrings of stdout and
 * stderr. The command list is read from the top-level --help output. That list is then checked
 * twice: each command must answer its own --help, and each must have a section in the manual page.
 * The manual pages are also formatted with groff, and that step is skipped where groff is missing.
 */
#include "support/CliUser.h"

#include <QFile>
#include <QStandardPaths>

using namespace tessaro::test;

// How the command line answers a user: help and version exit 0, a wrong command
// line exits 2 with its reason and the hint to --help, failed work exits 1.
TEST_F(CliUser, ExitCodesFollowTheCommandLineConventions)
{
    // Each case is matched by substring, so an empty out or err accepts any output on that stream,
    // and a command line listed twice checks two parts of the same message.
    const struct {
        QStringList args;
        int code;
        const char* out; // in stdout
        const char* err; // in stderr
    } cases[] = {
        {{"--version"}, 0, "tessaro-cli " TESSARO_VERSION "\n", ""},
        {{"-v"}, 0, "tessaro-cli " TESSARO_VERSION "\n", ""},
        {{"--help"}, 0, "commands:", ""},
        {{"-h"}, 0, "convert PICTURE -o CHART.tsdp", ""},
        {{}, 2, "", "a command is missing"},
        {{"frobnicate"}, 2, "", "unknown command frobnicate\n(tessaro-cli --help"},
        {{"--frobnicate"}, 2, "", "tessaro-cli --help"},
        {{"convert", "--help"}, 0, "--dither METHOD", ""},
        {{"convert", "-h"}, 0, "(default none)", ""},
        {{"print", "--help"}, 0, "--paper SIZE", ""},
        {{"info", "--bogus", "x.tsdp"}, 2, "", "unknown option --bogus"},
        {{"info", "--bogus", "x.tsdp"}, 2, "", "(tessaro-cli info --help)"},
        {{"convert", "photo.jpg", "-o"}, 2, "", "Missing value after '-o'"},
        {{"info"}, 2, "", "usage: tessaro-cli info FILE"},
        {{"info", "a.tsdp", "b.tsdp"}, 2, "", "unexpected argument \"b.tsdp\""},
        {{"convert", "photo.jpg"}, 2, "", "-o CHART.tsdp"},
        {{"convert", "photo.jpg", "-o", "x.tsdp", "--cells", "many"}, 2, "", "--cells needs a whole number"},
        {{"info", "missing.tsdp"}, 1, "", "Cannot open"},
        {{"palette", "No Such Palette"}, 1, "", ""},
    };
    for (const auto& c : cases) {
        const Run r = run(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.code, c.code) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.out)) << what << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << what << "\n" << r.err.toStdString();
        // A usage error must write nothing to stdout, so its reason and the hint to --help belong
        // only on stderr.
        if (c.code == 2) {
            EXPECT_TRUE(r.out.isEmpty()) << what;
        }
    }
}

// Every command in the list answers --help with its own usage line and options.
TEST_F(CliUser, EveryListedCommandHasItsOwnHelp)
{
    const Run list = run({QStringLiteral("--help")});
    ASSERT_EQ(list.code, 0);
    QStringList commands;
    const QString text = QString::fromUtf8(list.out);
    // Keeps the text after the "commands:" heading, up to the first blank line, so later
    // paragraphs of the help are not read as commands.
    const QString block = text.section(QStringLiteral("commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    // A line indented by exactly two spaces starts a command, and its first word is the name. For
    // example, "  convert PICTURE -o CHART.tsdp" gives "convert". Lines indented further are
    // continuations and are skipped.
    for (const QString& line : block.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("  ")) && line.at(2) != QLatin1Char(' '))
            commands << line.trimmed().section(QLatin1Char(' '), 0, 0);
    // A lower bound keeps a change in the help layout from leaving the list empty, which would let
    // the loop below pass without checking anything.
    EXPECT_GE(commands.size(), 11) << text.toStdString();
    for (const QString& command : commands) {
        const Run r = run({command, QStringLiteral("--help")});
        EXPECT_EQ(r.code, 0) << command.toStdString();
        // The usage line must come first and name this command, not the top-level program alone.
        EXPECT_TRUE(r.out.startsWith("usage: tessaro-cli " + command.toUtf8())) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("-h, --help")) << r.out.toStdString();
    }
}

// The desktop program answers --help and --version on the terminal, even where
// no display could open a window.
TEST_F(CliUser, DesktopProgramAnswersHelpAndVersionWithoutAWindow)
{
    // With these variables gone, a window cannot open, so the options pass only if they are
    // answered before any display is needed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const struct {
        const char* option;
        const char* out;
    } cases[] = {{"--version", "Tessaro " TESSARO_VERSION "\n"}, {"-h", "[chart]"}, {"--help", "--version"}};
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TESSARO_PROGRAM), {QString::fromLatin1(c.option)});
        // A program stuck waiting for a display fails here after 30 seconds instead of blocking
        // the test run.
        ASSERT_TRUE(p.waitForFinished(30000)) << c.option;
        EXPECT_EQ(p.exitCode(), 0) << c.option;
        EXPECT_TRUE(p.readAllStandardOutput().contains(c.out)) << c.option;
    }
}

// The manual page describes every command the program lists, and every page
// formats without a warning.
TEST_F(CliUser, ManualPagesDescribeEveryCommand)
{
    const QString folder = QStringLiteral(TESSARO_SOURCE_DIR "/packaging/man/");
    QFile page(folder + QStringLiteral("tessaro-cli.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    const Run list = run({QStringLiteral("--help")});
    // Drops everything up to and including the heading line. The loop below ends the block at the
    // first empty line.
    const QByteArray block = list.out.mid(list.out.indexOf("commands:\n")).split('\n').mid(1).join('\n');
    int commands = 0;
    for (const QByteArray& line : block.split('\n')) {
        if (line.isEmpty())
            break;
        if (!line.startsWith("  ") || line.startsWith("   "))
            continue; // a summary on its own line
        const QByteArray name = line.trimmed().split(' ').first();
        ++commands;
        // The name must be followed by a space or a line end, so "info" is not satisfied by a
        // heading such as ".SS information".
        EXPECT_TRUE(text.contains("\n.SS " + name + " ") || text.contains("\n.SS " + name + "\n")) << name.data();
    }
    EXPECT_GE(commands, 11);
    // The command checks above have already run when a missing groff skips the rest.
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "groff is not installed";
    for (const char* name : {"tessaro-cli.1", "Tessaro.1", "TessaroSetup.1", "TessaroUninstall.1"}) {
        QProcess p;
        // -man selects the manual macros, -ww turns on every warning and -z discards the formatted
        // output, so only warnings and errors can reach stderr.
        p.start(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                        folder + QString::fromLatin1(name)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << name;
        EXPECT_TRUE(p.readAllStandardError().isEmpty()) << name;
    }
}
