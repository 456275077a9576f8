// The caption line of the vacation screens: its two start styles and its
// activity test.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks how a caption is started and when it counts as active. The start functions call an
// initialiser through a guest table, so the fixture puts a fake in the table's first entry and
// records the set, the item and the 32-byte template handed to it. The activity test needs no
// start: it reads only the phase word and the mode byte, which the test writes directly.
constexpr uint32_t kInitialiser = 0x82A79000;
constexpr uint32_t kInitialisers = 0x82C09BA8;
constexpr uint32_t kState = 0x833BC7B0, kFlags = 0x833BC72C;

class TextChannelCaptionsTest : public GameTest {
 protected:
  std::vector<uint8_t> template_bytes;
  uint32_t set = 0, item = 0;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kInitialisers, kInitialiser);
    // The template is copied during the call, so the checks see what the initialiser was given
    // even if that memory is reused afterwards.
    fake(kInitialiser, [this](PPCContext& c, uint8_t*) {
      set = static_cast<uint32_t>(c.r3);
      item = static_cast<uint32_t>(c.r4);
      template_bytes = bytes(static_cast<uint32_t>(c.r5), 32);
    });
  }
  uint32_t active() {
    sub_826EDE80(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(TextChannelCaptionsTest, StartsItemZeroInEitherStyle) {
  struct Case {
    void (*start)(PPCContext&, uint8_t*);
    uint8_t style;
  };
  for (const Case& c : {Case{sub_826EDDA0, 17}, Case{sub_826EDE10, 18}}) {
    SCOPED_TRACE(int{c.style});
    // Fills the whole 28-byte item with junk. The fake initialiser writes no guest memory, so the
    // 15 and the 1 found below must come from the start function itself.
    guest::fill_guest(base, 0x833BC7AC, 0xCC, 28);
    c.start(ctx, base);
    EXPECT_EQ(set, 0x833BC720u);
    EXPECT_EQ(item, 0x833BC7ACu);
    ASSERT_EQ(template_bytes.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(template_bytes.begin(), template_bytes.begin() + 12),
              (std::vector<uint8_t>{0, 1, 0, 1, 0, 0, 0, 1, 0, 15, 0, 0}));
    EXPECT_EQ(template_bytes[16], c.style);
    EXPECT_EQ(template_bytes[17], 0);
    EXPECT_EQ(template_bytes[28], 0);
    EXPECT_EQ(u16(0x833BC7AC + 16), 15) << "item 0 fades in over 15 frames";
    EXPECT_EQ(u32(kState), 1u) << "no delay: the fade in begins";
  }
}

// Phases 2 (hold) and 4 (idle) answer 1 whatever the fade mode; otherwise
// bits 0 and 1 of the mode do.
TEST_F(TextChannelCaptionsTest, ActiveByPhaseOrFadeMode) {
  struct Case {
    uint32_t state;
    uint8_t flags;
    uint32_t active;
  } cases[] = {
      {2, 0x00, 1}, {4, 0x00, 1}, {4, 0xFC, 1}, {3, 0x02, 1}, {3, 0x01, 1},
      {3, 0x04, 0}, {3, 0x00, 0}, {1, 0xFC, 0}, {0, 0x03, 1},
  };
  for (const Case& c : cases) {
    // For example, 0xFC has bits 0 and 1 clear, so phase 1 answers 0 with it, while phase 4 still
    // answers 1.
    put_u32(kState, c.state);
    put_u8(kFlags, c.flags);
    EXPECT_EQ(active(), c.active) << c.state << " " << int{c.flags};
  }
}

}  // namespace
}  // namespace velra::test
