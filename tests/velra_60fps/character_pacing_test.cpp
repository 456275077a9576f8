// Character blends at half rate while the watercraft race runs in 60-Hz mode,
// and the slot table of the characters seen.
#include "character_pacing.h"
#include "native60_common.h"
#include "native60_test.h"
#include "race_markers.h"

namespace velra::test {
namespace {

constexpr uint32_t kCharacter = 0x40300000;

void nothing(PPCContext&, uint8_t*) {}

class CharacterPacingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_tick_scale", "0.5");
    native60::race_update_marker.store(0);
    // The limb stages and the following bones have their own tests.
    for (const uint32_t stage : {0x825141F0u, 0x82514BC8u, 0x82514FD8u, 0x825153A0u}) {
      fake(stage, &nothing);
    }
    put_u8(kCharacter + 411, 1);  // a transition runs
    put_u16(kCharacter + 376, 10);
    put_u16(kCharacter + 378, 4);
    put_u8(kCharacter + 399, 0x05);  // both blend levels rise
    put_u8(kCharacter + 400, 10);
    put_u8(kCharacter + 401, 20);
  }
  void blend() {
    ctx.r3 = kCharacter;
    sub_82513930(ctx, base);
  }
};

TEST_F(CharacterPacingTest, TwoCallsMoveTheBlendAsFarAsOneBodyStep) {
  // The body adds 1 to the frame, 3 to level A and 5 to level B per call.
  struct Expected {
    uint16_t frame;
    float fraction;
    uint8_t a, b;
  };
  const Expected after[] = {{4, 0.4f, 11, 22}, {5, 0.5f, 13, 25}, {5, 0.5f, 14, 27}};
  for (const Expected& e : after) {
    blend();
    EXPECT_EQ(u16(kCharacter + 378), e.frame);
    EXPECT_EQ(f32(kCharacter + 372), e.fraction);
    EXPECT_EQ(u8(kCharacter + 400), e.a);
    EXPECT_EQ(u8(kCharacter + 401), e.b);
  }
}

TEST_F(CharacterPacingTest, WithoutARaceTheBlendIsTheBodyAndTheSlotTableStillFills) {
  native60::race_update_marker.store(~uint64_t{0});
  blend();
  EXPECT_EQ(u16(kCharacter + 378), 5);
  EXPECT_EQ(u8(kCharacter + 400), 13);
  EXPECT_EQ(native60::CharacterSlot(0), kCharacter);
  ctx.r3 = kCharacter + 0x1000;
  sub_82513930(ctx, base);
  blend();
  EXPECT_EQ(native60::CharacterSlot(1), kCharacter + 0x1000);
  EXPECT_EQ(native60::CharacterSlot(2), 0u);
  EXPECT_TRUE(core_lines("girl probe").empty());
}

}  // namespace
}  // namespace velra::test
