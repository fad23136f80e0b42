// The fields of every record and of the store, described once by name and member: the JSON dump,
// the tests' store comparison, the entity stream and any other text form of a store walk them from
// here. Each field has two names: the store's own, which the dump and the tests use, and the plain
// one of the entity stream (one JSON object per entity). Fields come in declaration order; a walk
// over them unrolls at compile time into the same code as naming each field by hand. Internal to
// the library and its tools and tests.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "JwwGaibu.h"

namespace fields {

// Member `member` of record T, by the names the text forms give it. An empty stream name means the
// stream has no field of that name: a record's fields then stand in the enclosing object (the
// attributes of every entity), any other member is carried by its place or not at all.
template <class T, class M>
struct Field {
    using Record = T;
    using Type = M;
    std::string_view name;
    std::string_view stream;
    M T::*member;

    constexpr Field(std::string_view n, std::string_view s, M T::*m) : name(n), stream(s), member(m) {}
    constexpr Field(std::string_view n, M T::*m) : name(n), member(m) {}
};
template <class T, class M>
Field(std::string_view, std::string_view, M T::*) -> Field<T, M>;
template <class T, class M>
Field(std::string_view, M T::*) -> Field<T, M>;

// Described<T>::fields: the fields of record T, every one of its members.
template <class T>
struct Described;

template <class T>
concept Record = requires { Described<T>::fields; };

// A description must name every member of its record once: as many fields as the members an
// aggregate initializer takes, each a different member. One that does not cannot be walked.
namespace check {

// Stands for any member in an aggregate initializer; only ever named, never evaluated.
struct AnyMember {
    template <class M>
    operator M() const;
};

template <class T, size_t... I>
constexpr bool TakesInitializers(std::index_sequence<I...>) {
    return requires { T{(static_cast<void>(I), AnyMember{})...}; };
}

template <class T, size_t N = 0>
constexpr size_t MemberCount() {
    if constexpr (TakesInitializers<T>(std::make_index_sequence<N + 1>{}))
        return MemberCount<T, N + 1>();
    else
        return N;
}

template <class A, class B>
constexpr bool SameMember(const A& a, const B& b) {
    if constexpr (std::is_same_v<decltype(a.member), decltype(b.member)>)
        return a.member == b.member;
    else
        return false;
}

// How many fields of the description name the member that field I names, field I itself included.
template <size_t I, class Fields, size_t... K>
constexpr size_t Namings(const Fields& f, std::index_sequence<K...>) {
    return (size_t{SameMember(std::get<I>(f), std::get<K>(f))} + ...);
}

template <class T>
constexpr bool DescribesEveryMember() {
    constexpr auto& f = Described<T>::fields;
    constexpr auto all = std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(f)>>>{};
    const auto onceEach = [&]<size_t... I>(std::index_sequence<I...>) {
        return ((Namings<I>(f, all) == 1) && ...);
    };
    return all.size() == MemberCount<T>() && onceEach(all);
}

}  // namespace check

template <Record T>
    requires(check::DescribesEveryMember<T>())
inline constexpr const auto& kFieldsOf = Described<T>::fields;

// Calls f(field) for each field of a description, in order.
template <class Fields, class F>
constexpr void ForEachField(const Fields& fields, F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, fields);
}

// Runs of members that several records share under the same names.
template <class T>
inline constexpr std::tuple kAtt{Field{"att", "", &T::att}};  // leads every entity record
template <class T>
inline constexpr std::tuple kCorners{Field{"x1", "x1", &T::x1}, Field{"y1", "y1", &T::y1},
                                     Field{"x2", "x2", &T::x2}, Field{"y2", "y2", &T::y2}};
template <class T>
inline constexpr std::tuple kCentre{Field{"cx", "cx", &T::cx}, Field{"cy", "cy", &T::cy},
                                    Field{"cr", "r", &T::cr}};
template <class T>
inline constexpr std::tuple kPlace{Field{"px", "x", &T::px}, Field{"py", "y", &T::py}};
template <class T>
inline constexpr auto kSolid = std::tuple_cat(kAtt<T>, std::tuple{Field{"Color", "rgb", &T::Color}});
// The curved solids up to their last member: a code ("sc", "se") or a second radius ("so", "sg").
template <class T>
inline constexpr auto kCurvedSolid =
    std::tuple_cat(kSolid<T>, kCentre<T>,
                   std::tuple{Field{"he", "ratio", &T::he}, Field{"ka", "tilt", &T::ka},
                              Field{"sa", "start", &T::sa}, Field{"da", "span", &T::da}});

template <>
struct Described<TJwwEntAttr> {
    using T = TJwwEntAttr;
    static constexpr std::tuple fields{
        Field{"IPNo", "ipoint", &T::IPNo}, Field{"LGrp", "group", &T::LGrp}, Field{"Lay", "layer", &T::Lay},
        Field{"Col", "color", &T::Col},    Field{"Ltp", "ltype", &T::Ltp},   Field{"Wid", "width", &T::Wid},
        Field{"Attr", "flags", &T::Attr}};
};

template <>
struct Described<TJwwEntLine> {
    static constexpr auto fields = std::tuple_cat(
        kAtt<TJwwEntLine>, std::tuple{Field{"CrvNo", "curve", &TJwwEntLine::CrvNo}}, kCorners<TJwwEntLine>);
};

template <>
struct Described<TJwwEntCircle> {
    static constexpr auto fields = std::tuple_cat(kAtt<TJwwEntCircle>, kCentre<TJwwEntCircle>);
};

template <>
struct Described<TJwwEntArc> {
    using T = TJwwEntArc;
    static constexpr auto fields =
        std::tuple_cat(kAtt<T>, kCentre<T>,
                       std::tuple{Field{"sa", "start", &T::sa}, Field{"ea", "end", &T::ea},
                                  Field{"he", "ratio", &T::he}, Field{"ka", "tilt", &T::ka}});
};

template <>
struct Described<TJwwEntText> {
    using T = TJwwEntText;
    static constexpr auto fields = std::tuple_cat(
        kAtt<T>,
        std::tuple{Field{"no", "type", &T::no}, Field{"cc", "base", &T::cc}, Field{"cn", "size_kind", &T::cn},
                   Field{"mw", "char_width", &T::mw}, Field{"mh", "char_height", &T::mh},
                   Field{"md", "spacing", &T::md}},
        kCorners<T>, std::tuple{Field{"fo", "font", &T::fo}, Field{"st", "text", &T::st}});
};

template <>
struct Described<TJwwEntPnt> {
    static constexpr auto fields = std::tuple_cat(kAtt<TJwwEntPnt>, kPlace<TJwwEntPnt>);
};

template <>
struct Described<TJwwEntMark> {
    using T = TJwwEntMark;
    static constexpr auto fields =
        std::tuple_cat(kAtt<T>, kPlace<T>,
                       std::tuple{Field{"bai", "scale", &T::bai}, Field{"ang", "angle", &T::ang},
                                  Field{"cod", "code", &T::cod}});
};

template <>
struct Described<TJwwEntDim> {
    using T = TJwwEntDim;
    static constexpr std::tuple fields{Field{"att", "", &T::att}, Field{"lin", "line", &T::lin},
                                       Field{"txt", "label", &T::txt}};
};

template <>
struct Described<TJwwEntBlk> {
    static constexpr auto fields = std::tuple_cat(kAtt<TJwwEntBlk>, kPlace<TJwwEntBlk>,
                                                  std::tuple{Field{"nam", "name", &TJwwEntBlk::nam}});
};

template <>
struct Described<TJwwEntSld2> {
    static constexpr auto fields = std::tuple_cat(kSolid<TJwwEntSld2>, kCorners<TJwwEntSld2>);
};

template <>
struct Described<TJwwEntSld3> {
    using T = TJwwEntSld3;
    static constexpr auto fields =
        std::tuple_cat(kSolid<T>, kCorners<T>, std::tuple{Field{"x3", "x3", &T::x3}, Field{"y3", "y3", &T::y3}});
};

template <>
struct Described<TJwwEntSld4> {
    using T = TJwwEntSld4;
    static constexpr auto fields =
        std::tuple_cat(kSolid<T>, kCorners<T>,
                       std::tuple{Field{"x3", "x3", &T::x3}, Field{"y3", "y3", &T::y3}, Field{"x4", "x4", &T::x4},
                                  Field{"y4", "y4", &T::y4}});
};

template <>
struct Described<TJwwEntSldC> {
    static constexpr auto fields =
        std::tuple_cat(kCurvedSolid<TJwwEntSldC>, std::tuple{Field{"fl", "code", &TJwwEntSldC::fl}});
};

template <>
struct Described<TJwwEntSldD> {
    static constexpr auto fields =
        std::tuple_cat(kCurvedSolid<TJwwEntSldD>, std::tuple{Field{"ri", "r2", &TJwwEntSldD::ri}});
};

// Carried by the stream's order of lines, not by fields.
template <>
struct Described<TJwwEntNo> {
    static constexpr std::tuple fields{Field{"yn", &TJwwEntNo::yn}, Field{"no", &TJwwEntNo::no}};
};

// In the stream a point's number is its place in the list, and only the points set are objects.
template <>
struct Described<TJwwIndPoint> {
    using T = TJwwIndPoint;
    static constexpr std::tuple fields{Field{"flg", &T::flg}, Field{"x", "x", &T::x}, Field{"y", "y", &T::y},
                                       Field{"sta", "suffix", &T::sta}};
};

template <>
struct Described<TJwwPLine> {
    static constexpr auto fields = kCorners<TJwwPLine>;
};

template <>
struct Described<TJwwMojisyu> {
    using T = TJwwMojisyu;
    static constexpr std::tuple fields{Field{"mw", "width", &T::mw}, Field{"mh", "height", &T::mh},
                                       Field{"md", "spacing", &T::md}, Field{"mc", "color", &T::mc}};
};

// The store's own fields, besides the entity arrays (kEntityArrays, Visit.h), that a loaded drawing
// fills: header settings, current attributes, indexed points, layer tables, the order list and the
// pending dimension line. The stream carries the encoding flag as the selection file's encoding,
// the order list by its order of lines, and not the pending line, which only the reader uses.
inline constexpr std::tuple kDrawing{Field{"MojiCode", "encoding", &TJGdata::MojiCode},
                                     Field{"Jikukaku", "axis_angle", &TJGdata::Jikukaku},
                                     Field{"ZumenFile", "file", &TJGdata::ZumenFile},
                                     Field{"LGrpScale", "group_scales", &TJGdata::LGrpScale},
                                     Field{"ZumenXsize", "paper_width", &TJGdata::ZumenXsize},
                                     Field{"ZumenYsize", "paper_height", &TJGdata::ZumenYsize},
                                     Field{"Mojisyu", "text_kinds", &TJGdata::Mojisyu},
                                     Field{"RGB", "rgb_table", &TJGdata::RGB},
                                     Field{"Zusun", "bz", &TJGdata::Zusun},
                                     Field{"AreaX1", "area_x1", &TJGdata::AreaX1},
                                     Field{"AreaY1", "area_y1", &TJGdata::AreaY1},
                                     Field{"AreaX2", "area_x2", &TJGdata::AreaX2},
                                     Field{"AreaY2", "area_y2", &TJGdata::AreaY2},
                                     Field{"CurLGrp", "current_group", &TJGdata::CurLGrp},
                                     Field{"CurLay", "current_layer", &TJGdata::CurLay},
                                     Field{"CurCol", "current_color", &TJGdata::CurCol},
                                     Field{"CurLtp", "current_ltype", &TJGdata::CurLtp},
                                     Field{"CurWid", "current_width", &TJGdata::CurWid},
                                     Field{"CurMjs", "current_size_kind", &TJGdata::CurMjs},
                                     Field{"CurMjsW", "current_char_width", &TJGdata::CurMjsW},
                                     Field{"CurMjsH", "current_char_height", &TJGdata::CurMjsH},
                                     Field{"CurMjsD", "current_spacing", &TJGdata::CurMjsD},
                                     Field{"CurMjsC", "current_text_color", &TJGdata::CurMjsC},
                                     Field{"CurFont", "current_font", &TJGdata::CurFont},
                                     Field{"IPoints", "ipoints", &TJGdata::IPoints},
                                     Field{"IPointN", "ipoint_records", &TJGdata::IPointN},
                                     Field{"WidF", "widths", &TJGdata::WidF},
                                     Field{"LGrpStat", "group_states", &TJGdata::LGrpStat},
                                     Field{"LGrpName", "group_names", &TJGdata::LGrpName},
                                     Field{"LayStat", "layer_states", &TJGdata::LayStat},
                                     Field{"LayName", "layer_names", &TJGdata::LayName},
                                     Field{"EntN", &TJGdata::EntN},
                                     Field{"EntNo", &TJGdata::EntNo},
                                     Field{"EntSunLine", &TJGdata::EntSunLine}};

// What the stream names by values rather than by the records' fields: the field that tells a
// line's kind, and those that tell a solid's form (its number of corners, or the curved solid's
// record name).
inline constexpr std::string_view kStreamKind = "kind";
inline constexpr std::string_view kStreamCorners = "points";
inline constexpr std::string_view kStreamForm = "form";

// The rest of the public store: the command writer's buffers and the builders' display colours.
inline constexpr std::tuple kWriting{
    Field{"t_MemN", &TJGdata::t_MemN},     Field{"t_Mem", &TJGdata::t_Mem},
    Field{"t_PLineN", &TJGdata::t_PLineN}, Field{"t_PLine", &TJGdata::t_PLine},
    Field{"aCol", &TJGdata::aCol},         Field{"aSCol", &TJGdata::aSCol}};

}  // namespace fields
