#include "ViewPanels.h"

#include "AppGlobals.h"
#include "SettingsStore.h"

namespace tessaro {

namespace {

const QString kRulers = QStringLiteral("ShowRulers");
const QString kOverview = QStringLiteral("ShowOverview");

} // namespace

TViewPanels readViewPanels(TSettingsStore& store, const TAppGlobals& g)
{
    TViewPanels p;
    TRegistry reg(store);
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

} // namespace tessaro
