/*
 * Tests TPageHistory, the back and next list of visited page entries. Record adds an entry and
 * drops any newer ones left after going back. Back and Next move the position and return the entry
 * to show, or null at either end. A Restoring guard stops recording while a stored entry is being
 * shown. Position counts from the newest entry, which is 1.
 */
#include "app/logic/pagehistory.h"

#include <gtest/gtest.h>

namespace {

const PageEntry A{1, 0, 0}, B{3, 0, 0}, C{2, 0, 0}, D{4, 2, 0};

TEST(PageHistory, StartsOnTheEntryPageWithBothButtonsDisabled) {
    TPageHistory h;
    EXPECT_EQ(h.Position(), 1);
    EXPECT_EQ(h.Current(), (PageEntry{0, 0, 0}));
    EXPECT_TRUE(h.Entry(2).Empty());
    EXPECT_FALSE(h.BackEnabled());
    EXPECT_FALSE(h.NextEnabled());
    EXPECT_EQ(h.Back(), nullptr);
    EXPECT_EQ(h.Next(), nullptr);
}

TEST(PageHistory, AVisitAfterBackDropsTheNewerEntries) {
    TPageHistory h;
    h.Record(A);
    h.Record(B);
    h.Record(C);
    EXPECT_EQ(*h.Back(), B);
    // The second Back moves from B to A and returns A, the entry the window must now show.
    const PageEntry* shown = h.Back();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, A);
    EXPECT_TRUE(h.NextEnabled());
    EXPECT_EQ(*h.Next(), B);
    EXPECT_EQ(*h.Back(), A);

    // Recording while back on A discards B, so Next turns off. Two backs then reach the starting
    // entry.
    h.Record(D);
    EXPECT_FALSE(h.NextEnabled());
    EXPECT_TRUE(h.BackEnabled());
    EXPECT_EQ(*h.Back(), A);
    EXPECT_EQ(*h.Back(), (PageEntry{0, 0, 0}));
    EXPECT_FALSE(h.BackEnabled());
}

TEST(PageHistory, SixVisitsAndFiveBacks) {
    TPageHistory h;
    // Because of i % 6, the sixth visit is page 0. Only six entries are kept, so the starting
    // entry drops out and five backs end on page 1, the first visit.
    for (int i = 1; i <= 6; ++i) h.Record(PageEntry{i % 6, 0, 0});
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(h.BackEnabled()) << i;
        ASSERT_NE(h.Back(), nullptr) << i;
    }
    EXPECT_EQ(h.Position(), 6);
    EXPECT_EQ(h.Current(), (PageEntry{1, 0, 0}));
    EXPECT_FALSE(h.BackEnabled());
    // At the oldest entry Back returns null and leaves the position where it was.
    EXPECT_EQ(h.Back(), nullptr);
    EXPECT_EQ(h.Position(), 6);
}

TEST(PageHistory, RestoringRecordsNothingAndInnerTabsAreEntries) {
    TPageHistory h;
    h.Record(PageEntry{4, 0, 0});
    h.Record(PageEntry{4, 1, 0});  // another tab of the evaluations page
    {
        TPageHistory::Restoring guard(h);
        const PageEntry* e = h.Back();
        ASSERT_NE(e, nullptr);
        // Inside the guard this Record is ignored, so the history stays at position 2 instead of
        // growing.
        h.Record(*e);  // the page control's change handler, while the entry is shown
    }
    EXPECT_EQ(h.Position(), 2);
    EXPECT_EQ(h.Current(), (PageEntry{4, 0, 0}));
    // Once the guard has ended, recording drops the newer tab entry. The new entry takes position
    // 1 and the older one moves to 2.
    h.Record(PageEntry{5, 1, 3});
    EXPECT_EQ(h.Position(), 1);
    EXPECT_EQ(h.Entry(2), (PageEntry{4, 0, 0}));
}

}  // namespace
