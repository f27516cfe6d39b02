/*
 * Loads and saves the main window's maximised flag and rectangle under the general settings key,
 * writing defaults for missing values on read.
 */
#include "WindowPlacement.h"

#include "AppGlobals.h"
#include "SettingsStore.h"

namespace tessaro {

TWindowPlacement readWindowPlacement(TSettingsStore& store, const TAppGlobals& g, const QSize& screen)
{
    TWindowPlacement p;
    TRegistry reg(store);
    // Opened for writing even when reading, since ReadOrWriteDefault stores missing values; if
    // opening fails, the placement stays not maximised with a null rectangle.
    if (!reg.OpenKey(g.RegGeneral, true))
        return p;
    int32_t left = 0, top = 0, width = 0, height = 0;
    reg.ReadOrWriteDefault(QStringLiteral("WindowMaximized"), false, p.maximized);
    // The int32_t conversion truncates: a 1366 x 768 screen gives 0.9 * 768 = 691.2, so 691 high,
    // and likewise 1229 wide.
    reg.ReadOrWriteDefault(QStringLiteral("WindowHeight"), int32_t(0.9 * screen.height()), height);
    reg.ReadOrWriteDefault(QStringLiteral("WindowWidth"), int32_t(0.9 * screen.width()), width);
    reg.ReadOrWriteDefault(QStringLiteral("WindowLeft"), int32_t(0), left);
    reg.ReadOrWriteDefault(QStringLiteral("WindowTop"), int32_t(0), top);
    p.geometry = QRect(left, top, width, height);
    return p;
}

void writeWindowPlacement(TSettingsStore& store, const TAppGlobals& g, const TWindowPlacement& p)
{
    TRegistry reg(store);
    if (!reg.OpenKey(g.RegGeneral, true))
        return;
    reg.WriteBool(QStringLiteral("WindowMaximized"), p.maximized);
    reg.WriteInteger(QStringLiteral("WindowHeight"), p.geometry.height());
    reg.WriteInteger(QStringLiteral("WindowWidth"), p.geometry.width());
    reg.WriteInteger(QStringLiteral("WindowLeft"), p.geometry.left());
    reg.WriteInteger(QStringLiteral("WindowTop"), p.geometry.top());
}

} // namespace tessaro
