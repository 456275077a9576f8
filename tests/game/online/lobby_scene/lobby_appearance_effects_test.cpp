// The appearance effects of the lobby characters: the table's first fill,
// the per-frame watch of each occupied slot's visibility and the occupancy
// change, each change starting one effect of the lobby's effect pool (on the
// character, or at the place a shown character left).
#include <vector>

#include "game_test.h"
#include "online/lobby_scene/lobby_appearance.h"
#include "online/lobby_scene/lobby_effects.h"

namespace velra::test {
namespace {

using namespace game::online;

constexpr uint32_t kTable = 0x8349E1D4;
constexpr float kEffectValue = 1.25f;

// An effect started: the character it follows, or the position it stands at.
struct Started {
  uint32_t followed;  // 0 for an effect at a position
  float x, y, z, w;
  bool operator==(const Started&) const = default;
};
Started on_character(uint32_t slot) { return {lobby_actor_address(slot), 0, 0, 0, 0}; }
Started at_place(float x, float y, float z, float w) { return {0, x, y, z, w}; }

class LobbyAppearanceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kEffectUnit, kEffectValue);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    // Eight free nodes, no active one.
    auto& pool = lobby_effect_pool(base, kLobbyEffectPool);
    pool.free = node(0);
    for (uint32_t k = 0; k < 8; ++k) {
      lobby_effect_node(base, node(k)).prev = k > 0 ? node(k - 1) : 0;
      lobby_effect_node(base, node(k)).next = k < 7 ? node(k + 1) : 0;
    }
  }
  static uint32_t node(uint32_t k) { return kLobbyEffectPool + 160 * k; }
  LobbyAppearanceTable& table() { return lobby_appearance(base, kTable); }
  void slot(uint32_t i, uint8_t occupied, uint8_t unseen, uint8_t status) {
    table().slots[i] = {occupied, unseen};
    actor_state(base, i).status = status;
  }
  void watch() {
    ctx.r3 = kTable;
    sub_8258B720(ctx, base);
  }
  void occupy(uint64_t slot, uint64_t value) {
    ctx.r3 = kTable;
    ctx.r4 = slot;
    ctx.r5 = value;
    sub_8258B808(ctx, base);
  }
  // The effects started since the last call, oldest first (the pool pushes
  // each new one at the head of its active list).
  std::vector<Started> started() {
    std::vector<Started> out;
    auto& pool = lobby_effect_pool(base, kLobbyEffectPool);
    for (uint32_t n = pool.active; n != seen_head_ && n != 0; n = u32(n + 148)) {
      if (u32(n) == kFollowingEffectClass) {
        const auto& e = guest::at<FollowingEffect>(base, n);
        EXPECT_EQ(e.value, kEffectValue);
        EXPECT_EQ(e.offset[1], 0.5f);
        out.insert(out.begin(), {e.followed, 0, 0, 0, 0});
      } else {
        EXPECT_EQ(u32(n), kPlacedEffectClass);
        EXPECT_EQ(guest::at<PlacedEffect>(base, n).value, kEffectValue);
        out.insert(out.begin(), at_place(f32(n + 16), f32(n + 20), f32(n + 24), f32(n + 28)));
      }
    }
    seen_head_ = pool.active;
    return out;
  }

 private:
  uint32_t seen_head_ = 0;
};

TEST_F(LobbyAppearanceTest, DisabledTableIgnoresEveryCall) {
  table().enabled = 0;
  slot(3, 1, 1, kStatusShown);  // would start an effect
  slot(4, 0, 0, kStatusShown);
  const std::vector<uint8_t> before = bytes(kTable, 36);
  watch();
  occupy(4, 1);
  occupy(3, 0);
  EXPECT_EQ(bytes(kTable, 36), before);
  EXPECT_TRUE(started().empty());
}

TEST_F(LobbyAppearanceTest, VisibilityReadsTheShownBitWithoutTheHiddenOne) {
  struct Case {
    uint8_t status, unseen;
  } cases[] = {{0x02, 0}, {0x82, 0}, {0x12, 1}, {0x10, 1}, {0x80, 1}, {0x00, 1}};
  table().enabled = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.status});
    slot(6, 1, 7, c.status);  // 7: a state no status gives
    watch();
    EXPECT_EQ(table().slots[6].unseen, c.unseen);
    EXPECT_EQ(started(), std::vector<Started>{on_character(6)});
  }
}

TEST_F(LobbyAppearanceTest, WatchStartsOneEffectForEachChangeInSlotOrder) {
  table().enabled = 1;
  slot(9, 1, 0, kStatusShown | kStatusHidden);  // was shown, now hidden
  slot(2, 1, 1, kStatusShown);                  // was hidden, now shown
  slot(5, 1, 0, kStatusShown);                  // unchanged
  slot(8, 0, 1, kStatusShown);                  // empty: skipped
  watch();
  EXPECT_EQ(started(), (std::vector<Started>{on_character(2), on_character(9)}));
  EXPECT_EQ(table().slots[8].unseen, 1);
  watch();
  EXPECT_TRUE(started().empty()) << "nothing changed since";
  // A character flipping every frame starts one effect every frame.
  for (uint8_t status : {0x12, 0x02, 0x12}) {
    actor_state(base, 2).status = status;
    watch();
    EXPECT_EQ(started(), std::vector<Started>{on_character(2)});
  }
}

TEST_F(LobbyAppearanceTest, OccupancyChangeMarksArrivalsAndShownDepartures) {
  LobbyActor& a = lobby_actor(base, 11);
  a.x = 3.5f;
  a.y = 1.25f;
  a.z = -2.0f;
  struct Case {
    const char* name;
    uint8_t occupied, unseen, status;
    uint64_t value;
    uint8_t want_occupied, want_unseen;
    std::vector<Started> effects;
  } cases[] = {
      {"arrives shown", 0, 1, 0x02, 0x101, 1, 0, {on_character(11)}},
      {"arrives not shown", 0, 0, 0x12, 1, 1, 1, {}},
      {"leaves shown", 1, 0, 0x12, 0x100, 0, 0, {at_place(3.5f, 1.75f, -2.0f, 1.0f)}},
      {"leaves not shown", 1, 1, 0x02, 0, 0, 1, {}},
      {"same value", 1, 1, 0x02, 1, 1, 1, {}},
      {"same other value", 3, 0, 0x12, 0x203, 3, 0, {}},
      {"one occupied value for another", 1, 1, 0x02, 2, 2, 0, {on_character(11)}},
  };
  table().enabled = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slot(11, c.occupied, c.unseen, c.status);
    occupy(11, c.value);
    EXPECT_EQ(table().slots[11].occupied, c.want_occupied);
    EXPECT_EQ(table().slots[11].unseen, c.want_unseen);
    EXPECT_EQ(started(), c.effects);
  }
}

TEST_F(LobbyAppearanceTest, SlotsPastTheSeventeenAreIgnored) {
  table().enabled = 1;
  put_u8(kTable + 35, 0x77);
  put_bytes(0x8349E1F8, {0x11, 0x22, 0x33});  // the flow's flag bytes after the table
  const std::vector<uint8_t> before = bytes(kTable, 40);
  for (uint64_t s : {17ull, 18ull, 0xFFFFFFFFull}) occupy(s, 1);
  EXPECT_EQ(bytes(kTable, 40), before);
  EXPECT_TRUE(started().empty());
}

TEST_F(LobbyAppearanceTest, FirstFillTakesOccupancyAndStatesThenEnables) {
  for (uint32_t i = 0; i < 17; ++i) slot(i, 9, 7, kStatusShown);
  lobby_actor(base, 1).slot_in_use = 1;
  lobby_actor(base, 4).slot_in_use = 1;
  actor_state(base, 4).status = kStatusShown | kStatusHidden;
  fill_lobby_appearance(base, kTable);
  EXPECT_EQ(table().enabled, 1);
  for (uint32_t i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table().slots[i].occupied, i == 1 || i == 4 ? 1 : 0);
    EXPECT_EQ(table().slots[i].unseen, i == 1 ? 0 : i == 4 ? 1 : 7) << "an empty slot keeps it";
  }
  EXPECT_TRUE(started().empty());
}

}  // namespace
}  // namespace velra::test
