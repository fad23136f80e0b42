// Allocations counted, and the Nth failed, for the allocation-failure test. The test program
// replaces the global operator new in all its forms and, where the C library lets a program stand
// in for it (glibc), malloc, calloc and realloc too; both pass straight on while no count runs, so
// every other test sees the usual allocator. A count covers every thread of the process, the
// library's helpers included. Sanitizers own the allocator: a sanitized build replaces nothing and
// cannot count.
#pragma once

#include <cstdint>

namespace counted_allocation {

// False where this build replaces nothing (under AddressSanitizer or ThreadSanitizer).
bool Available();
// Whether malloc and its kin are counted too, beside operator new.
bool CountsMalloc();

struct Tally {
    uint64_t calls = 0;   // allocations asked for while the count ran
    bool failed = false;  // the one chosen to fail was reached, and failed
};

// Counts from here in every thread; the failAt-th allocation (from 1) fails as when no memory is
// left, with std::bad_alloc or a null pointer as its form promises; failAt 0: none fails.
void Start(uint64_t failAt);
Tally Stop();

}  // namespace counted_allocation

// A count held for one scope, so that a test that fails leaves none running.
class CountingFor {
public:
    explicit CountingFor(uint64_t failAt) { counted_allocation::Start(failAt); }
    ~CountingFor() {
        if (!stopped_) counted_allocation::Stop();
    }
    CountingFor(const CountingFor&) = delete;
    CountingFor& operator=(const CountingFor&) = delete;
    counted_allocation::Tally Stop() {
        stopped_ = true;
        return counted_allocation::Stop();
    }

private:
    bool stopped_ = false;
};
