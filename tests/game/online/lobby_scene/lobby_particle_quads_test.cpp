// The lobby particle quads: the group's rectangle of every live particle,
// scaled, rolled, turned by the orientation mode and placed at the particle,
// four vertices a quad in one quad list (untextured route) or one list per
// texture group (textured route); the colour word; exactly the vertices
// reserved.
#include <functional>
#include <limits>

#include "lobby_particle_test.h"

namespace velra::test {
namespace {

class LobbyParticleQuadsTest : public LobbyParticleTest {
 protected:
  void SetUp() override {
    LobbyParticleTest::SetUp();
    place_sine_cosine_constants(base);
    put_u32(kGroup + 64, kGroupMatrix);
  }
  void quads(uint32_t mode, uint32_t n) {
    put_u32(kGroup + 32, mode);
    ctx.r3 = kGroup;
    ctx.r4 = n;
    sub_82573DB0(ctx, base);
  }
  // The four corners of the group's rectangle in drawing order.
  static constexpr float kCornerX[4] = {-0.5f, -0.5f, 0.75f, 0.75f};
  static constexpr float kCornerY[4] = {1.5f, 0.25f, 0.25f, 1.5f};
  using Map = std::function<std::array<float, 3>(float, float)>;
  // Expects quad q of v to be the corners through `map`, with the fixed
  // texture coordinates.
  static void expect_quad(const std::vector<Vertex>& v, size_t q, const Map& map,
                          float tolerance = 1e-5f) {
    const float u[4] = {0, 0, 1, 1}, t[4] = {0, 1, 1, 0};
    for (size_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(4 * q + c);
      const auto p = map(kCornerX[c], kCornerY[c]);
      expect_at(v[4 * q + c], p[0], p[1], p[2], tolerance);
      EXPECT_EQ(v[4 * q + c].u, u[c]);
      EXPECT_EQ(v[4 * q + c].v, t[c]);
    }
  }
  static constexpr float kHalfTurn = 1.5707963f;
  static const Particle kScaled;  // at (10, 20, 30), scales 2 and 3, no roll
};

const LobbyParticleTest::Particle LobbyParticleQuadsTest::kScaled{
    .x = 10, .y = 20, .z = 30, .scale_x = 2, .scale_y = 3};

TEST_F(LobbyParticleQuadsTest, ThreeLiveParticlesMakeOneQuadListOf12Vertices) {
  put_camera(1, {0, 0, 5}, {0, 0, 1});
  Particle rolled{.roll = kHalfTurn, .scale_x = 2, .scale_y = 3};
  Particle asleep = kScaled;
  asleep.start = 0.5f;
  Particle moved = kScaled;
  moved.x = -7;
  moved.r = -0.5f, moved.g = 0.9f, moved.b = 2.5f, moved.a = 1.0f;
  put_particles({kScaled, asleep, rolled, moved});
  put_u32(game::online::kLobbyBooleanModeWord, 1);
  for (uint32_t mode : {0u, 5u}) {
    SCOPED_TRACE(mode);
    platform::d3d::CallLog().clear();
    quads(mode, 3);
    const auto b = begins();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].primitive, 13u);
    EXPECT_EQ(b[0].count, 12u);
    EXPECT_EQ(b[0].size, 24u);
    const auto v = vertices(b[0].address, 12);
    expect_quad(v, 0, [](float x, float y) { return std::array{2 * x + 10, 3 * y + 20, 30.0f}; });
    // Scaled first, then rolled: (2x, 3y) turned a quarter to (-3y, 2x).
    expect_quad(v, 1, [](float x, float y) { return std::array{-3 * y, 2 * x, 0.0f}; });
    expect_quad(v, 2, [](float x, float y) { return std::array{2 * x - 7, 3 * y + 20, 30.0f}; });
    // The colour word B - (((A*256 + R)*256 + G)*256).
    for (size_t k = 0; k < 12; ++k) EXPECT_EQ(v[k].colour, k < 8 ? 0xE680C11Eu : 0x017E1BFAu) << k;
    EXPECT_EQ(platform::d3d::device_record(base, kDevice).command_write, b[0].address + 12 * 24);
  }
  EXPECT_EQ(u32(game::online::kLobbyBooleanModeWord), 0u);
  EXPECT_EQ(platform::d3d::CallLog().records("SetVertexShaderConstantB").size(), 0u)
      << "sent once, by the first draw";
}

TEST_F(LobbyParticleQuadsTest, TheColourWordTruncatesAndSaturatesEachChannel) {
  put_camera(1, {0, 0, 5}, {0, 0, 1});
  Particle p = kScaled;
  p.r = 0, p.g = 0, p.b = std::nanf(""), p.a = 1e10f;
  put_particles({p});
  quads(0, 1);
  const auto v = drawn();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].colour, 0x81000000u) << "blue INT_MIN less alpha INT_MAX shifted";
}

TEST_F(LobbyParticleQuadsTest, TheGroupModeTurnsTheRectangle) {
  const struct Case {
    uint32_t mode;
    uint32_t slot;  // 8: no usable camera
    Map map;
  } cases[] = {
      // Modes 2 and 3: the group's matrix, a mirror of x.
      {2, 1,
       [](float x, float y) {
         return std::array{10 - 2 * x, 3 * y + 20, 30.0f};
       }},
      {3, 1,
       [](float x, float y) {
         return std::array{10 - 2 * x, 3 * y + 20, 30.0f};
       }},
      // Mode 1: about X by the pitch (a quarter turn) times K5 = -1, y to -z.
      {1, 1,
       [](float x, float y) {
         return std::array{2 * x + 10, 20.0f, 30 - 3 * y};
       }},
      // Mode 1 without a camera: by T x K5 = 0.
      {1, 8,
       [](float x, float y) {
         return std::array{2 * x + 10, 3 * y + 20, 30.0f};
       }},
  };
  put_particles({kScaled});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.slot);
    platform::d3d::CallLog().clear();
    put_camera(c.slot, {0, 0, 5}, {0, 0, 1}, {kHalfTurn, kHalfTurn});
    quads(c.mode, 1);
    expect_quad(drawn(), 0, c.map);
  }
}

TEST_F(LobbyParticleQuadsTest, FacingQuadsSpanTheUpAxisAndUpCrossView) {
  Particle facing = kScaled;
  put_particles({facing});
  const struct Case {
    float eye[3];
    float across;  // length of U x V for U = (0, 1, 0)
  } cases[] = {
      {{0, 0, 5}, 1},     // V at right angles to U: full width
      {{0, 3, 4}, 0.8f},  // V = (0, 0.6, 0.8): U x V is not made unit length
      {{0, 5, 0}, 0},     // V along U: no width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.across);
    platform::d3d::CallLog().clear();
    put_camera(4, {c.eye[0], c.eye[1], c.eye[2]}, {0, 0, 0});
    quads(4, 1);
    // Corners scaled by the particle (2, 3); y along U, x along U x V.
    const float across = c.across;
    expect_quad(drawn(), 0, [across](float x, float y) {
      return std::array{10 + across * 2 * x, 20 + 3 * y, 30.0f};
    });
  }

  // The up axis is (0, 1, 0) through the rotation of the particle's angles.
  facing.az = kHalfTurn;
  put_particles({facing});
  platform::d3d::CallLog().clear();
  put_camera(4, {0, 0, 5}, {0, 0, 0});
  quads(4, 1);
  const uint32_t m = 0x70000000;
  ctx.r3 = m;
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, i == 2 ? kHalfTurn : 0.0f);
  sub_82440050(ctx, base);
  const float ux = f32(m + 16), uy = f32(m + 20), uz = f32(m + 24);
  ASSERT_GT(std::fabs(ux), 0.9f) << "a quarter turn about z takes the up axis to x";
  // U x V with V = (0, 0, 1) is (uy, -ux, 0).
  expect_quad(drawn(), 0, [&](float x, float y) {
    return std::array{10 + 2 * x * uy + 3 * y * ux, 20 - 2 * x * ux + 3 * y * uy, 30 + 3 * y * uz};
  });
}

TEST_F(LobbyParticleQuadsTest, TheQuadListHoldsExactlyTheVerticesReserved) {
  put_camera(1, {0, 0, 5}, {0, 0, 1});
  const struct {
    size_t live;
    uint32_t n;
  } cases[] = {{1, 2}, {3, 1}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    platform::d3d::CallLog().clear();
    platform::d3d::device_record(base, kDevice).command_write = kCommands;
    guest::fill_guest(base, kCommands, 0xEE, 0x1000);
    std::vector<Particle> list(c.live == 0 ? 1 : c.live, kScaled);
    if (c.live == 0) list[0].end = -1;
    put_particles(list);
    quads(0, c.n);
    const auto b = begins();
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].count, 4 * c.n);
    EXPECT_EQ(bytes(b[0].address + 24 * b[0].count, 24), std::vector<uint8_t>(24, 0xEE));
    const uint32_t written = 4 * static_cast<uint32_t>(std::min<size_t>(c.live, c.n));
    const auto filler =
        written == 0 ? std::vector<uint8_t>(24, 0) : bytes(b[0].address + 24 * (written - 1), 24);
    for (uint32_t k = written; k < b[0].count; ++k)
      EXPECT_EQ(bytes(b[0].address + 24 * k, 24), filler) << k;
  }
  platform::d3d::CallLog().clear();
  quads(0, 0);
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u) << "n = 0: nothing published, set or drawn";
}

TEST_F(LobbyParticleQuadsTest, EachQuadHasTheBitsOfItsParticleDrawnAlone) {
  // Eleven live particles (the rolled modes take their particles eight at a
  // time) with a sleeping one between them, one with a NaN scale and one
  // with an infinite roll: every quad is, bit for bit, the quad its particle
  // gives alone, and the last roll stays in f1.
  put_camera(1, {0, 0, 5}, {0, 0, 1}, {kHalfTurn, 0.5f});
  std::vector<Particle> list;
  for (int i = 0; i < 12; ++i) {
    Particle p{.x = 1.5f * i - 4,
               .y = 0.25f * i,
               .z = -0.5f * i,
               .roll = 0.7f * i - 3.1f,
               .scale_x = 0.5f + 0.125f * i,
               .scale_y = 2.0f - 0.1f * i};
    p.r = 0.05f * i, p.a = 1.0f - 0.05f * i;
    list.push_back(p);
  }
  list[3].start = 0.5f;  // asleep
  list[10].scale_x = std::nanf("");
  list[11].roll = -std::numeric_limits<float>::infinity();
  for (uint32_t mode : {0u, 1u, 2u}) {
    SCOPED_TRACE(mode);
    std::vector<std::vector<uint8_t>> alone;
    for (const Particle& p : list) {
      if (p.start > 0) continue;
      put_particles({p});
      platform::d3d::CallLog().clear();
      quads(mode, 1);
      alone.push_back(bytes(begins().at(0).address, 96));
    }
    put_particles(list);
    platform::d3d::CallLog().clear();
    quads(mode, 11);
    const auto b = begins();
    ASSERT_EQ(b.size(), 1u);
    for (uint32_t q = 0; q < 11; ++q) EXPECT_EQ(bytes(b[0].address + 96 * q, 96), alone[q]) << q;
    EXPECT_EQ(ctx.f1, static_cast<double>(list.back().roll));
  }
}

TEST_F(LobbyParticleQuadsTest, TheTexturedRouteDrawsOneListPerTextureGroupTurnedByTheCamera) {
  put_u32(kGroup + 52, kTextureNumbers);
  put_u32(kGroup + 56, 2);
  put_u32(kTextureNumbers, 3);
  put_u32(kTextureNumbers + 4, 1);
  std::vector<Particle> list(4, kScaled);
  list[1].texture_group = 1;
  list[2].texture_group = 2;  // not below the group count
  put_particles(list);
  put_u32(kGroup + 32, 2);
  put_camera(5, {0, 0, 5}, {0, 0, 1}, {0, kHalfTurn});
  ctx.r3 = kGroup;
  ctx.r4 = kBundleRef;
  sub_82574E68(ctx, base);

  EXPECT_EQ(bound_textures(), (std::vector<uint32_t>{texture(3), texture(1)}));
  const auto b = begins();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].primitive, 13u);
  EXPECT_EQ(b[0].count, 8u);
  EXPECT_EQ(b[1].count, 4u);
  // Mode 2 turns about Y by the camera's yaw (not by the group matrix):
  // (2x, 3y, 0) to (0, 3y, -2x).
  const Map turned = [](float x, float y) { return std::array{10.0f, 3 * y + 20, 30 - 2 * x}; };
  const auto first = vertices(b[0].address, 8);
  expect_quad(first, 0, turned);
  expect_quad(first, 1, turned);
  expect_quad(vertices(b[1].address, 4), 0, turned);
  EXPECT_TRUE(platform::d3d::CallLog().records("SetVertexShaderConstantB").empty());

  platform::d3d::CallLog().clear();
  put_u32(kGroup + 56, 0);
  ctx.r3 = kGroup;
  ctx.r4 = kBundleRef;
  sub_82574E68(ctx, base);
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u) << "no texture groups: nothing drawn";
}

}  // namespace
}  // namespace velra::test
