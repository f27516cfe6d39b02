#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace tessaro {

class TWorkspace;

// A picture chosen for conversion, read into memory.
struct TChosenPicture {
    QString fileName;
    QImage picture;
};

// "Convert Picture to Template ..." up to the wizard: may the current chart
// go, which picture (the dialog opens in PicturesPath, which then follows the
// chosen picture's folder), and the picture read. Nothing when the user backs
// out; ETessaroError with the reader's message when the picture cannot be used.
std::optional<TChosenPicture> choosePictureToConvert(TWorkspace& ws);

} // namespace tessaro
