#pragma once

#include "core/ColorTypes.h"
#include "core/Dictionary.h"
#include "core/Types.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace tessaro {

// A chart of the older Varnod 1/2 product (".vrn"), as read. Only read: the
// program never writes this format. Words are big-endian; texts end with a
// zero byte.
struct TVRNFile {
    QString filetype;
    uint16_t version = 0;
    uint16_t imagewidth = 0;  // columns
    uint16_t imageheight = 0; // rows
    uint16_t colorscount = 0;
    uint16_t backcolor = 0;
    TFontSettings FontSettings;
    QString colortablename;
    QString characters; // the file's symbol characters
    // Colour index -> screen colour; kept as read, the chart does not use it.
    TDictionary<int32_t, TColorKey> Palette;
    // Colour index -> thread colour, in file order.
    TDictionary<int32_t, TPixelInfo> Colors;
    // Colour index per cell, row by row, top row first: imagewidth x imageheight.
    std::vector<uint8_t> Pixels;
};

// Reads a whole ".vrn" file. Throws EFileError when it cannot be read or is
// damaged: a part of it runs past the end, or its size is one no chart has.
void ReadVRN(TVRNFile& file, const QString& fileName);
void ReadVRNFromBytes(TVRNFile& file, const QByteArray& bytes);

} // namespace tessaro
