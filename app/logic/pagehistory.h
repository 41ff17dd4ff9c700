#pragma once
// Back and Next through the pages visited in the main window's three page controls.
#include <array>
#include <cstddef>

// The active page of the main, the evaluations and the options page control; -1 for none.
struct PageEntry {
    int main = -1;
    int evaluations = -1;
    int options = -1;

    bool Empty() const { return main == -1 && evaluations == -1 && options == -1; }
    bool operator==(const PageEntry&) const = default;
};

// Six entries, entry 1 the newest; entry P is the page shown now.
class TPageHistory {
public:
    static constexpr int kEntries = 6;

    TPageHistory();

    // SetHistory: the page shown now becomes the newest entry; newer ones are dropped.
    // Ignored while a Restoring guard lives, so showing a page from Back or Next records nothing.
    void Record(const PageEntry& shown);
    // The entry to show, or nullptr when the move is not possible (its button is disabled).
    const PageEntry* Back();
    const PageEntry* Next();

    bool BackEnabled() const { return backEnabled_; }
    bool NextEnabled() const { return nextEnabled_; }
    int Position() const { return pos_; }
    const PageEntry& Entry(int k) const { return entries_[std::size_t(k - 1)]; }  // k = 1 .. 6
    const PageEntry& Current() const { return Entry(pos_); }

    // While the pages of an entry are made active their change handlers call Record; this
    // guard keeps those calls out of the history.
    class Restoring {
    public:
        explicit Restoring(TPageHistory& h) : h_(h), was_(h.restoring_) { h_.restoring_ = true; }
        ~Restoring() { h_.restoring_ = was_; }
        Restoring(const Restoring&) = delete;
        Restoring& operator=(const Restoring&) = delete;

    private:
        TPageHistory& h_;
        bool was_;
    };

private:
    void UpdateButtons();

    std::array<PageEntry, kEntries> entries_;
    int pos_ = 1;
    bool backEnabled_ = false;
    bool nextEnabled_ = false;
    bool restoring_ = false;
};
