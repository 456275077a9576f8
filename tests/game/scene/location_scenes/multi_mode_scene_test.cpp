// MultiModeScene reset method: the track overrides it lets go of and the
// view words it forgets.
#include "game_test.h"

namespace velra::test {
namespace {

// Seeds track words and view words in guest memory, calls sub_825FA8C8 for each case and checks
// which words became zero. The markers 5, 6 and 4 are rewritten before each call, so a cleared
// word can be told from one left alone. Tracks lie 4144 bytes apart, so offsets 16028, 16052 and
// 16092 from kTracks fall inside track 3.
constexpr uint32_t kTracks = 0x83E40000;

class MultiModeResetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x839BC490, kTracks);
  }
  void fill_track(uint32_t slot, uint32_t override_word) {
    const uint32_t t = kTracks + 4144 * slot;
    for (const uint32_t o : {3536u, 3548u, 3552u}) put_u32(t + o, 5);
    put_u32(t + 3620, override_word);
  }
};

TEST_F(MultiModeResetTest, ClearsTheSlotAndTrackThreeOverridesAndTheViewWords) {
  struct Case {
    const char* name;
    uint32_t slot, slot_override, track3_override;
    bool slot_cleared;
    uint32_t slot_after;
  };
  const Case cases[] = {
      {"slot 2 with override", 2, 1, 0, true, 2},
      {"slot 2 without override", 2, 0, 0, false, 2},
      {"slot out of range", 9, 1, 1, false, 9},
      {"slot 3: its override word is track 3's", 3, 0, 1, true, 0xFFFFFFFF},
      {"slot 1 with the track-3 override", 1, 0, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Slot 9 is out of range, so track 0 is inspected instead: even with its override word set, it
    // must keep its 5s.
    const uint32_t checked = c.slot < 8 ? c.slot : 0;
    fill_track(checked, c.slot_override);
    if (c.slot >= 8) put_u32(kTracks + 3620, 1);
    put_u32(0x839BC4B8, c.slot);
    for (const uint32_t o : {16028u, 16092u}) put_u32(kTracks + o, 6);
    put_u32(kTracks + 16052, c.track3_override);
    put_u32(0x839857F8, 4);
    put_u32(0x82B7CC08, 4);
    put_u32(0x8343191C, 4);
    sub_825FA8C8(ctx, base);
    const uint32_t t = kTracks + 4144 * checked;
    for (const uint32_t o : {3536u, 3548u, 3552u})
      EXPECT_EQ(u32(t + o), c.slot_cleared ? 0u : 5u) << o;
    // 16052 is 3 x 4144 + 3620, track 3's override word. Without an override it was seeded as
    // zero, so it reads 0 either way, while the two 6s survive.
    for (const uint32_t o : {16028u, 16052u, 16092u})
      EXPECT_EQ(u32(kTracks + o), c.track3_override ? 0u : (o == 16052 ? 0u : 6u)) << o;
    EXPECT_EQ(u32(0x839BC4B8), c.slot_after);
    EXPECT_EQ(u32(0x839857F8), 0u);
    EXPECT_EQ(u32(0x82B7CC08), 0xFFFFFFFFu);
    EXPECT_EQ(u32(0x8343191C), 0u);
  }
}

}  // namespace
}  // namespace velra::test
