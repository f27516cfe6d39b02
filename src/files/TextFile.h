#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// The largest data file (palette, symbol set, language, CMYK table, Rhodes
// library) that is read: real ones stay far below 1 MiB.
constexpr qint64 kMaxDataFileBytes = 16 * 1024 * 1024;

// The bytes of a data file, for every reader of one. Only a regular file is
// opened (a pipe or a device could block or never end) and at most
// kMaxDataFileBytes are read. Throws EFileError naming the file when it is
// missing, not a regular file, larger than that or cannot be read.
QByteArray readDataFile(const QString& fileName);

// The bytes of a file of any size (a chart): throws EFileError naming the file
// when it cannot be opened or read.
QByteArray readWholeFile(const QString& fileName);

// Lines of a Windows-1252 text file (palettes, symbol sets). Line ends CR LF,
// LF or CR; a final line end adds no empty line. Throws EFileError when the file
// cannot be read (see readDataFile).
QStringList readWin1252Lines(const QString& fileName);

// Lines of a text file whose byte-order mark selects UTF-8 or UTF-16 (either
// order); without one the file is Windows-1252.
QStringList readTextLinesWithBom(const QString& fileName);

// Splits decoded text into lines as above.
QStringList splitLines(const QString& text);

// Writes Windows-1252 lines with CR LF line ends, atomically.
void writeWin1252Lines(const QString& fileName, const QStringList& lines);

// The fields of a palette or symbol-set line: separated by commas; whitespace
// (any character up to and including the space) around a comma is ignored;
// outside double quotes a run of whitespace also ends a field; a field that
// starts with a double quote runs to the matching closing quote, two double
// quotes inside standing for one.
QStringList splitFields(const QString& line);

// A field as splitFields reads it back: bare when it can stand so, else in double
// quotes with the ones inside doubled.
QString fieldText(const QString& field);

} // namespace tessaro
