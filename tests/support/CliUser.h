#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tessaro::test {

// The built tessaro-cli run as a user would, against a private settings file
// and data folder.
struct CliUser : ::testing::Test {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    CliUser()
    {
        env.insert(QStringLiteral("TESSARO_SETTINGS"), dir.filePath(QStringLiteral("settings.ini")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("xdg")));
    }
    struct Run {
        int code;
        QByteArray out, err;
    };
    Run run(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TESSARO_CLI), args);
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // Installs the repository's shipped data for this user.
    Run setup()
    {
        return run({QStringLiteral("setup"), QStringLiteral("--from"), QStringLiteral(TESSARO_SOURCE_DIR "/data")});
    }
};

// A workspace started, as the program starts, on the settings and data that
// `setup` installed for `user`. The workspace finds the data through
// XDG_DATA_HOME, so this test process's is pointed at the user's folder (and
// stays so).
struct CliUserWorkspace {
    TSettingsStore store;
    TScriptedPrompts prompts;
    std::unique_ptr<TWorkspace> ws;

    explicit CliUserWorkspace(const CliUser& user)
        : store(user.env.value(QStringLiteral("TESSARO_SETTINGS")))
    {
        qputenv("XDG_DATA_HOME", user.env.value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
        ws = std::make_unique<TWorkspace>(store, prompts);
        ws->startUp(false);
    }
};

} // namespace tessaro::test
