/*
 * The whole INI file is held in memory as ordered sections, each with ordered key/value pairs.
 * load parses the file line by line. Reads and writes look up names without regard to case by
 * scanning linearly, and the first-seen spelling and position of a name are kept. toBytes writes
 * the sections with CRLF line ends, and save writes those bytes atomically.
 */
#include "IniFile.h"

#include "TextFile.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Translation.h"

#include <QFile>

namespace tessaro {

TIniFile TIniFile::load(const QString& fileName)
{
    TIniFile ini;
    // A missing file is not an error and gives an empty object.
    if (!QFile::exists(fileName))
        return ini;
    Section* current = nullptr;
    for (const QString& raw : splitLines(QString::fromUtf8(readDataFile(fileName)))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // A repeated section header merges into the earlier section, which keeps its first
        // spelling and its place.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = ini.find(name);
            if (!current) {
                ini.sections_.push_back({name, {}});
                current = &ini.sections_.back();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no "=", lines with "=" first (an empty key), and pairs before any section
        // header are all ignored.
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the first "=" splits the line. For example, "a=b=c" gives the key "a" and the value
        // "b=c". A repeated key overwrites the earlier value in place.
        const QString value = line.mid(eq + 1).trimmed();
        auto it = std::find_if(current->values.begin(), current->values.end(),
                               [&](const auto& kv) { return kv.first.compare(key, Qt::CaseInsensitive) == 0; });
        if (it == current->values.end())
            current->values.emplace_back(key, value);
        else
            it->second = value;
    }
    return ini;
}

TIniFile::Section* TIniFile::find(const QString& section)
{
    for (Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TIniFile::Section* TIniFile::find(const QString& section) const
{
    // The const overload shares the non-const search instead of repeating it.
    return const_cast<TIniFile*>(this)->find(section);
}

bool TIniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

QString TIniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = find(section))
        for (const auto& [k, v] : s->values)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
    return def;
}

int TIniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const QString v = readString(section, key);
    bool ok = false;
    // Example: "$1F" gives 31, and "$FFFFFFFF" parses as 4294967295, which becomes -1 as an int. A
    // missing key reads as an empty string, which fails both parses and returns def.
    const int n = v.startsWith(QLatin1Char('$')) ? int(v.mid(1).toUInt(&ok, 16)) : v.toInt(&ok, 10);
    return ok ? n : def;
}

void TIniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A new section is appended at the end with the spelling passed in.
    Section* s = find(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (auto& [k, v] : s->values)
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    // A new key is appended after the section's existing keys.
    s->values.emplace_back(key, value);
}

void TIniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void TIniFile::eraseSection(const QString& section)
{
    // Every section whose name matches without regard to case is removed.
    std::erase_if(sections_, [&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QByteArray TIniFile::toBytes() const
{
    QString out;
    for (const Section& s : sections_) {
        // Each section, including the last, is followed by a blank line.
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const auto& [k, v] : s.values)
            out += k + QLatin1Char('=') + v + QLatin1String("\r\n");
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

// writeFileAtomically throws EFileError when writing fails.
void TIniFile::save(const QString& fileName) const { writeFileAtomically(fileName, toBytes()); }

} // namespace tessaro
