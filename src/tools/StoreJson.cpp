#include "StoreJson.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "Growth.h"
#include "RecordFields.h"
#include "Visit.h"

namespace {

// Each field as its type asks: a record as an object of its fields, an array of numbers or texts on
// one line, an array of records one record a line.
class Writer {
public:
    Writer(const TJGdata& d, JsonOut& o) : d_(d), o_(o) {}

    // A field of the store, on a line of its own.
    template <class M>
    void Top(std::string_view k, const M& v) {
        o_.Break();
        Key(k);
        Value(v);
    }

    // The first n records of an array, one a line; the count never reads past the array.
    template <class T>
    void List(std::string_view k, const std::vector<T>& v, int32_t n) {
        o_.Break();
        Key(k);
        Records(v.data(), UsableCount(v, n));
    }

private:
    // A name from a description, taken apart so that the compiler makes both halves constants instead
    // of copying the pair from the description's table.
    void Key(std::string_view k) { o_.Key({k.data(), k.size()}); }

    void Value(double v) { o_.Num(v); }
    void Value(int32_t v) { o_.Int(v); }
    void Value(bool v) { o_.Bool(v); }
    void Value(const std::u16string& v) { o_.Str(v); }

    template <fields::Record T>
    void Value(const T& r) {
        o_.BeginObject();
        fields::ForEachField(fields::kFieldsOf<T>, [&](const auto& f) {
            Key(f.name);
            Value(r.*f.member);
        });
        o_.EndObject();
    }

    template <class T, size_t N>
    void Value(const T (&v)[N]) {
        Values(v, N);
    }
    template <class T>
    void Value(const std::vector<T>& v) {
        if constexpr (fields::Record<T>)
            Records(v.data(), v.size());
        else
            Values(v.data(), v.size());
    }

    // The text kinds: entries 1-10, the ones in use.
    void Value(const TJwwMojisyu (&m)[11]) { Records(m + 1, 10); }

    // The order list: as many entries as its count lets a reader use, each a pair [kind, index],
    // sixteen a line.
    void Value(const std::vector<TJwwEntNo>& v) {
        o_.BeginArray();
        const size_t n = UsableCount(v, d_.EntN);
        for (size_t i = 0; i < n; ++i) {
            if (i % 16 == 0) o_.Break();
            o_.BeginArray();
            o_.Int(v[i].yn);
            o_.Int(v[i].no);
            o_.EndArray();
        }
        o_.EndArray();
    }

    template <class T>
    void Values(const T* v, size_t n) {
        o_.BeginArray();
        for (size_t i = 0; i < n; ++i) Value(v[i]);
        o_.EndArray();
    }
    template <class T>
    void Records(const T* v, size_t n) {
        o_.BeginArray();
        for (size_t i = 0; i < n; ++i) {
            o_.Break();
            Value(v[i]);
        }
        o_.EndArray();
    }

    const TJGdata& d_;
    JsonOut& o_;
};

}  // namespace

void WriteStoreJson(const TJGdata& d, JsonOut& out) {
    Writer w(d, out);
    out.BeginObject();
    fields::ForEachField(fields::kDrawing, [&](const auto& f) { w.Top(f.name, d.*f.member); });
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<k>;
        w.List(a.name, d.*a.records, d.*a.count);
    });
    out.Break();
    out.EndObject();
}
