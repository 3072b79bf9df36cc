#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SlotList.h"

using namespace engine;

namespace {

struct Member {
    int id = 0;
    ListSlot slot;
};
using List = SlotList<Member, &Member::slot>;

std::vector<int> Visit(List& list) {
    std::vector<int> seen;
    list.ForEach([&](Member& m) { seen.push_back(m.id); });
    return seen;
}

TEST(SlotListTest, RemovalSwapsTheLastMemberInAndKeepsEveryIndexRight) {
    std::vector<Member> m(5);
    List list;
    for (int i = 0; i < 5; ++i) {
        m[static_cast<size_t>(i)].id = i;
        EXPECT_TRUE(list.Add(m[static_cast<size_t>(i)]));
    }
    EXPECT_FALSE(list.Add(m[2])) << "a member is in the list once";
    list.Remove(m[1]);
    list.Remove(m[1]);  // twice is harmless
    list.Remove(m[4]);  // the last one, whose slot the first removal rewrote
    EXPECT_EQ(Visit(list), (std::vector<int>{0, 3, 2}));
    EXPECT_FALSE(list.Contains(m[4]));
    list.Remove(m[0]);
    list.Remove(m[2]);
    list.Remove(m[3]);
    EXPECT_TRUE(list.empty());
}

// Event handlers run inside the pass and switch other members on and off; the look-ahead pass visits
// just as the plain one does, and looks ahead only at members still in the list.
TEST(SlotListTest, MembersChangedDuringThePassAreNeverVisitedTwiceOrAfterRemoval) {
    for (const bool lookAhead : {false, true}) {
        SCOPED_TRACE(lookAhead ? "ForEachAhead" : "ForEach");
        std::vector<Member> m(4);
        List list;
        for (int i = 0; i < 3; ++i) {
            m[static_cast<size_t>(i)].id = i;
            list.Add(m[static_cast<size_t>(i)]);
        }
        m[3].id = 3;
        std::vector<int> seen, ahead;
        auto visit = [&](Member& x) {
            seen.push_back(x.id);
            if (x.id == 0) {
                list.Remove(m[0]);  // itself
                list.Remove(m[2]);  // one not visited yet
                list.Add(m[3]);     // waits for the next pass
            }
        };
        if (lookAhead)
            list.ForEachAhead(visit, [&](const Member& x, size_t) { ahead.push_back(x.id); });
        else
            list.ForEach(visit);
        EXPECT_EQ(seen, (std::vector<int>{0, 1}));
        // Before member 0's visit both later ones are there; after it only member 1 is.
        if (lookAhead) {
            EXPECT_EQ(ahead, (std::vector<int>{1, 2}));
        }
        EXPECT_EQ(list.size(), 2u);
        EXPECT_EQ(Visit(list), (std::vector<int>{1, 3}));
        list.Remove(m[1]);
        EXPECT_EQ(Visit(list), (std::vector<int>{3}));
    }
}

// Each member a pass visits is looked at ahead once at each distance that reaches it from an earlier one.
TEST(SlotListTest, LookAheadReachesOnlyMembersFurtherOn) {
    std::vector<Member> m(6);
    List list;
    for (int i = 0; i < 6; ++i) {
        m[static_cast<size_t>(i)].id = i;
        list.Add(m[static_cast<size_t>(i)]);
    }
    std::vector<std::pair<int, size_t>> ahead;
    int visiting = -1;
    list.ForEachAhead([&](Member& x) { visiting = x.id; },
                      [&](const Member& x, size_t d) {
                          EXPECT_EQ(x.id, visiting + 1 + static_cast<int>(d)) << "distance " << d;
                          ahead.emplace_back(x.id, d);
                      });
    // Distances 1, 2 and 4 from members 0..5, within the list.
    const std::vector<std::pair<int, size_t>> expected = {{1, 1}, {2, 2}, {4, 4}, {2, 1}, {3, 2}, {5, 4},
                                                          {3, 1}, {4, 2}, {4, 1}, {5, 2}, {5, 1}};
    EXPECT_EQ(ahead, expected);
}

}  // namespace
