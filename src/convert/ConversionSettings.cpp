/*
 * Fills a settings record from the running program's stitch settings, and turns the command-line
 * names of the dithering method and the colour reduction into their enum values, matching in any
 * case and answering nullopt for a name it does not know.
 */
#include "ConversionSettings.h"

#include "core/Numbers.h"
#include "core/Stitch.h"

namespace tessaro {

TConversionSettings conversionDefaults(const TStitch& stitch)
{
    TConversionSettings s;
    s.designSizeX = stitch.DesignSizeWizardX;
    s.designSizeY = stitch.DesignSizeWizardY;
    // The grid is kept in tenths as an integer, so the product goes through truncToInt before the
    // int conversion.
    s.gridTenths = int(truncToInt(stitch.GridSizeDefault * 10));
    s.palette = stitch.defaultPalette;
    s.symbols = stitch.defaultCharacters;
    return s;
}

std::optional<TDitheringMethod> ditheringMethodByName(const QString& name)
{
    static const std::pair<const char*, TDitheringMethod> names[] = {
        {"none", dmNone},     {"floyd-steinberg", dmFloydSteinberg}, {"jjn", dmJarvisJudiceNinke},
        {"stucki", dmStucki}, {"sierra-lite", dmSierraLite},
    };
    // The first name that matches wins; the table is searched in order.
    for (const auto& [n, m] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return m;
    return std::nullopt;
}

std::optional<TColorReduction> colorReductionByName(const QString& name)
{
    if (name.compare(QLatin1String("most-used"), Qt::CaseInsensitive) == 0)
        return TColorReduction::mostUsed;
    if (name.compare(QLatin1String("perceptual"), Qt::CaseInsensitive) == 0)
        return TColorReduction::perceptual;
    return std::nullopt;
}

} // namespace tessaro
