// The start of play mode 7: the settings block's mode, the casino task in
// fiber slot 4, and the reset of an active current camera track slot.
#include "core/main_loop/main_loop_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kTracks = 0x83E30000;  // eight 4,144-byte track slots

class ModeSevenStartTest : public MainLoopTest {
 protected:
  void start() { sub_824FE8E0(ctx, base); }
  // Slot i starts 4,144 bytes per index past the first, so slot 2 lies at 0x83E32060.
  uint32_t slot(uint32_t i) const { return kTracks + 4144 * i; }
};

TEST_F(ModeSevenStartTest, TheModeTheRunWordAndTheTaskAlwaysTheTrackOnlyWhenActive) {
  put_u32(0x839BC490, kTracks);
  struct Case {
    const char* what;
    uint32_t index, active;
    bool reset;
  } cases[] = {
      {"active slot 2", 2, 1, true},
      {"active slot 7", 7, 1, true},
      {"inactive slot 2", 2, 0, false},
      {"no current slot (8)", 8, 1, false},
      {"no current slot (255)", 255, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Indices 8 and 255 name no slot, so both seed and check slot 7; its unchanged words show that
    // such an index resets nothing in the last slot.
    const uint32_t s = slot(std::min(c.index, 7u));
    put_u32(0x839BC4B8, c.index);
    put_u32(s + 3620, c.active);
    // The 48 bytes from 2880 end right at 2928. The seeds here and in the next two words differ
    // from the reset's 0, 15 and 1, so a done reset and a skipped one can be told apart.
    for (uint32_t i = 0; i < 48; i += 4) put_u32(s + 2880 + i, 0xA0A0A0A0);
    put_u32(s + 2928, 3);
    put_u32(s + 2932, 4);
    put_u32(s + 2936, 0x5555);
    // Cleared in each pass, since the 1 and the 7 left by the pass before would satisfy the checks
    // by themselves.
    put_u32(0x82E22540, 0);
    put_u32(0x833B87A8 + 1504, 0);
    start();
    EXPECT_EQ(u32(0x82E22540), 1u);
    EXPECT_EQ(u32(0x833B87A8 + 1504), 7u) << "the settings block's mode value";
    EXPECT_EQ(velra::game::task(base, 4).entry.get(), 0x824410A0u);
    EXPECT_NE(velra::game::task(base, 4).fiber.get(), 0u);
    EXPECT_EQ(u32(s + 2928), c.reset ? 15u : 3u);
    EXPECT_EQ(u32(s + 2932), c.reset ? 1u : 4u);
    for (uint32_t i = 0; i < 48; i += 4) {
      EXPECT_EQ(u32(s + 2880 + i), c.reset ? 0u : 0xA0A0A0A0u) << i;
    }
    EXPECT_EQ(u32(s + 2936), 0x5555u) << "nothing past the block";
  }
}

}  // namespace
}  // namespace velra::test
