#include "EntityStream.h"

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Growth.h"
#include "RecordFields.h"
#include "Rules.h"
#include "StreamForm.h"
#include "Visit.h"

namespace {

class Writer {
public:
    explicit Writer(JsonOut& o) : o_(o) {}

    void Drawing(const TJGdata& d, text::Encoding encoding) {
        o_.BeginObject();
        Key(fields::kStreamKind);
        o_.Str(stream::kDrawingKind);
        stream::AnyField<fields::kDrawing>([&](auto i) {
            constexpr const auto& f = std::get<decltype(i)::value>(fields::kDrawing);
            if constexpr (!f.stream.empty()) {
                Key(f.stream);
                if constexpr (stream::Describes(f, &TJGdata::MojiCode)) {
                    // The encoding flag stands for the whole encoding, which only the file's mark tells.
                    o_.Str(stream::kEncodingNames[static_cast<size_t>(encoding)]);
                } else {
                    Setting(d.*f.member);
                }
            }
            return false;
        });
        o_.EndObject();
    }

    template <int32_t K>
    void Entity(EntityKind<K>, const EntityRecord<K>& r) {
        o_.BeginObject();
        Key(fields::kStreamKind);
        o_.Str(kEntityArrayOf<K>.stream);
        if constexpr (stream::HasCorners(K)) {
            Key(fields::kStreamCorners);
            o_.Int(stream::CornersOf(K));
        } else if constexpr (stream::IsCurvedSolid(K)) {
            Key(fields::kStreamForm);
            o_.Str(stream::FormOf(K));
        }
        Fields(r, false);
        o_.EndObject();
    }

    void Closing() {
        o_.BeginObject();
        Key(fields::kStreamKind);
        o_.Str(stream::kEndKind);
        o_.EndObject();
    }

private:
    // A name from a description, taken apart so that the compiler makes both halves constants.
    void Key(std::string_view k) { o_.Key({k.data(), k.size()}); }

    void Value(double v) { o_.Float(v); }
    void Value(int32_t v) { o_.Int(v); }
    void Value(bool v) { o_.Bool(v); }
    void Value(const std::u16string& v) { o_.Str(v); }

    // The fields of r in the stream, a flattened record's among them; those of a record nested
    // within a dimension know it, and those of a text of a kind of 1-10 (`kindStyle`) leave out
    // what the kind gives. Owner is the record whose line or object the fields stand in.
    template <class T, class Owner = T>
    void Fields(const T& r, bool inDimension, bool kindStyle = false) {
        if constexpr (std::is_same_v<T, TJwwEntText>) kindStyle = rules::NamedTextKind(r.cn);
        stream::AnyField<stream::FieldsOf<T>>([&](auto i) {
            constexpr const auto& f = std::get<decltype(i)::value>(stream::FieldsOf<T>);
            if constexpr (stream::Flattened(f)) {
                Fields<stream::TypeOf<decltype(f)>, Owner>(r.*f.member, inDimension, kindStyle);
            } else if (!stream::Hidden<Owner>(f, inDimension) && !(kindStyle && stream::KindStyle(f))) {
                Key(f.stream);
                if constexpr (fields::Record<stream::TypeOf<decltype(f)>>) {
                    o_.BeginObject();
                    Fields(r.*f.member, std::is_same_v<T, TJwwEntDim>);
                    o_.EndObject();
                } else {
                    Value(r.*f.member);
                }
            }
            return false;
        });
    }

    // The drawing line's values: numbers, flags and texts as in an entity, tables as arrays.
    template <class M>
    void Setting(const M& v) {
        Value(v);
    }
    template <class T, size_t N>
    void Setting(const T (&v)[N]) {
        Array(v, N);
    }
    template <class T>
    void Setting(const std::vector<T>& v) {
        Array(v.data(), v.size());
    }
    // Text kinds 1-10, the ones in use, each as an object.
    void Setting(const TJwwMojisyu (&m)[11]) {
        o_.BeginArray();
        for (size_t k = 1; k < 11; ++k) {
            o_.BeginObject();
            Fields(m[k], false);
            o_.EndObject();
        }
        o_.EndArray();
    }
    // Indexed points by number up to the last one set: an object for a point set, null for one not.
    void Setting(const std::vector<TJwwIndPoint>& v) {
        size_t n = v.size();
        while (n > 0 && !v[n - 1].flg) --n;
        o_.BeginArray();
        for (size_t k = 0; k < n; ++k) {
            if (!v[k].flg) {
                o_.Null();
                continue;
            }
            o_.BeginObject();
            Fields(v[k], false);
            o_.EndObject();
        }
        o_.EndArray();
    }

    template <class T>
    void Array(const T* v, size_t n) {
        o_.BeginArray();
        for (size_t k = 0; k < n; ++k) Value(v[k]);
        o_.EndArray();
    }

    JsonOut& o_;
};

}  // namespace

void WriteEntityStream(const TJGdata& d, text::Encoding encoding, JsonOut& out) {
    Writer w(out);
    w.Drawing(d, encoding);
    const size_t n = UsableCount(d.EntNo, d.EntN);
    for (size_t i = 0; i < n; ++i)
        VisitEntity(d, d.EntNo[i], [&](auto kind, const auto& r) { w.Entity(kind, r); });
    w.Closing();
}
