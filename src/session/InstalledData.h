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
// the Rhodes library. A file that cannot be loaded never stops start-up: it is
// left out (a language: the program goes on in English) and the problems, each
// naming its file and line where there is one, are shown in one message; a
// problem already shown by this workspace is not shown again.
void loadInstalledData(TWorkspace& ws, TStitch& stitch);

} // namespace tessaro
