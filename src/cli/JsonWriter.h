/*
 * Builds JSON text directly into one string without keeping a tree, so keys stay in the order they
 * are written. Two flags decide where a comma goes. first_ is true right after an opening bracket,
 * and afterKey_ is true right after a key, so the value that follows writes no separator. Callers
 * must balance the begin and end calls and put a key before each value inside an object; the
 * writer itself checks none of this.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace tessaro::cli {

// Minimal JSON text builder that keeps keys in the order they are written.
class TJsonWriter {
public:
    void beginObject() { open(QLatin1Char('{')); }
    void endObject() { close(QLatin1Char('}')); }
    void beginArray() { open(QLatin1Char('[')); }
    void endArray() { close(QLatin1Char(']')); }

    void key(const QString& k)
    {
        separator();
        out_ += quote(k) + QLatin1Char(':');
        afterKey_ = true;
    }
    void value(const QString& s) { raw(quote(s)); }
    void value(const char* s) { value(QString::fromUtf8(s)); }
    void value(long long n) { raw(QString::number(n)); }
    void value(int n) { raw(QString::number(n)); }
    // Seventeen significant digits are enough for any double to read back as the same value.
    void value(double d) { raw(QString::number(d, 'g', 17)); }
    void value(bool b) { raw(b ? QStringLiteral("true") : QStringLiteral("false")); }

    template <typename T>
    void field(const QString& k, const T& v)
    {
        key(k);
        value(v);
    }

    const QString& text() const { return out_; }

    static QString quote(const QString& s)
    {
        QString o = QStringLiteral("\"");
        for (QChar c : s) {
            switch (c.unicode()) {
            case '"':
                o += QLatin1String("\\\"");
                break;
            case '\\':
                o += QLatin1String("\\\\");
                break;
            case '\n':
                o += QLatin1String("\\n");
                break;
            case '\r':
                o += QLatin1String("\\r");
                break;
            case '\t':
                o += QLatin1String("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    o += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    o += c;
            }
        }
        return o + QLatin1Char('"');
    }

private:
    // Called before every key, value and opening bracket. It adds a comma unless this is the first
    // item in its container or the item is the value of a key just written.
    void separator()
    {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_)
            out_ += QLatin1Char(',');
        first_ = false;
    }
    void raw(const QString& s)
    {
        separator();
        out_ += s;
    }
    void open(QChar c)
    {
        separator();
        out_ += c;
        // The first item inside the new container must not be preceded by a comma.
        first_ = true;
    }
    void close(QChar c)
    {
        out_ += c;
        // Once a container is closed it counts as an item of its parent, so the parent's next item
        // gets a comma.
        first_ = false;
        afterKey_ = false;
    }

    QString out_;
    bool first_ = true;
    bool afterKey_ = false;
};

} // namespace tessaro::cli
