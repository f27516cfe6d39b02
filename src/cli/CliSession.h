#pragma once

#include "core/SettingsStore.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"

#include <QTextStream>
#include <memory>

namespace tessaro::cli {

// Questions have no one to answer them on the command line: the safe answer is
// taken, and messages go to stderr.
class TCliPrompts : public TUserPrompts {
public:
    explicit TCliPrompts(QTextStream& err)
        : err_(err)
    {
    }
    TAnswer askYesNoCancel(const QString&) override { return mrCancel; }
    std::optional<QString> chooseSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    void showMessage(const QString& text) override
    {
        err_ << "tessaro-cli: " << text << "\n";
        err_.flush();
    }

private:
    QTextStream& err_;
};

// The program started headless on the installed settings and data.
struct TCliSession {
    TSettingsStore store{TSettingsStore::defaultFileName()};
    TCliPrompts prompts;
    TWorkspace ws{store, prompts};

    explicit TCliSession(QTextStream& err)
        : prompts(err)
    {
    }
    // Runs the start-up; false (after telling why on stderr) when the program is
    // not installed or its data cannot be loaded.
    bool start(const char* command, QTextStream& err);
};

} // namespace tessaro::cli
