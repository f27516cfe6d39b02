#pragma once

#include <QRect>
#include <QSize>

namespace tessaro {

class TSettingsStore;
struct TAppGlobals;

// Where the main window was when the program last closed.
struct TWindowPlacement {
    bool maximized = false;
    QRect geometry; // left, top, width, height
};

// Reads the placement from the general settings key, storing the defaults for
// values that are missing: not maximised, 0.9 of the screen, at its top-left.
TWindowPlacement readWindowPlacement(TSettingsStore& store, const TAppGlobals& g, const QSize& screen);
void writeWindowPlacement(TSettingsStore& store, const TAppGlobals& g, const TWindowPlacement& placement);

} // namespace tessaro
