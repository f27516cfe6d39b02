#pragma once

#include "core/PrintSettings.h"

namespace tessaro::test {

// The default print settings without logo and border, so that layouts and pages
// depend on the chart and the page alone.
inline TPrintSettings plainPrintSettings()
{
    TPrintSettings s = TPrintSettings::defaults(QString(), QStringLiteral("Tessaro"), QStringLiteral("Design"));
    s.LogoEnabled = false;
    s.BorderEnabled = false;
    return s;
}

} // namespace tessaro::test
