/*
 * Builds the file names of exported page pictures. defaultExportFileName proposes a name with a
 * "#" placeholder. exportFileName puts a zero-padded page number where the first "#" of a pattern
 * is, then sets the extension of the image type.
 */
#include "ExportNames.h"

#include <QFileInfo>

namespace tessaro {

namespace {

// Replaces the extension of the name (from its last "."), or appends one.
QString changeExtension(const QString& name, const QString& extension)
{
    // A name without a "." gets the extension appended: "page" with ".png" gives "page.png".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + extension;
}

} // namespace

QString imageTypeText(int imageType)
{
    switch (imageType) {
    case eitJpeg:
        return QStringLiteral(".JPEG");
    case eitBmp:
        return QStringLiteral(".BMP");
    case eitPng:
        return QStringLiteral(".PNG");
    }
    return QString();
}

QString exportFileName(const QString& pattern, int index, int count, bool designOnly, int imageType)
{
    QString extension;
    switch (imageType) {
    case eitJpeg:
        extension = QStringLiteral(".jpeg");
        break;
    case eitBmp:
        extension = QStringLiteral(".bmp");
        break;
    case eitPng:
        extension = QStringLiteral(".png");
        break;
    default:
        return QString();
    }
    QString name = pattern;
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        name.remove(hash, 1);
    // The padding width is the digit count of `count`, taken as at least 1. With count 12 and
    // index 4 the number is "05".
    const int digits = int(QString::number(std::max(count, 1)).size());
    QString number = QString::number(index + 1).rightJustified(digits, QLatin1Char('0'));
    if (designOnly)
        number.prepend(QStringLiteral("_design_"));
    // With no "#" the number goes in front. "page#.png" with index 4 of 12 gives "page05.png", or
    // "page_design_05.png" for the design page alone.
    name.insert(std::max<qsizetype>(hash, 0), number);
    return changeExtension(name, extension);
}

QString defaultExportFileName(const QString& chartFile, int imageType)
{
    QString name = QFileInfo(chartFile).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "chart.tsr" becomes "chart_#.tsr", then "chart_#.JPEG" for JPEG. A name without a "."
    // becomes "_#chart.JPEG".
    name.insert(std::max<qsizetype>(dot, 0), QStringLiteral("_#"));
    return changeExtension(name, imageTypeText(imageType));
}

} // namespace tessaro
