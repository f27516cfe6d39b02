/*
 * Reads and writes the rulers, overview and realistic-preview settings in the general settings key
 * through TRegistry.
 */
#include "ViewPanels.h"

#include "AppGlobals.h"
#include "Errors.h"
#include "SettingsStore.h"

namespace tessaro {

namespace {

const QString kRulers = QStringLiteral("ShowRulers");
const QString kOverview = QStringLiteral("ShowOverview");
const QString kPreviewLook = QStringLiteral("RealPreviewLook");
// Drills, thread, round drills (core cannot see the view's enumeration).
constexpr int kPreviewLooks = 3;

} // namespace

TViewPanels readViewPanels(TSettingsStore& store, const TAppGlobals& g)
{
    TViewPanels p;
    TRegistry reg(store);
    // Opened read-only, so a missing key yields the all-off defaults and nothing is created.
    if (!reg.OpenKeyReadOnly(g.RegGeneral))
        return p;
    if (reg.ValueExists(kRulers))
        p.rulers = reg.ReadBool(kRulers);
    if (reg.ValueExists(kOverview))
        p.overview = reg.ReadBool(kOverview);
    return p;
}

void writeViewPanels(TSettingsStore& store, const TAppGlobals& g, const TViewPanels& p)
{
    TRegistry reg(store);
    if (!reg.OpenKey(g.RegGeneral, true))
        return;
    reg.WriteBool(kRulers, p.rulers);
    reg.WriteBool(kOverview, p.overview);
}

int readPreviewLook(TSettingsStore& store, const TAppGlobals& g)
{
    TRegistry reg(store);
    // A missing key or value reads as 0 without touching the store.
    if (!reg.OpenKeyReadOnly(g.RegGeneral) || !reg.ValueExists(kPreviewLook))
        return 0;
    // A stored value that ReadInteger cannot read throws ESettingsError, and values outside 0..2,
    // such as 3 or -1, are both read as 0.
    try {
        const int look = reg.ReadInteger(kPreviewLook);
        return look >= 0 && look < kPreviewLooks ? look : 0;
    } catch (const ESettingsError&) {
        return 0;
    }
}

void writePreviewLook(TSettingsStore& store, const TAppGlobals& g, int look)
{
    TRegistry reg(store);
    // The look is stored unchecked; readPreviewLook limits it to 0..2 when it is read back.
    if (reg.OpenKey(g.RegGeneral, true))
        reg.WriteInteger(kPreviewLook, look);
}

} // namespace tessaro
