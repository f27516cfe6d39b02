#include "PictureStream.h"

#include "Picture.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>
#include <sys/mman.h>

namespace tessaro {

namespace {

constexpr int kRowsPerWakeUp = 64;

struct TJpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->jump, 1); }

void jpegQuiet(j_common_ptr) { } // counted in num_warnings

// The decompressor and its error handler, owned by the decoding thread.
struct TJpegDecoder {
    jpeg_decompress_struct info{};
    TJpegErrors errors{};
    TJpegDecoder()
    {
        info.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = jpegFailed;
        errors.mgr.output_message = jpegQuiet;
        jpeg_create_decompress(&info);
    }
    ~TJpegDecoder() { jpeg_destroy_decompress(&info); }
};

} // namespace

std::shared_ptr<TPictureStream> TPictureStream::start(const QString& fileName, int minLargerSide)
{
    std::shared_ptr<TPictureStream> s(new TPictureStream);
    s->file_.setFileName(fileName);
    if (!s->file_.open(QIODevice::ReadOnly) || s->file_.isSequential())
        return nullptr;
    const qint64 length = s->file_.size();
    const uchar* data = length > 2 ? s->file_.map(0, length) : nullptr;
    if (!data || data[0] != 0xFF || data[1] != 0xD8)
        return nullptr;
    {
        // Qt's reader turns a picture whose header asks for it; that road stays with Qt.
        QImageReader reader(fileName);
        if (reader.format() != "jpeg" || reader.transformation() != QImageIOHandler::TransformationNone)
            return nullptr;
    }

    auto decoder = std::make_unique<TJpegDecoder>();
    jpeg_decompress_struct& info = decoder->info;
    if (setjmp(decoder->errors.jump))
        return nullptr;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return nullptr;
    if (info.num_components != 3 || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB))
        return nullptr;
    const QSize size(int(info.image_width), int(info.image_height));
    if (size.isEmpty() || pictureTooLarge(size) || std::max(size.width(), size.height()) <= minLargerSide)
        return nullptr;
    // The settings of Qt's reader at its default quality, so the pixels are the same.
    info.out_color_space = JCS_EXT_BGRA; // QImage::Format_RGB32 as bytes, alpha 255
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    // In huge pages where the system grants them on request: the 48 MB of a
    // 12-megapixel photograph are otherwise 12,000 page faults.
    constexpr size_t kHugePage = size_t(2) << 20;
    const qsizetype stride = qsizetype(size.width()) * 4;
    const size_t bytes = (size_t(stride) * size_t(size.height()) + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = std::aligned_alloc(kHugePage, bytes);
    if (!buffer)
        return nullptr;
    madvise(buffer, bytes, MADV_HUGEPAGE); // a hint; refused, the pages stay small
    s->picture_ = QImage(
        static_cast<uchar*>(buffer), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void* p) { std::free(p); }, buffer);
    if (s->picture_.isNull()) {
        std::free(buffer);
        return nullptr;
    }
    s->bits_ = s->picture_.bits(); // not copied: the only reference; the copies handed out share it
    s->thread_ = std::thread([s = s.get(), decoder = std::move(decoder)] { s->decode(&decoder->info); });
    return s;
}

void TPictureStream::decode(jpeg_decompress_struct* info)
{
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    // The pages of the picture are made ready on another core while this one
    // decodes: the kernel clears every new page, which takes a good part of the
    // decoding time when it happens here.
    std::atomic<bool> decoded{false};
    std::thread populate;
#ifdef MADV_POPULATE_WRITE
    populate = std::thread([this, &decoded] {
        const size_t bytes = size_t(picture_.bytesPerLine()) * size_t(picture_.height());
        constexpr size_t kStep = size_t(2) << 20;
        for (size_t at = 0; at < bytes && !decoded.load(std::memory_order_relaxed); at += kStep)
            if (madvise(bits_ + at, std::min(kStep, bytes - at), MADV_POPULATE_WRITE) != 0)
                break; // an older kernel: the decoding makes the pages itself
    });
#endif
    // No object with a destructor lives between setjmp and longjmp.
    if (setjmp(errors->jump)) {
        failed_ = true;
    } else {
        jpeg_start_decompress(info);
        if (int(info->output_width) != picture_.width() || int(info->output_height) != picture_.height()
            || info->output_components != 4)
            failed_ = true;
        uchar* bits = bits_;
        const qsizetype stride = picture_.bytesPerLine();
        JSAMPROW rows[16];
        while (!failed_ && !cancelled_.load(std::memory_order_relaxed) && info->output_scanline < info->output_height) {
            const int y = int(info->output_scanline);
            const int n = std::min<int>(16, int(info->output_height) - y);
            for (int k = 0; k < n; ++k)
                rows[k] = bits + (y + k) * stride;
            const int got = int(jpeg_read_scanlines(info, rows, JDIMENSION(n)));
            if (got <= 0) {
                failed_ = true;
                break;
            }
            rows_.store(y + got, std::memory_order_release);
            // Waking the readers for every few rows would cost more than it saves.
            if ((y + got) / kRowsPerWakeUp != y / kRowsPerWakeUp) {
                {
                    const std::lock_guard lock(mutex_);
                }
                arrived_.notify_all();
            }
        }
        if (cancelled_.load(std::memory_order_relaxed))
            failed_ = true; // incomplete
        else if (!failed_)
            jpeg_finish_decompress(info);
        // Damaged data that libjpeg only warns about is left to Qt's reader and its verdict.
        if (info->err->num_warnings > 0)
            failed_ = true;
    }
    decoded.store(true, std::memory_order_relaxed);
    if (populate.joinable())
        populate.join();
    {
        const std::lock_guard lock(mutex_);
        stopped_.store(true, std::memory_order_release);
    }
    arrived_.notify_all();
}

TPictureStream::~TPictureStream()
{
    // Nobody waits for rows any more (they would hold the stream).
    cancelled_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
}

void TPictureStream::waitForRows(int n) const
{
    if (rows_.load(std::memory_order_acquire) >= n || stopped_.load(std::memory_order_acquire))
        return;
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return rows_.load(std::memory_order_acquire) >= n || stopped_.load(); });
}

TPictureRows TPictureStream::rowsOf(const std::shared_ptr<TPictureStream>& stream)
{
    return [stream](int n) { stream->waitForRows(n); };
}

bool TPictureStream::finish()
{
    if (thread_.joinable())
        thread_.join();
    return !failed_;
}

} // namespace tessaro
