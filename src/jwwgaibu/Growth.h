// The store's growth rule, shared by every path that appends to an array of the store, and the
// guard of every path that reads an array up to its count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "JwwGaibu.h"
#include "Platform.h"

// Appends one slot: the length moves in blocks of 1000 (1000, 2000, 3000 ...) so that callers see
// the lengths they expect, and the count goes up once the slot is there: a growth that runs out of
// memory leaves both as they were, never a count past the array. A length that some code set
// directly below the count is grown too, to the next block, so an append always finds room.
template <class T>
T& GrowSlot(std::vector<T>& v, int32_t& n) {
    const int32_t next = n + 1;
    const size_t need = static_cast<size_t>(next);
    if (next % 1000 == 1 || need > v.size()) v.resize((need + 999) / 1000 * 1000);
    n = next;
    return v[need - 1];
}

// Room for at least n entries without moving again. A large array moves into a block that takes
// large pages before the entries are copied in, so that the copy does not fault page by page.
template <class T>
void ReserveLarge(std::vector<T>& v, size_t n) {
    if (n <= v.capacity()) return;
    std::vector<T> moved;
    moved.reserve(platform::LargeBufferSize(n * sizeof(T)) / sizeof(T));
    platform::AllowLargePages(moved.data(), moved.capacity() * sizeof(T));
    moved.insert(moved.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(moved);
}

// The entries of an array that its count lets a reader use: the count, but none when it is below
// zero and never past the array's end, since callers may set counts and arrays directly.
template <class Array>
size_t UsableCount(const Array& v, int32_t n) {
    return n <= 0 ? 0 : std::min(static_cast<size_t>(n), v.size());
}

// The entry at index i of a kind's array, or none when an order entry names an index outside the
// part of the array its count lets a reader use.
template <class T>
const T* EntryAt(const std::vector<T>& arr, int32_t count, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= UsableCount(arr, count)) return nullptr;
    return &arr[static_cast<size_t>(i)];
}

// The four steps of adding an entity: order entry, count and growth, attributes from the working
// state. The caller fills the record's own members.
template <class T>
T& AddEntity(TJGdata& d, int32_t yn, std::vector<T>& arr, int32_t& n) {
    d.SetEntNo(yn, n);
    T& r = GrowSlot(arr, n);
    r = T{};
    d.SetEntAttr(r.att);
    return r;
}
