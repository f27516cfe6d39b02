#pragma once

// A realistic chart for the benchmarks: a workspace on a temporary settings file
// with a thread palette and a symbol set in place of installed data, and colour
// patches with noise, quarter stitches, backstitches, knots and Rhodes stitches.

#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"

#include <QTemporaryDir>
#include <memory>

namespace tessaro::bench {

extern const QString kPaletteName;
extern const QString kSymbolsName;

class TSilentPrompts : public TUserPrompts {
public:
    TAnswer askYesNoCancel(const QString&) override { return mrNo; }
    std::optional<QString> chooseSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    void showMessage(const QString&) override { }
};

struct TBenchWorkspace {
    QTemporaryDir dir;
    std::unique_ptr<TSettingsStore> store;
    TSilentPrompts prompts;
    std::unique_ptr<TWorkspace> ws;

    TBenchWorkspace();
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Replaces the workspace's chart by the benchmark chart of that size.
void drawChart(TWorkspace& ws, int width, int height);

} // namespace tessaro::bench
