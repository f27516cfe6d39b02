#pragma once

#include "setup/Installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Paths in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A user of their own (home, XDG folders, settings) and a small package folder
// to install from, so that no test touches the real user's files.
namespace tessaro::test {


inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every file, link and folder under `root`, relative to it (folders end with "/").
inline QStringList listTree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out << p.mid(root.size() + 1) + (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink() ? QStringLiteral("/") : QString());
    }
    out.sort();
    return out;
}

// An environment variable set for one test.
struct TScopedEnv {
    QByteArray name, old;
    bool had;
    TScopedEnv(const char* n, const QString& value)
        : name(n)
        , old(qgetenv(n))
        , had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value.toLocal8Bit());
    }
    ~TScopedEnv()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// A user of their own (home, XDG folders, settings) and a small package folder.
struct TInstallerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    TScopedEnv envHome{"HOME", home};
    TScopedEnv envData{"XDG_DATA_HOME", home + QStringLiteral("/.local/share")};
    TScopedEnv envConfig{"XDG_CONFIG_HOME", home + QStringLiteral("/.config")};
    TScopedEnv envDocs{"XDG_DOCUMENTS_DIR", home + QStringLiteral("/Documents")};
    TScopedEnv envDesktop{"XDG_DESKTOP_DIR", home + QStringLiteral("/Desktop")};
    TScopedEnv envSettings{"TESSARO_SETTINGS", home + QStringLiteral("/.config/Tessaro/settings.ini")};
    TScopedEnv envPath{"PATH", QString()}; // the desktop's cache programs are tried only where named
    QString package = dir.filePath(QStringLiteral("package")) + QLatin1Char('/');
    QString prefix = home + QStringLiteral("/.local/");

    TInstallerFixture()
    {
        QDir().mkpath(home + QStringLiteral("/Desktop"));
        for (const char* p : {"Tessaro", "tessaro-cli", "TessaroUninstall"})
            writeFile(package + QLatin1String(p), QByteArray("#!/bin/sh\necho ") + p + "\n");
        writeFile(package + QStringLiteral("Tessaro.svg"), "<svg/>");
        writeFile(package + QStringLiteral("Languages/english.lang"), "Yes\r\n");
        writeFile(package + QStringLiteral("Languages/Deutsch.lang"), "Ja\r\n");
        writeFile(package + QStringLiteral("Languages/Italiano.lang"), "Si\r\n");
        writeFile(package + QStringLiteral("Palettes/a.ctb"), "palette");
        writeFile(package + QStringLiteral("Help/english/index.html"), "<html/>");
        writeFile(package + QStringLiteral("InstallerLanguages/English.lang"), "Next\n");
    }

    TInstallLayout layout() const { return installLayout(prefix, false); }
};


} // namespace tessaro::test
