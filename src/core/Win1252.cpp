/*
 * Converts between Windows-1252 bytes and QString using a 32-entry table for 0x80..0x9F; all other
 * bytes map to the same code point.
 */
#include "Win1252.h"

#include <array>

namespace tessaro {

namespace {

constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

int encodeChar(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    // A linear search of the table, whose index plus 0x80 is the byte; anything not found returns
    // -1.
    for (int i = 0; i < 32; ++i)
        if (kHighTable[size_t(i)] == ch)
            return 0x80 + i;
    return -1;
}

} // namespace

char16_t win1252ToUnicode(uint8_t byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? kHighTable[byte - 0x80] : char16_t(byte);
}

QString decodeWin1252(const char* data, qsizetype size)
{
    // One QChar per byte, so the string's length equals the byte count.
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = QChar(win1252ToUnicode(uint8_t(data[i])));
    return out;
}

QString decodeWin1252(const QByteArray& bytes) { return decodeWin1252(bytes.constData(), bytes.size()); }

QByteArray encodeWin1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const int b = encodeChar(ch.unicode());
        out.append(char(b < 0 ? '?' : b));
    }
    return out;
}

} // namespace tessaro
