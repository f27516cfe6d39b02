#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tessaro {

// A plain INI file: "[section]" lines and "key=value" lines. Section and key
// names compare without regard to case; order is kept. Text is UTF-8 (ASCII in
// practice).
class TIniFile {
public:
    TIniFile() = default;
    // Reads the file; a missing file gives an empty object. Throws EFileError when
    // it exists but cannot be read.
    static TIniFile load(const QString& fileName);

    bool hasSection(const QString& section) const;
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal, or hexadecimal after "$"; `def` when missing or not a number.
    int readInteger(const QString& section, const QString& key, int def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void eraseSection(const QString& section);

    QByteArray toBytes() const;
    // Writes atomically; throws EFileError on failure.
    void save(const QString& fileName) const;

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> values;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;
    std::vector<Section> sections_;
};

} // namespace tessaro
