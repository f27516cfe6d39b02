/*
 * Reads and writes a Rhodes shape library as XML. Under a root element, each child is a shape
 * whose name, width, height and original flag are attributes. A "stitches" child holds one element
 * per back stitch, with fromx, fromy, tox and toy. loadRhodes collects the shapes in a local
 * vector and appends them to the caller's list only after the whole file parsed, so a thrown error
 * leaves the list untouched. saveRhodes writes the same layout and hands the bytes to
 * writeFileAtomically.
 */
#include "RhodesFile.h"

#include "TextFile.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Translation.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tessaro {

namespace {

// The reported line is the reader's current line at the point of failure. Because the function is
// noreturn, callers need no value after calling it.
[[noreturn]] void malformed(const QString& fileName, const QXmlStreamReader& xml, const QString& what)
{
    throw EFileError(
        tessaro::tr("Rhodes library \"%1\", line %2: %3").arg(fileName, QString::number(xml.lineNumber()), what));
}

int32_t intAttribute(const QXmlStreamReader& xml, const char* name, const QString& fileName)
{
    // A missing attribute gives an empty view, and its toInt fails. So a missing value throws just
    // like a non-number such as "12px".
    const QStringView v = xml.attributes().value(QLatin1String(name));
    bool ok = false;
    const int32_t n = v.toInt(&ok);
    if (!ok)
        malformed(fileName, xml, tessaro::tr("attribute \"%1\" is missing or not a number").arg(QLatin1String(name)));
    return n;
}

bool boolAttribute(const QXmlStreamReader& xml, const char* name)
{
    const QString v = xml.attributes().value(QLatin1String(name)).toString().trimmed();
    bool ok = false;
    // A numeric value is true when non-zero, so "2" is true and "0" false. Otherwise only "True",
    // in any letter case, is true, and a missing attribute is false.
    const int n = v.toInt(&ok);
    if (ok)
        return n != 0;
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

void loadRhodes(std::vector<TRhode>& list, const QString& fileName)
{
    if (!QFile::exists(fileName))
        return;
    const QByteArray bytes = readDataFile(fileName);
    QXmlStreamReader xml(bytes);
    std::vector<TRhode> loaded;
    // The root element's name is not checked; any root is accepted.
    if (!xml.readNextStartElement())
        malformed(fileName, xml, tessaro::tr("no root element"));
    while (xml.readNextStartElement()) { // every child of the root is a shape
        TRhode r;
        r.name = xml.attributes().value(QLatin1String("name")).toString();
        r.width = intAttribute(xml, "width", fileName);
        r.height = intAttribute(xml, "height", fileName);
        r.original = boolAttribute(xml, "original");
        // Children of a shape other than "stitches" are skipped. Every child of "stitches" is read
        // as a stitch, whatever its element name.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("stitches")) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                TBackStitch s;
                s.FromPoint = {intAttribute(xml, "fromx", fileName), intAttribute(xml, "fromy", fileName)};
                s.ToPoint = {intAttribute(xml, "tox", fileName), intAttribute(xml, "toy", fileName)};
                r.stitches.push_back(s);
                // This consumes the rest of the stitch element, so any nested content is ignored
                // and the loop moves on to the next sibling.
                xml.skipCurrentElement();
            }
        }
        loaded.push_back(std::move(r));
    }
    // Malformed XML or a premature end stops the loops above without a throw, so the error is
    // checked here.
    if (xml.hasError())
        malformed(fileName, xml, xml.errorString());
    list.insert(list.end(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
}

void saveRhodes(const std::vector<TRhode>& list, const QString& fileName)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("rhodes"));
    for (const TRhode& r : list) {
        xml.writeStartElement(QStringLiteral("rhode"));
        xml.writeAttribute(QStringLiteral("name"), r.name);
        xml.writeAttribute(QStringLiteral("width"), QString::number(r.width));
        xml.writeAttribute(QStringLiteral("height"), QString::number(r.height));
        // "True" and "False" are written so that boolAttribute's case-insensitive "True" test
        // reads them back.
        xml.writeAttribute(QStringLiteral("original"), r.original ? QStringLiteral("True") : QStringLiteral("False"));
        // The "stitches" element is written even for a shape without stitches.
        xml.writeStartElement(QStringLiteral("stitches"));
        for (const TBackStitch& s : r.stitches) {
            xml.writeStartElement(QStringLiteral("stitch"));
            xml.writeAttribute(QStringLiteral("fromx"), QString::number(s.FromPoint.x));
            xml.writeAttribute(QStringLiteral("fromy"), QString::number(s.FromPoint.y));
            xml.writeAttribute(QStringLiteral("tox"), QString::number(s.ToPoint.x));
            xml.writeAttribute(QStringLiteral("toy"), QString::number(s.ToPoint.y));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    writeFileAtomically(fileName, bytes);
}

} // namespace tessaro
