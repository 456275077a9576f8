// The placement step: the racers it places, and the six part transforms
// against a host double-precision composition of the same rotations and
// offsets.
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

// Six 4x4 float matrices per racer, 64 bytes each, so one racer takes 384 bytes: part 5 of racer 1
// starts at 384 + 320 = 704.
constexpr uint32_t kParts = 0x83C0E200;
// Character records are 152 bytes apart; the three angles used here sit at +32, +36 and +40.
constexpr uint32_t kCharacters = 0x833B8520;
// One byte; of the values tried below, only 1 makes the craft part pitch by the rig's angle
// instead of the rider's.
constexpr uint32_t kSwitch = 0x833B4C68;

using M = std::array<std::array<double, 4>, 4>;

// The sum accumulates into c, so c must start zeroed.
M mul(const M& a, const M& b) {
  M c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}
// Multiplies left to right. Points are row vectors, so the leftmost factor acts on a point first.
// The list must not be empty, because its first element is read unconditionally.
M chain(std::initializer_list<M> f) {
  auto it = f.begin();
  M m = *it;
  for (++it; it != f.end(); ++it) m = mul(m, *it);
  return m;
}
// The offset is in the last row, which fits the row-vector order used by chain.
M translate(double x, double y, double z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}
M rot_x(double a) {
  const double s = std::sin(a), c = std::cos(a);
  return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}
// The sign of s is mirrored against the other two rotations: a positive angle turns +z towards +x.
M rot_y(double a) {
  const double s = std::sin(a), c = std::cos(a);
  return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}
M rot_z(double a) {
  const double s = std::sin(a), c = std::cos(a);
  return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// All angles in radians: a1 to a4 come from the rig, r from the rider, c1 to c3 from the
// character.
struct Inputs {
  float a1, a2, a3, a4, r, c1, c2, c3;
};

class RacerPartTransformsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
  }
  // k is an angle about x, not a distance; the rest are the y and z of two offsets and the full
  // third one.
  void put_offsets(float k, float t1y, float t1z, float t2y, float t2z, float x3, float y3,
                   float z3) {
    put_f32(0x823EBEF8, k);
    put_f32(0x821CD7CC, t1y);
    put_f32(0x823EBEF4, t1z);
    put_f32(0x821CE4B8, t2y);
    put_f32(0x8228B9B0, t2z);
    put_f32(0x821CE330, x3);
    put_f32(0x821CE334, y3);
    put_f32(0x821CE338, z3);
    put_f32(0x821CE33C, 50.0f);  // the vector's fourth element is not used
  }
  void put_body(uint32_t i, const M& b) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        put_f32(rig_address(i) + 160 + 16 * r + 4 * c, static_cast<float>(b[r][c]));
  }
  void put_inputs(uint32_t i, const Inputs& in) {
    const uint32_t body = rig_address(i);
    put_f32(body + 84, in.a1);
    put_f32(body + 88, in.a2);
    put_f32(body + 92, in.a3);
    put_f32(body + 144, 9.0f);  // only the second element is read
    put_f32(body + 148, in.a4);
    put_f32(rider_address(i) + 104, in.r);
    put_f32(kCharacters + 152 * i + 32, in.c1);
    put_f32(kCharacters + 152 * i + 36, in.c2);
    put_f32(kCharacters + 152 * i + 40, in.c3);
  }
  // Writes consecutive flags from racer 0; racers past the end of the list keep their old flag.
  void active(std::initializer_list<uint32_t> words) {
    uint32_t i = 0;
    for (uint32_t w : words) put_u32(kRacerPresent + 4 * i++, w);
  }
  // Raw bytes, for comparisons that must be bit exact.
  std::vector<uint8_t> part(uint32_t i, uint32_t k) const {
    return bytes(kParts + 384 * i + 64 * k, 64);
  }
  std::vector<uint8_t> body_bytes(uint32_t i) const { return bytes(rig_address(i) + 160, 64); }
  // The tolerance absorbs the gap between single-precision results and the double-precision
  // reference.
  void expect_near(uint32_t i, uint32_t k, const M& want, const char* what) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(f32(kParts + 384 * i + 64 * k + 16 * r + 4 * c), want[r][c], 2e-4)
            << what << " P" << k << " [" << r << "][" << c << "]";
  }
};

// A body transform with a rotation part and a position.
const M kBody = {
    {{0.8, 0.0, -0.6, 0.0}, {0.1, 0.9, 0.2, 0.0}, {0.6, -0.3, 0.8, 0.0}, {12.0, -3.0, 40.0, 1.0}}};

// With zero angles and offsets every factor is the identity, so parts 0 to 4 must equal the body
// bit for bit. Part 5 drops the body's rotation and keeps its position.
TEST_F(RacerPartTransformsTest, AllAnglesZeroGiveTheBodyAndTheCraftsPosition) {
  put_offsets(0, 0, 0, 0, 0, 0, 0, 0);
  active({1, 0, 0, 0});
  put_body(0, kBody);
  put_inputs(0, {});
  sub_8263B1A0(ctx, base);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(part(0, k), body_bytes(0)) << "P" << k;
  expect_near(0, 5, translate(12.0, -3.0, 40.0), "zero angles");
  EXPECT_EQ(f32(kParts + 320), 1.0f);
  EXPECT_EQ(f32(kParts + 320 + 8), 0.0f);
}

// A zero flag ends the pass rather than skipping one racer: with 1, 0, 1, 1 racers 2 and 3 stay
// untouched although their flags are set.
TEST_F(RacerPartTransformsTest, PlacesRacersUpToTheFirstInactiveOne) {
  struct Case {
    std::vector<uint32_t> words;
    std::vector<bool> placed;
  };
  const Case cases[] = {{{1, 0, 1, 1}, {true, false, false, false}},
                        {{0, 1, 1, 1}, {false, false, false, false}},
                        {{1, 1, 1, 0}, {true, true, true, false}}};
  put_offsets(0, 0, 0, 0, 0, 0, 0, 0);
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kRacerPresent + 4 * i, c.words[i]);
      M b = kBody;
      // Distinct positions, x = 12, 112, 212, 312, expose a racer placed from another's body.
      b[3][0] += 100.0 * i;
      put_body(i, b);
      put_inputs(i, {});
      // Refilled for each case, so matrices left by the previous case cannot pass as new ones.
      for (uint32_t at = 0; at < 384; at += 4) put_u32(kParts + 384 * i + at, 0xABABABAB);
    }
    sub_8263B1A0(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) {
      if (c.placed[i]) {
        EXPECT_EQ(part(i, 0), body_bytes(i)) << i;
      } else {
        EXPECT_EQ(part(i, 0), std::vector<uint8_t>(64, 0xAB)) << i;
        EXPECT_EQ(part(i, 5), std::vector<uint8_t>(64, 0xAB)) << i;
      }
    }
  }
}

TEST_F(RacerPartTransformsTest, ComposesEachPartFromItsRotationsAndOffsets) {
  const float k = 0.3f, t1y = 0.5f, t1z = -1.25f, t2y = 2.0f, t2z = 0.75f;
  const float x3 = -0.4f, y3 = 1.5f, z3 = 0.6f;
  put_offsets(k, t1y, t1z, t2y, t2z, x3, y3, z3);
  const Inputs in{0.2f, -0.45f, 0.7f, 1.1f, 0.35f, -0.6f, 0.25f, 0.15f};
  active({0, 0, 0, 0});
  // Racer 0 must be active too, or the pass would stop before racer 1, the one checked. Using
  // racer 1 also exercises the per-racer strides.
  put_u32(kRacerPresent, 1);
  put_u32(kRacerPresent + 4, 1);
  struct Case {
    uint8_t value;
    float pitch;  // the angle of the craft part
  };
  for (const Case& c : {Case{1, in.a2}, Case{2, in.r}, Case{0, in.r}}) {
    put_u8(kSwitch, c.value);
    put_body(1, kBody);
    put_inputs(1, in);
    sub_8263B1A0(ctx, base);
    const M t1 = translate(0, t1y, t1z), t2 = translate(0, t2y, t2z);
    const M t3 = translate(x3, y3, z3);
    // Pitch about the part's own origin, then the offset, then the body. The origin lands at x =
    // 12 - 0.32 + 0.15 + 0.36 = 12.19.
    const M p2 = chain({rot_x(c.pitch), t3, kBody});
    const M p3 = chain({rot_y(in.a1), t1, kBody});
    const std::string what = "switch " + std::to_string(c.value);
    expect_near(1, 0, kBody, what.c_str());
    // Part 1 hangs from part 2, so it inherits the pitch the switch selects.
    expect_near(1, 1, chain({rot_y(in.a3), rot_x(k), t2, p2}), what.c_str());
    expect_near(1, 2, p2, what.c_str());
    expect_near(1, 3, p3, what.c_str());
    // Part 4 repeats part 3 exactly, hence the byte comparison.
    EXPECT_EQ(part(1, 4), part(1, 3));
    // The rider: the rider's own pitch whatever the switch, and only the
    // craft's position.
    expect_near(1, 5,
                chain({rot_x(k), t2, rot_x(in.r), t3, rot_z(in.c3), rot_x(in.c2), rot_y(in.c1),
                       rot_y(in.a4), translate(12.0, -3.0, 40.0)}),
                what.c_str());
  }
}

}  // namespace
}  // namespace velra::test
