// PropSceneF's moving elements: the oscillator's phase wraps, published
// points and swing turns; an oscillator's matrix; a swing's draw; the queued
// draw of the draw lists.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Five oscillators of 48 bytes and four swings of 64. The swings end exactly where the oscillators
// begin (0x83C75A60 + 4 * 64), so an index past the last swing would write into oscillator 0.
constexpr uint32_t kPseOscillators = 0x83C75B60;
constexpr uint32_t kPseSwings = 0x83C75A60;
constexpr uint32_t kPsePoints = 0x83C75F20;
constexpr uint32_t kPseDelta = 0x82E2DD44;
constexpr uint32_t kPseObject = 0x83E00000;
constexpr uint32_t kPseElements = 0x83E01000;
constexpr float kPseTurn = 6.2831855f;
constexpr float kPseWrap = 3.1415927f;

// The host matrices keep their axes in rows and the translation in the last row. In a product the
// left factor therefore acts first.
engine::Mat4 pse_rz(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}
engine::Mat4 pse_rx(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}
engine::Mat4 pse_ry(float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}
engine::Mat4 pse_t(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

class PropSceneEffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x821E0854, kPseTurn);
    put_f32(0x82064320, kPseWrap);
    // The guest's zero constant. A test may set it to another value to see where the routine uses
    // it.
    put_f32(0x823E9434, 0.0f);
    // The scene's axis builders as host rotations (r3 = out, f1 = angle).
    using Build = engine::Mat4 (*)(float);
    const std::pair<uint32_t, Build> builders[] = {
        {0x82417988u, pse_rx}, {0x82417A58u, pse_ry}, {0x82417B28u, pse_rz}};
    for (const auto& [address, build] : builders) {
      // The init capture copies the function pointer, since the fake is called long after this
      // loop iteration has ended.
      fake(address, [this, build = build](PPCContext& c, uint8_t*) {
        engine::store_mat4(base, guest::r32(c.r3), build(static_cast<float>(c.f1)));
      });
    }
  }
  // Reads sixteen floats row by row, 16 bytes to a row. The tolerance covers rounding in the sines
  // and products.
  void expect_matrix(uint32_t at, const engine::Mat4& m) const {
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j)
        EXPECT_NEAR(f32(at + 16 * i + 4 * j), m.m[i][j], 1e-5f) << i << " " << j;
  }
  // Leaves the position at +0 to +8 alone; tests that need one write it themselves.
  void oscillator(uint32_t i, float phase, float period, float amplitude = 0, float base_angle = 0,
                  float y_angle = 0) {
    const uint32_t o = kPseOscillators + 48 * i;
    put_f32(o + 16, phase);
    put_f32(o + 20, period);
    put_f32(o + 24, amplitude);
    put_f32(o + 28, base_angle);
    put_f32(o + 32, y_angle);
  }
  // Writes only the moving state. Position, the fixed angles at +16 and the element index at +56
  // are left to the draw test.
  void swing(uint32_t i, float phase, float period, float amplitude, float offset, float angle) {
    const uint32_t s = kPseSwings + 64 * i;
    put_f32(s + 32, phase);
    put_f32(s + 36, period);
    put_f32(s + 40, amplitude);
    put_f32(s + 44, offset);
    put_f32(s + 48, angle);
  }
};

TEST_F(PropSceneEffectsTest, OscillatorPhasesWrapOncePerFrame) {
  struct Case {
    float phase, period, after;
  };
  // d = 2: below the period; exactly at it (wraps to 0); far past it (one
  // period off, still above it).
  const Case cases[5] = {{1, 4, 3}, {2, 4, 0}, {1, 2.5f, 0.5f}, {9, 3, 8}, {0, 1, 1}};
  // A phase at or above its period loses one period, once. So 1 + 2 = 3 stays below 4, 2 + 2 = 4
  // becomes 0, and 9 + 2 = 11 becomes 8. The last case ends at 0 + 2 - 1 = 1, equal to its period,
  // and waits there for the next frame.
  put_f32(kPseDelta, 2.0f);
  for (uint32_t i = 0; i < 5; ++i) oscillator(i, cases[i].phase, cases[i].period);
  // The same call also advances the swings; a period of 100 and no amplitude keep them still.
  for (uint32_t i = 0; i < 4; ++i) swing(i, 0, 100, 0, 0, 0);
  sub_82605298(ctx, base);
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_EQ(f32(kPseOscillators + 48 * i + 16), cases[i].after) << i;
}

TEST_F(PropSceneEffectsTest, TheFirstFourOscillatorsPublishTheirPointThroughTheirMatrix) {
  put_f32(kPseDelta, 0.0f);
  for (uint32_t i = 0; i < 4; ++i) swing(i, 0, 100, 0, 0, 0);
  // With all angles at zero the published point is the record's position plus the zero constant.
  // The pass with 1 shows that the constant is really added to each component, while w stays 1.
  for (const float zero : {0.0f, 1.0f}) {
    SCOPED_TRACE(zero);
    put_f32(0x823E9434, zero);
    for (uint32_t i = 0; i < 5; ++i) {
      oscillator(i, 0, 4);
      for (uint32_t k = 0; k < 3; ++k) put_f32(kPseOscillators + 48 * i + 4 * k, 10.0f * i + k);
    }
    // A marker in the slot after the four 16-byte points, where a fifth point would land.
    put_u32(kPsePoints + 64, 0xABCD);
    sub_82605298(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(f32(kPsePoints + 16 * i + 4 * k), 10.0f * i + k + zero) << i << k;
      EXPECT_EQ(f32(kPsePoints + 16 * i + 12), 1.0f) << i;
    }
    EXPECT_EQ(u32(kPsePoints + 64), 0xABCDu) << "the fifth publishes nothing";
  }
}

TEST_F(PropSceneEffectsTest, SwingsTurnBySignedSquaredSineOncePerCallAndWrapAtTheLimit) {
  // Two frame times with the same expected angles: the delta moves the phase, but the turn is
  // applied whole on each call.
  for (const float d : {0.5f, 3.0f}) {
    SCOPED_TRACE(d);
    // The start phases below have d taken off, so after the step they are 4 (wrapped to 0) and 3
    // whatever d is.
    put_f32(kPseDelta, d);
    for (uint32_t i = 0; i < 5; ++i) oscillator(i, 0, 100);
    swing(0, 4 - d, 4, 2, 0.5f, 1);    // phase wraps to 0: sine 0, the offset alone
    swing(1, 3 - d, 4, 2, 0.5f, 1);    // three quarters: sine -1, offset - amplitude
    swing(2, 0, 100, 0, 0, kPseWrap);  // exactly at the limit: wraps by a full turn
    // One float step below the limit must stay unwrapped, which pins the comparison to at or
    // above.
    swing(3, 0, 100, 0, 0, std::nextafter(kPseWrap, 0.0f));
    sub_82605298(ctx, base);
    EXPECT_EQ(f32(kPseSwings + 32), 0.0f);
    EXPECT_EQ(f32(kPseSwings + 48), 1.5f) << "the turn does not scale with the delta";
    // 1 + 0.5 - 2 = -0.5. The square has to keep the sign of the sine, since a plain square would
    // give 1 + 0.5 + 2 = 3.5.
    EXPECT_NEAR(f32(kPseSwings + 64 + 48), -0.5f, 1e-5f);
    EXPECT_EQ(f32(kPseSwings + 128 + 48), kPseWrap - kPseTurn);
    EXPECT_EQ(f32(kPseSwings + 192 + 48), std::nextafter(kPseWrap, 0.0f));
  }
}

TEST_F(PropSceneEffectsTest, OscillatorMatrixTurnsAboutZThenYThenMoves) {
  constexpr uint32_t kOut = 0x83E02000;
  // Phase a quarter of the period: sine 1, so Z = 0.5 + 0.25.
  oscillator(0, 1, 4, 0.5f, 0.25f, 0.3f);
  // The position 1, 2, 3 comes back unrotated in the last row, because the move is the final
  // factor.
  for (uint32_t k = 0; k < 3; ++k) put_f32(kPseOscillators + 4 * k, 1.0f + k);
  ctx.r3 = kOut;
  ctx.r4 = kPseOscillators;
  sub_82604A98(ctx, base);
  // The routine hands the output address back in r3.
  EXPECT_EQ(guest::r32(ctx.r3), kOut);
  expect_matrix(kOut,
                engine::multiply(engine::multiply(pse_rz(0.75f), pse_ry(0.3f)), pse_t(1, 2, 3)));
}

TEST_F(PropSceneEffectsTest, SwingDrawGivesItsElementTheSwingMatrixThroughItsOwnList) {
  // The second swing, so that a routine which took the table's start instead of r3 would give the
  // wrong matrix.
  constexpr uint32_t kSwing = kPseSwings + 64;
  const float angles[4] = {0.3f, 0.4f, 0.5f, 0.2f};  // X, Y, Z at +16..+24; swing angle +48
  for (uint32_t k = 0; k < 3; ++k) {
    put_f32(kSwing + 4 * k, 1.0f + k);
    put_f32(kSwing + 16 + 4 * k, angles[k]);
  }
  put_f32(kSwing + 48, angles[3]);
  put_u32(kSwing + 56, 7);
  put_u32(kPseObject + 4, kPseElements);
  const uint32_t element = kPseElements + 40 * 7;
  // Values that differ from the expected 1 and 0, so the checks at the end prove that both fields
  // were written.
  put_u16(element + 8, 5);
  put_u32(element + 12, 9);
  std::vector<std::string> calls;
  uint32_t list = 0;
  // The list's address is kept here because the draw that follows must be given the same list. Its
  // first two words must already be zero at this point.
  fake(0x825B4B50, [&](PPCContext& c, uint8_t*) {
    list = guest::r32(c.r4);
    calls.push_back(fmt::format("command {:X} {} {}", guest::r32(c.r3), u32(list), u32(list + 4)));
    EXPECT_EQ(guest::r32(c.r7), 1u);
    // The swing's own angle turns about Z first; the fixed X, Y and Z angles follow, and the move
    // comes last.
    expect_matrix(
        guest::r32(c.r5),
        engine::multiply(
            engine::multiply(
                engine::multiply(engine::multiply(pse_rz(0.2f), pse_rx(0.3f)), pse_ry(0.4f)),
                pse_rz(0.5f)),
            pse_t(1, 2, 3)));
  });
  fake(0x825B3F78, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r4), list);
    calls.push_back(fmt::format("draw {:X}", guest::r32(c.r3)));
  });
  ctx.r3 = kSwing;
  ctx.r4 = kPseObject;
  ctx.r5 = 1;
  sub_82604D88(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("command {:X} 0 0", element),
                                             fmt::format("draw {:X}", element)}));
  EXPECT_EQ(u16(element + 8), 1u);
  EXPECT_EQ(u32(element + 12), 0u);
}

TEST_F(PropSceneEffectsTest, QueuedDrawRunsTheTransformDrawAroundTheSevenLists) {
  std::vector<std::string> calls;
  fake(0x825C85D8, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("transform {:X} {:X} {} {}", guest::r32(c.r3), guest::r32(c.r4),
                                guest::r32(c.r5), guest::r32(c.r6)));
  });
  fake(0x825C8578, [&](PPCContext& c, uint8_t*) {
    calls.push_back(
        fmt::format("list {:X} {:X} {}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
  });
  // The scene is the second argument here, and r3 holds a value that should not show up in any of
  // the calls.
  ctx.r3 = 1;
  ctx.r4 = kPseObject;
  sub_82605200(ctx, base);
  std::vector<std::string> expected = {"transform 82E488F8 83E00000 2 2",
                                       "transform 82E488F8 83E00000 2 3"};
  // The lists are 20 bytes apart, and the seventh ends at 0x82E488F8, where the transform object
  // starts. Transform passes 2 and 3 come before the lists, 0 and 1 after them.
  for (uint32_t k = 0; k < 7; ++k)
    expected.push_back(fmt::format("list {:X} 83E00000 2", 0x82E4886C + 20 * k));
  expected.push_back("transform 82E488F8 83E00000 2 0");
  expected.push_back("transform 82E488F8 83E00000 2 1");
  EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace velra::test
