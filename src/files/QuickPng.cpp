#include "QuickPng.h"

#include <csetjmp>
#include <cstring>
#include <limits>
#include <png.h>
#include <zlib.h>

namespace tessaro {

namespace {

// The bytes written so far into a buffer reserved ahead: libpng's callbacks are
// C, so nothing in them may throw; a file that outgrows it fails instead.
struct TPngOutput {
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};

void writeBytes(png_structp png, png_bytep bytes, png_size_t n)
{
    auto* out = static_cast<TPngOutput*>(png_get_io_ptr(png));
    if (n > out->capacity - out->size)
        png_error(png, "output larger than expected");
    std::memcpy(out->data + out->size, bytes, n);
    out->size += n;
}

void flushNothing(png_structp) { }

void quietWarning(png_structp, png_const_charp) { }

// The libpng part: no object with a destructor lives between setjmp and longjmp.
bool encode(const QImage& picture, bool alpha, TPngOutput& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, writeBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    // The pixels are 32-bit words: B, G, R, A (or unused) in memory on this
    // little-endian machine.
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(picture.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QByteArray encodePngQuickly(const QImage& picture)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the rows are handed to libpng as bytes");
    const bool alpha = picture.format() == QImage::Format_ARGB32;
    if ((!alpha && picture.format() != QImage::Format_RGB32) || picture.isNull())
        return QByteArray();
    // Deflate never grows data by more than a few bytes per 16 KiB block; the
    // filter byte of each row and the chunks' headers come on top.
    const size_t raw = (size_t(picture.width()) * (alpha ? 4 : 3) + 1) * size_t(picture.height());
    const size_t capacity = raw + raw / 64 + 65536;
    if (capacity > size_t(std::numeric_limits<int>::max()))
        return QByteArray();
    QByteArray bytes(qsizetype(capacity), Qt::Uninitialized);
    TPngOutput out{bytes.data(), 0, capacity};
    if (!encode(picture, alpha, out))
        return QByteArray();
    bytes.truncate(qsizetype(out.size));
    return bytes;
}

} // namespace tessaro
