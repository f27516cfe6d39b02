#pragma once

#include <QFile>
#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct jpeg_decompress_struct; // jpeglib.h

namespace tessaro {

// Waits until the rows [0, n) of a picture still being decoded are there (or
// the decoding stopped). An empty one means the picture is complete.
using TPictureRows = std::function<void(int n)>;

// A JPEG photograph decoded on a thread of its own, its rows filled from the
// top, so that the conversion can work on the rows that are there while the rest
// comes in. The pixels are those loadPicture gives for the same file.
class TPictureStream {
public:
    // Starts decoding a colour JPEG (baseline or progressive) larger than
    // `minLargerSide` pixels on its larger side, in full. Null for every other
    // file, for one whose header asks for a rotation, and for one too large:
    // loadPicture reads those (and gives its messages).
    static std::shared_ptr<TPictureStream> start(const QString& fileName, int minLargerSide);
    // Stops the decoding, if it still runs, and waits for it.
    ~TPictureStream();
    TPictureStream(const TPictureStream&) = delete;
    TPictureStream& operator=(const TPictureStream&) = delete;

    // The picture at its full size; rows at and below rowsDone() are not filled yet.
    const QImage& picture() const { return picture_; }
    int rowsDone() const { return rows_.load(std::memory_order_acquire); }
    // Returns when the first `n` rows are there or the decoding stopped.
    void waitForRows(int n) const;
    // A wait for rows of this stream that keeps it alive.
    static TPictureRows rowsOf(const std::shared_ptr<TPictureStream>& stream);
    // Waits for the end; false when the file turned out damaged (the picture is
    // then incomplete and loadPicture gives the reason).
    bool finish();

private:
    TPictureStream() = default;
    void decode(jpeg_decompress_struct* info);

    QFile file_;
    QImage picture_;
    uchar* bits_ = nullptr;
    std::atomic<int> rows_{0};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> cancelled_{false}; // the stream is dropped: stop decoding
    bool failed_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::thread thread_;
};

} // namespace tessaro
