// Number texts of the bulk output, made on a helper thread ahead of the command writer.
#include "NumberTexts.h"

#include <algorithm>
#include <array>
#include <new>

#include "CommandNumbers.h"
#include "Sizes.h"
#include "Visit.h"

static_assert(numbertexts::kMaxNumbers == kMostCommandNumbers,
              "a record has room for the numbers of the longest entity command, and no more");

char* numbertexts::MakeRecord(const TJGdata& d, TJwwEntNo e, char* r) {
    char* end = nullptr;
    if (VisitEntity(d, e, [&](const auto& p) { end = PutRecord(r, CommandNumbers(p)); })) return end;
    return PutRecord(r, std::array<double, 0>{});
}

NumberTexts::NumberTexts(const TJGdata& d, int32_t n, const int32_t* positions)
    : d_(d),
      n_(n),
      positions_(positions),
      stretch_(platform::CurrentSizes().numberStretch),
      tell_(platform::CurrentSizes().numberTell),
      stretches_((n + stretch_ - 1) / stretch_) {
    // A short list would end before the helper is under way; and no room is set aside for a
    // helper that may not run.
    if (n < platform::CurrentSizes().numbersFrom || !platform::HelperThread::MayStart()) return;
    try {
        slots_ = std::make_unique<Slot[]>(kSlots);
        for (int32_t i = 0; i < kSlots; ++i) {
            Slot& s = slots_[i];
            // Each text has room for the longest a number can have. The room is left
            // uninitialised: every byte that reaches a line the helper wrote first (the fixed-length
            // copies past a text's end are cut off), and clearing it here would hold up the
            // writer's start.
            s.records = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(stretch_) * numbertexts::kMaxRecord +
                                                               kNumberTextRoom);
            s.at.resize(static_cast<size_t>(stretch_));
        }
        helper_.Start([this] { Run(); });
    } catch (const std::bad_alloc&) {
        // Without the helper the writer formats every number itself.
    }
}

NumberTexts::~NumberTexts() { helper_.Stop(); }

void NumberTexts::Run() {
    for (int32_t stretch = 1; stretch < stretches_;) {
        {
            // A slot is free once the writer has left the stretch it held.
            auto lock = helper_.Lock();
            helper_.Wait(lock, [&] { return stretch - writer_.load() < kSlots; });
            if (helper_.Stopping()) return;
            stretch = std::max(stretch, writer_.load() + 1);  // never where the writer already is
        }
        if (stretch >= stretches_) return;
        Slot& slot = slots_[stretch % kSlots];
        slot.made.store(0, std::memory_order_relaxed);
        slot.stretch.store(stretch, std::memory_order_release);
        const int32_t first = stretch * stretch_, count = std::min(n_ - first, stretch_);
        char* r = slot.records.get();
        for (int32_t k = 0; k < count; ++k) {
            slot.at[static_cast<size_t>(k)] = static_cast<uint32_t>(r - slot.records.get());
            const int32_t write = first + k;
            const int32_t position = positions_ ? positions_[write] : write;
            r = numbertexts::MakeRecord(d_, d_.EntNo[static_cast<size_t>(position)], r);
            if ((k + 1) % tell_ == 0 || k + 1 == count) {
                slot.end.store(static_cast<uint32_t>(r - slot.records.get()), std::memory_order_release);
                slot.made.store(k + 1, std::memory_order_release);
                // Caught up: what is left of this stretch is the writer's.
                if (writer_.load(std::memory_order_relaxed) >= stretch || helper_.Stopping()) break;
            }
        }
        ++stretch;
    }
}

const char* NumberTexts::At(int32_t write) {
    if (!helper_.Running()) return nullptr;
    const int32_t stretch = write / stretch_;
    if (stretch != current_) {
        {
            const auto lock = helper_.Lock();
            writer_.store(stretch);
        }
        helper_.Notify();
        current_ = stretch;
        const Slot& s = slots_[stretch % kSlots];
        slot_ = s.stretch.load(std::memory_order_acquire) == stretch ? &s : nullptr;
        made_ = 0;
    }
    if (!slot_) return nullptr;
    const int32_t k = write - stretch * stretch_;
    if (k >= made_) {
        made_ = slot_->made.load(std::memory_order_acquire);
        // Stored before made, so it is at least the end of those made_ records.
        finished_ = slot_->records.get() + slot_->end.load(std::memory_order_acquire);
    }
    return k < made_ ? slot_->records.get() + slot_->at[static_cast<size_t>(k)] : nullptr;
}
