// The fields of every record and of the store, described once by name and member: the JSON dump,
// the tests' store comparison and any other text form of a store walk them from here. The name is
// the field's name in those forms. Fields come in declaration order; a walk over them unrolls at
// compile time into the same code as naming each field by hand. Internal to the library and its
// tools and tests.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "JwwGaibu.h"

namespace fields {

// Member `member` of record T, by the name the text forms give it.
template <class T, class M>
struct Field {
    using Record = T;
    using Type = M;
    std::string_view name;
    M T::*member;
};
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
inline constexpr std::tuple kAtt{Field{"att", &T::att}};  // leads every entity record
template <class T>
inline constexpr std::tuple kCorners{Field{"x1", &T::x1}, Field{"y1", &T::y1}, Field{"x2", &T::x2},
                                     Field{"y2", &T::y2}};
template <class T>
inline constexpr std::tuple kCentre{Field{"cx", &T::cx}, Field{"cy", &T::cy}, Field{"cr", &T::cr}};
template <class T>
inline constexpr std::tuple kPlace{Field{"px", &T::px}, Field{"py", &T::py}};
template <class T>
inline constexpr auto kSolid = std::tuple_cat(kAtt<T>, std::tuple{Field{"Color", &T::Color}});
// The curved solids up to their last member: a code ("sc", "se") or a second radius ("so", "sg").
template <class T>
inline constexpr auto kCurvedSolid = std::tuple_cat(kSolid<T>, kCentre<T>,
                                                    std::tuple{Field{"he", &T::he}, Field{"ka", &T::ka},
                                                               Field{"sa", &T::sa}, Field{"da", &T::da}});

template <>
struct Described<TJwwEntAttr> {
    using T = TJwwEntAttr;
    static constexpr std::tuple fields{
        Field{"IPNo", &T::IPNo}, Field{"LGrp", &T::LGrp}, Field{"Lay", &T::Lay},  Field{"Col", &T::Col},
        Field{"Ltp", &T::Ltp},   Field{"Wid", &T::Wid},   Field{"Attr", &T::Attr}};
};

template <>
struct Described<TJwwEntLine> {
    static constexpr auto fields = std::tuple_cat(
        kAtt<TJwwEntLine>, std::tuple{Field{"CrvNo", &TJwwEntLine::CrvNo}}, kCorners<TJwwEntLine>);
};

template <>
struct Described<TJwwEntCircle> {
    static constexpr auto fields = std::tuple_cat(kAtt<TJwwEntCircle>, kCentre<TJwwEntCircle>);
};

template <>
struct Described<TJwwEntArc> {
    using T = TJwwEntArc;
    static constexpr auto fields = std::tuple_cat(
        kAtt<T>, kCentre<T>,
        std::tuple{Field{"sa", &T::sa}, Field{"ea", &T::ea}, Field{"he", &T::he}, Field{"ka", &T::ka}});
};

template <>
struct Described<TJwwEntText> {
    using T = TJwwEntText;
    static constexpr auto fields =
        std::tuple_cat(kAtt<T>,
                       std::tuple{Field{"no", &T::no}, Field{"cc", &T::cc}, Field{"cn", &T::cn},
                                  Field{"mw", &T::mw}, Field{"mh", &T::mh}, Field{"md", &T::md}},
                       kCorners<T>, std::tuple{Field{"fo", &T::fo}, Field{"st", &T::st}});
};

template <>
struct Described<TJwwEntPnt> {
    static constexpr auto fields = std::tuple_cat(kAtt<TJwwEntPnt>, kPlace<TJwwEntPnt>);
};

template <>
struct Described<TJwwEntMark> {
    using T = TJwwEntMark;
    static constexpr auto fields = std::tuple_cat(
        kAtt<T>, kPlace<T>, std::tuple{Field{"bai", &T::bai}, Field{"ang", &T::ang}, Field{"cod", &T::cod}});
};

template <>
struct Described<TJwwEntDim> {
    using T = TJwwEntDim;
    static constexpr std::tuple fields{Field{"att", &T::att}, Field{"lin", &T::lin}, Field{"txt", &T::txt}};
};

template <>
struct Described<TJwwEntBlk> {
    static constexpr auto fields =
        std::tuple_cat(kAtt<TJwwEntBlk>, kPlace<TJwwEntBlk>, std::tuple{Field{"nam", &TJwwEntBlk::nam}});
};

template <>
struct Described<TJwwEntSld2> {
    static constexpr auto fields = std::tuple_cat(kSolid<TJwwEntSld2>, kCorners<TJwwEntSld2>);
};

template <>
struct Described<TJwwEntSld3> {
    using T = TJwwEntSld3;
    static constexpr auto fields =
        std::tuple_cat(kSolid<T>, kCorners<T>, std::tuple{Field{"x3", &T::x3}, Field{"y3", &T::y3}});
};

template <>
struct Described<TJwwEntSld4> {
    using T = TJwwEntSld4;
    static constexpr auto fields = std::tuple_cat(
        kSolid<T>, kCorners<T>,
        std::tuple{Field{"x3", &T::x3}, Field{"y3", &T::y3}, Field{"x4", &T::x4}, Field{"y4", &T::y4}});
};

template <>
struct Described<TJwwEntSldC> {
    static constexpr auto fields =
        std::tuple_cat(kCurvedSolid<TJwwEntSldC>, std::tuple{Field{"fl", &TJwwEntSldC::fl}});
};

template <>
struct Described<TJwwEntSldD> {
    static constexpr auto fields =
        std::tuple_cat(kCurvedSolid<TJwwEntSldD>, std::tuple{Field{"ri", &TJwwEntSldD::ri}});
};

template <>
struct Described<TJwwEntNo> {
    static constexpr std::tuple fields{Field{"yn", &TJwwEntNo::yn}, Field{"no", &TJwwEntNo::no}};
};

template <>
struct Described<TJwwIndPoint> {
    using T = TJwwIndPoint;
    static constexpr std::tuple fields{Field{"flg", &T::flg}, Field{"x", &T::x}, Field{"y", &T::y},
                                       Field{"sta", &T::sta}};
};

template <>
struct Described<TJwwPLine> {
    static constexpr auto fields = kCorners<TJwwPLine>;
};

template <>
struct Described<TJwwMojisyu> {
    using T = TJwwMojisyu;
    static constexpr std::tuple fields{Field{"mw", &T::mw}, Field{"mh", &T::mh}, Field{"md", &T::md},
                                       Field{"mc", &T::mc}};
};

// The store's own fields, besides the entity arrays (kEntityArrays, Visit.h), that a loaded drawing
// fills: header settings, current attributes, indexed points, layer tables, the order list and the
// pending dimension line.
inline constexpr std::tuple kDrawing{Field{"MojiCode", &TJGdata::MojiCode},
                                     Field{"Jikukaku", &TJGdata::Jikukaku},
                                     Field{"ZumenFile", &TJGdata::ZumenFile},
                                     Field{"LGrpScale", &TJGdata::LGrpScale},
                                     Field{"ZumenXsize", &TJGdata::ZumenXsize},
                                     Field{"ZumenYsize", &TJGdata::ZumenYsize},
                                     Field{"Mojisyu", &TJGdata::Mojisyu},
                                     Field{"RGB", &TJGdata::RGB},
                                     Field{"Zusun", &TJGdata::Zusun},
                                     Field{"AreaX1", &TJGdata::AreaX1},
                                     Field{"AreaY1", &TJGdata::AreaY1},
                                     Field{"AreaX2", &TJGdata::AreaX2},
                                     Field{"AreaY2", &TJGdata::AreaY2},
                                     Field{"CurLGrp", &TJGdata::CurLGrp},
                                     Field{"CurLay", &TJGdata::CurLay},
                                     Field{"CurCol", &TJGdata::CurCol},
                                     Field{"CurLtp", &TJGdata::CurLtp},
                                     Field{"CurWid", &TJGdata::CurWid},
                                     Field{"CurMjs", &TJGdata::CurMjs},
                                     Field{"CurMjsW", &TJGdata::CurMjsW},
                                     Field{"CurMjsH", &TJGdata::CurMjsH},
                                     Field{"CurMjsD", &TJGdata::CurMjsD},
                                     Field{"CurMjsC", &TJGdata::CurMjsC},
                                     Field{"CurFont", &TJGdata::CurFont},
                                     Field{"IPoints", &TJGdata::IPoints},
                                     Field{"IPointN", &TJGdata::IPointN},
                                     Field{"WidF", &TJGdata::WidF},
                                     Field{"LGrpStat", &TJGdata::LGrpStat},
                                     Field{"LGrpName", &TJGdata::LGrpName},
                                     Field{"LayStat", &TJGdata::LayStat},
                                     Field{"LayName", &TJGdata::LayName},
                                     Field{"EntN", &TJGdata::EntN},
                                     Field{"EntNo", &TJGdata::EntNo},
                                     Field{"EntSunLine", &TJGdata::EntSunLine}};

// The rest of the public store: the command writer's buffers and the builders' display colours.
inline constexpr std::tuple kWriting{
    Field{"t_MemN", &TJGdata::t_MemN},     Field{"t_Mem", &TJGdata::t_Mem},
    Field{"t_PLineN", &TJGdata::t_PLineN}, Field{"t_PLine", &TJGdata::t_PLine},
    Field{"aCol", &TJGdata::aCol},         Field{"aSCol", &TJGdata::aSCol}};

}  // namespace fields
