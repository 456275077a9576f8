// The lobby reset, the player profile and its item test, and the camera
// reset of the opening.
#include <functional>
#include <set>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScene = 0x83C29A58;
constexpr uint32_t kProfile = 0x834992B0;
constexpr uint32_t kIdRoutine = 0x82A79680;
constexpr uint64_t kLocalId = 0x0009000000000033ull;
constexpr uint32_t kMemberCardPlayer = 0x82E2A890 + 24;  // the member card's player id

// Each test writes guest memory directly, runs one routine on it and reads the result back from
// memory or r3.
class LobbySceneResetTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    // The word and the fake share kIdRoutine, so a call made through this word lands in the lambda
    // and returns kLocalId.
    put_u32(0x821E3260, kIdRoutine);
    fake(kIdRoutine, std::function<void(PPCContext&, uint8_t*)>(
                         [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
  }
  void fill(uint32_t at, uint32_t size, uint8_t value) { guest::fill_guest(base, at, value, size); }
  // The builder gets no register argument here: the profile's address has to be in this word
  // before the call.
  void build_profile() {
    put_u32(0x8349E0F8, kProfile);
    sub_82579F40(ctx, base);
  }
  uint32_t item(uint32_t r3) {
    ctx.r3 = r3;
    sub_8257A230(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(LobbySceneResetTest, ResetKeepsMenuModeSubStateAndKeyboardStatus) {
  // The pattern makes skipped words visible: an untouched word still reads 0x5A5A5A5A, where a
  // cleared one reads 0.
  for (uint32_t offset = 0; offset < 136; offset += 4) put_u32(kScene + offset, 0x5A5A5A5A);
  // Nonzero bytes fill the whole record, so checking its last byte (+1695) shows that the clear
  // reaches the end; the 30-byte record below is checked the same way at +29.
  fill(on::lobby_actor_address(16), 1696, 0x77);
  fill(0x8349DEF8 + 30 * 16, 30, 0x77);
  put_f32(0x821E2F24, -3.0f);  // the projections' start value
  put_u64(kMemberCardPlayer, 0x5A5A5A5A5A5A5A5Aull);
  ctx.r3 = kScene;
  sub_82576998(ctx, base);
  for (uint32_t offset = 0; offset < 124; offset += 4) {
    const uint32_t expected = offset == 4 || offset == 12 ? 0x5A5A5A5Au
                              : offset == 108             ? 0xFFFFFFFFu
                                                          : 0u;
    EXPECT_EQ(u32(kScene + offset), expected) << "+" << offset;
  }
  EXPECT_EQ(u32(kScene + 132), 0x5A5A5A5Au);
  EXPECT_EQ(u8(on::lobby_actor_address(16) + 1695), 0u);
  EXPECT_EQ(u8(0x8349DEF8 + 30 * 16 + 29), 0u);
  EXPECT_EQ(on::lobby_caption(base).claim.get(), on::kCaptionFree);
  EXPECT_EQ(f32(0x83472098 + 20 * 16 + 12), -3.0f);
  // The member card gets the local id; the pool is emptied (free list 0, 47..1).
  EXPECT_EQ(u64(kMemberCardPlayer), kLocalId);
  // The list head points at entry 0, whose link at +148 points at entry 47: 160 x 47 = 7520 bytes
  // on.
  EXPECT_EQ(u32(0x83C25380 + 7684), 0x83C25380u);
  EXPECT_EQ(u32(0x83C25380 + 148), 0x83C25380u + 160 * 47);
  // The flow root's Enter ran (no state, the name tags in state 3) and its
  // pending Enter is cleared.
  EXPECT_EQ(u32(0x82E2A4E0 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x82E2A644), 3u);
  EXPECT_EQ(u8(0x82E2A4E0 + 4), 0u);
}

// Built profile: outfit 20 current (20 and ten zeros), and exactly the
// default items owned, by the rule item i = bit i mod 32 of word i div 32.
TEST_F(LobbySceneResetTest, ProfileOwnsExactlyTheDefaultItems) {
  // Both 8224-byte blocks start as all ones (the second at 3080 + 8224 = 11304), so an item
  // outside the default set fails unless its bit is cleared.
  fill(kProfile + 3080, 2 * 8224, 0xFF);
  fill(kProfile + 4 + 12 * 20, 12, 0xEE);
  put_u32(0x8349E0F8, kProfile);
  sub_82579F40(ctx, base);
  EXPECT_EQ(u16(kProfile), 20u);
  EXPECT_EQ(u8(kProfile + 4 + 12 * 20), 20u);
  for (uint32_t b = 1; b <= 10; ++b) EXPECT_EQ(u8(kProfile + 4 + 12 * 20 + b), 0u) << b;
  EXPECT_EQ(u8(kProfile + 4 + 12 * 20 + 11), 0xEEu) << "byte 11 untouched";
  EXPECT_EQ(u8(kProfile + 4 + 12 * 254), 254u);
  std::set<uint32_t> owned = {6, 11, 20, 21, 22};
  // Runs of eight: 447 to 454 starts at word 13, bit 31 and continues in word 14, so one run
  // crosses a word boundary.
  for (uint32_t first : {320u, 380u, 447u, 463u, 495u})
    for (uint32_t i = first; i < first + 8; ++i) owned.insert(i);
  // Walks all 65792 bits of the first block, so a surplus item fails as surely as a lacking one;
  // the assert stops at the first mismatch.
  for (uint32_t i = 0; i < 8224 * 8; ++i) {
    const bool set = (u32(kProfile + 3080 + 4 * (i / 32)) >> (i % 32)) & 1;
    ASSERT_EQ(set, owned.count(i) == 1) << "item " << i;
  }
  EXPECT_EQ(u32(kProfile + 11304 + 8220), 0u) << "block B cleared";
}

TEST_F(LobbySceneResetTest, ItemTestReadsTheLowByteOnly) {
  build_profile();
  // Byte 28 is word 7, and its bit 31 is item 7 x 32 + 31 = 255, the highest number a low byte can
  // hold.
  put_u32(kProfile + 3080 + 28, 0x80000000);  // item 255
  EXPECT_EQ(item(6), 1u);
  EXPECT_EQ(item(7), 0u);
  EXPECT_EQ(item(255), 1u);
  EXPECT_EQ(item(256 + 6), 1u) << "262 tests item 6";
  EXPECT_EQ(item(256 + 7), 0u);
  sub_8257A278(ctx, base);
  EXPECT_EQ(ctx.r3, 27u);
}

TEST_F(LobbySceneResetTest, CameraResetWorksOnTheCurrentSlotInUse) {
  constexpr uint32_t kSlots = 0x83E30000;
  put_u32(0x839BC0F0 + 928, kSlots);
  auto slot = [](uint32_t i) { return kSlots + 4144 * i; };
  struct Case {
    bool slot0_used;
    uint32_t index, expected_index;
    int changed;  // the slot reset, -1 none
  };
  // Slot 3 is in use in every case. With slot 0 also in use, index 3 moves to 0 and slot 0 is
  // reset; index 8 lies past the eight slots and slot 2 is unused, so neither resets anything.
  const Case cases[] = {{false, 3, 3, 3}, {true, 3, 0, 0}, {false, 8, 8, -1}, {false, 2, 2, -1}};
  for (const Case& c : cases) {
    // Every slot is refilled per case, since the previous call may have changed one.
    for (uint32_t i = 0; i < 8; ++i) {
      fill(slot(i) + 2880, 56, 0x11);
      put_u32(slot(i) + 3536, 9);
      put_u32(slot(i) + 4132, 7);
      put_u32(slot(i) + 3620, i == 3 || (i == 0 && c.slot0_used) ? 1 : 0);
    }
    put_u32(0x839BC0F0 + 968, c.index);
    sub_82576750(ctx, base);
    EXPECT_EQ(u32(0x839BC0F0 + 968), c.expected_index) << c.index;
    // Slot 0's word is cleared only in the case that has slot 0 in use; otherwise it keeps the 9.
    EXPECT_EQ(u32(slot(0) + 3536), c.slot0_used ? 0u : 9u);
    for (uint32_t i = 0; i < 8; ++i) {
      // With changed at -1 no slot matches, so all eight must keep their fill values.
      const bool reset = int(i) == c.changed;
      EXPECT_EQ(u32(slot(i) + 2884), reset ? 0u : 0x11111111u) << c.index << " slot " << i;
      EXPECT_EQ(u32(slot(i) + 2924), reset ? 0u : 0x11111111u);
      EXPECT_EQ(u32(slot(i) + 2928), reset ? 42u : 0x11111111u);
      EXPECT_EQ(u32(slot(i) + 2932), reset ? 1u : 0x11111111u);
      EXPECT_EQ(u32(slot(i) + 4132), reset ? 0xFFFFFFFFu : 7u);
    }
  }
}

}  // namespace
}  // namespace velra::test
