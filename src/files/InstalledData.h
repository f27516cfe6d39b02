#pragma once

#include <functional>

namespace tessaro {

class TStitch;
class TSettingsStore;
struct TAppGlobals;
class TUserPrompts;
class TWorkspace;

// Start-up loading of what the installation provides, in start-up order:
// language, CMYK table, palettes (older files upgraded first), symbol sets and
// the Rhodes library. Errors in palettes and symbol sets stop start-up; a
// language that cannot be loaded is reported and the program goes on in English.
void loadInstalledData(TWorkspace& ws, TStitch& stitch);

} // namespace tessaro
