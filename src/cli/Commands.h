#pragma once

#include <QStringList>

class QTextStream;

namespace tessaro::cli {

// Each command gets its arguments (without the command name) and returns the exit code.
int runInfo(const QStringList& args, QTextStream& out, QTextStream& err);
int runSetup(const QStringList& args, QTextStream& out, QTextStream& err);
int runPalettes(const QStringList& args, QTextStream& out, QTextStream& err);
int runPalette(const QStringList& args, QTextStream& out, QTextStream& err);
int runPaletteCreate(const QStringList& args, QTextStream& out, QTextStream& err);
int runSymbolSheet(const QStringList& args, QTextStream& out, QTextStream& err);
int runConvert(const QStringList& args, QTextStream& out, QTextStream& err);
int runResave(const QStringList& args, QTextStream& out, QTextStream& err);
int runLegend(const QStringList& args, QTextStream& out, QTextStream& err);
int runPrint(const QStringList& args, QTextStream& out, QTextStream& err);
int runExport(const QStringList& args, QTextStream& out, QTextStream& err);
int runExportOxs(const QStringList& args, QTextStream& out, QTextStream& err);
int runImportOxs(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tessaro::cli
