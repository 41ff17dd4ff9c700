/*
 * Keeps the visited pages as six entries with a cursor. Record cuts off the entries newer than the
 * cursor, pushes the shown page to the front and resets the buttons. Back and Next only move the
 * cursor and refresh the two button states.
 */
#include "pagehistory.h"

TPageHistory::TPageHistory() { entries_[0] = PageEntry{0, 0, 0}; }

void TPageHistory::Record(const PageEntry& shown) {
    if (restoring_) return;
    // Drop the entries newer than the shown one, so that it becomes entry 1.
    for (int i = 1; i < pos_; ++i) {
        // Each pass drops entry 1, the newest one, and empties the last slot.
        for (int k = 0; k < kEntries - 1; ++k) entries_[std::size_t(k)] = entries_[std::size_t(k + 1)];
        entries_[kEntries - 1] = PageEntry{};
    }
    for (int k = kEntries - 1; k > 0; --k) entries_[std::size_t(k)] = entries_[std::size_t(k - 1)];
    entries_[0] = shown;
    pos_ = 1;
    nextEnabled_ = false;
    backEnabled_ = true;
}

const PageEntry* TPageHistory::Back() {
    if (pos_ >= kEntries || Entry(pos_ + 1).Empty()) return nullptr;
    ++pos_;
    UpdateButtons();
    return &Current();
}

const PageEntry* TPageHistory::Next() {
    if (pos_ <= 1) return nullptr;
    --pos_;
    UpdateButtons();
    return &Current();
}

void TPageHistory::UpdateButtons() {
    nextEnabled_ = pos_ >= 2;
    backEnabled_ = pos_ < kEntries && !Entry(pos_ + 1).Empty();
}
