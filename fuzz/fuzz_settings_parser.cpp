// Parses arbitrary text as a settings file, formats the result and parses that
// again: the second model must equal the first, or settings would change each
// time the file is rewritten.
#include "core/SettingsStore.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessaro;
using Store = TSettingsStore;

namespace {

// Prints both sides of the first difference found and aborts, so the fuzzer keeps the input as a
// crash.
[[noreturn]] void fail(const char* what, const QString& a, const QString& b)
{
    std::fprintf(stderr, "settings round trip: %s differ: \"%s\" vs \"%s\"\n", what, qUtf8Printable(a),
                 qUtf8Printable(b));
    std::abort();
}

// Walks both models in step, key by key and value by value in stored order, so the same keys in
// another order also fail.
void compare(const Store::Model& first, const Store::Model& second)
{
    if (first.keys.size() != second.keys.size())
        fail("key counts", QString::number(first.keys.size()), QString::number(second.keys.size()));
    for (size_t i = 0; i < first.keys.size(); ++i) {
        const Store::Key& a = first.keys[i];
        const Store::Key& b = second.keys[i];
        if (a.path != b.path)
            fail("key paths", a.path, b.path);
        if (a.values.size() != b.values.size())
            fail("value counts", a.path + QString::number(a.values.size()), b.path + QString::number(b.values.size()));
        for (size_t j = 0; j < a.values.size(); ++j) {
            const Store::Value& va = a.values[j];
            const Store::Value& vb = b.values[j];
            if (va.name != vb.name)
                fail("value names", va.name, vb.name);
            // The names are printed here, as they tell which value's type changed.
            if (va.type != vb.type)
                fail("value types", va.name, vb.name);
            if (va.data != vb.data)
                fail("value data", va.data, vb.data);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer's bytes are wrapped without a copy; they stay valid for this call, which is all
    // the parse needs.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const Store::Model first = Store::parse(text);
    const QByteArray written = Store::format(first);
    // Parsing the written text must give back the first model, which compare checks field by
    // field.
    const Store::Model second = Store::parse(written);
    compare(first, second);
    // Formatting is stable from then on.
    if (Store::format(second) != written)
        std::abort();
    return 0;
}
