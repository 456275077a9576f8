// The ground stage: the gate, the flat level under the anchor point (y only,
// upwards) and the per-point contact with the offset surface.
#include <vector>

#include "apply_fixture.h"
#include "core/engine/shader_state.h"

namespace velra::test {
namespace {

// Runs the routine at sub_824944A8 on a unit of a few points and checks where the points end up.
// The ground object's two methods are replaced by fakes that return the fixture's `height` and
// `normal` and log the coordinates asked for, so the number of queries tells the modes apart: one
// for the flat level, one per point for contact. Each case calls make() first, which clears the
// unit and the log, then sets flags, points and ground, then calls run() with the anchor.
class SoftBodyGroundTest : public SoftBodyApplyTest {
 protected:
  static constexpr uint32_t kGround = 0x82E2DB50;  // the default ground object
  static constexpr uint32_t kGroundTable = kLists + 0x400;
  static constexpr uint32_t kHeightMethod = 0x82410300, kNormalMethod = 0x82410310;
  using Vec = std::array<float, 4>;

  void SetUp() override {
    SoftBodyApplyTest::SetUp();
    put_f32(0x823EC388, 0.5f);   // share of the slide kept
    put_f32(0x821CB0B4, 0.25f);  // approach limit per step
    put_f32(0x8228A5F0, 0.1f);   // surface offset
    // The object's first word leads to its method table, where the height method is read at +44
    // and the normal method at +52.
    put_u32(kGround, kGroundTable);
    put_u32(kGroundTable + 44, kHeightMethod);
    put_u32(kGroundTable + 52, kNormalMethod);
    fake(kHeightMethod, [this](PPCContext& c, uint8_t*) {
      // Both methods take x and z in f1 and f2 and share one log, so a count of queries holds
      // whichever method a mode uses.
      queries.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = height;
    });
    fake(kNormalMethod, [this](PPCContext& c, uint8_t*) {
      queries.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      // The normal goes to the address passed in r6, and the height still comes back in f1.
      put_vec(guest::r32(c.r6), normal);
      c.f1 = height;
    });
  }

  // A unit of n points that asks for ground contact without collision nodes.
  void make(int32_t n) {
    guest::fill_guest(base, kUnit, 0, 0x4000);
    make_unit(n);
    put_u32(kParams + 60, 0x80);
    queries.clear();
  }
  void run(Vec anchor = {0, 0, 0, 0}) {
    // The routine takes the anchor point in vector register 1 and the unit in r3.
    game::engine::set_vreg(ctx, 1, anchor);
    ctx.r3 = kUnit;
    sub_824944A8(ctx, base);
  }

  std::vector<std::array<float, 2>> queries;
  float height = 0.0f;
  Vec normal{0, 1, 0, 0};
};

TEST_F(SoftBodyGroundTest, GateLeavesThePointsAlone) {
  struct Case {
    const char* what;
    uint32_t flags, attach, override_word, mode;
    size_t queries;
  } cases[] = {
      {"no nodes, no flag", 0, 0, 0, 0, 0},
      {"flag 0x80", 0x80, 0, 0, 0, 1},
      {"collision nodes", 0, kLists, 0, 0, 1},
      {"ground turned off by the scene", 0x80, 0, 1, 1, 0},
      {"scene override in another mode", 0x80, 0, 1, 2, 1},
  };
  // The stage runs when flag 0x80 is set or there are collision nodes, unless the override word is
  // set while the mode is 1. Both scene words are written for each case, zeros included, so
  // nothing carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(1);
    put_u32(kParams + 60, c.flags);
    put_u32(kUnit + 56, c.attach);
    put_u32(0x834204BC, c.override_word);
    put_u32(0x833B7454, c.mode);
    // Puts the ground well above the point at y = 0, so an open gate would have to lift it and an
    // unchanged position means the gate was shut.
    height = 5.0f;
    put_vec(point(0), {1, 0, 2, 0});
    run();
    EXPECT_EQ(queries.size(), c.queries);
    if (c.queries == 0) {
      EXPECT_EQ(vec(point(0)), (Vec{1, 0, 2, 0}));
    }
  }
}

TEST_F(SoftBodyGroundTest, FlatLevelLiftsOnlyYAndOnlyUpwards) {
  // Ground height plus the surface offset. A point whose own normal faces up gets the offset
  // twice, so it rises to 1.2 instead of 1.1.
  const float level = 1.0f + 0.1f;
  struct Case {
    const char* what;
    Vec position, pointNormal;
    bool masked;
    Vec want;
  } cases[] = {
      {"below", {3, 0.5f, 4, 9}, {0, 0, 0, 0}, false, {3, level, 4, 9}},
      {"below, normal up", {3, 0.5f, 4, 9}, {0, 1, 0, 0}, false, {3, level + 0.1f, 4, 9}},
      {"above", {3, 2, 4, 9}, {0, 0, 0, 0}, false, {3, 2, 4, 9}},
      {"locked y", {3, 0.5f, 4, 9}, {0, 0, 0, 0}, true, {3, 0.5f, 4, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(2);
    height = 1.0f;
    for (int32_t i = 0; i < 2; ++i) {
      put_vec(point(i), c.position);
      put_vec(point(i) + 32, c.pointNormal);
      // Locks the y lane alone, the second word of the mask at +64.
      if (c.masked) put_u32(point(i) + 68, 0xFFFFFFFF);
    }
    // The anchor's x and z differ from the points', so the query (7, -6) can only have come from
    // the anchor.
    run({7, 8, -6, 0});
    ASSERT_EQ(queries.size(), 1u) << "one query under the anchor point";
    EXPECT_EQ(queries[0], (std::array<float, 2>{7, -6}));
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(vec(point(i)), c.want);
  }
}

TEST_F(SoftBodyGroundTest, PerPointContactPutsThePointOnTheOffsetSurface) {
  // Flat ground at 0, normal up, offset 0.1: the offset surface is y = 0.1
  // (0.2 for a point whose normal faces up).
  struct Case {
    const char* what;
    Vec position, previous, pointNormal;
    bool masked;
    Vec want;
  } cases[] = {
      {"from the free side, sliding",
       {1, -0.5f, 2, 0},
       {0.6f, 0.5f, 2, 0},
       {0, 0, 0, 0},
       false,
       {0.6f + 0.5f * 0.4f, 0.1f, 2, 0}},
      {"from below, back along the motion",
       {1, -0.6f, 2, 0},
       {0.6f, -0.2f, 2, 0},
       {0, 0, 0, 0},
       false,
       {0.6f - 0.75f * 0.4f + 0.5f * 1.75f * 0.4f, 0.1f, 2, 0}},
      {"normal facing the ground's normal",
       {1, 0.15f, 2, 0},
       {1, 0.3f, 2, 0},
       {0, 1, 0, 0},
       false,
       {1, 0.2f, 2, 0}},
      {"exactly on the offset surface",
       {1, 0.1f, 2, 0},
       {1, 0.5f, 2, 0},
       {0, 0, 0, 0},
       false,
       {1, 0.1f, 2, 0}},
      {"above", {1, 0.5f, 2, 0}, {1, -0.5f, 2, 0}, {0, 0, 0, 0}, false, {1, 0.5f, 2, 0}},
      {"locked", {1, -0.5f, 2, 0}, {1, 0.5f, 2, 0}, {0, 0, 0, 0}, true, {1, -0.5f, 2, 0}},
  };
  // In the sliding case x moved 0.4 from 0.6 and half is kept, giving 0.8. In the case from below,
  // the heights over the offset surface are -0.3 and then -0.7, so the surface lies at -0.3 / 0.4
  // = -0.75 of the motion, at x = 0.3; half of the remaining 1.75 * 0.4 is added, giving 0.65.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(2);
    // Selects the per-point mode; the flat level would make a single query.
    put_u8(0x833B4C68, 1);
    for (int32_t i = 0; i < 2; ++i) {
      put_vec(point(i), c.position);
      put_vec(point(i) + 48, c.previous);
      put_vec(point(i) + 32, c.pointNormal);
      if (c.masked)
        for (uint32_t l = 0; l < 4; ++l) put_u32(point(i) + 64 + 4 * l, 0xFFFFFFFF);
    }
    run();
    ASSERT_EQ(queries.size(), 2u) << "one query per point, locked or not";
    // The second point is looked up at its current x and z, not at the previous position stored at
    // +48, which the stage leaves unchanged.
    EXPECT_EQ(queries[1], (std::array<float, 2>{c.position[0], c.position[2]}));
    for (int32_t i = 0; i < 2; ++i) {
      for (uint32_t l = 0; l < 4; ++l) EXPECT_NEAR(f32(point(i) + 4 * l), c.want[l], 1e-6f) << l;
      EXPECT_EQ(vec(point(i) + 48), c.previous);
    }
  }
}

TEST_F(SoftBodyGroundTest, VenueKindsChooseThePerPointMode) {
  for (uint8_t kind : {4, 5, 3}) {
    SCOPED_TRACE(kind);
    make(3);
    put_u8(0x833B851B, kind);
    run();
    // With three points the per-point mode makes three queries, so kinds 4 and 5 choose it and
    // kind 3 stays with the single flat query.
    EXPECT_EQ(queries.size(), kind == 3 ? 1u : 3u);
  }
}

}  // namespace
}  // namespace velra::test
