#pragma once

#include "core/FileNames.h" // IsValidFileName

#include <QString>

namespace tessaro {

// Image types of exported pages, as the export sets store them.
enum TExportImageType { eitJpeg = 0, eitBmp = 1, eitPng = 2 };

// The name of exported picture `index` (from 0) of `count`: the number index + 1,
// padded with "0" to the digits of `count` and preceded by "_design_" when only the
// design page is exported, goes where the first "#" of `pattern` was (in front when
// there is none); the extension follows the image type (".jpeg", ".bmp", ".png").
// Empty for an unknown image type, which saves nothing.
QString exportFileName(const QString& pattern, int index, int count, bool designOnly, int imageType);

// The file name the dialog proposes: the chart's name without its folder, "_#"
// before its last "." (in front without one), with the extension of the image
// type list (".JPEG", ".BMP", ".PNG").
QString defaultExportFileName(const QString& chartFile, int imageType);

// The texts of the image type lists, in the order of TExportImageType.
QString imageTypeText(int imageType);

} // namespace tessaro
