/*
 * Keeps registry-style settings in one INI-like text file that several programs share.
 * TSettingsStore parses the file into a Model of keys and typed values, and re-reads it whenever
 * its size or modification time changes. Each change is a closure that is applied at once and kept
 * in a journal, which is replayed after every re-read. flush() takes a lock file, reads the disk
 * again, replays the journal, replaces the file atomically and clears the journal. TRegistry adds
 * an open-key cursor on top of the store: relative paths, typed reads and writes go through it,
 * and it flushes on CloseKey and on destruction.
 */
#include "SettingsStore.h"

#include "Errors.h"
#include "SafeFile.h"
#include "Translation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Key separator, used both in section headers on disk and in normalised paths.
const QLatin1String kSep("\\");

// A writer holds the settings lock for milliseconds; one that is still there
// after this long belongs to a program that hangs or died on another machine.
constexpr int kSettingsStaleLockMs = 10000;
// Total time flush() keeps retrying a held lock before it reports that another program keeps it.
constexpr int kSettingsLockWaitMs = 15000;

// Key paths and value names both match without regard to case, so "Width" and "WIDTH" name the
// same value.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString typeTag(TSettingsStore::ValueType t)
{
    // The three tags here are the ones parse() maps back; String falls through to "sz".
    switch (t) {
    case TSettingsStore::ValueType::Integer:
        return QStringLiteral("dword");
    case TSettingsStore::ValueType::Float:
        return QStringLiteral("float");
    case TSettingsStore::ValueType::String:
        break;
    }
    return QStringLiteral("sz");
}

// Escapes backslash, line breaks, and (for names) "=" so that one value is one line.
// A name must not begin a line the parser reads as a key or a comment.
QString escape(const QString& s, bool isName)
{
    QString out;
    out.reserve(s.size());
    // Backslash is doubled before any other escape is added, so an escape sequence read back
    // cannot be mistaken for a literal backslash. Value data keeps "=" as it is, because parse()
    // splits at the first unescaped "=", which lies in the escaped name.
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '=':
            if (isName) {
                out += QLatin1String("\\e");
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
    // A leading "[", ";" or "#" gets a backslash, so "#Count" becomes "\#Count". parse() then
    // neither skips the line as a comment nor takes it as a section, and unescape() drops that
    // backslash again.
    if (isName && !out.isEmpty() && QLatin1String("[;#").contains(out.front()))
        out.prepend(QLatin1Char('\\'));
    return out;
}

QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A lone backslash at the end of the string is kept literally.
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar n = s[++i];
        switch (n.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 'e':
            out += QLatin1Char('=');
            break;
        default:
            // Any other escaped character stands for itself, which also undoes the backslash that
            // escape() puts before a leading "[", ";" or "#".
            out += n; // "\\", "\[", "\;", "\#"
        }
    }
    return out;
}

// Position of the first "=" not preceded by an escaping backslash.
qsizetype findSeparator(QStringView line)
{
    // The character after a backslash is skipped, so an escaped character is never taken as the
    // separator. Example: in "a\\=x" the pair at 1–2 is skipped and 3 is returned.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\'))
            ++i;
        else if (line[i] == QLatin1Char('='))
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Model

TSettingsStore::Key* TSettingsStore::Model::findKey(const QString& path)
{
    // Linear, case-insensitive search; the first match wins.
    for (Key& k : keys)
        if (sameName(k.path, path))
            return &k;
    return nullptr;
}

const TSettingsStore::Key* TSettingsStore::Model::findKey(const QString& path) const
{
    // Reuses the non-const search; nothing is modified through the cast.
    return const_cast<Model*>(this)->findKey(path);
}

TSettingsStore::Key& TSettingsStore::Model::ensureKey(const QString& path)
{
    // Parents exist implicitly: a key exists when it or any key below it is stored.
    if (Key* k = findKey(path))
        return *k;
    // New keys go to the end, so keys keep the order in which they were first seen. Because keys
    // is a vector, the returned reference stays valid only until the next key is added.
    keys.push_back(Key{path, {}});
    return keys.back();
}

TSettingsStore::Value* TSettingsStore::Model::findValue(Key& key, const QString& name)
{
    for (Value& v : key.values)
        if (sameName(v.name, name))
            return &v;
    return nullptr;
}

const TSettingsStore::Value* TSettingsStore::Model::findValue(const Key& key, const QString& name)
{
    return findValue(const_cast<Key&>(key), name);
}

// ---------------------------------------------------------------------------
// Store

TSettingsStore::TSettingsStore(QString fileName)
    : fileName_(std::move(fileName))
{
}

QString TSettingsStore::defaultFileName()
{
    // A non-empty TESSARO_SETTINGS wins; it is decoded from the local 8-bit encoding.
    const QByteArray env = qgetenv("TESSARO_SETTINGS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Falls back to ~/.config when Qt reports no config location.
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/Tessaro/settings.ini");
}

QString TSettingsStore::normalisePath(const QString& path)
{
    QString p = path;
    // Both slash kinds become separators and empty segments are dropped, so "/Soft//Tess\"
    // normalises to "Soft\Tess". A path made only of separators gives "".
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList parts = p.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(kSep);
}

TSettingsStore::Model TSettingsStore::parse(const QByteArray& text)
{
    Model m;
    Key* current = nullptr;
    const QString all = QString::fromUtf8(text);
    const auto lines = QStringView(all).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        // Stripping a trailing "\r" makes CRLF files read the same as LF files.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // A "[...]" line opens or reopens a key, so repeated sections with the same name merge
        // into one Key. Value lines before the first section are dropped, because current is still
        // null there.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &m.ensureKey(normalisePath(line.mid(1, line.size() - 2).toString()));
            continue;
        }
        const qsizetype eq = findSeparator(line);
        if (eq < 0 || !current)
            continue; // not a value line; ignored rather than fatal
        Value v;
        v.name = unescape(line.left(eq));
        QStringView rest = line.mid(eq + 1);
        // The type tag is the text before the first ":". "Width=dword:30" gives Integer "30",
        // while "Note=hello" has no known tag and becomes the String "hello".
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        const QStringView tag = colon < 0 ? QStringView() : rest.left(colon);
        if (tag == QLatin1String("dword"))
            v.type = ValueType::Integer;
        else if (tag == QLatin1String("float"))
            v.type = ValueType::Float;
        else if (tag == QLatin1String("sz"))
            v.type = ValueType::String;
        else {
            // With an unknown tag, the whole rest of the line, colon included, becomes the data.
            v.type = ValueType::String; // untyped line written by hand
            v.data = unescape(rest);
            goto store;
        }
        v.data = unescape(rest.mid(colon + 1));
    store:
        // A name repeated within a key keeps its first position but takes the later line's type
        // and data.
        if (Value* existing = Model::findValue(*current, v.name))
            *existing = v;
        else
            current->values.push_back(v);
    }
    return m;
}

QByteArray TSettingsStore::format(const Model& model)
{
    QString out;
    for (const Key& k : model.keys) {
        // Key paths are written as stored; only names and data are escaped. The blank line after
        // each key is skipped by parse().
        out += QLatin1Char('[') + k.path + QLatin1String("]\n");
        for (const Value& v : k.values)
            out += escape(v.name, true) + QLatin1Char('=') + typeTag(v.type) + QLatin1Char(':') + escape(v.data, false)
                + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

void TSettingsStore::reloadIfChanged()
{
    QFileInfo fi(fileName_);
    // A missing file is recorded as size -1 with a null stamp, which equals the initial state. So
    // while the file does not exist, it is not re-read on every call.
    const qint64 size = fi.exists() ? fi.size() : -1;
    const QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
    if (size == loadedSize_ && stamp == loadedStamp_)
        return;
    // An unreadable file yields an empty model, with the journal still replayed onto it.
    Model fresh;
    if (size >= 0) {
        QFile f(fileName_);
        if (f.open(QIODevice::ReadOnly))
            fresh = parse(f.readAll());
    }
    // Our unsaved changes stay on top of what another program wrote.
    for (auto& change : journal_)
        change(fresh);
    model_ = std::move(fresh);
    loadedSize_ = size;
    loadedStamp_ = stamp;
}

const TSettingsStore::Model& TSettingsStore::model()
{
    reloadIfChanged();
    return model_;
}

void TSettingsStore::apply(std::function<void(Model&)> change)
{
    reloadIfChanged();
    // The change takes effect in memory at once and is journalled, so reloads and flush() can
    // replay it onto newer file content.
    change(model_);
    journal_.push_back(std::move(change));
}

void TSettingsStore::setValue(const QString& keyPath, const QString& name, ValueType type, const QString& data)
{
    const QString path = normalisePath(keyPath);
    // The closure captures by value because it lives on in the journal and may run against several
    // models. Setting an existing name replaces its type and data but keeps its position.
    apply([=](Model& m) {
        Key& k = m.ensureKey(path);
        if (Value* v = Model::findValue(k, name)) {
            v->type = type;
            v->data = data;
        } else {
            k.values.push_back(Value{name, type, data});
        }
    });
}

void TSettingsStore::createKey(const QString& keyPath)
{
    const QString path = normalisePath(keyPath);
    apply([=](Model& m) { m.ensureKey(path); });
}

bool TSettingsStore::deleteValue(const QString& keyPath, const QString& name)
{
    const QString path = normalisePath(keyPath);
    // Existence is checked first, so deleting nothing adds no journal entry and returns false. At
    // replay, the name is erased from whatever the file holds by then.
    reloadIfChanged();
    const Key* k = model_.findKey(path);
    if (!k || !Model::findValue(*k, name))
        return false;
    apply([=](Model& m) {
        if (Key* key = m.findKey(path))
            std::erase_if(key->values, [&](const Value& v) { return sameName(v.name, name); });
    });
    return true;
}

bool TSettingsStore::deleteKey(const QString& keyPath)
{
    const QString path = normalisePath(keyPath);
    // The root cannot be deleted.
    if (path.isEmpty())
        return false;
    // Matches the key and its descendants on a separator boundary: deleting "A\B" removes "A\B"
    // and "A\B\C" but not "A\BC".
    auto below = [path](const Key& k) {
        return sameName(k.path, path) || k.path.startsWith(path + kSep, Qt::CaseInsensitive);
    };
    reloadIfChanged();
    if (std::none_of(model_.keys.begin(), model_.keys.end(), below))
        return false;
    apply([=](Model& m) { std::erase_if(m.keys, below); });
    return true;
}

void TSettingsStore::flush()
{
    if (journal_.empty())
        return;
    // The folder must exist before the lock file beside the settings file can be created.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // Re-read, replay and write under one lock, so that two programs saving at
    // once do not drop each other's values.
    QLockFile lock(fileName_ + QLatin1String(".lock"));
    lock.setStaleLockTime(kSettingsStaleLockMs);
    // Polled briefly rather than with tryLock(timeout), which sleeps 100 ms and more
    // between attempts while the other writer needs a few milliseconds.
    QElapsedTimer waited;
    waited.start();
    // tryLock(0) returns at once. Only LockFailedError, meaning another holder, is retried every 2
    // ms; any other error ends the wait. A lock older than kSettingsStaleLockMs is treated as
    // stale and taken over.
    bool locked = lock.tryLock(0);
    while (!locked && lock.error() == QLockFile::LockFailedError && !waited.hasExpired(kSettingsLockWaitMs)) {
        QThread::msleep(2);
        locked = lock.tryLock(0);
    }
    // The lock is released when lock leaves scope, including when this throw or
    // writeFileAtomically throws.
    if (!locked)
        throw EFileError(tessaro::tr("Cannot write the settings file %1: %2")
                             .arg(fileName_,
                                  lock.error() == QLockFile::LockFailedError
                                      ? tessaro::tr("Another program keeps it locked.")
                                      : tessaro::tr("The lock file cannot be created.")));
    // Replay onto what is on disk now, so that values another program wrote
    // since we read the file survive.
    Model fresh;
    {
        QFile f(fileName_);
        if (f.exists() && f.open(QIODevice::ReadOnly))
            fresh = parse(f.readAll());
    }
    for (auto& change : journal_)
        change(fresh);

    // If the write throws, journal_ and model_ are left unchanged, so the changes stay pending for
    // a later flush.
    writeFileAtomically(fileName_, format(fresh));
    journal_.clear();
    model_ = std::move(fresh);
    QFileInfo fi(fileName_);
    // Recording the new size and stamp keeps the next model() from re-reading what was just
    // written.
    loadedSize_ = fi.size();
    loadedStamp_ = fi.lastModified();
}

// ---------------------------------------------------------------------------
// Registry-style access

TRegistry::TRegistry(TSettingsStore& store)
    : store_(store)
{
}

TRegistry::~TRegistry()
{
    // Errors are swallowed so that nothing escapes the destructor; unsaved changes then stay in
    // the store's journal.
    try {
        store_.flush();
    } catch (...) {
        // A destructor cannot report; callers that care call CloseKey().
    }
}

QString TRegistry::subPath(const QString& path) const
{
    // A leading backslash makes the path absolute; otherwise it is taken below the open key. With
    // "Soft\Tess" open, "LastFiles" becomes "Soft\Tess\LastFiles".
    if (path.startsWith(QLatin1Char('\\')) || !open_ || current_.isEmpty())
        return TSettingsStore::normalisePath(path);
    return TSettingsStore::normalisePath(current_ + kSep + path);
}

bool TRegistry::KeyExists(const QString& path)
{
    const QString p = subPath(path);
    // The empty path is the root, which always exists.
    if (p.isEmpty())
        return true;
    for (const auto& k : store_.model().keys)
        if (sameName(k.path, p) || k.path.startsWith(p + kSep, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TRegistry::OpenKey(const QString& path, bool canCreate)
{
    const QString p = subPath(path);
    // KeyExists gets the raw path because it resolves it through subPath() itself, against the
    // same current_.
    if (!KeyExists(path)) {
        if (!canCreate)
            return false;
        store_.createKey(p);
    }
    // Opening replaces the open key rather than stacking, but a relative path is resolved against
    // the key that was open before.
    current_ = p;
    open_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    open_ = false;
    current_.clear();
    // Returns to the root and writes every pending change, so it can throw EFileError.
    store_.flush();
}

bool TRegistry::DeleteKey(const QString& path) { return store_.deleteKey(subPath(path)); }

bool TRegistry::ValueExists(const QString& name)
{
    // Lookups go through model(), so each call may re-read the file if it changed on disk.
    const auto* k = store_.model().findKey(current_);
    return k && TSettingsStore::Model::findValue(*k, name);
}

bool TRegistry::DeleteValue(const QString& name) { return store_.deleteValue(current_, name); }

QStringList TRegistry::GetValueNames()
{
    QStringList out;
    if (const auto* k = store_.model().findKey(current_))
        for (const auto& v : k->values)
            out << v.name;
    return out;
}

QStringList TRegistry::GetKeyNames()
{
    QStringList out;
    const QString prefix = current_.isEmpty() ? QString() : current_ + kSep;
    for (const auto& k : store_.model().keys) {
        // Skips keys outside the open one and the open key itself. A deeper key contributes only
        // its first segment, counted once without regard to case: with "A" open, "A\B\C" and "A\b"
        // give just "B".
        if (!k.path.startsWith(prefix, Qt::CaseInsensitive) || k.path.size() == prefix.size())
            continue;
        const QString child = k.path.mid(prefix.size()).section(kSep, 0, 0);
        if (!child.isEmpty() && !out.contains(child, Qt::CaseInsensitive))
            out << child;
    }
    return out;
}

bool TRegistry::HasSubKeys() { return !GetKeyNames().isEmpty(); }

const TSettingsStore::Value& TRegistry::requireValue(const QString& name)
{
    const auto* k = store_.model().findKey(current_);
    const auto* v = k ? TSettingsStore::Model::findValue(*k, name) : nullptr;
    // A missing key and a missing value raise the same error.
    if (!v)
        throw ESettingsError(tessaro::tr("Settings value \"%1\" is missing in \"%2\"").arg(name, current_));
    return *v;
}

QString TRegistry::ReadString(const QString& name)
{
    const auto* k = store_.model().findKey(current_);
    const auto* v = k ? TSettingsStore::Model::findValue(*k, name) : nullptr;
    // Any stored type is returned as its text; a missing value gives "".
    return v ? v->data : QString();
}

int32_t TRegistry::ReadInteger(const QString& name)
{
    const auto& v = requireValue(name);
    bool ok = false;
    const qlonglong n = v.data.trimmed().toLongLong(&ok);
    // Only Integer values from INT32_MIN to UINT32_MAX are accepted. Values above INT32_MAX wrap,
    // so both "4294967295" and "-1" read as -1.
    if (v.type != TSettingsStore::ValueType::Integer || !ok || n < INT32_MIN || n > UINT32_MAX)
        throw ESettingsError(tessaro::tr("Settings value \"%1\" is not an integer").arg(name));
    return int32_t(uint32_t(n));
}

bool TRegistry::ReadBool(const QString& name) { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const QString& name)
{
    const auto& v = requireValue(name);
    bool ok = false;
    const double d = v.data.trimmed().toDouble(&ok);
    if (v.type == TSettingsStore::ValueType::String || !ok)
        throw ESettingsError(tessaro::tr("Settings value \"%1\" is not a number").arg(name));
    return d;
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    store_.setValue(current_, name, TSettingsStore::ValueType::String, value);
}

void TRegistry::WriteInteger(const QString& name, int32_t value)
{
    store_.setValue(current_, name, TSettingsStore::ValueType::Integer, QString::number(value));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const QString& name, double value)
{
    // 17 significant digits let any double read back exactly.
    store_.setValue(current_, name, TSettingsStore::ValueType::Float, QString::number(value, 'g', 17));
}

void TRegistry::ReadOrWriteDefault(const QString& name, const QString& def, QString& out)
{
    // The default write only joins the journal; it reaches the file at CloseKey or when the
    // TRegistry is destroyed.
    if (ValueExists(name)) {
        out = ReadString(name);
    } else {
        out = def;
        WriteString(name, def);
    }
}

void TRegistry::ReadOrWriteDefault(const QString& name, int32_t def, int32_t& out)
{
    if (ValueExists(name)) {
        out = ReadInteger(name);
    } else {
        out = def;
        WriteInteger(name, def);
    }
}

void TRegistry::ReadOrWriteDefault(const QString& name, TColorKey def, TColorKey& out)
{
    if (ValueExists(name)) {
        // Colours use the integer path, so a stored value above INT32_MAX wraps like any integer.
        out = TColorKey(ReadInteger(name));
    } else {
        out = def;
        WriteInteger(name, int32_t(def.value()));
    }
}

void TRegistry::ReadOrWriteDefault(const QString& name, bool def, bool& out)
{
    if (ValueExists(name)) {
        out = ReadBool(name);
    } else {
        out = def;
        WriteBool(name, def);
    }
}

// ---------------------------------------------------------------------------

namespace {
const QDateTime& epoch()
{
    // Local midnight of 1899-12-30; only its date is used below.
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    return e;
}
} // namespace

double dateTimeToDays(const QDateTime& t)
{
    // Local wall-clock time, as the stored dates are; DST shifts are ignored.
    const QDateTime local = t.toLocalTime();
    const qint64 days = epoch().date().daysTo(local.date());
    const double frac = local.time().msecsSinceStartOfDay() / 86400000.0;
    return double(days) + frac;
}

QDateTime daysToDateTime(double days)
{
    // Flooring keeps the fraction in [0,1) for negative counts too: -0.25 gives 1899-12-29 at
    // 18:00.
    const double whole = std::floor(days);
    const QDate d = epoch().date().addDays(qint64(whole));
    // The fraction is rounded to whole milliseconds. A fraction that rounds to a full day rolls
    // into the next date through addMSecs.
    const int ms = int(std::llround((days - whole) * 86400000.0));
    return QDateTime(d, QTime(0, 0), Qt::LocalTime).addMSecs(ms);
}

} // namespace tessaro
