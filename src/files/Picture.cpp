/*
 * Reads a picture through Qt's image reader and returns it as opaque 32-bit RGB. The pixel limit
 * is checked twice: once on the size the file's header reports, before any pixel is decoded, and
 * again on the decoded image. Unreadable or empty pictures raise EFileError. Oversized ones, or a
 * failed allocation of the opaque copy, raise ETessaroError with pictureTooBigMessage.
 */
#include "Picture.h"

#include "core/Errors.h"
#include "core/Translation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace tessaro {

QString pictureTooBigMessage() { return tessaro::tr("Out of Memory. Picture is very big!"); }

// Multiplying in qint64 keeps large sizes from overflowing int: 10000 x 10000 gives 100,000,000
// pixels, which is over the 50,000,000 limit and refused.
bool pictureTooLarge(const QSize& size) { return qint64(size.width()) * qint64(size.height()) > kMaxPicturePixels; }

QSize pictureFileSize(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return QSize();
    QImageReader reader(fileName);
    return reader.size();
}

QImage loadPicture(const QString& fileName, int scaleDenominator)
{
    // Room for the largest accepted picture at 4 bytes a pixel (Qt's own limit is lower).
    QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 64);
    const QFileInfo info(fileName);
    if (!info.isFile()) // a pipe or a device is not opened: reading it could block
        throw EFileError(tessaro::tr("Cannot read the picture \"%1\": %2")
                             .arg(fileName,
                                  !info.exists()     ? tessaro::tr("The file does not exist.")
                                      : info.isDir() ? tessaro::tr("It is a folder, not a file.")
                                                     : tessaro::tr("It is not a regular file.")));
    QImageReader reader(fileName);
    if (!reader.canRead())
        throw EFileError(tessaro::tr("Cannot read the picture \"%1\": %2").arg(fileName, reader.errorString()));
    // The size is invalid when the header does not give it. The header checks are then skipped,
    // and only the check on the decoded picture below applies.
    const QSize size = reader.size();
    if (size.isValid() && pictureTooLarge(size))
        throw ETessaroError(pictureTooBigMessage());
    if (size.isValid() && size.isEmpty())
        throw EFileError(
            tessaro::tr("Cannot read the picture \"%1\": %2").arg(fileName, tessaro::tr("The picture has no pixels.")));
    if (scaleDenominator > 1 && size.isValid() && reader.format() == "jpeg") {
        // The JPEG decoder reduces by 1/2, 1/4 or 1/8 while decoding when asked
        // for exactly the rounded-up size; no further scaling follows.
        const int d = scaleDenominator;
        // Rounding up keeps partial blocks. For example, 4001 x 3000 with d = 4 gives (4004/4,
        // 3003/4) = 1001 x 750.
        reader.setScaledSize(QSize((size.width() + d - 1) / d, (size.height() + d - 1) / d));
    }

    QImage picture;
    if (!reader.read(&picture))
        throw EFileError(tessaro::tr("Cannot read the picture \"%1\": %2").arg(fileName, reader.errorString()));
    // A read that reports success can still yield an empty image, so the result is checked as
    // well.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw EFileError(
            tessaro::tr("Cannot read the picture \"%1\": %2").arg(fileName, tessaro::tr("The picture has no pixels.")));
    if (pictureTooLarge(picture.size()))
        throw ETessaroError(pictureTooBigMessage());

    // A picture already in RGB32 is returned as is; other formats without alpha are converted.
    if (!picture.hasAlphaChannel())
        return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        throw ETessaroError(pictureTooBigMessage());
    // The picture is painted onto a white canvas, so transparent pixels end up white.
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, picture);
    p.end();
    return opaque;
}

} // namespace tessaro
