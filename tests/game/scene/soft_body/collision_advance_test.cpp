// The collision advance: the plain masked advance, the group walk with its
// skip links, the nearest of several contacts (ties to the earlier shape),
// the slide along a contact normal, pinned lanes, and resting contacts. The
// shape kernels are answered by fakes that map each shape to its contact.
#include <map>
#include <optional>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/soft_body/soft_body.h"

namespace velra::test {
namespace {

using velra::game::engine::vreg;
using Vec4 = velra::game::engine::Vec4;

constexpr uint32_t kBoundCylinder = 0x8249B430, kSweepCylinder = 0x8249EE88;
constexpr uint32_t kNormalCylinder = 0x824A4B18;

class SoftBodyCollisionTest : public GameTest {
 protected:
  static constexpr uint32_t kUnit = 0x83E08000, kParams = 0x83E08100, kMesh = 0x83E08200;
  static constexpr uint32_t kPoints = 0x83E09000, kNodes = 0x83E0A000, kShapes = 0x83E0C000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);  // C
    put_f32(0x823E9434, 0.0f);  // T
    put_f64(0x823EB800, 0.0);   // D0
    put_f64(0x823EB870, 0.75);  // D1
    put_u32(kUnit + 32, kParams);
    put_u32(kUnit + 36, kMesh);
    put_u32(kUnit + 40, kPoints);
    put_u32(kMesh + 36, 1);
    friction(1.0f);  // slide factor 0: a contact resolves to the contact point
    fake(kSweepCylinder, [this](PPCContext& c, uint8_t*) {
      const uint32_t shape = guest::r32(c.r3);
      swept.push_back(shape);
      const auto hit = contacts.find(shape);
      c.r3 = 0;
      if (hit == contacts.end()) return;
      put_vec(guest::r32(c.r4), hit->second);
      c.r3 = 1;
    });
    fake(kNormalCylinder,
         [this](PPCContext& c, uint8_t*) { put_vec(guest::r32(c.r3), normals[guest::r32(c.r4)]); });
    fake(kBoundCylinder, [this](PPCContext& c, uint8_t*) {
      bounded.push_back(guest::r32(c.r3));
      c.r3 = bound_hits[guest::r32(c.r3)] ? 1 : 0;
    });
  }

  static uint32_t node(int i) { return kNodes + 0x100 * i; }
  static uint32_t shape(int i) { return kShapes + 0x200 * i; }
  static uint32_t point(int i) { return kPoints + 128 * i; }

  void put_vec(uint32_t a, const Vec4& v) {
    for (int l = 0; l < 4; ++l) put_f32(a + 4 * l, v[l]);
  }
  Vec4 vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  void friction(float f) { put_f32(kParams + 96, f); }

  // Node i of `kind`, linked to `next` (-1 = end); its shape data has an
  // identity motion matrix. Group nodes also get `skip`.
  void shape_node(int i, uint32_t kind, int next, bool group = false, int skip = -1,
                  uint32_t hit_bit = 0) {
    put_u32(node(i), kind);
    put_u32(node(i) + 8, next < 0 ? 0 : node(next));
    put_u32(node(i) + 20, group ? 1 : 0);
    put_u32(node(i) + 24, skip < 0 ? 0 : node(skip));
    put_u32(node(i) + 28, hit_bit);
    const uint32_t field = kind == 1 ? 96 : kind == 2 ? 64 : kind == 8 || kind == 9 ? 112 : 80;
    put_u32(node(i) + field, shape(i));
    for (int r = 0; r < 4; ++r) put_f32(shape(i) + 256 + 20 * r, 1.0f);
  }
  void attach(int first) { put_u32(kUnit + 56, node(first)); }
  void set_point(const Vec4& position, const Vec4& step, uint32_t hit_mask = 0) {
    put_vec(point(0), position);
    put_vec(point(0) + 16, step);
    put_u32(point(0) + 112, hit_mask);
  }
  void advance() {
    ctx.r3 = kUnit;
    sub_82495030(ctx, base);
  }
  void expect_position(const Vec4& want, uint32_t touched) {
    const Vec4 got = vec(point(0));
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(got[l], want[l], 1e-6f) << "lane " << l;
    EXPECT_EQ(u32(point(0) + 108), touched);
  }

  std::map<uint32_t, Vec4> contacts;    // shape data -> contact point of its sweep
  std::map<uint32_t, Vec4> normals;     // node -> contact normal
  std::map<uint32_t, bool> bound_hits;  // shape data -> bounding test result
  std::vector<uint32_t> swept, bounded;
};

// Without shapes, or with collision off, unpinned lanes move by the step and
// `touched` keeps its value.
TEST_F(SoftBodyCollisionTest, PlainAdvanceMovesUnpinnedLanes) {
  put_u32(kMesh + 36, 2);
  for (bool shapes : {false, true}) {
    SCOPED_TRACE(shapes);
    put_vec(point(0), {1, 2, 3, 0});
    put_vec(point(0) + 16, {1, 1, 1, 0});
    put_u32(point(0) + 68, ~0u);  // y pinned
    put_vec(point(1), {0, 0, 0, 0});
    put_vec(point(1) + 16, {-1, -2, -3, 0});
    put_u32(point(0) + 108, 5);
    if (shapes) {
      shape_node(0, 1, -1);
      attach(0);
      contacts[shape(0)] = {0, 0, 0, 0};
      put_u32(kParams + 60, 0x4);
    }
    advance();
    EXPECT_EQ(vec(point(0)), (Vec4{2, 2, 4, 0}));
    EXPECT_EQ(vec(point(1)), (Vec4{-1, -2, -3, 0}));
    EXPECT_EQ(u32(point(0) + 108), 5u);
    EXPECT_TRUE(swept.empty());
  }
}

// List: group 0 (members 1 and 2, skip to 3), leaves 1, 2, 3. A missed group
// passes over its members to `skip`; a hit walks into them. Kind 3 groups test
// the plane inline (normal +y through the origin: a segment entirely above it
// misses); unknown kinds always miss.
TEST_F(SoftBodyCollisionTest, MissedGroupJumpsToItsSkipNode) {
  struct Case {
    uint32_t kind;
    bool bound_hit;
    Vec4 start;
    std::vector<int> swept;
  };
  const Case cases[] = {
      {1, false, {0, 1, 0, 0}, {3}}, {1, true, {0, 1, 0, 0}, {1, 2, 3}},
      {3, false, {0, 1, 0, 0}, {3}}, {3, false, {0, -1, 0, 0}, {1, 2, 3}},
      {5, true, {0, 1, 0, 0}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " bound " << c.bound_hit);
    swept.clear();
    bounded.clear();
    shape_node(0, c.kind, 1, true, 3);
    put_vec(shape(0) + 16, {0, 1, 0, 0});  // plane normal (kind 3)
    bound_hits[shape(0)] = c.bound_hit;
    shape_node(1, 1, 2);
    shape_node(2, 1, 3);
    shape_node(3, 1, -1);
    attach(0);
    set_point(c.start, {1, 0, 0, 0});
    advance();
    std::vector<uint32_t> want;
    for (int i : c.swept) want.push_back(shape(i));
    EXPECT_EQ(swept, want);
    EXPECT_EQ(bounded.size(), c.kind == 1 ? 1u : 0u);
  }
}

// Two leaves both hit: the candidate nearer to the start wins, on equal
// distances the earlier shape's; a point that misses everything goes to its
// target with `touched` 0.
TEST_F(SoftBodyCollisionTest, NearestHitWinsAndTiesKeepTheEarlier) {
  struct Case {
    std::optional<Vec4> first, second;
    Vec4 want;
    uint32_t touched;
  };
  const Case cases[] = {
      {Vec4{3, 0, 0, 0}, Vec4{2, 0, 0, 0}, {2, 0, 0}, 1},
      {Vec4{1, 0, 0, 0}, Vec4{2, 0, 0, 0}, {1, 0, 0}, 1},
      {Vec4{0, 2, 0, 0}, Vec4{2, 0, 0, 0}, {0, 2, 0}, 1},
      {Vec4{2, 0, 0, 0}, Vec4{0, 2, 0, 0}, {2, 0, 0}, 1},
      {std::nullopt, Vec4{2, 0, 0, 0}, {2, 0, 0}, 1},
      {std::nullopt, std::nullopt, {4, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    contacts.clear();
    if (c.first) contacts[shape(0)] = *c.first;
    if (c.second) contacts[shape(1)] = *c.second;
    shape_node(0, 1, 1);
    shape_node(1, 1, -1);
    attach(0);
    set_point({0, 0, 0, 0}, {4, 0, 0, 0});
    advance();
    expect_position(c.want, c.touched);
  }
}

// A fresh contact slides the rest of the step along the surface: c + k (v -
// (n . v) n) with k = C - contactFriction (D0 below 0, D1 at C or above).
// Each shape's start is the point carried by its motion matrix.
TEST_F(SoftBodyCollisionTest, ContactSlidesTheRestOfTheStepAlongTheNormal) {
  struct Case {
    float friction;
    Vec4 want;
  };
  // Target (4, -4), contact (2, -2), normal +y: v = (2, -2), its tangent part
  // (2, 0).
  const Case cases[] = {
      {0.5f, {3, -2, 0, 0}},
      {1.0f, {2, -2, 0, 0}},
      {2.0f, {2, -2, 0, 0}},     // k < 0: D0 = 0
      {0.0f, {3.5f, -2, 0, 0}},  // k = C: D1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friction);
    friction(c.friction);
    shape_node(0, 1, -1);
    attach(0);
    contacts[shape(0)] = {2, -2, 0, 0};
    normals[node(0)] = {0, 1, 0, 0};
    set_point({0, 0, 0, 0}, {4, -4, 0, 0});
    advance();
    expect_position(c.want, 1);
  }
  // The motion matrix moves the segment's start: translation (0, 10, 0) (w
  // takes the matrix's 1).
  friction(1.0f);
  put_f32(shape(0) + 256 + 52, 10.0f);
  contacts.clear();
  fake(kSweepCylinder, [this](PPCContext& c, uint8_t*) {
    EXPECT_EQ(vreg(c, 1), (Vec4{0, 10, 0, 1}));
    EXPECT_EQ(vreg(c, 2), (Vec4{4, -4, 0, 0}));
    c.r3 = 0;
  });
  set_point({0, 0, 0, 0}, {4, -4, 0, 0});
  advance();
  expect_position({4, -4, 0, 0}, 0);
}

// Kinds 2 and 4 take the normal from their frames (the negated local contact
// point turned back and normalised), kind 3 the negated plane normal as
// stored; their tests get the node.
TEST_F(SoftBodyCollisionTest, ShapeKindsFormTheirOwnNormals) {
  struct Case {
    uint32_t kind, sweep;
    Vec4 want;
  };
  // Contact (0, -2), target (2, -4), slide factor 0.5. Kinds 2 and 4 (identity
  // frames): n = (0, 1), tangent (2, 0). Kind 3 with N = (0, -2): n = (0, 2),
  // n . v = -4, tangent (2, 6).
  const Case cases[] = {
      {2, 0x824A43E8, {1, -2, 0, 0}},
      {4, 0x824A4870, {1, -2, 0, 0}},
      {3, 0x824A4690, {1, 1, 0, 0}},
  };
  friction(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    shape_node(0, c.kind, -1);
    for (int r = 0; r < 4; ++r) {
      put_f32(shape(0) + 20 * r, 1.0f);
      put_f32(shape(0) + 64 + 20 * r, 1.0f);
    }
    if (c.kind == 3) put_vec(shape(0) + 16, {0, -2, 0, 0});
    attach(0);
    fake(c.sweep, [this](PPCContext& ctx, uint8_t*) {
      EXPECT_EQ(guest::r32(ctx.r3), node(0));
      put_vec(guest::r32(ctx.r4), {0, -2, 0, 0});
      ctx.r3 = 1;
    });
    set_point({0, 0, 0, 0}, {2, -4, 0, 0});
    advance();
    expect_position(c.want, 1);
  }
}

// A pinned point keeps its lanes, but `touched` still reports the contact.
TEST_F(SoftBodyCollisionTest, PinnedLanesStayWhileTouchedIsSet) {
  for (uint32_t lanes : {0x7u, 0x1u}) {
    SCOPED_TRACE(lanes);
    shape_node(0, 1, -1);
    attach(0);
    contacts[shape(0)] = {2, 3, 0, 0};
    set_point({0, 0, 0, 0}, {4, 4, 0, 0});
    for (int l = 0; l < 4; ++l) put_u32(point(0) + 64 + 4 * l, (lanes >> l) & 1 ? ~0u : 0u);
    advance();
    expect_position(lanes == 0x7 ? Vec4{0, 0, 0, 0} : Vec4{0, 3, 0, 0}, 1);
  }
}

// A shape whose hitBit is set in the point's hitMask is a resting contact:
// with n . v below T it leaves the best candidate (here the first shape's
// fresh contact) unchanged; at or above T the candidate is start + d n + k (v
// - d n), tested again. hitBit 32 to 63 selects no bit: always fresh.
TEST_F(SoftBodyCollisionTest, RestingContactBelowThresholdKeepsTheBest) {
  struct Case {
    Vec4 normal;
    uint32_t hit_bit;
    Vec4 want;
    std::vector<int> swept;
  };
  const Case cases[] = {
      {{0, -1, 0, 0}, 3, {3, 3, 0, 0}, {0}},     // d = -3 < 0: shape 1 passed over
      {{0, 1, 0, 0}, 3, {0, 3, 0, 0}, {0, 1}},   // d = 3: candidate (0, 3) is nearer
      {{0, 1, 0, 0}, 35, {3, 3, 0, 0}, {0, 1}},  // no bit: fresh, no contact
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit_bit);
    swept.clear();
    shape_node(0, 1, 1);
    shape_node(1, 1, -1, false, -1, c.hit_bit);
    attach(0);
    contacts[shape(0)] = {3, 3, 0, 0};
    normals[node(0)] = {0, 0, 1, 0};
    normals[node(1)] = c.normal;
    set_point({0, 0, 0, 0}, {4, 3, 0, 0}, 1u << 3);
    advance();
    expect_position(c.want, 1);
    std::vector<uint32_t> want;
    for (int i : c.swept) want.push_back(shape(i));
    EXPECT_EQ(swept, want);
  }
}

// A resting contact whose second test hits resolves at that contact without
// the slide factor: c' + (v' - (n' . v') n').
TEST_F(SoftBodyCollisionTest, RestingContactRetestsItsCandidate) {
  friction(0.5f);
  shape_node(0, 1, -1, false, -1, 2);
  attach(0);
  normals[node(0)] = {0, 1, 0, 0};
  contacts[shape(0)] = {1, 1, 0, 0};
  set_point({0, 0, 0, 0}, {4, 2, 0, 0}, 1u << 2);
  advance();
  // d = 2: candidate (0, 2) + 0.5 (4, 0) = (2, 2); retest hits at (1, 1):
  // v' = (1, 1), tangent (1, 0): (2, 1).
  expect_position({2, 1, 0, 0}, 1);
}

}  // namespace
}  // namespace velra::test
