#pragma once

#include "ColorTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

// The per-user settings store: registry-like keys ("SOFTWARE\BRENLOW Orvessa\...")
// holding typed values, kept in one INI-style text file. Keys and value names
// compare without regard to case and keep their insertion order, so values are
// enumerated in the order they were first written.
//
// Several programs share the file (the designer and its installer). Changes are
// journalled and, on flush, replayed onto a fresh read of the file, which is then
// replaced atomically.
class TSettingsStore {
public:
    enum class ValueType { String, Integer, Float };

    struct Value {
        QString name;
        ValueType type = ValueType::String;
        QString data; // text form: string as is, integers decimal, floats with "."
    };
    struct Key {
        QString path; // normalised: no leading/trailing separators
        std::vector<Value> values;
    };
    struct Model {
        std::vector<Key> keys;
        Key* findKey(const QString& path);
        const Key* findKey(const QString& path) const;
        Key& ensureKey(const QString& path);
        static Value* findValue(Key& key, const QString& name);
        static const Value* findValue(const Key& key, const QString& name);
    };

    // Store in the given file (created on first write).
    explicit TSettingsStore(QString fileName);

    // The file named by TESSARO_SETTINGS, else <XDG config>/Tessaro/settings.ini.
    static QString defaultFileName();

    const QString& fileName() const { return fileName_; }

    // Current content, re-read when the file changed on disk since the last look.
    const Model& model();

    void setValue(const QString& keyPath, const QString& name, ValueType type, const QString& data);
    void createKey(const QString& keyPath);
    bool deleteValue(const QString& keyPath, const QString& name);
    bool deleteKey(const QString& keyPath); // with all its sub-keys

    // Writes pending changes. Throws EFileError when the file cannot be written;
    // the file on disk is then unchanged.
    void flush();
    bool hasPendingChanges() const { return !journal_.empty(); }

    static QString normalisePath(const QString& path);

    // Parsing and formatting of the file, exposed for tests.
    static Model parse(const QByteArray& text);
    static QByteArray format(const Model& model);

private:
    void reloadIfChanged();
    void apply(std::function<void(Model&)> change);

    QString fileName_;
    Model model_;
    QDateTime loadedStamp_;
    qint64 loadedSize_ = -1;
    std::vector<std::function<void(Model&)>> journal_;
};

// Access to one key at a time, in the manner of a registry object: open a key,
// read and write its values, close it. Writes reach the file when the key is
// closed or the object is destroyed.
class TRegistry {
public:
    explicit TRegistry(TSettingsStore& store);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key relative to the root; false when it does not exist and may not be created.
    bool OpenKey(const QString& path, bool canCreate);
    bool OpenKeyReadOnly(const QString& path) { return OpenKey(path, false); }
    void CloseKey();
    bool KeyExists(const QString& path);
    bool DeleteKey(const QString& path);
    const QString& CurrentPath() const { return current_; }

    bool ValueExists(const QString& name);
    bool DeleteValue(const QString& name);
    QStringList GetValueNames();
    QStringList GetKeyNames(); // direct sub-keys of the open key
    bool HasSubKeys();

    // Reads raise ESettingsError when the value is missing, except ReadString which
    // yields "" like the registry it stands in for.
    QString ReadString(const QString& name);
    int32_t ReadInteger(const QString& name);
    bool ReadBool(const QString& name);
    double ReadFloat(const QString& name);
    double ReadDate(const QString& name) { return ReadFloat(name); }

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteDate(const QString& name, double value) { WriteFloat(name, value); }

    // Reads the value when it exists, else stores the default under that name and
    // yields it. Four overloads: string, integer, colour, bool.
    void ReadOrWriteDefault(const QString& name, const QString& def, QString& out);
    void ReadOrWriteDefault(const QString& name, int32_t def, int32_t& out);
    void ReadOrWriteDefault(const QString& name, TColorKey def, TColorKey& out);
    void ReadOrWriteDefault(const QString& name, bool def, bool& out);

private:
    const TSettingsStore::Value& requireValue(const QString& name);
    QString subPath(const QString& path) const;

    TSettingsStore& store_;
    QString current_;
    bool open_ = false;
};

// Dates in the store are days since 1899-12-30, the fraction being the time of day.
double dateTimeToDays(const QDateTime& t);
QDateTime daysToDateTime(double days);

} // namespace tessaro
