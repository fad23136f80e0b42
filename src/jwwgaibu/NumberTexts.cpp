// Number texts of the bulk output, made on a second thread ahead of the command writer.
#include "NumberTexts.h"

#include <algorithm>
#include <new>

#include "Growth.h"
#include "Rules.h"
#include "Sizes.h"

namespace {

// The record of the numbers that the entity's commands write, in their order (BulkOutput.cpp and
// EntityCommands.cpp), at r; none for kinds that write no numbers. Returns its end.
char* MakeRecord(const TJGdata& d, TJwwEntNo e, char* r) {
    switch (e.yn) {
    case ykLine:
        if (const auto* p = EntryAt(d.EntLine, d.EntLineN, e.no))
            return numbertexts::PutRecord(r, {p->x1, p->y1, p->x2, p->y2});
        break;
    case ykCircle:
        if (const auto* p = EntryAt(d.EntCirc, d.EntCircN, e.no))
            return numbertexts::PutRecord(r, {p->cx, p->cy, p->cr});
        break;
    case ykArc:
        if (const auto* p = EntryAt(d.EntArc, d.EntArcN, e.no))
            return numbertexts::PutRecord(r, {p->cx, p->cy, p->cr, p->sa, p->ea, p->he, p->ka});
        break;
    case ykText:
        if (const auto* p = EntryAt(d.EntText, d.EntTextN, e.no))
            return numbertexts::PutRecord(r, {p->x1, p->y1, p->x2, p->y2});
        break;
    case ykPoint:
        if (const auto* p = EntryAt(d.EntPnt, d.EntPntN, e.no)) return numbertexts::PutRecord(r, {p->px, p->py});
        break;
    case ykMark:
        if (const auto* p = EntryAt(d.EntMark, d.EntMarkN, e.no))
            return numbertexts::PutRecord(r, {p->px, p->py, rules::MarkFactor(p->bai), p->ang});
        break;
    case ykDim:
        if (const auto* p = EntryAt(d.EntDim, d.EntDimN, e.no))
            return numbertexts::PutRecord(
                r, {p->lin.x1, p->lin.y1, p->lin.x2, p->lin.y2, p->txt.x1, p->txt.y1, p->txt.x2, p->txt.y2});
        break;
    case ykSolid2:
        if (const auto* p = EntryAt(d.EntSld2, d.EntSld2N, e.no))
            return numbertexts::PutRecord(r, {p->x1, p->y1, p->x2, p->y2});
        break;
    case ykSolid3:
        if (const auto* p = EntryAt(d.EntSld3, d.EntSld3N, e.no))
            return numbertexts::PutRecord(r, {p->x1, p->y1, p->x2, p->y2, p->x3, p->y3});
        break;
    case ykSolid4:
        if (const auto* p = EntryAt(d.EntSld4, d.EntSld4N, e.no))
            return numbertexts::PutRecord(r, {p->x1, p->y1, p->x2, p->y2, p->x3, p->y3, p->x4, p->y4});
        break;
    case ykSolidC:
    case ykSolidE:
        if (const auto* p = e.yn == ykSolidC ? EntryAt(d.EntSldC, d.EntSldCN, e.no)
                                             : EntryAt(d.EntSldE, d.EntSldEN, e.no))
            return numbertexts::PutRecord(r, {p->cx, p->cy, p->cr, p->he, p->ka, p->sa, p->da});
        break;
    case ykSolidO:
    case ykSolidG:
        if (const auto* p = e.yn == ykSolidO ? EntryAt(d.EntSldO, d.EntSldON, e.no)
                                             : EntryAt(d.EntSldG, d.EntSldGN, e.no))
            return numbertexts::PutRecord(r, {p->cx, p->cy, p->cr, p->he, p->ka, p->sa, p->da, p->ri});
        break;
    default: break;
    }
    *r = 0;
    return r + 1;
}

}  // namespace

NumberTexts::NumberTexts(const TJGdata& d, int32_t n, const int32_t* positions)
    : d_(d),
      n_(n),
      positions_(positions),
      stretch_(platform::CurrentSizes().numberStretch),
      tell_(platform::CurrentSizes().numberTell),
      stretches_((n + stretch_ - 1) / stretch_) {
    if (n < platform::CurrentSizes().numbersFrom) return;  // the helper would hardly start before the end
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
            r = MakeRecord(d_, d_.EntNo[static_cast<size_t>(positions_ ? positions_[write] : write)], r);
            if ((k + 1) % tell_ == 0 || k + 1 == count) {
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
    if (k >= made_) made_ = slot_->made.load(std::memory_order_acquire);
    return k < made_ ? slot_->records.get() + slot_->at[static_cast<size_t>(k)] : nullptr;
}
