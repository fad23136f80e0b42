// The store comparison made from the record descriptions: a change planted in any field is found and
// named. The fields come from the descriptions themselves, which the compiler holds to every member
// of each record.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "RecordFields.h"
#include "SameStore.h"
#include "Visit.h"

namespace {

// Makes v differ from what it was: a number, a flag or a text in place, a record through its first
// field, an array through its first element, a growing array by one more entry.
template <class T>
void Plant(T& v) {
    if constexpr (fields::Record<T>) {
        Plant(v.*std::get<0>(fields::kFieldsOf<T>).member);
    } else if constexpr (std::is_array_v<T>) {
        Plant(v[0]);
    } else if constexpr (same_store::kIsVector<T>) {
        v.emplace_back();
    } else if constexpr (std::is_same_v<T, TJwwLines>) {
        v.Set(v.lines(), u"x");
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        v += u'x';
    } else if constexpr (std::is_same_v<T, bool>) {
        v = !v;
    } else {
        v += 1;
    }
}

// Calls f(path, field) for every field of record T, those of nested records one by one, where path
// is ".name" (".lin.att.Col" within nested records) and field(T&) is that field of a record.
template <class T, class Get, class F>
void ForEachLeaf(const std::string& path, const Get& get, F& f) {
    fields::ForEachField(fields::kFieldsOf<T>, [&](const auto& field) {
        using M = typename std::remove_cvref_t<decltype(field)>::Type;
        const auto member = field.member;
        const auto inner = [get, member](auto& whole) -> M& { return get(whole).*member; };
        const std::string at = path + "." + std::string(field.name);
        if constexpr (fields::Record<M>)
            ForEachLeaf<M>(at, inner, f);
        else
            f(at, inner);
    });
}

// Every field of every kind's record, nested records included: a change in the second record of
// the kind's array is reported as that record's field, by its path.
TEST(RecordFields, AChangeInAnyFieldOfAnyKindIsNamedByItsPath) {
    ForEachEntityKind([](auto k) {
        using T = EntityRecord<k>;
        constexpr const auto& a = kEntityArrayOf<k>;
        auto plant = [&](const std::string& path, const auto& field) {
            TJGdata base, changed;
            for (TJGdata* d : {&base, &changed}) {
                (d->*a.records).assign(2, T{});
                d->*a.count = 2;
            }
            ASSERT_EQ(StoreDifference(base, changed), "");
            Plant(field((changed.*a.records)[1]));
            EXPECT_EQ(StoreDifference(base, changed), std::string(a.name) + "[1]" + path);
        };
        ForEachLeaf<T>(
            "", [](T& r) -> T& { return r; }, plant);
    });
}

// A change in any other public field of the store is named by that field, with the place within it
// where there is one.
TEST(RecordFields, AChangeInAnyFieldOfTheStoreIsNamed) {
    const auto plantEach = [](const auto& described) {
        fields::ForEachField(described, [](const auto& f) {
            TJGdata base, changed;
            Plant(changed.*f.member);
            const std::string found = StoreDifference(base, changed), name(f.name);
            EXPECT_TRUE(found == name || found.starts_with(name + "[") || found.starts_with(name + "."))
                << name << " reported as " << found;
        });
    };
    plantEach(fields::kDrawing);
    plantEach(fields::kWriting);
    ForEachEntityKind([](auto k) {
        constexpr const auto& a = kEntityArrayOf<k>;
        TJGdata base, changed;
        ++(changed.*a.count);
        EXPECT_EQ(StoreDifference(base, changed), std::string(a.name) + "N");
        changed.*a.count = base.*a.count;
        (changed.*a.records).emplace_back();
        EXPECT_EQ(StoreDifference(base, changed), a.name);
    });
}

}  // namespace
