/*
 * Makes each command's definition, which lives beside its run function in a command source file,
 * reachable by code that lists or runs commands; each pairs usage, option list and work in one
 * TCommandDef value.
 */
#pragma once

#include "CliOptions.h"

namespace tessaro::cli {

// Every command of tessaro-cli, in the order of its command list.
extern const TCommandDef kInfoCommand;
extern const TCommandDef kSetupCommand;
extern const TCommandDef kPalettesCommand;
extern const TCommandDef kPaletteCommand;
extern const TCommandDef kPaletteCreateCommand;
extern const TCommandDef kSymbolSetsCommand;
extern const TCommandDef kSymbolSheetCommand;
extern const TCommandDef kResaveCommand;
extern const TCommandDef kConvertCommand;
extern const TCommandDef kLegendCommand;
extern const TCommandDef kPrintCommand;
extern const TCommandDef kExportCommand;
extern const TCommandDef kPreviewCommand;
extern const TCommandDef kExportOxsCommand;
extern const TCommandDef kImportOxsCommand;

} // namespace tessaro::cli
