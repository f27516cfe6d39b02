#pragma once

namespace tessaro {

class TSettingsStore;
struct TAppGlobals;

// Which of the main window's optional view parts are shown, kept beside the
// window placement in the general settings key.
struct TViewPanels {
    bool rulers = false;   // row and column numbers along the chart view
    bool overview = false; // the overview panel
    bool operator==(const TViewPanels&) const = default;
};

// Missing values read as off; nothing is written.
TViewPanels readViewPanels(TSettingsStore& store, const TAppGlobals& g);
void writeViewPanels(TSettingsStore& store, const TAppGlobals& g, const TViewPanels& panels);

// The look the realistic preview was last left in (0 drills on canvas, 1 thread
// on Aida, 2 round drills), kept as "RealPreviewLook"; missing or unknown values read as 0.
int readPreviewLook(TSettingsStore& store, const TAppGlobals& g);
void writePreviewLook(TSettingsStore& store, const TAppGlobals& g, int look);

} // namespace tessaro
