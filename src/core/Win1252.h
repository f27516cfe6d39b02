#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro {

// Windows-1252, the single-byte text of chart, palette and symbol-set files.
// Bytes 0x80..0x9F map through the code page (0x80 is the euro sign); every other
// byte is the code point of the same value. Bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value, so decoding never fails.
QString decodeWin1252(const QByteArray& bytes);
QString decodeWin1252(const char* data, qsizetype size);
char16_t win1252ToUnicode(uint8_t byte);

// Characters outside the code page are written as "?".
QByteArray encodeWin1252(const QString& text);

} // namespace tessaro
