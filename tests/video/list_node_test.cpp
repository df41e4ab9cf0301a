/*
 * Links three nodes by hand and checks that destroying the middle one joins its neighbours to each
 * other.
 */
#include <gtest/gtest.h>

#include <memory>

#include "video/list_node.h"

namespace {

TEST(ListNode, DestructorUnlinksFromBothNeighbours) {
    ListNode first;
    ListNode last;
    {
        auto middle = std::make_unique<ListNode>();
        EXPECT_EQ(middle->prev, nullptr);
        EXPECT_EQ(middle->next, nullptr);
        first.next = middle.get();
        middle->prev = &first;
        middle->next = &last;
        last.prev = middle.get();
    }
    EXPECT_EQ(first.next, &last);
    EXPECT_EQ(last.prev, &first);
    EXPECT_EQ(first.prev, nullptr);
    EXPECT_EQ(last.next, nullptr);
    // Cleared by hand, so the destructors of the two stack nodes find no neighbour to unlink from.
    first.next = nullptr;
    last.prev = nullptr;
}

}  // namespace
