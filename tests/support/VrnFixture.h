// Writes Varnod 1/2 chart files (".vrn") item by item, for the tests and the
// fuzz seeds: no such files come with the program. Every item carries a name,
// so a test can change, drop or cut the file at any one of them.
//
// Layout: texts end with a zero byte, words are big-endian. A type text, a
// second text, the version word and a third text; header keywords with their
// values up to "ENDHEADER"; the data start text; sections up to "ENDDATA".
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaro::test {

struct VrnThread {
    bool white = false;
    uint8_t symbol = 0; // character code
    uint8_t grey = 0;
    uint8_t red = 0, green = 0, blue = 0;
    uint16_t number = 0;
};

class VrnFixture {
public:
    struct Item {
        std::string name; // a keyword, its value as "KEY=", or the name of a fixed item
        QByteArray bytes;
    };
    std::vector<Item> items;

    static QByteArray text(const QByteArray& s) { return s + '\0'; }
    static QByteArray word(uint16_t v)
    {
        QByteArray b;
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
        return b;
    }
    // Stored blue, green, red, then a byte that is not read.
    static QByteArray screenColor(uint8_t r, uint8_t g, uint8_t b)
    {
        const char bytes[4] = {char(b), char(g), char(r), char(0x7F)};
        return QByteArray(bytes, 4);
    }
    static QByteArray thread(const VrnThread& t)
    {
        const char bytes[9] = {char(t.white ? 1 : 0), char(t.symbol), char(t.grey), char(t.red), char(t.green),
                               char(t.blue), char(0x55), char(t.number & 0xFF), char(t.number >> 8)};
        return QByteArray(bytes, 9);
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (const Item& i : items)
            out += i.bytes;
        return out;
    }
    // Byte offset where the named item ends.
    qsizetype endOf(const std::string& name) const
    {
        qsizetype at = 0;
        for (const Item& i : items) {
            at += i.bytes.size();
            if (i.name == name)
                return at;
        }
        return -1;
    }
    Item* find(const std::string& name)
    {
        for (Item& i : items)
            if (i.name == name)
                return &i;
        return nullptr;
    }
    void set(const std::string& name, const QByteArray& bytes) { find(name)->bytes = bytes; }
    void remove(const std::string& name)
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->name == name) {
                items.erase(it);
                return;
            }
    }
    // A keyword without a value; sets and sections are written the same way.
    void insertBefore(const std::string& name, const std::string& newName, const QByteArray& bytes)
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->name == name) {
                items.insert(it, Item{newName, bytes});
                return;
            }
    }
    void add(const std::string& name, const QByteArray& bytes) { items.push_back({name, bytes}); }
    void keyword(const std::string& key, const QByteArray& value)
    {
        add(key, text(QByteArray::fromStdString(key)));
        add(key + "=", value);
    }
};

// A 3 x 2 chart of three thread colours (and a cell of an index without one):
//   row 0: 0 1 2
//   row 1: 2 5 0
inline const std::vector<VrnThread>& sampleThreads()
{
    static const std::vector<VrnThread> threads = {
        {false, 'A', 90, 0xC0, 0x10, 0x20, 321},
        {false, 'B', 150, 0x10, 0xA0, 0x30, 700},
        {true, 'C', 255, 0xFF, 0xFF, 0xFF, 0x0102},
    };
    return threads;
}

inline VrnFixture sampleVrn()
{
    VrnFixture f;
    f.add("type", VrnFixture::text("VRN"));
    f.add("product", VrnFixture::text("Varnod 2"));
    f.add("version", VrnFixture::word(2));
    f.add("note", VrnFixture::text(""));
    f.keyword("WIDTH", VrnFixture::word(3));
    f.keyword("HEIGHT", VrnFixture::word(2));
    f.keyword("COLORS", VrnFixture::word(3));
    f.keyword("BACKCOLOR", VrnFixture::word(0x0102));
    f.keyword("FONT", VrnFixture::text("Stitch Font") + VrnFixture::word(1));
    f.keyword("COLORTABEL", VrnFixture::text("Varnod Colours"));
    f.add("ENDHEADER", VrnFixture::text("ENDHEADER"));
    f.add("start", VrnFixture::text("BEGINDATA"));
    f.keyword("PALETTE", VrnFixture::screenColor(0x30, 0x20, 0x10) + VrnFixture::screenColor(1, 2, 3)
                             + VrnFixture::screenColor(0xFF, 0xFF, 0xFF));
    QByteArray threads;
    for (const VrnThread& t : sampleThreads())
        threads += VrnFixture::thread(t);
    f.keyword("STICKCOL", threads);
    f.keyword("DATA", QByteArray("\x00\x01\x02\x02\x05\x00", 6));
    f.keyword("CHARACTERS", VrnFixture::text("ABC"));
    f.add("ENDDATA", VrnFixture::text("ENDDATA"));
    return f;
}

} // namespace tessaro::test
