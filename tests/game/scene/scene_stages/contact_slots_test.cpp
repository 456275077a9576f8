// Placement of ground hits into the four contact slots.
#include "scene/scene_stages/contact_slots.h"

#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

using game::scene::ContactHit;
using game::scene::ContactSlots;

constexpr uint32_t kTriangles = 0x83E10000, kDistances = 0x83E10010;
constexpr uint32_t kIdentifiers = 0x83E10020, kPoints = 0x83E10040;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

class ContactSlotTableTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kTriangles + 4 * k, 0xDEAD0000u + k);
      put_u32(kIdentifiers + 4 * k, 77);
    }
    slots.reset();
  }
  // A hit over a triangle at height y (d2 = c0 = 0).
  static ContactHit over(int32_t id, float y) {
    return {id, 0x83E20000u + 8 * static_cast<uint32_t>(id), {1, y, 2, 0}, 0.0f, {}};
  }
  // A near hit at height y, distance d2 and horizontal offset (hx, hz).
  static ContactHit near(int32_t id, float y, float d2, float hx, float hz) {
    return {id, 0x83E20000u + 8 * static_cast<uint32_t>(id), {hx, y, hz, 0}, d2, {hx, 0, hz, 0}};
  }
  int32_t id(uint32_t k) const { return static_cast<int32_t>(u32(kIdentifiers + 4 * k)); }
  float y(uint32_t k) const { return f32(kPoints + 16 * k + 4); }
  // The identifiers of slots 0 to 3, -1 for empty.
  std::array<int32_t, 4> ids() const { return {id(0), id(1), id(2), id(3)}; }

  ContactSlots slots{base, kTriangles, kPoints, kDistances, kIdentifiers, 0.0f};
};

TEST_F(ContactSlotTableTest, ResetEmptiesOnlyTheIdentifiers) {
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{-1, -1, -1, -1}));
  EXPECT_EQ(u32(kTriangles + 8), 0xDEAD0002u) << "the other arrays keep the caller's entries";
  EXPECT_EQ(slots.count(), 0u);
}

TEST_F(ContactSlotTableTest, HitsOverTrianglesKeepTheHighestAndCountOnlyRisingOnes) {
  // Higher first: the lower one is only tallied and not counted.
  slots.place_over(over(5, 5.0f));
  slots.place_over(over(2, 2.0f));
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{5, -1, -1, 5}));
  EXPECT_EQ(slots.count(), 1u);

  // Lower first: the higher one overwrites slot 0, the lower one goes nowhere.
  slots.reset();
  slots.place_over(over(2, 2.0f));
  slots.place_over(over(5, 5.0f));
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{5, -1, -1, 5}));
  EXPECT_EQ(slots.count(), 2u);
  EXPECT_EQ(f32(kDistances + 12), 0.0f);
  EXPECT_EQ(u32(kTriangles + 12), 0x83E20000u + 40);

  // An over hit above slot 3 but below slot 0 (a near hit holds slot 0) lands in
  // slot 1 unless slot 1 is higher.
  slots.reset();
  slots.place_near(near(9, 8.0f, 1.0f, 1, 0), true);
  slots.place_over(over(1, 3.0f));
  slots.place_over(over(2, 4.0f));
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{9, 2, -1, 2}));
  EXPECT_EQ(slots.count(), 3u);
}

TEST_F(ContactSlotTableTest, AFirstNearHitTakesSlotsThreeAndZero) {
  slots.place_near(near(4, 1.0f, 0.5f, 0.5f, 0.5f), true);
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{4, -1, -1, 4}));
  EXPECT_EQ(f32(kDistances), 0.5f);
  EXPECT_EQ(slots.count(), 1u);
}

// Slot 0 holds a near hit at height 5 with offset (1, 0); each row places one
// more near hit after an optional occupant of slot 1 or 2.
TEST_F(ContactSlotTableTest, NearHitsArePlacedByHeightAndSide) {
  const struct {
    const char* what;
    float y, hx, hz;   // the new hit
    int32_t pre_slot;  // 1 or 2: a hit placed there first (at pre_y), 0: none
    float pre_y;
    bool second_pass;
    std::array<int32_t, 4> expected;
  } rows[] = {
      {"lower, same side: slot 2", 3, 1, 0, 0, 0, false, {1, -1, 7, 1}},
      {"lower, other side: slot 1", 3, -1, 0, 0, 0, false, {1, 7, -1, 1}},
      {"lower, same side over a lower slot 2", 3, 1, 0, 2, 2, false, {1, -1, 7, 1}},
      {"lower, same side under a higher slot 2", 3, 1, 0, 2, 4, false, {1, -1, 6, 1}},
      {"lower, other side under an equal slot 1", 3, -1, 0, 1, 3, false, {1, 6, -1, 1}},
      {"higher, same side: slot 0 moves to 2", 8, 1, 0, 1, 2, false, {7, 6, 1, 1}},
      {"higher, other side: 1 to 2, 0 to 1", 8, -1, 0, 1, 2, false, {7, 1, 6, 1}},
      {"equal and nearer, first pass: promoted", 5, 0.5f, 0, 0, 0, false, {7, -1, 1, 1}},
      {"equal and farther, first pass: counted only", 5, 2, 0, 0, 0, false, {1, -1, -1, 1}},
      {"equal, second pass: placed as lower", 5, 0.5f, 0, 0, 0, true, {1, -1, 7, 1}},
      {"NaN height: only empty slots", kNan, -1, 0, 0, 0, false, {1, 7, -1, 1}},
      {"NaN height: occupied slot kept", kNan, -1, 0, 1, 2, false, {1, 6, -1, 1}},
  };
  for (const auto& row : rows) {
    slots.reset();
    slots.place_near(near(1, 5.0f, 1.0f, 1, 0), true);
    // Occupants placed straight into their slot through a lower near hit on
    // the matching side (slot 3 stays with the first hit: farther away).
    if (row.pre_slot != 0)
      slots.place_near(near(6, row.pre_y, 2.0f, row.pre_slot == 2 ? 1.0f : -1.0f, 0), true);
    const float d2 = row.hx * row.hx + row.hz * row.hz;
    slots.place_near(near(7, row.y, d2, row.hx, row.hz), !row.second_pass);
    EXPECT_EQ(ids(), row.expected) << row.what;
    EXPECT_EQ(slots.count(), row.pre_slot ? 3u : 2u) << row.what << ": every near hit counts";
  }
}

// Slot 3 goes to a near hit only when it is both nearer and higher; an over
// hit there (d2 = c0 = 0) is never displaced by a near hit with d2 >= 0.
TEST_F(ContactSlotTableTest, SlotThreeTakesANearHitOnlyWhenNearerAndHigher) {
  slots.place_near(near(1, 5.0f, 2.0f, 1, 0), true);
  slots.place_near(near(2, 6.0f, 3.0f, 1, 0), true);  // higher, farther
  EXPECT_EQ(id(3), 1);
  slots.place_near(near(3, 4.0f, 1.0f, 1, 0), true);  // nearer, lower
  EXPECT_EQ(id(3), 1);
  slots.place_near(near(4, 7.0f, 1.0f, 1, 0), true);  // nearer and higher
  EXPECT_EQ(id(3), 4);

  slots.reset();
  slots.place_over(over(1, 0.0f));
  slots.place_near(near(2, 9.0f, 0.0f, 0, 0), true);
  EXPECT_EQ(id(3), 1) << "an equal d2 does not displace a hit over a triangle";
  slots.place_near(near(3, 9.0f, -0.0f, 0, 0), true);
  EXPECT_EQ(id(3), 1);
}

// The side test uses R as slot 3 has just left it: after a near hit takes
// slot 3, k = dot3(H, H) > 0 whatever the offset of slot 0.
TEST_F(ContactSlotTableTest, TheSideFollowsTheOffsetJustStoredInSlotThree) {
  slots.place_over(over(1, 9.0f));
  EXPECT_EQ(slots.count(), 1u);
  // R is the zero vector after the over hit took slot 0; this near hit is not
  // nearer than slot 3 (d2 = c0), so k = 0 and it goes to slot 1.
  slots.place_near(near(2, 5.0f, 1.0f, 1, 0), true);
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{1, 2, -1, 1}));

  slots.reset();
  slots.place_near(near(1, 9.0f, 4.0f, 1, 0), true);
  slots.place_near(near(2, 5.0f, 1.0f, 1, 0), true);   // nearer, lower: not slot 3
  slots.place_near(near(3, 9.5f, 1.0f, -1, 0), true);  // higher than slot 3: slot 3, R = H
  // Slot 0 (height 9) is lower than 9.5: promoted with k = dot3(H, H) > 0, so
  // slot 0 moves to slot 2 (over hit 2) and slot 1 stays empty.
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{3, -1, 1, 3}));
  EXPECT_EQ(slots.count(), 3u);
  EXPECT_EQ(y(2), 9.0f);
}

TEST_F(ContactSlotTableTest, AnOverHitWithoutAHeightIsDroppedOnceOneIsHeld) {
  slots.place_over(over(1, 2.0f));
  slots.place_over(over(2, kNan));
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{1, -1, -1, 1}));
  EXPECT_EQ(slots.count(), 1u);
}

}  // namespace
}  // namespace velra::test
