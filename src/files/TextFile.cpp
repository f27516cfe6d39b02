/*
 * Reads text and data files into bytes or lines and writes text lines back. It also splits and
 * quotes the comma-separated fields of a line. Data files go through readDataFile, which refuses
 * anything that is not a regular file or is over the size cap. Text comes from Windows-1252, or
 * from UTF-8 or UTF-16 when a byte-order mark says so, and splitLines turns it into lines.
 * splitFields and fieldText are paired: a field written with fieldText reads back through
 * splitFields.
 */
#include "TextFile.h"

#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Translation.h"
#include "core/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace tessaro {

namespace {

// Codes 1 to 32 count as blank; NUL does not, since splitFields stops at it.
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

} // namespace

QByteArray readDataFile(const QString& fileName)
{
    const auto tooLarge = [&] {
        return EFileError(
            tessaro::tr("The file \"%1\" is larger than %2 MiB, far larger than any data file, and is not read.")
                .arg(fileName)
                .arg(kMaxDataFileBytes / (1024 * 1024)));
    };
    // Checked before opening: opening a pipe waits for a writer.
    const QFileInfo info(fileName);
    // A missing file passes this check and fails at open with the system's message.
    if (info.exists() && !info.isFile())
        throw EFileError(tessaro::tr("Cannot read file \"%1\": it is not a regular file.").arg(fileName));
    // When the file stays at the size seen here, read returns at most kMaxDataFileBytes, so only
    // the check after it can catch growth.
    if (info.size() > kMaxDataFileBytes)
        throw tooLarge();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(tessaro::tr("Cannot open file \"%1\": %2").arg(fileName, f.errorString()));
    // One byte more than allowed tells a file that grew since it was looked at.
    QByteArray bytes = f.read(kMaxDataFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw EFileError(tessaro::tr("Cannot read file \"%1\": %2").arg(fileName, f.errorString()));
    if (bytes.size() > kMaxDataFileBytes)
        throw tooLarge();
    return bytes;
}

// Each CR, LF or CR LF ends one line. "a\r\nb\n" gives ["a","b"], while "a\n\nb" keeps the empty
// middle line: ["a","","b"].
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        // Without this skip, CR LF would end two lines and add an empty one.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a line; when the text ends on a line end, nothing is added.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// No size cap and no regular-file check, unlike readDataFile.
QByteArray readWholeFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(tessaro::tr("Cannot open file \"%1\": %2").arg(fileName, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EFileError(tessaro::tr("Cannot read file \"%1\": %2").arg(fileName, f.errorString()));
    return bytes;
}

QStringList readWin1252Lines(const QString& fileName) { return splitLines(decodeWin1252(readDataFile(fileName))); }

QStringList readTextLinesWithBom(const QString& fileName)
{
    const QByteArray bytes = readDataFile(fileName);
    auto decode = [&](QStringConverter::Encoding e, int skip) {
        QStringDecoder d(e);
        return QString(d.decode(QByteArrayView(bytes).sliced(skip)));
    };
    // The mark's bytes are sliced off before decoding, so no U+FEFF reaches the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return splitLines(decode(QStringConverter::Utf8, 3));
    if (bytes.startsWith("\xFF\xFE"))
        return splitLines(decode(QStringConverter::Utf16LE, 2));
    if (bytes.startsWith("\xFE\xFF"))
        return splitLines(decode(QStringConverter::Utf16BE, 2));
    return splitLines(decodeWin1252(bytes));
}

void writeWin1252Lines(const QString& fileName, const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += encodeWin1252(l) + "\r\n";
    writeFileAtomically(fileName, out);
}

// ` a , "b""c",` gives ["a", "b\"c", ""]: blanks are skipped, the doubled quote becomes one, and
// the trailing comma adds an empty field.
QStringList splitFields(const QString& line)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < n ? line[k] : QChar(0); };
    while (i < n && isBlank(line[i]))
        ++i;
    while (i < n && line[i] != QChar(0)) {
        QString field;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            // An unclosed quote runs the field to the end of the line.
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            const qsizetype start = i;
            // A bare field ends at a blank or a comma, so "a,,b" gives ["a","","b"].
            while (i < n && line[i].unicode() > 32 && line[i] != QLatin1Char(','))
                ++i;
            field = line.mid(start, i - start);
        }
        fields << field;
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == QLatin1Char(',')) {
            if (i + 1 >= n)
                fields << QString(); // a trailing comma ends with an empty field
            do
                ++i;
            while (i < n && isBlank(line[i]));
        }
    }
    return fields;
}

QString fieldText(const QString& field)
{
    // A field holding a blank, control character, comma or a leading quote is quoted: a "b becomes
    // "a ""b".
    const bool bare = !field.startsWith(QLatin1Char('"'))
        && std::none_of(field.begin(), field.end(), [](QChar c) { return c.unicode() <= 32 || c == QLatin1Char(','); });
    if (bare)
        return field;
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace tessaro
