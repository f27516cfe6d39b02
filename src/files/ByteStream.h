#pragma once

#include "core/Errors.h"
#include "core/Translation.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

namespace tessaro {

// Little-endian writer into a growing buffer.
class TByteWriter {
public:
    QByteArray& buffer() { return buf_; }
    qsizetype pos() const { return buf_.size(); }
    void reserve(qsizetype n) { buf_.reserve(n); }

    void bytes(const char* p, qsizetype n) { buf_.append(p, n); }
    void u8(uint8_t v) { buf_.append(char(v)); }
    void u16(uint16_t v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        buf_.append(b, 2);
    }
    void i32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        buf_.append(b, 4);
    }
    void f64(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            u8(uint8_t(u >> (8 * i)));
    }
    void patchI32(qsizetype at, int32_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            buf_[at + i] = char((u >> (8 * i)) & 0xFF);
    }

private:
    QByteArray buf_;
};

// Little-endian reader over a byte buffer. A field that lies wholly past the end
// reads as missing: the caller's variable keeps its value, and strings read empty.
// Anything the data claims but cannot back (a string or a table that runs past
// the end) raises EFileError, so damaged input never leads to huge allocations.
class TByteReader {
public:
    TByteReader(const char* data, qsizetype size)
        : p_(data)
        , size_(size)
    {
    }

    qsizetype pos() const { return pos_; }
    qsizetype remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }

    void skip(qsizetype n) { pos_ = std::min(size_, pos_ + n); }

    bool u8(uint8_t& v)
    {
        if (remaining() < 1)
            return markEnd();
        v = uint8_t(p_[pos_++]);
        return true;
    }
    bool u16(uint16_t& v)
    {
        if (remaining() < 2)
            return markEnd();
        v = uint16_t(uint8_t(p_[pos_]) | (uint8_t(p_[pos_ + 1]) << 8));
        pos_ += 2;
        return true;
    }
    bool i32(int32_t& v)
    {
        if (remaining() < 4)
            return markEnd();
        v = rawI32(pos_);
        pos_ += 4;
        return true;
    }
    bool f64(double& v)
    {
        if (remaining() < 8)
            return markEnd();
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= uint64_t(uint8_t(p_[pos_ + i])) << (8 * i);
        std::memcpy(&v, &u, 8);
        pos_ += 8;
        return true;
    }
    // Raw access for bulk tables after require().
    int32_t rawI32(qsizetype at) const
    {
        return int32_t(uint32_t(uint8_t(p_[at])) | (uint32_t(uint8_t(p_[at + 1])) << 8)
                       | (uint32_t(uint8_t(p_[at + 2])) << 16) | (uint32_t(uint8_t(p_[at + 3])) << 24));
    }
    const char* data() const { return p_; }

    // Throws unless `bytes` more bytes follow.
    void require(int64_t bytes, const QString& what) const
    {
        if (bytes < 0 || bytes > remaining())
            throw EFileError(tessaro::tr("The file is damaged: %1 needs %2 bytes, but only %3 follow.")
                                 .arg(what)
                                 .arg(bytes)
                                 .arg(remaining()));
    }

private:
    bool markEnd()
    {
        pos_ = size_;
        return false;
    }

    const char* p_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

} // namespace tessaro
