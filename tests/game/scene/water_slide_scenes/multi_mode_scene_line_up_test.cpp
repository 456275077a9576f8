// The table game's line-up: the draw order and colours of the nine units and
// their pose (unit pairing, rotor and swing angles, child matrices).
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Checks two routines over nine units of five elements: sub_825FFD78, which sets colours and
// draws, and sub_825FF620, which poses the parts. The fixture fills the line-up records, flags and
// angle words so that an element's number and offset follow from its unit and part. Fakes write
// one line per call to log, and the matrix setter also stores its matrix by element number. The
// draw test therefore compares the log, and the pose tests compare matrices.
constexpr uint32_t kLineUpObject = 0x83E20000;
constexpr uint32_t kLineUpElements = 0x83E21000;
constexpr uint32_t kLineUpClass = 0x83E23000;
constexpr uint32_t kLineUpPreset = 0x83E24000;
constexpr uint32_t kLineUpSetMatrix = 0x82520040;
constexpr uint32_t kLineup = 0x82B7C190;
constexpr uint32_t kFlags = 0x83A8D5F0;

class LineUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    log.clear();
    matrices.assign(45, {});
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82194838, 0.25f);
    put_f32(0x821CD4D0, 0.5f);
    put_f32(0x823EC748, 0.75f);
    put_f32(0x8228A5C0, 0.125f);
    put_f32(0x823EB9AC, 0.0f);
    put_u32(kLineUpObject + 4, kLineUpElements);
    for (uint32_t i = 0; i < 9; ++i) {
      put_u8(kFlags + i, 0);
      for (uint32_t k = 0; k < 5; ++k) {
        // A record is 240 bytes, five parts of 48. Part k of record i has the offset (i, k, 2) and
        // the element number at +32, so part 3 of record 2 is element 13.
        const uint32_t part = kLineup + 240 * i + 48 * k;
        for (uint32_t w = 0; w < 8; ++w) put_f32(part + 4 * w, 0.0f);
        put_f32(part, static_cast<float>(i));
        put_f32(part + 4, static_cast<float>(k));
        put_f32(part + 8, 2.0f);
        put_u32(part + 32, 5 * i + k);  // element 5i + k
      }
      // A unit has three rotor words 44 bytes apart, which makes its stride 132; the swing words
      // lie 8 bytes apart in a separate table.
      for (uint32_t r = 0; r < 3; ++r) put_u32(0x83A8D620 + 132 * i + 44 * r, 0);
      put_u32(0x82B7CBC0 + 8 * i, 0);
    }
    for (uint32_t e = 0; e < 45; ++e) put_u32(kLineUpElements + 40 * e, kLineUpClass);
    put_u32(kLineUpClass + 32, kLineUpSetMatrix);
    // The preset's floats run from 9 to 16, so its two colours start with 9 and 13 and can be
    // recognised in the log.
    for (uint32_t w = 0; w < 8; ++w) put_f32(kLineUpPreset + 4 * w, 9.0f + w);
    fake(0x82546BA0, [this](PPCContext& c, uint8_t*) { c.r3 = preset; });
    fake(0x82545A68, [this](PPCContext& c, uint8_t* b) {
      // Logs the first float of each colour, which is enough to tell the applied pairs apart.
      log.push_back(fmt::format("apply {} {}", guest::load_f32(b, r32(c.r3)),
                                guest::load_f32(b, r32(c.r3) + 16)));
    });
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      log.push_back(fmt::format("draw {}", (r32(c.r3) - kLineUpElements) / 40));
    });
    fake(0x825FE930, [this](PPCContext&, uint8_t*) { log.push_back("swing step"); });
    // Replaces the rotation builder with real trigonometry, because the pose tests multiply its
    // result with other matrices.
    fake(0x82417988, [this](PPCContext& c, uint8_t* b) {
      game::engine::store_mat4(b, r32(c.r3), turn(static_cast<float>(c.f1)));
    });
    fake(0x82440050, [this](PPCContext& c, uint8_t* b) {
      // Only zero Euler angles are used here: the identity.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(guest::v128_element(c.v[1], i), 0.0f);
      game::engine::store_mat4(b, r32(c.r3), place(0, 0, 0));
    });
    fake(kLineUpSetMatrix, [this](PPCContext& c, uint8_t* b) {
      // Turns the address back into an element number, the index used by both matrices and the
      // log.
      const uint32_t e = (r32(c.r3) - kLineUpElements) / 40;
      matrices[e] = game::engine::matrix_argument(c, b, 1);
      log.push_back(fmt::format("matrix {} arg {}", e, guest::load_u32(b, r32(c.r1) + 100)));
    });
  }
  // Stand-in rotation about X (the real one reads its tables from the image).
  static game::engine::Mat4 turn(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
  }
  static game::engine::Mat4 place(float x, float y, float z) {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  }
  std::vector<std::string> log;
  std::vector<game::engine::Mat4> matrices;
  uint32_t preset = kLineUpPreset;
};

void expect_matrix(const game::engine::Mat4& got, const game::engine::Mat4& want,
                   const std::string& what) {
  // Compares with a tolerance, since the turned parts go through cosines and float products.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-5f) << what << " " << r << "," << c;
}

TEST_F(LineUpTest, FlaggedUnitsDrawTheirBodyFirstAndRotorsInTheFullColour) {
  // Flags are stored in the opposite direction to the records, so byte 8 governs record 0.
  put_u8(kFlags + 8, 1);  // record 0
  put_u8(kFlags + 5, 2);  // record 3: not 1, so not set
  ctx.r3 = kLineUpObject;
  sub_825FFD78(ctx, base);
  std::vector<std::string> want;
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t e = 5 * i;
    want.push_back("apply 0.25 0.5");
    // The flagged unit draws its body before part 4 and its rotors at 1.0; the others draw part 4
    // first and their rotors at 0.125. Both kinds begin with the same 0.25 and 0.5 colours.
    if (i == 0) {
      want.push_back(fmt::format("draw {}", e));
      want.push_back(fmt::format("draw {}", e + 4));
      want.push_back("apply 1 1");
    } else {
      want.push_back(fmt::format("draw {}", e + 4));
      want.push_back(fmt::format("draw {}", e));
      want.push_back("apply 0.125 0.125");
    }
    for (uint32_t k = 1; k <= 3; ++k) want.push_back(fmt::format("draw {}", e + k));
  }
  want.push_back("apply 9 13");
  EXPECT_EQ(log, want);
  // First three floats of both colours put back, the fourth floats the unit.
  const float after[8] = {9, 10, 11, 1, 13, 14, 15, 1};
  // The preset's fourth floats, 12 and 16, end up as 1, while the other six keep their values.
  for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(f32(kLineUpPreset + 4 * w), after[w]) << w;
}

TEST_F(LineUpTest, ZeroAnglesPlaceEveryPartAtItsOffsetInTheBodyFrame) {
  ctx.r3 = kLineUpObject;
  sub_825FF620(ctx, base);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "swing step");
  // One swing step, then one matrix for each of the 45 elements. The step has to come first for
  // the pose to use this frame's angles.
  EXPECT_EQ(log.size(), 1u + 45u);
  EXPECT_EQ(log[1], "matrix 0 arg 0");
  EXPECT_EQ(log[5], "matrix 4 arg 0");
  for (uint32_t i = 0; i < 9; ++i) {
    const float x = static_cast<float>(i);
    expect_matrix(matrices[5 * i], place(x, 0, 2), fmt::format("body {}", i));
    for (uint32_t k = 1; k < 5; ++k)
      expect_matrix(matrices[5 * i + k], place(2 * x, static_cast<float>(k), 4),
                    fmt::format("part {} of {}", k, i));
  }
}

TEST_F(LineUpTest, TheFirstRecordReadsTheLastUnitsAnglesUnsignedRotorsSignedSwing) {
  const float quarter = 1.5707963f;
  // With this scale the bit pattern 0x80000000 shows how it was read: as unsigned, 2^31 becomes a
  // quarter turn forward; as signed, -2^31 becomes a quarter turn back.
  put_f32(0x823EB9AC, quarter / 2147483648.0f);
  // 0x83A8D620 + 132 * 8 is the start of unit 8's rotor words, and +44 selects its second rotor,
  // part 2.
  put_u32(0x83A8DA40 + 44, 0x80000000u);  // rotor 2 of unit 8: +2^31
  put_u32(0x82B7CC00, 0x80000000u);       // swing of unit 8: -2^31
  ctx.r3 = kLineUpObject;
  sub_825FF620(ctx, base);
  const game::engine::Mat4 body = place(0, 0, 2);
  using game::engine::multiply;
  // Vectors are rows, so the leftmost matrix acts first: the part turns about its own origin, then
  // moves to its offset, then follows the body. Another order would swing it around the body.
  expect_matrix(matrices[2], multiply(multiply(turn(quarter), place(0, 2, 2)), body), "rotor");
  expect_matrix(matrices[4], multiply(multiply(turn(-quarter), place(0, 4, 2)), body), "arm");
  expect_matrix(matrices[1], place(0, 1, 4), "unturned rotor");
  // No other unit is turned.
  expect_matrix(matrices[5 * 8 + 2], place(16, 2, 4), "last record's rotor");
  // Record 8 stays unturned although unit 8's words are set, which shows that records do not read
  // the unit of the same number.
  expect_matrix(matrices[5 * 8 + 4], place(16, 4, 4), "last record's arm");
}

}  // namespace
}  // namespace velra::test
