// The camera recurrence step of a track slot: the frame transform, the
// angular and positional shakes (growth gate, glide, draws and their random
// source) and where each shake moves the camera.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;
namespace engine = velra::game::engine;

constexpr uint32_t kSlot = 0x83E00000;
constexpr uint32_t kShared = 0x83E10000;        // the shared state block
constexpr uint32_t kFlowRandom = 0x83C10DC8;    // the integer generator
constexpr uint32_t kEngineRandom = 0x83DC6870;  // the float generator
constexpr uint32_t kPlayer = st::kTimelinePlayer;

// Shake fields.
constexpr uint32_t kAngleAmplitude = 2944, kOffsetAmplitude = 2960;
// Byte offsets within the slot, in pairs for the angular and the positional shake. Amplitude,
// target and shake are four-float vectors, while decay, period and frame are single words, and the
// block ends at 3064.
constexpr uint32_t kAngleDecay = 2976, kOffsetDecay = 2980;
constexpr uint32_t kAnglePeriod = 2984, kOffsetPeriod = 2988;
constexpr uint32_t kAngleTarget = 2992, kOffsetTarget = 3008;
constexpr uint32_t kAngleShake = 3024, kOffsetShake = 3040;
constexpr uint32_t kAngleFrame = 3056, kOffsetFrame = 3060;

// Two to the power -31, which maps a 31-bit integer to a fraction. The largest input, 2147483647,
// rounds up when converted to float, so the fraction can reach exactly 1.0.
constexpr float kIntScale = 1.0f / 2147483648.0f;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

// The output tempering of the Mersenne Twister MT19937. It works on a copy of the state word, so a
// test can predict a draw without using it up.
uint32_t tempered(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

class CameraRecurrenceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place(0.0f);
    put_u32(0x82E203F0, kPlayer);
    put_u32(0x82E27BD8, kShared);
    for (const uint32_t g : {kFlowRandom, kEngineRandom}) {
      put_u32(g + 2500, 600);
      // A generator holds 624 state words, 2496 bytes, followed by its read pointer. Pointing that
      // at the first word makes the draws start from the known values written below.
      put_u32(g + 2496, g);
    }
    // Sixteen words are enough, as one run makes at most seven draws here. The two generators get
    // different patterns, so their streams cannot be mistaken for each other.
    for (uint32_t i = 0; i < 16; ++i) {
      put_u32(kFlowRandom + 4 * i, 0x01234567u * (i + 1));
      put_u32(kEngineRandom + 4 * i, 0x89ABCDEFu * (i + 3));
    }
    put_u32(kSlot + 4132, 4);  // no constraint: the constraint step only resets
    // Row i starts at 16 * i and its diagonal element is 4 * i further on, hence the stride of 20.
    for (int i = 0; i < 4; ++i) put_f32(kSlot + 448 + 20 * i, 1.0f);  // identity frame
    camera({0.0f, 0.0f, 5.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    // No shake moves and none draws unless a test says so.
    put_u32(kSlot + kAnglePeriod, 100);
    put_u32(kSlot + kOffsetPeriod, 100);
    // A decay of 1 leaves the amplitudes unchanged from frame to frame.
    put_f32(kSlot + kAngleDecay, 1.0f);
    put_f32(kSlot + kOffsetDecay, 1.0f);
  }

  void place(float rest) {
    place_scalar_sine_cosine(base);  // for the rotation builders
    put_f32(0x823E9434, rest);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EC238, kIntScale);
    put_f32(0x820BD90C, 0.5f);
    // The constraint tests use this same address as their near distance. The value can differ here
    // because the constraint step merely resets its channels in this suite.
    put_f32(0x821CE4A4, 2.0f);  // angle scale A
    // The product of the two angle scales is 1, so an angular target works out as amplitude times
    // the centred fraction.
    put_f32(0x823EB8F8, 0.5f);  // angle scale B
    put_f32(0x821E0854, kTurn);
    put_f32(0x823EC090, 1.0f / 4294967296.0f);  // the float generator's scale
    put_f32(0x82050334, kTurn);
    put_f32(0x8205033C, 1.0f / kTurn);
    put_f32(0x833B84CC, 1.0f);  // frame step
  }
  void camera(engine::Vec4 eye, engine::Vec4 target) {
    engine::store_vec4(base, kSlot + 192, eye);
    engine::store_vec4(base, kSlot + 208, target);
  }
  engine::Vec4 vec(uint32_t offset) const { return engine::load_vec4(base, kSlot + offset); }
  void put_vec(uint32_t offset, engine::Vec4 v) { engine::store_vec4(base, kSlot + offset, v); }
  // The three switches are set together to select the integer generator. Two of them, the word at
  // 0x834204BC and the byte at 0x833B745D, also feed the growth gate, so that test writes them
  // directly.
  void integer_generator(bool on) {
    put_u32(kShared + 276, on ? 1 : 0);
    put_u32(0x834204BC, on ? 1 : 0);
    put_u8(0x833B745D, on ? 1 : 0);
  }
  // The read pointer advances by one 4-byte word per draw, so its distance from the start of the
  // state gives the number of draws.
  uint32_t draws(uint32_t generator) const { return (u32(generator + 2496) - generator) / 4; }
  // Fraction n of the integer generator's draws.
  float integer_fraction(uint32_t n) const {
    // The top bit is cleared before the signed conversion, so the fraction is not negative.
    // Comparing exactly needs this same integer-to-float rounding.
    return static_cast<float>(
               static_cast<int32_t>(tempered(u32(kFlowRandom + 4 * n)) & 0x7FFFFFFFu)) *
           kIntScale;
  }
  int32_t s32(uint32_t offset) const { return static_cast<int32_t>(u32(kSlot + offset)); }
  void run() {
    ctx.r3 = kSlot;
    sub_8241C360(ctx, base);
  }
};

TEST_F(CameraRecurrenceTest, TheFrameOnlySwitchMovesOnlyEyeAndTargetThroughTheFrame) {
  put_u32(0x834A390C, 1);
  // Points are multiplied as row vectors, with the last row as translation. For the eye (1, 2, 3),
  // x is -2 + 3 = 1, y is 1 + 4 = 5, z is 6 + 5 = 11 and w is 0.5 + 0.5 + 1 = 2. The incoming w of
  // 7 plays no part.
  const float m[16] = {0, 1, 0, 0.5f, -1, 0, 0, 0.25f, 0, 0, 2, 0, 3, 4, 5, 1};
  for (uint32_t i = 0; i < 16; ++i) put_f32(kSlot + 448 + 4 * i, m[i]);
  camera({1.0f, 2.0f, 3.0f, 7.0f}, {-1.0f, 0.5f, 4.0f, 9.0f});
  put_f32(kSlot + 224, 0.75f);  // pitch, which no orbit evaluation re-derives
  // A period of 0 would make the angular shake draw at once, so the zero draw count below shows
  // that the shakes are skipped.
  put_u32(kSlot + kAnglePeriod, 0);
  const auto before = bytes(kSlot, st::kSlotSize);
  const engine::Mat4 frame = engine::load_mat4(base, kSlot + 448);
  const auto through = [&](const engine::Vec4& p) {
    return engine::transform_point(engine::row(frame, 0), engine::row(frame, 1),
                                   engine::row(frame, 2), engine::row(frame, 3), p[0], p[1], p[2]);
  };
  const engine::Vec4 eye = through({1.0f, 2.0f, 3.0f, 7.0f});
  const engine::Vec4 target = through({-1.0f, 0.5f, 4.0f, 9.0f});
  run();
  EXPECT_EQ(vec(192), eye);
  EXPECT_EQ(vec(208), target);
  EXPECT_EQ(vec(192), (engine::Vec4{1.0f, 5.0f, 11.0f, 2.0f}));
  const auto after = bytes(kSlot, st::kSlotSize);
  for (uint32_t o = 0; o < st::kSlotSize; ++o) {
    if (o >= 192 && o < 224) continue;             // eye and target
    if (o >= 3776 && o < 3776 + 24 * 9) continue;  // the constraint step's reset
    if (o >= 4128 && o < 4136) continue;
    ASSERT_EQ(after[o], before[o]) << "slot byte " << o;
  }
  EXPECT_EQ(draws(kFlowRandom) + draws(kEngineRandom), 0u);
}

TEST_F(CameraRecurrenceTest, EachShakeDrawsWhenItsCounterPassesItsPeriod) {
  struct Case {
    const char* name;
    bool integer;
    int32_t angle_frame, angle_period, offset_frame, offset_period;
    // The angular shake uses three draws and the positional one four. In effect the first draws
    // when its advanced counter exceeds the period and the second as soon as it equals it: at
    // period 3, a counter of 2 holds the angle at 3 but makes the offset draw and restart at 0.
    uint32_t integer_draws, float_draws;
    int32_t angle_frame_after, offset_frame_after;
  } cases[] = {
      {"both draw, integer source", true, 0, 0, 0, 1, 7, 0, 0, 0},
      {"both draw, float source", false, 0, 0, 0, 1, 0, 7, 0, 0},
      {"counter passed the period", true, 5, 3, 9, 2, 7, 0, 0, 0},
      {"angle reaches its period and holds", true, 2, 3, 0, 5, 0, 0, 3, 1},
      {"angle draws one frame later", true, 3, 3, 0, 5, 3, 0, 0, 1},
      {"offset draws on reaching it", true, 2, 5, 2, 3, 4, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    integer_generator(c.integer);
    put_u32(kSlot + kAngleFrame, static_cast<uint32_t>(c.angle_frame));
    put_u32(kSlot + kAnglePeriod, static_cast<uint32_t>(c.angle_period));
    put_u32(kSlot + kOffsetFrame, static_cast<uint32_t>(c.offset_frame));
    put_u32(kSlot + kOffsetPeriod, static_cast<uint32_t>(c.offset_period));
    run();
    EXPECT_EQ(draws(kFlowRandom), c.integer_draws);
    EXPECT_EQ(draws(kEngineRandom), c.float_draws);
    EXPECT_EQ(s32(kAngleFrame), c.angle_frame_after);
    EXPECT_EQ(s32(kOffsetFrame), c.offset_frame_after);
  }
}

TEST_F(CameraRecurrenceTest, NewTargetsComeFromTheFractionsInDrawOrder) {
  integer_generator(true);
  put_u32(kSlot + kAnglePeriod, 0);
  put_u32(kSlot + kOffsetPeriod, 0);
  // The last two amplitude lanes hold 9 and the old targets hold 7. A 7 in the result marks a lane
  // left alone, and the positional z lane shows that it is scaled by the x amplitude.
  put_vec(kAngleAmplitude, {0.5f, 0.25f, 9.0f, 9.0f});
  put_vec(kOffsetAmplitude, {2.0f, 3.0f, 9.0f, 9.0f});
  put_vec(kAngleTarget, {7.0f, 7.0f, 7.0f, 7.0f});
  put_vec(kOffsetTarget, {7.0f, 7.0f, 7.0f, 7.0f});
  float u[7];
  // The fractions are worked out before the run, straight from the seeded words, and do not move
  // the read pointer.
  for (uint32_t n = 0; n < 7; ++n) u[n] = integer_fraction(n);
  run();
  ASSERT_EQ(draws(kFlowRandom), 7u);
  const float ax = u[0] * 0.5f, ay = u[0] * 0.25f;
  // One fraction scales both amplitudes and a separate one, centred on 0.5, sets each direction.
  // The grouping of the products is kept because the comparison is exact and float rounding
  // depends on it.
  EXPECT_EQ(vec(kAngleTarget), (engine::Vec4{0.5f * (2.0f * (ax * (u[1] - 0.5f))),
                                             0.5f * (2.0f * (ay * (u[2] - 0.5f))), 7.0f, 7.0f}));
  // The fourth fraction scales the positional amplitudes, and the last three become angles of up
  // to one full turn.
  const float ox = u[3] * 2.0f, oy = u[3] * 3.0f;
  const auto sine = [&](float x) {
    ctx.f1 = x;
    sub_829ECE48(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  const auto cosine = [&](float x) {
    ctx.f1 = x;
    sub_829ECF20(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  EXPECT_EQ(vec(kOffsetTarget), (engine::Vec4{ox * sine(kTurn * u[4]), oy * sine(kTurn * u[5]),
                                              cosine(kTurn * u[6]) * ox, 7.0f}));
}

TEST_F(CameraRecurrenceTest, AGrowingDecayIsHeldBackByTheGameState) {
  struct Case {
    const char* name;
    float angle_decay;
    uint32_t gate_word;
    float frame_step;
    uint8_t gate_byte;
    bool changes;
  } cases[] = {
      {"growing, slow frame step", 2.0f, 0, 0.5f, 0, false},
      {"growing, gate byte 5", 2.0f, 0, 1.0f, 5, false},
      {"growing, nothing holds it", 2.0f, 0, 1.0f, 0, true},
      {"growing, gate word set", 2.0f, 1, 0.5f, 5, true},
      {"decaying", 0.5f, 0, 0.5f, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    put_f32(kSlot + kAngleDecay, c.angle_decay);
    put_f32(kSlot + kOffsetDecay, 0.25f);
    put_u32(0x834204BC, c.gate_word);
    put_f32(0x833B84CC, c.frame_step);
    put_u8(0x833B745D, c.gate_byte);
    put_vec(kAngleAmplitude, {1.0f, 2.0f, 3.0f, 4.0f});
    put_vec(kOffsetAmplitude, {4.0f, 8.0f, 3.0f, 4.0f});
    run();
    // The angular decay decides for both shakes: when its growth is held back, the positional
    // amplitude keeps its value too, although its own decay is 0.25. When the change goes through,
    // the x and y lanes become (2, 4) and (1, 2), and z and w stay as they were.
    const float a = c.changes ? c.angle_decay : 1.0f, o = c.changes ? 0.25f : 1.0f;
    EXPECT_EQ(vec(kAngleAmplitude), (engine::Vec4{a, 2.0f * a, 3.0f, 4.0f}));
    EXPECT_EQ(vec(kOffsetAmplitude), (engine::Vec4{4.0f * o, 8.0f * o, 3.0f, 4.0f}));
  }
}

TEST_F(CameraRecurrenceTest, ShakesGlideOnAllLanesAndThePositionalOneRestsZAndW) {
  place(0.0625f);
  put_u32(kSlot + kAnglePeriod, 4);
  put_u32(kSlot + kOffsetPeriod, 4);
  put_vec(kAngleTarget, {0.4f, 0.8f, 1.2f, 1.6f});
  put_vec(kOffsetTarget, {0.4f, 0.8f, 1.2f, 1.6f});
  run();
  // Each update moves the shake by the remaining gap divided by the frames left: 0.4 / 4 = 0.1 at
  // first, then (0.4 - 0.1) / 3 = 0.1, reaching 0.2. The positional z and w are overwritten with
  // the rest value instead.
  EXPECT_EQ(vec(kAngleShake), (engine::Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(vec(kOffsetShake), (engine::Vec4{0.1f, 0.2f, 0.0625f, 0.0625f}));
  EXPECT_EQ(s32(kAngleFrame), 1);
  EXPECT_EQ(s32(kOffsetFrame), 1);
  run();
  const float third = 1.0f / 3.0f;
  EXPECT_NEAR(f32(kSlot + kAngleShake), 0.1f + third * 0.3f, 1e-6f) << "a third of what is left";
}

// While the player holds the update both shakes freeze, yet the look offset
// still takes the angular shake and the eye the positional one, in the axes
// of the unshaken rotation.
TEST_F(CameraRecurrenceTest, AHeldUpdateFreezesTheShakesButStillAppliesThem) {
  put_u32(kPlayer + 976, 1);
  put_u32(kSlot + kAnglePeriod, 0);  // would draw every update
  put_u32(kSlot + kOffsetPeriod, 0);
  put_f32(kSlot + kAngleDecay, 0.5f);
  put_vec(kAngleAmplitude, {1.0f, 1.0f, 0.0f, 0.0f});
  put_vec(kAngleShake, {0.3f, 0.0f, 0.0f, 0.0f});
  put_vec(kOffsetShake, {1.0f, 0.0f, 0.0f, 0.0f});
  // Covers every shake field from the amplitudes to the frame counters, so a counter that advanced
  // while held would show up as well.
  const auto before = bytes(kSlot + kAngleAmplitude, 3064 - kAngleAmplitude);
  // Builds the expected rotation for the angular shake of 0.3 in scratch memory with the game's
  // own routine, so the test does not assume a sign or axis convention.
  ctx.r3 = 0x83E20000;
  ctx.f1 = 0.3f;
  sub_82417988(ctx, base);
  const engine::Vec4 row2 = engine::row(engine::load_mat4(base, 0x83E20000), 2);
  run();
  EXPECT_EQ(bytes(kSlot + kAngleAmplitude, 3064 - kAngleAmplitude), before);
  EXPECT_EQ(draws(kFlowRandom) + draws(kEngineRandom), 0u);
  // The positional shake of 1 moves the eye along x alone, so the angular shake has not turned its
  // axes.
  EXPECT_EQ(vec(192)[0], 1.0f);
  EXPECT_EQ(vec(192)[2], 5.0f);
  const engine::Vec4 target = vec(208);
  for (int i = 0; i < 3; ++i) {
    // The target lies 5 units along the shaken view axis from the unshaken eye (0, 0, 5). Its
    // expected x therefore leaves out the eye's positional shift of 1.
    EXPECT_NEAR(target[i], (i == 2 ? 5.0f : 0.0f) - 5.0f * row2[i], 1e-5f) << i;
  }
}

}  // namespace
}  // namespace velra::test
