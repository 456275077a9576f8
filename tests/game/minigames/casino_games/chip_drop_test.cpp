// Chip drops: the reset, the set-up of single chips and of a column, the
// column's fall, the all-landed test and the chips' turn values.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/engine/matrix_lanes.h"
#include "game_test.h"
#include "minigames/casino_games/chip_drop.h"
#include "platform/kernel/kernel_exports.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::casino_games::ChipDrop;
using game::casino_games::ChipDropPiece;
using game::casino_games::set_vec;
using game::casino_games::vec_of;

// Guest address of the record under test. Its five pieces come first at 80 bytes each, so kDrop +
// 160 is piece 2, and the column part starts at kDrop + 400.
constexpr uint32_t kDrop = 0x83A765C0;
constexpr uint32_t kEngine = 0x83DC6870;
constexpr uint32_t kSeed = 777;
constexpr uint32_t kVectorState = 0x83DC74D0;
// Image constants of the fixture.
constexpr float kThickness = 0.25f, kSpacing = 1.5f, kHeight = 1.0f, kRadius = 2.0f, kTurn = 6.0f,
                kTilt = 0.5f, kNeutral = 0.0f, kFall = -0.75f;
// Vector generator words: with the shifts below each draw hands out the
// state rotated by one lane, as fractions of 2^31.
constexpr uint32_t kState[4] = {0x40000000, 0xC0000000, 0x20000000, 0x60000000};
// The words of kState read as signed and divided by 2^31: 0xC0000000 is -2^30, hence -0.5.
constexpr float kStateValue[4] = {0.5f, -0.5f, 0.25f, 0.75f};

// Gives the guest routines known constants and a known seed, and keeps a host generator with the
// same seed beside them. A test predicts random results by drawing from that generator in the
// order the guest code does, so one draw too many or too few shifts the expectations that follow.
class ChipDropTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    // Scales a raw 32-bit draw to the range 0 to 1; unit() applies the same factor on the host
    // side.
    put_f32(0x823EC090, 0x1p-32f);
    put_f32(0x82289970, kThickness);
    put_f32(0x82064494, kSpacing);
    put_f32(0x82063DE0, kHeight);
    put_f32(0x8228A5F0, kRadius);
    put_f32(0x82064320, kTurn);
    put_f32(0x823EBE00, kTilt);
    put_f32(0x823E9434, kNeutral);
    // Runs after the seeding call, so the vector state is kState whatever the seeding left there.
    // The fall step has only its y lane set, so falling leaves x and z alone.
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x8228A5E0 + 4 * i, i == 1 ? kFall : 0.0f);
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
      put_u32(kVectorState + 4 * i, kState[i]);
    }
  }
  ChipDrop& drop() { return guest::at<ChipDrop>(base, kDrop); }
  // Runs the guest set-up with id 31 and the origin in v1. The default origin has a different
  // value in each lane, so a mixed-up axis shows in the expectations.
  void set_up(uint32_t count, float x = 10, float y = 2, float z = -4) {
    ctx.r3 = kDrop;
    ctx.r4 = 31;
    ctx.r5 = count;
    const float origin[4] = {x, y, z, 1};
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, origin[i]);
    sub_82445F58(ctx, base);
  }
  // The guest returns the turn in f1 as a double; it is narrowed so that it compares exactly with
  // the float expectations.
  float turn_of(uint32_t n) {
    ctx.r3 = kDrop;
    ctx.r4 = n;
    sub_82446490(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint32_t all_landed() {
    ctx.r3 = kDrop;
    sub_824463F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Each call uses up one draw of the reference generator, so the order of calls in a test is part
  // of the expectation.
  float unit() { return 0x1p-32f * static_cast<float>(reference()); }
  // Sideways offset of vector draw d (0 = the first), in x and z.
  static std::pair<float, float> offset(uint32_t d) {
    // The lanes used are those of the state after d + 1 rotations. Draw 0 takes x = -0.5 and z =
    // 0.75, of length 0.901, and scaling to the radius of 2 gives about (-1.109, 1.664). The
    // pattern repeats after four draws, and no pair is zero, so the division always has a length
    // to work with.
    const float x = kStateValue[(d + 1) % 4], z = kStateValue[(d + 3) % 4];
    const float scale = kRadius / std::sqrt(x * x + z * z);
    return {x * scale, z * scale};
  }

  std::mt19937 reference{kSeed};
};

// The count is held to 105. Up to five chips become single pieces and the rest form the column
// beneath them: 8 gives a column of 3 and five singles, 200 gives 100 and five.
TEST_F(ChipDropTest, SetUpStacksTheChipsAboveTheOrigin) {
  struct Case {
    uint32_t count;
    uint32_t stored, column;
    uint32_t active;  // pieces in use
  } cases[] = {{0, 0, 0, 0}, {3, 3, 0, 3}, {5, 5, 0, 5},
               {6, 6, 1, 5}, {8, 8, 3, 5}, {200, 105, 100, 5}};
  for (const Case& c : cases) {
    // Marks the pieces as in use first, so an expected 0 shows that the set-up cleared the flag
    // and not that it was 0 before.
    for (auto& p : drop().pieces) p.active = 1;
    set_up(c.count);
    EXPECT_EQ(drop().count.get(), c.stored);
    EXPECT_EQ(drop().id.get(), 31u);
    EXPECT_EQ(drop().column_active, c.column > 0 ? 1 : 0) << c.count;
    if (c.column > 0) {
      EXPECT_EQ(drop().column_count.get(), c.column);
      EXPECT_EQ(drop().column_position[1].get(), 2.0f + kHeight);
      EXPECT_EQ(drop().column_floor.get(), 2.0f);
      EXPECT_EQ(drop().column_landed, 0);
    }
    for (uint32_t j = 0; j < 5; ++j) {
      const ChipDropPiece& p = drop().pieces[j];
      EXPECT_EQ(p.active, j < c.active ? 1 : 0) << c.count << " " << j;
      if (j >= c.active) continue;
      // Each chip rests one thickness above the one below it; the singles
      // above a column start spaced further apart.
      const float rest = 2.0f + static_cast<float>(c.column + j) * kThickness;
      // With 8 chips, piece 0 rests at 2 + 3 x 0.25 = 2.75 and starts at 2 + 0.75 + 1.5 + 1 =
      // 5.25; piece 4 rests at 3.75 and starts at 11.25. Without a column a chip starts just the
      // height of 1 above its rest. These constants are exact binary fractions, so the heights can
      // be compared for equality.
      const float start = c.column > 0 ? 2.0f + c.column * kThickness + (j + 1) * kSpacing + kHeight
                                       : rest + kHeight;
      EXPECT_EQ(p.landing_height.get(), rest) << c.count << " " << j;
      EXPECT_EQ(p.position[1].get(), start) << c.count << " " << j;
      // The sideways offset has the fixed length kRadius around the origin's x of 10 and z of -4;
      // the tolerance covers the rounding of the scaling.
      EXPECT_NEAR(std::hypot(p.position[0].get() - 10, p.position[2].get() + 4), kRadius, 1e-5);
      EXPECT_EQ(p.finished, 0);
    }
  }
}

// A column chip takes one scalar draw for its turn and one vector draw for its offset; a single
// takes one vector draw and three scalar ones. The two generators are counted apart here, so the
// test fixes the order within each, not how they interleave.
TEST_F(ChipDropTest, ColumnChipsThenSinglesDrawTurnsOffsetsAndTilts) {
  set_up(7);  // a column of 2 and five singles
  uint32_t vector_draws = 0;
  for (uint32_t n = 0; n < 2; ++n) {
    EXPECT_FLOAT_EQ(drop().column_turns[n].get(), unit() * kTurn);
    const auto [x, z] = offset(vector_draws++);
    // Column offsets are stored relative to the column, while a single's position below already
    // includes the origin.
    EXPECT_NEAR(drop().column_x[n].get(), x, 1e-5);
    EXPECT_NEAR(drop().column_z[n].get(), z, 1e-5);
  }
  for (uint32_t j = 0; j < 5; ++j) {
    const ChipDropPiece& p = drop().pieces[j];
    const auto [x, z] = offset(vector_draws++);
    EXPECT_NEAR(p.position[0].get(), 10 + x, 1e-5) << j;
    EXPECT_NEAR(p.position[2].get(), -4 + z, 1e-5) << j;
    // Drawn into named values to fix the order: the first draw ends up in lane 2, the second in
    // lane 1 and the third in lane 0. Lanes 0 and 2 are scaled as tilts, lane 1 as the turn.
    const float a = unit(), b = unit(), c = unit();
    EXPECT_FLOAT_EQ(p.orientation[0].get(), c * kTilt) << j;
    EXPECT_FLOAT_EQ(p.orientation[1].get(), b * kTurn) << j;
    EXPECT_FLOAT_EQ(p.orientation[2].get(), a * kTilt) << j;
    EXPECT_EQ(p.orientation[3].get(), kNeutral);
  }
}

// Nine chips make a column of 4 under five singles, and one call per frame moves both the column
// and the pieces.
TEST_F(ChipDropTest, ColumnFallsToItsFloorAndEveryPieceSteps) {
  set_up(9);
  for (int frame = 0; frame < 3; ++frame) {
    ctx.r3 = kDrop;
    sub_82445EC0(ctx, base);
  }
  // 3 - 0.75 = 2.25, then 2.25 - 1.5 passes the floor at 2: it stops there.
  EXPECT_EQ(drop().column_position[1].get(), 2.0f);
  EXPECT_EQ(drop().column_landed, 1);
  // The velocity stops at two steps because the column landed in the second frame, and the third
  // no longer accelerates it.
  EXPECT_EQ(drop().column_velocity[1].get(), 2 * kFall);
  // Each single chip took its three fall steps (landed or not, a chip keeps
  // its velocity).
  for (uint32_t j = 0; j < 5; ++j) EXPECT_EQ(drop().pieces[j].velocity[1].get(), 3 * kFall) << j;
  // Piece 0 starts at 5.5 and falls through 4.75 and 3.25 to 1.0, which passes its rest height of
  // 3 in the third frame. Piece 4 starts at 11.5 and has only reached 7, above its rest height of
  // 4.
  EXPECT_EQ(drop().pieces[0].finished, 1);
  EXPECT_EQ(drop().pieces[4].finished, 0);
}

// An inactive part never holds back the answer, so a drop with nothing active counts as landed.
// One active piece that is unfinished, or an active column that has not landed, is enough for 0.
TEST_F(ChipDropTest, AllLandedLooksOnlyAtActiveParts) {
  struct Case {
    uint8_t column_active, column_landed;
    uint8_t active[5], finished[5];
    uint32_t want;
  } cases[] = {
      {0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1},
      {0, 0, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, 1},
      {0, 0, {1, 1, 1, 0, 0}, {1, 0, 1, 0, 0}, 0},
      {1, 0, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0},
      {1, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 1},
      {1, 2, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0},  // the low bit of the landed byte
  };
  for (const Case& c : cases) {
    drop().column_active = c.column_active;
    drop().column_landed = c.column_landed;
    for (uint32_t j = 0; j < 5; ++j) {
      drop().pieces[j].active = c.active[j];
      drop().pieces[j].finished = c.finished[j];
    }
    EXPECT_EQ(all_landed(), c.want);
  }
  set_up(0);
  EXPECT_EQ(all_landed(), 1u);
}

// Index n counts from the bottom: the column's chips first, then the singles at n minus the
// column's count. With 8 chips and a column of 3, n = 7 is piece 4 and gives 14, while n = 8 is
// past the count and gives the neutral constant.
TEST_F(ChipDropTest, TurnValueOfAColumnChipOrASingle) {
  for (uint32_t j = 0; j < 5; ++j) drop().pieces[j].orientation[1] = 10.0f + j;
  for (uint32_t n = 0; n < 100; ++n) drop().column_turns[n] = 100.0f + n;
  // Replaces the fixture's 0 with a value no chip holds, so an out-of-range answer can be told
  // from a real turn.
  put_f32(0x823E9434, -1.0f);
  struct Case {
    uint32_t count, column;
    uint8_t column_active;
    uint32_t n;
    float want;
  } cases[] = {
      {0, 0, 0, 0, -1},  {3, 0, 0, 1, 11},       {3, 0, 0, 3, -1},
      {8, 3, 1, 2, 102}, {8, 3, 1, 3, 10},       {8, 3, 1, 7, 14},
      {8, 3, 1, 8, -1},  {105, 100, 1, 99, 199}, {105, 100, 1, 100, 10},
  };
  for (const Case& c : cases) {
    drop().count = c.count;
    drop().column_count = c.column;
    drop().column_active = c.column_active;
    EXPECT_EQ(turn_of(c.n), c.want) << c.count << " " << c.n;
  }
}

TEST_F(ChipDropTest, ResetClearsMotionAndCountsAndKeepsThePlaces) {
  // Each float becomes 0x3F3F3F3F, about 0.747, so a cleared field and an untouched one can both
  // be recognised afterwards.
  std::memset(&drop(), 0x3F, sizeof(ChipDrop));
  ctx.r3 = kDrop;
  sub_82445E60(ctx, base);
  for (const ChipDropPiece& p : drop().pieces) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.velocity[i].get(), 0.0f);
      EXPECT_NE(p.position[i].get(), 0.0f);
      EXPECT_NE(p.orientation[i].get(), 0.0f);
    }
    EXPECT_EQ(p.active, 0);
    EXPECT_EQ(p.finished, 0);
    EXPECT_NE(p.landing_height.get(), 0.0f);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drop().column_velocity[i].get(), 0.0f);
    EXPECT_EQ(drop().origin[i].get(), 0.0f);
    // The column's place survives the reset although the origin is cleared; a later set-up writes
    // a new place for a column that is in use.
    EXPECT_NE(drop().column_position[i].get(), 0.0f);
  }
  EXPECT_EQ(drop().column_count.get(), 0u);
  EXPECT_EQ(drop().column_landed, 0);
  EXPECT_EQ(drop().column_active, 0);
  EXPECT_EQ(drop().count.get(), 0u);
  // The id is not zeroed like the counts but set to 254.
  EXPECT_EQ(drop().id.get(), 254u);
  EXPECT_NE(drop().column_turns[7].get(), 0.0f);
}

using V = std::array<float, 4>;

// Follows one piece from its start to its rest. Each frame adds the fall to the velocity first and
// then the velocity to the position, so the first frame already moves the chip from 5 to 4.25.
TEST_F(ChipDropTest, SingleChipFallsTiltingAndRestsAtItsHeight) {
  put_f32(0x8228A500, 0.5f);  // the tilt grows by half each frame
  ChipDropPiece& p = drop().pieces[2];
  set_vec(p.position, {0, 5, 0, 1});
  set_vec(p.velocity, {0.5f, 0, 0, 0});
  set_vec(p.orientation, {0.25f, 3, 0.5f, 0.125f});
  p.landing_height = 1.0f;
  p.active = 1;
  p.finished = 0;
  auto fall = [&] {
    ctx.r3 = kDrop + 160;
    sub_82446600(ctx, base);
  };
  fall();
  EXPECT_EQ(vec_of(p.velocity), (V{0.5f, kFall, 0, 0}));
  EXPECT_EQ(vec_of(p.position), (V{0.5f, 4.25f, 0, 1}));
  // Lanes 0, 2 and 3 grow by the factor 1.5, as in 0.25 to 0.375, and lane 1 is left out.
  EXPECT_EQ(vec_of(p.orientation), (V{0.375f, 3, 0.75f, 0.1875f}));  // the turn stays
  fall();                                                            // 4.25 - 1.5 = 2.75
  EXPECT_EQ(p.finished, 0);
  fall();  // 2.75 - 2.25 passes the height of 1
  // The sideways motion still applies in the landing frame, giving x = 3 x 0.5; only the height is
  // held to the landing height.
  EXPECT_EQ(vec_of(p.position), (V{1.5f, 1, 0, 1}));
  EXPECT_EQ(p.finished, 1);
  // Landing lays the chip flat by setting the tilt lanes to the neutral constant, and the turn of
  // 3 is kept.
  EXPECT_EQ(vec_of(p.orientation), (V{kNeutral, 3, kNeutral, kNeutral}));
  EXPECT_EQ(vec_of(p.velocity), (V{0.5f, 3 * kFall, 0, 0}));
  fall();  // landed: no more motion
  EXPECT_EQ(vec_of(p.position), (V{1.5f, 1, 0, 1}));
  // Clears the landed flag so that only the inactive flag can be what stops the motion.
  p.finished = 0;
  p.active = 0;
  fall();  // inactive: no motion either
  EXPECT_EQ(vec_of(p.position), (V{1.5f, 1, 0, 1}));
}

// Uses the same numbering as the turn lookup, but an index past the count yields a zero vector and
// not the neutral constant. With the column inactive its stored count is ignored, so n = 4 is
// piece 4 and not piece 1.
TEST_F(ChipDropTest, ChipPositionOfAColumnChipOrASingle) {
  for (uint32_t j = 0; j < 5; ++j) set_vec(drop().pieces[j].position, {10.0f + j, 1, 2, 3});
  set_vec(drop().column_position, {-8, 4, 6, 1});
  drop().column_x[2] = 0.5f;
  drop().column_z[2] = -0.25f;
  // A non-zero neutral shows that it is added to the w lane of a column chip: 1 + 0.125 = 1.125.
  // The height of chip 2 is 4 + 2 x 0.25 = 4.5.
  put_f32(0x823E9434, 0.125f);
  struct Case {
    uint32_t count, column;
    uint8_t column_active;
    uint32_t n;
    V want;
  } cases[] = {
      {0, 0, 0, 0, {0, 0, 0, 0}},
      {3, 0, 0, 0, {10, 1, 2, 3}},
      {3, 0, 0, 3, {0, 0, 0, 0}},
      {8, 3, 0, 4, {14, 1, 2, 3}},  // no column
      {8, 3, 1, 2, {-7.5f, 4.5f, 5.75f, 1.125f}},
      {8, 3, 1, 3, {10, 1, 2, 3}},
      {8, 3, 1, 4, {11, 1, 2, 3}},
      {8, 3, 1, 8, {0, 0, 0, 0}},
  };
  const uint32_t out = 0x83400100;
  for (const Case& c : cases) {
    drop().count = c.count;
    drop().column_count = c.column;
    drop().column_active = c.column_active;
    // Puts a non-zero value in the first lane, so the zero results must really have been written.
    put_f32(out, 99);
    // The vector is returned through memory: r3 holds the result address and comes back unchanged,
    // which moves the record to r4 and the index to r5.
    ctx.r3 = out;
    ctx.r4 = kDrop;
    ctx.r5 = c.n;
    sub_82446508(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), out);
    EXPECT_EQ((V{f32(out), f32(out + 4), f32(out + 8), f32(out + 12)}), c.want)
        << c.count << " " << c.n;
  }
}

// The block is written only when the current index is below 8 and that slot's live word is
// non-zero; the value 5 counts as live too.
TEST_F(ChipDropTest, CameraBlockGoesIntoALiveCurrentSlot) {
  const float values[] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  const uint32_t at[] = {0x8228BD68, 0x82194838, 0x821CE4D0, 0x821CD6D4, 0x8228A9F0};
  for (int i = 0; i < 5; ++i) put_f32(at[i], values[i]);
  put_f32(0x823E9434, 0.25f);
  constexpr uint32_t kSlots = 0x83500000;
  put_u32(0x839BC490, kSlots);
  struct Case {
    uint32_t index, live;
    bool written;
  } cases[] = {{2, 1, true}, {7, 5, true}, {2, 0, false}, {8, 1, false}};
  for (const Case& c : cases) {
    // Index 8 has no slot of its own, so the last slot is watched instead. It is marked live, so a
    // routine that clamped the index to 7 would be caught writing there.
    const uint32_t slot = kSlots + 4144 * std::min(c.index, 7u);
    std::memset(base + slot + 2944, 0xCD, 128);
    put_u32(slot + 3620, c.live);
    put_u32(0x839BC4B8, c.index);
    sub_82446C58(ctx, base);
    if (!c.written) {
      EXPECT_EQ(u32(slot + 2944), 0xCDCDCDCDu) << c.index;
      continue;
    }
    const uint32_t b = slot + 2944;
    EXPECT_EQ((V{f32(b), f32(b + 4), f32(b + 8), f32(b + 12)}), (V{1.5f, 2.5f, 0.25f, 0.25f}));
    EXPECT_EQ((V{f32(b + 16), f32(b + 20), f32(b + 24), f32(b + 28)}),
              (V{3.5f, 4.5f, 0.25f, 0.25f}));
    EXPECT_EQ(f32(b + 32), 5.5f);
    EXPECT_EQ(f32(b + 36), 5.5f);
    EXPECT_EQ(u32(b + 40), 2u);
    EXPECT_EQ(u32(b + 44), 4u);
    // These words held the 0xCD fill, so reading 0 shows that the routine clears the rest of the
    // block itself.
    for (uint32_t o = 48; o < 120; o += 4) EXPECT_EQ(u32(b + o), 0u) << o;
  }
}

// Model draw list entries {list, item, matrix, weight} of the appends.
struct ModelEntry {
  // Host copy of one 96-byte guest entry, with the item at +0, the matrix at +16 and the weight at
  // +80.
  uint32_t list, item;
  game::engine::Mat4 world;
  float weight;
};

// Adds what drawing needs to the drop fixture, and reads the guest's model list back so that tests
// can compare the matrices appended to it.
class ChipDropDrawTest : public ChipDropTest {
 protected:
  void SetUp() override {
    ChipDropTest::SetUp();
    place_scalar_sine_cosine(base);
    // This address also serves as the drop height of the base fixture, so it has to be set after
    // the base SetUp, which writes 1 there.
    put_f32(0x82063DE0, 0.75f);  // the draw weight
  }
  // The rotation a routine builds into a scratch matrix, row by row.
  std::vector<float> rows_of(uint32_t m, int rows) {
    std::vector<float> out;
    for (int i = 0; i < 4 * rows; ++i) out.push_back(f32(m + 4 * i));
    return out;
  }
  static std::vector<float> rows_of(const game::engine::Mat4& m, int rows) {
    std::vector<float> out;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < 4; ++j) out.push_back(m.m[i][j]);
    return out;
  }
  // The entries of the model draw list at 0x83A9C130 (count at +96000).
  std::vector<ModelEntry> appended() const {
    constexpr uint32_t kList = 0x83A9C130;
    std::vector<ModelEntry> out;
    for (uint32_t i = 0; i < u32(kList + 96000); ++i) {
      const uint32_t e = kList + 96 * i;
      out.push_back({kList, u32(e), game::engine::lanes::load_mat4(base, e + 16), f32(e + 80)});
    }
    return out;
  }
};

// The expected rotation comes from calling the guest's rotation routine directly on the piece's
// orientation, at +32 in the piece. The test thus checks how the matrix is put together, not the
// trigonometry.
TEST_F(ChipDropDrawTest, SingleChipIsDrawnTiltedAtItsPositionWhileActive) {
  ChipDropPiece& p = drop().pieces[1];
  set_vec(p.orientation, {0.5f, 1.25f, -0.75f, 0});
  // The w of 9 must not reach the matrix, whose last row ends in 1.
  set_vec(p.position, {3, 4, 5, 9});
  p.finished = 1;  // landed chips are drawn too
  p.active = 1;
  const uint32_t scratch = 0x83400400;
  ctx.r3 = scratch;
  ctx.v[1] = guest::load_v128(base, kDrop + 80 + 32);
  sub_82440050(ctx, base);
  const std::vector<float> rotation = rows_of(scratch, 3);
  ctx.r3 = kDrop + 80;
  ctx.r4 = 0x1234;
  sub_824466E8(ctx, base);
  ASSERT_EQ(appended().size(), 1u);
  EXPECT_EQ(appended()[0].list, 0x83A9C130u);
  EXPECT_EQ(appended()[0].item, 0x1234u);
  EXPECT_EQ(appended()[0].weight, 0.75f);
  EXPECT_EQ(rows_of(appended()[0].world, 3), rotation);
  EXPECT_EQ((V{appended()[0].world.m[3][0], appended()[0].world.m[3][1],
               appended()[0].world.m[3][2], appended()[0].world.m[3][3]}),
            (V{3, 4, 5, 1}));
  p.active = 0;
  ctx.r3 = kDrop + 80;
  sub_824466E8(ctx, base);
  EXPECT_EQ(appended().size(), 1u);
}

// Chip i is the column's position plus its own x and z offset, raised by i thicknesses: chip 2
// lands at (-7.75, 4.5, 5). Its rotation is compared with the one the guest builds from the turn
// alone.
TEST_F(ChipDropDrawTest, ColumnDrawsEachChipTurnedInItsPlace) {
  set_vec(drop().column_position, {-8, 4, 6, 1});
  for (uint32_t i = 0; i < 3; ++i) {
    drop().column_turns[i] = 0.5f * static_cast<float>(i + 1);
    drop().column_x[i] = 0.125f * static_cast<float>(i);
    drop().column_z[i] = -0.5f * static_cast<float>(i);
  }
  drop().column_count = 3;
  drop().column_active = 1;
  ctx.r3 = kDrop + 400;
  ctx.r4 = 77;
  sub_82446950(ctx, base);
  ASSERT_EQ(appended().size(), 3u);
  const uint32_t scratch = 0x83400400;
  for (uint32_t i = 0; i < 3; ++i) {
    ctx.r3 = scratch;
    ctx.f1 = 0.5f * static_cast<float>(i + 1);
    sub_82417A58(ctx, base);
    EXPECT_EQ(rows_of(appended()[i].world, 3), rows_of(scratch, 3)) << i;
    const float x = -8 + 0.125f * i, y = 4 + kThickness * i, z = 6 - 0.5f * i;
    EXPECT_EQ((V{appended()[i].world.m[3][0], appended()[i].world.m[3][1],
                 appended()[i].world.m[3][2], appended()[i].world.m[3][3]}),
              (V{x, y, z, 1}))
        << i;
    EXPECT_EQ(appended()[i].item, 77u);
  }
  // No column, or a column of no chips: nothing is drawn.
  for (auto [active, count] : {std::pair<uint8_t, uint32_t>{0, 3}, {1, 0}}) {
    drop().column_active = active;
    drop().column_count = count;
    ctx.r3 = kDrop + 400;
    sub_82446950(ctx, base);
  }
  EXPECT_EQ(appended().size(), 3u);
}

}  // namespace
}  // namespace velra::test
