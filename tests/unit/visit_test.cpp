// The visit of an entity by its kind: each kind reaches its own array, and nothing outside the
// records in use is reached.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "JwwGaibu.h"
#include "Visit.h"

namespace {

// Every array of the store with `size` default records, its count set to `count`.
void FillEveryKind(TJGdata& d, size_t size, int32_t count) {
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<k>;
        (d.*a.records).assign(size, {});
        d.*a.count = count;
    });
}

// The record handed over is the one at the index in the kind's own array, with the kind as a
// constant when f asks for it; on a store that is not const, a change to it lands in the store.
TEST(VisitEntity, EachKindReachesTheRecordAtItsIndexInItsOwnArray) {
    TJGdata d;
    FillEveryKind(d, 3, 3);
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<k>;
        const auto& records = d.*a.records;
        int32_t kind = 0;
        const void* reached = nullptr;
        EXPECT_TRUE(VisitEntity(d, k, 2, [&](auto visited, auto& r) {
            kind = visited;
            reached = &r;
            r.att.Col = 7;
        }));
        EXPECT_EQ(kind, static_cast<int32_t>(k));
        EXPECT_EQ(reached, &records[2]);
        EXPECT_EQ(records[2].att.Col, 7);

        const TJGdata& view = d;
        EXPECT_TRUE(VisitEntity(view, TJwwEntNo{k, 0}, [&](const auto& r) { reached = &r; }));
        EXPECT_EQ(reached, &records[0]);
    });
}

// Kind 0 and codes outside 1-15 reach nothing; an index reaches a record only below the count and
// within the array, whichever is less, and a count below zero lets none be reached.
TEST(VisitEntity, ReachesNothingOutsideTheRecordsInUse) {
    const struct {
        int32_t kind, index;
        size_t size;
        int32_t count;
        bool reached;
    } cases[] = {
        {ykLine, 0, 3, 3, true},        {ykLine, 2, 3, 3, true},   {ykBlock, 1, 3, 3, true},
        {ykSolidG, 2, 3, 3, true},      {ykNone, 0, 3, 3, false},  {-1, 0, 3, 3, false},
        {ykSolidG + 1, 0, 3, 3, false}, {ykLine, -1, 3, 3, false}, {ykLine, 3, 3, 3, false},
        {ykLine, 1, 3, 1, false},       {ykLine, 1, 2, 5, true},   {ykLine, 2, 2, 5, false},
        {ykLine, 0, 3, 0, false},       {ykLine, 0, 3, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index << " size " << c.size
                                        << " count " << c.count);
        TJGdata d;
        FillEveryKind(d, c.size, c.count);
        bool called = false;
        EXPECT_EQ(VisitEntity(d, c.kind, c.index, [&](const auto&) { called = true; }), c.reached);
        EXPECT_EQ(called, c.reached);
    }
}

}  // namespace
