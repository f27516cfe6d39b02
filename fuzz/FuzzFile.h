// Shared by the targets whose reader takes a file name: one scratch folder per
// process, files in it rewritten for every input, and checks on the messages of
// the EFileError the readers throw.
#pragma once

#include "core/Errors.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tessaro::fuzz {

[[noreturn]] inline void fault(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fault: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

// The folder, ending in "/". In /dev/shm when there is one. Its name holds "%2C"
// (a comma as a web download spells it), which a message built with chained
// QString::arg would turn into a line number: file names must appear verbatim.
inline const QString& scratchFolder()
{
    static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                             + QStringLiteral("/tessaro-fuzz-%2C-XXXXXX"));
    static const QString path = dir.path() + QLatin1Char('/');
    if (!dir.isValid())
        fault("no scratch folder", dir.errorString());
    return path;
}

inline QString scratchFile(const QString& name) { return scratchFolder() + name; }

inline void writeFile(const QString& path, const char* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, qint64(size)) != qint64(size))
        fault("cannot write the input file", path);
}

inline void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    writeFile(path, reinterpret_cast<const char*>(data), size);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fault("cannot read back", path);
    return f.readAll();
}

// A content error names the file and a line from 1 to `lastLine`.
inline void expectLineError(const EFileError& e, const QString& fileName, qsizetype lastLine)
{
    const QString& m = e.message();
    if (!m.contains(QLatin1Char('"') + fileName + QLatin1Char('"')))
        fault("the message does not name the file", m);
    static const QRegularExpression line(QStringLiteral(", line (\\d+): "));
    const QRegularExpressionMatch match = line.match(m, m.indexOf(fileName) + fileName.size());
    if (!match.hasMatch())
        fault("the message names no line", m);
    const qsizetype n = match.captured(1).toLongLong();
    if (n < 1 || n > lastLine)
        fault("the message names a line outside the file", m + QStringLiteral(" (last line %1)").arg(lastLine));
}

// A headless GUI application for the whole run: picture plugins and the
// program's fonts need one.
inline void startHeadlessGuiApplication(char* program)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* args[] = {program, nullptr};
    static QGuiApplication app(argc, args);
}

} // namespace tessaro::fuzz
