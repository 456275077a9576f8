// Script commands of the render effects: the particle effect's start and
// stop, the volume slice fade, and the step past each command.
#include "game_test.h"

namespace velra::test {
namespace {

// Calls the handlers of three script commands on a context and program built by hand, then checks
// the globals they write. Each test puts old values in those globals first, so that a clear or an
// untouched word can be told apart. After every handler, expect_finished() checks the context, and
// the program pointer must be set back before the next command.
constexpr uint32_t kContext = 0x83100000;
constexpr uint32_t kProgram = 0x83100100;

class ScriptCommandsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    // The fade multiplies its colour arguments by this constant, so 2, 4, -6 and 8 become 1, 2, -3
    // and 4.
    put_f32(0x823EB940, 0.5f);
    put_f32(kContext + 32, 9.0f);
    put_u32(kContext + 52, kProgram);
  }
  // A command of `halfwords` halfwords with the given arguments after the
  // first halfword.
  void command(uint16_t halfwords, std::initializer_list<int16_t> args) {
    put_u16(kProgram, static_cast<uint16_t>(halfwords << 2));
    uint32_t at = kProgram + 2;
    for (int16_t a : args) {
      put_u16(at, static_cast<uint16_t>(a));
      at += 2;
    }
  }
  void expect_finished(uint32_t halfwords) {
    EXPECT_EQ(f32(kContext + 32), 0.0f);
    EXPECT_EQ(u32(kContext + 52), kProgram + 2 * halfwords);
  }
};

TEST_F(ScriptCommandsTest, ParticleEffectStartsWithItsSignedArgumentsAndStops) {
  command(3, {-2, 5});
  put_u32(0x834656A0, 7);
  ctx.r3 = kContext;
  sub_824BBA70(ctx, base);
  EXPECT_EQ(u32(0x834656A8), 1u);
  EXPECT_EQ(u32(0x834656A0), 0u);
  EXPECT_EQ(u32(0x83468278), 0xFFFFFFFEu) << "the mode is sign-extended";
  EXPECT_EQ(u32(0x83459B1C), 5u);
  expect_finished(3);

  // The start handler has moved the pointer on, so it goes back to the program's first halfword.
  put_u32(kContext + 52, kProgram);
  command(1, {});
  sub_824BBAC8(ctx, base);
  EXPECT_EQ(u32(0x83468278), 1u);
  EXPECT_EQ(u32(0x834656A8), 0u);
  EXPECT_EQ(u32(0x834656A0), 0u);
  expect_finished(1);
}

TEST_F(ScriptCommandsTest, FadeSetsTheColourAtOnceOrRunsFromTheCurrentOne) {
  struct Case {
    int16_t frames;
  } cases[] = {{0}, {12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    put_u32(kContext + 52, kProgram);
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x83459A00 + 4 * i, 100.0f + i);
    // A leftover count of 77 shows that an immediate fade clears it and a timed one replaces it
    // with 12.
    put_u32(0x834567DC, 77);
    command(6, {2, 4, -6, 8, c.frames});
    ctx.r3 = kContext;
    sub_824BCCE0(ctx, base);
    const float expected[4] = {1.0f, 2.0f, -3.0f, 4.0f};
    if (c.frames == 0) {
      for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(0x83459A00 + 4 * i), expected[i]);
      EXPECT_EQ(u32(0x834567DC), 0u);
    } else {
      // A timed fade only prepares its two end points here; the current colour is not moved by the
      // command itself.
      for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f32(0x83459A30 + 4 * i), expected[i]) << "the end colour";
        EXPECT_EQ(f32(0x834599E0 + 4 * i), 100.0f + i) << "starts from the current colour";
        EXPECT_EQ(f32(0x83459A00 + 4 * i), 100.0f + i) << "the current colour stays";
      }
      EXPECT_EQ(u32(0x834567D8), 12u);
      EXPECT_EQ(u32(0x834567DC), 12u);
    }
    expect_finished(6);
  }
}

}  // namespace
}  // namespace velra::test
