// The racer contact queries: the marker and sample pass (gate, list order,
// pushes, the 32-entry limit carried into the samples), the shape triangle
// pass, the nearest course object, the object being passed and the start
// lane test.
#include <cmath>
#include <numbers>

#include "../watercraft_physics/craft_fixture.h"
#include "minigames/watercraft_events/course_lists_fixture.h"
#include "minigames/watercraft_race/course_stage_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace cl = course_lists;
namespace cs = course_stage;

constexpr uint32_t kRacer = 2;
constexpr uint32_t kOut = 0x40600000;
constexpr uint32_t kCloseWord = 0x40610000;
constexpr uint32_t kKindWord = 0x40610010;

class ContactQueriesTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.5f);  // C0: here the factor of the velocity push
    rig(base, kRacer).velocity = {2.0f, 4.0f, -6.0f, 8.0f};
    put_f32(0x82064468, 1.0f);   // marker radius
    put_f32(0x823EC0F4, 0.5f);   // marker height offset
    put_f32(0x821CE064, 2.0f);   // marker push
    put_f32(0x821CE7D4, 0.25f);  // marker close distance, squared
    put_f32(0x8228BBA8, 1.5f);   // sample radius
    put_f32(0x823EC0F0, 1.0f);   // sample height offset
    put_f32(0x821CE024, 2.0f);   // sample push
    put_f32(0x821CE008, 8.0f);   // sample close distance, squared
    cl::put_racing(base, kRacer, {4, 5, 6});
    guest::fill_guest(base, kOut, 0xEE, 32 * 40);
    put_u32(kCloseWord, 0xDEAD);
  }
  // The marker and sample pass with the sphere at the origin, radius 1.
  uint32_t spheres(uint32_t room = 32, uint32_t k = kRacer) {
    ctx.r3 = k;
    ctx.r4 = kOut;
    ctx.r5 = room;
    ctx.r6 = kCloseWord;
    engine::set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 1.0f});
    sub_826484E8(ctx, base);
    return guest::r32(ctx.r3);
  }
  Vec4 entry(uint32_t n) const { return vec(kOut + 32 * n); }
};

TEST_F(ContactQueriesTest, ARacerNotYetRacingGetsNothingFromEitherQuery) {
  cl::put_marker(base, 4, 0, {0.0f, 1.5f, 0.0f});
  cs::put_stage(base);
  cs::put_group(base, 26, {0, 0, 0}, 1, {cs::marker(26)});
  cl::put_object(base, 0, 5, cl::object(0), {0, 0, 0});
  struct Case {
    int32_t state;
    uint32_t k, written;
  };
  for (const Case& c :
       {Case{0, kRacer, 0}, Case{1, kRacer, 0}, Case{1, 4, 0}, Case{2, kRacer, 1}}) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.k);
    progress(base, kRacer).phase = c.state;
    put_u32(kCloseWord, 0xDEAD);
    EXPECT_EQ(spheres(32, c.k), c.written);
    EXPECT_EQ(u32(kCloseWord), c.written ? 0u : 0xDEADu);
    if (!c.written) {
      EXPECT_EQ(vec(cl::marker(0) + 48), (Vec4{0, 0, 0, 0}));
    }
    ctx.r3 = c.k;
    ctx.r4 = kOut + 0x1000;
    ctx.r5 = 128;
    engine::set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 1.0f});
    sub_82648898(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.written);
  }
}

TEST_F(ContactQueriesTest, OverlappingMarkersAreListedInListOrderAndPushed) {
  // Lowered by 0.5: (0, 1, 0), (1, 0, 0) and the centre itself. R = 1 + 1.
  const uint32_t a = cl::put_marker(base, 4, 5, {0.0f, 1.5f, 0.0f});
  const uint32_t b = cl::put_marker(base, 4, 3, {1.0f, 0.5f, 0.0f});
  cl::put_marker(base, 4, 7, {0.0f, 2.6f, 0.0f});  // lowered 2.1: out of reach
  const uint32_t c = cl::put_marker(base, 4, 9, {0.0f, 0.5f, 0.0f});
  EXPECT_EQ(spheres(), 3u);
  EXPECT_EQ(entry(0), (Vec4{0, 1, 0, 1}));
  EXPECT_EQ(entry(1), (Vec4{1, 0, 0, 1}));
  EXPECT_EQ(entry(2), (Vec4{0, 0, 0, 1}));
  EXPECT_EQ(u32(kOut + 32 * 3), 0xEEEEEEEEu);
  EXPECT_EQ(u32(kOut + 16), 0xEEEEEEEEu) << "bytes 16 to 31 of an entry are not written";
  EXPECT_EQ(u32(kCloseWord), 1u) << "the marker at the centre is close";
  // V = 0.5 * velocity = (1, 2, -3, 4), then 2 * sqrt(4 - 1) along n (w 0.5).
  const float push = 2.0f * std::sqrt(3.0f);
  const Vec4 pa = vec(a + 48), pb = vec(b + 48), pc = vec(c + 48);
  expect_vec(pa, {1.0f, 2.0f + push, -3.0f, 4.0f + 0.5f * push});
  expect_vec(pb, {1.0f + push, 2.0f, -3.0f, 4.0f + 0.5f * push});
  EXPECT_EQ(pc[0], 1.0f) << "no direction from the centre: only V";
  EXPECT_EQ(pc[1], 2.0f);
  EXPECT_EQ(pc[2], -3.0f);

  // Without the close one the word is cleared.
  put_u32(cl::kMarkerHeads + 16, a);
  put_u32(b, 0);
  EXPECT_EQ(spheres(), 2u);
  EXPECT_EQ(u32(kCloseWord), 0u);
}

TEST_F(ContactQueriesTest, SamplesUseTheirOwnOffsetRadiusAndCloseTestAfterTheMarkers) {
  cl::put_marker(base, 6, 0, {1.0f, 0.5f, 0.0f});
  // Stored at (0, 3, 0), lowered to (0, 2, 0): R = 2.5, depth 1.5.
  const uint32_t s = cl::put_sample(base, 5, 0, {0.0f, 3.0f, 0.0f});
  struct Case {
    float close;
    uint32_t word;
  };
  // |stored|^2 = 9; the lowered point (4) would be close under either.
  for (const Case& c : {Case{8.0f, 0}, Case{10.0f, 1}}) {
    put_f32(0x821CE008, c.close);
    put_f32(0x821CE7D4, 0.0f);
    guest::fill_guest(base, s + 32, 0, 16);
    EXPECT_EQ(spheres(), 2u);
    EXPECT_EQ(entry(0), (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(entry(1), (Vec4{0, 3, 0, 1.5f})) << "the sample as stored, its radius";
    EXPECT_EQ(u32(kCloseWord), c.word);
    expect_vec(vec(s + 32), {1.0f, 2.0f + 3.0f, -3.0f, 4.0f + 1.5f});
  }
}

TEST_F(ContactQueriesTest, TheListStopsAt32AndTheRestIsNeitherWrittenNorPushed) {
  for (uint32_t n = 0; n < 30; ++n) cl::put_marker(base, 4, n, {0.0f, 0.5f + 0.01f * n, 0.0f});
  cl::put_marker(base, 5, 30, {0.0f, 0.5f, 0.0f});
  cl::put_marker(base, 6, 31, {0.0f, 0.5f, 0.0f});
  const uint32_t late = cl::put_marker(base, 6, 32, {0.0f, 0.5f, 0.0f});
  const uint32_t sample = cl::put_sample(base, 4, 0, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(spheres(), 32u);
  EXPECT_EQ(entry(31), (Vec4{0, 0, 0, 1}));
  EXPECT_EQ(u32(kOut + 32 * 32), 0xEEEEEEEEu);
  EXPECT_EQ(vec(late + 48), (Vec4{0, 0, 0, 0}));
  EXPECT_EQ(vec(sample + 32), (Vec4{0, 0, 0, 0}));
  // A smaller room stops the pass sooner.
  guest::fill_guest(base, kOut, 0xEE, 32 * 40);
  EXPECT_EQ(spheres(3), 3u);
  EXPECT_EQ(u32(kOut + 32 * 3), 0xEEEEEEEEu);
}

TEST_F(ContactQueriesTest, ShapeTrianglesOfNearbyObjectsWithTheirSurfaceType) {
  put_f32(0x823E9434, 0.0f);
  place_scalar_sine_cosine(base);
  cs::put_stage(base);  // floor above |y| 0.5
  const cs::Triangle floor = {{{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}}};
  const cs::Triangle wall = {{{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}}};
  const cs::Triangle point = {{{0, 0.5f, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}}};
  cs::put_group(base, 26, {0, 0, 0}, 1, {floor, wall, point}, 3);
  cs::put_group(base, 27, {0, 0, 0}, 1, {floor}, 4);
  cl::put_object(base, 0, 5, cl::object(0), {10, 0, 0});
  cl::put_object(base, 0, 5, cl::object(1), {20, 0, 0});  // the bounds miss the sphere
  cl::put_object(base, 1, 6, cl::object(2), {10, 0.25f, 0}, std::numbers::pi_v<float> / 2);
  guest::fill_guest(base, kOut, 0xEE, 64 * 8);
  const auto run = [&](uint32_t room) {
    ctx.r3 = kRacer;
    ctx.r4 = kOut;
    ctx.r5 = room;
    engine::set_vreg(ctx, 1, {10.0f, 0.0f, 0.0f, 1.5f});
    sub_82648898(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(run(128), 4u);
  const struct {
    Vec4 a, b, c;
    uint32_t type, word;
  } expected[] = {
      {{9, 0, -1, 1}, {11, 0, -1, 1}, {9, 0, 1, 1}, 3, 8},
      {{9, -1, 0, 1}, {11, -1, 0, 1}, {9, 1, 0, 1}, 2, 8},
      {{10, 0.5f, 0, 1}, {10, 0.5f, 0, 1}, {10, 0.5f, 0, 1}, 2, 8},
      // Turned a quarter: local (x, y, z) lies at (10 + z, 0.25 + y, -x).
      {{9, 0.25f, 1, 1}, {9, 0.25f, -1, 1}, {11, 0.25f, 1, 1}, 3, 16},
  };
  for (uint32_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const uint32_t e = kOut + 64 * n;
    expect_vec(vec(e), expected[n].a);
    expect_vec(vec(e + 16), expected[n].b);
    expect_vec(vec(e + 32), expected[n].c);
    EXPECT_EQ(u32(e + 48), expected[n].type);
    EXPECT_EQ(u32(e + 52), expected[n].word);
  }
  EXPECT_EQ(u32(kOut + 64 * 4), 0xEEEEEEEEu);
  guest::fill_guest(base, kOut, 0xEE, 64 * 8);
  EXPECT_EQ(run(2), 2u);
  EXPECT_EQ(u32(kOut + 64 * 2), 0xEEEEEEEEu);
}

class NearestObjectTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    cl::put_open_course(base, 10);  // every point in cell 0 of 10
  }
  uint32_t nearest() {
    put_u32(kKindWord, 0xDEAD);
    ctx.r3 = kKindWord;
    engine::set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 1.0f});
    sub_82648DD8(ctx, base);
    return guest::r32(ctx.r3);
  }
  void clear_lists() {
    guest::fill_guest(base, cl::kObjectHeads[0], 0, 256);
    guest::fill_guest(base, cl::kObjectHeads[1], 0, 256);
  }
};

TEST_F(NearestObjectTest, CellsRoundTheCourseAroundTheFirstAreWalked) {
  // M = 10, e = 0: cells 9, 0 and 1. Nearer ones in cells 2 and 8 are not seen.
  const uint32_t far = cl::put_object(base, 1, 1, cl::object(0), {3, 0, 0});
  const uint32_t near = cl::put_object(base, 0, 9, cl::object(1), {0, 2, 0});
  cl::put_object(base, 0, 2, cl::object(2), {0.5f, 0, 0});
  cl::put_object(base, 0, 8, cl::object(3), {0, 0, 0.1f});
  EXPECT_EQ(nearest(), near);
  EXPECT_EQ(u32(kKindWord), 0u);
  put_f32(far + 16, 1.5f);
  EXPECT_EQ(nearest(), far);
  EXPECT_EQ(u32(kKindWord), 1u);
  clear_lists();
  EXPECT_EQ(nearest(), 0u);
  EXPECT_EQ(u32(kKindWord), 0u);
  // A position in no cell: no answer, the kind word untouched.
  course_layout(base).group_count = 0;
  EXPECT_EQ(nearest(), 0u);
  EXPECT_EQ(u32(kKindWord), 0xDEADu);
}

TEST_F(NearestObjectTest, ATieKeepsTheObjectMetFirst) {
  struct Place {
    uint32_t kind;
    int32_t cell;
  };
  struct Case {
    const char* name;
    Place first, second;  // `first` is met first
  };
  const Case cases[] = {
      {"kind 0 before kind 1", {0, 1}, {1, 9}},
      {"cell e - 1 before e", {0, 9}, {0, 0}},
      {"cell e before e + 1", {1, 0}, {1, 1}},
      {"list order", {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_lists();
    // Linked second one first where the lists differ, so that the walk
    // order, not the linking order, decides.
    const uint32_t b = cl::object(1), a = cl::object(0);
    if (c.first.kind == c.second.kind && c.first.cell == c.second.cell) {
      cl::put_object(base, c.first.kind, c.first.cell, a, {2, 0, 0});
      cl::put_object(base, c.second.kind, c.second.cell, b, {0, -2, 0});
    } else {
      cl::put_object(base, c.second.kind, c.second.cell, b, {0, -2, 0});
      cl::put_object(base, c.first.kind, c.first.cell, a, {2, 0, 0});
    }
    EXPECT_EQ(nearest(), a);
    EXPECT_EQ(u32(kKindWord), c.first.kind);
  }
}

// The object at the origin heads along +z (angle 0); its side plane is x = 0
// (the heading turned a quarter). Behind it (z < 0) the craft must head +z,
// ahead of it -z.
TEST_F(NearestObjectTest, TheObjectPassedIsHeadedForAndWithinItsSideTolerance) {
  place_scalar_sine_cosine(base);
  put_f32(0x823E9434, 0.0f);
  put_f64(0x823EB878, -1.0);  // heading factor ahead of the object (behind: 1)
  put_f32(0x8228B9A4, std::numbers::pi_v<float> / 2);
  put_f32(0x821CE100, 1.0f);
  put_f32(0x821CE104, 3.0f);
  struct Case {
    uint32_t kind;
    Vec4 p;
    float heading;
    bool passing;
  };
  const Case cases[] = {
      {0, {0.5f, 0, -2, 1}, 1, true},   {0, {0.5f, 0, -2, 1}, -1, false},
      {0, {0.5f, 0, 2, 1}, -1, true},   {0, {0.5f, 0, 2, 1}, 1, false},
      {0, {-1.5f, 0, -2, 1}, 1, false}, {1, {-1.5f, 0, -2, 1}, 1, true},
      {1, {3.5f, 0, -2, 1}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.kind << " " << c.p[0] << " " << c.p[2] << " " << c.heading);
    clear_lists();
    const uint32_t o = cl::put_object(base, c.kind, 0, cl::object(0), {0, 0, 0});
    rig(base, kRacer).position = {c.p[0], c.p[1], c.p[2], c.p[3]};
    rig(base, kRacer).world_z_axis = {0.0f, 0.0f, c.heading, 0.0f};
    ctx.r3 = kRacer;
    sub_82648F68(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.passing ? o : 0u);
  }
  clear_lists();
  ctx.r3 = kRacer;
  sub_82648F68(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

// The start lane of a first cell at (2, 0, 3) heading (0.6, 0, 0.8): the
// plane normal (0.8, 0, -0.6) through the centre, half width 1.
TEST_F(ContactQueriesTest, TheStartLaneIsTheBandAroundTheFirstCellsLine) {
  constexpr uint32_t kSegments = 0x83E40000, kCell = 0x83E40100;
  course_layout(base).groups = kSegments;
  put_u32(kSegments, kCell);
  vec(kCell + 16, {2, 0, 3, 1});
  vec(kCell + 32, {0.6f, 0, 0.8f, 9});
  put_f32(0x821CE108, 1.0f);
  struct Case {
    Vec4 p;
    uint32_t inside;
  };
  const Case cases[] = {
      {{2, 0, 3, 1}, 1},          // the centre
      {{5, 7, 7, 1}, 1},          // 5 along the line, up 7
      {{2.72f, 0, 2.46f, 1}, 1},  // 0.9 off to the side
      {{1.28f, 0, 3.54f, 1}, 1},  // -0.9
      {{2.88f, 0, 2.34f, 1}, 0},  // 1.1
      {{1.12f, 0, 3.66f, 1}, 0},  // -1.1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p[0] << " " << c.p[2]);
    rig(base, kRacer).position = {c.p[0], c.p[1], c.p[2], c.p[3]};
    ctx.r3 = kRacer;
    sub_82649130(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.inside);
  }
  // Heading along z: the distance is x - 2 exactly, and a racer at the half
  // width on either side is outside the band.
  vec(kCell + 32, {0, 0, 1, 9});
  for (const auto& [x, inside] :
       {std::pair{3.0f, 0u}, std::pair{1.0f, 0u}, std::pair{2.9375f, 1u}}) {
    rig(base, kRacer).position = {x, 0, 8, 1};
    ctx.r3 = kRacer;
    sub_82649130(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), inside) << x;
  }
  put_u32(kSegments, 0);  // segment 0 without cells
  rig(base, kRacer).position = {2, 0, 3, 1};
  ctx.r3 = kRacer;
  sub_82649130(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

}  // namespace
}  // namespace velra::test
