// The lobby particle streaks: the band of each live particle from P1 through
// P0 to the cap, facing the camera, eight vertices a particle in one strip;
// the strip holds exactly the vertices it reserved; the textured route draws
// one strip per texture group with live particles.
#include <cmath>

#include "lobby_particle_test.h"

namespace velra::test {
namespace {

using LobbyParticleStreaksTest = LobbyParticleTest;

constexpr float kOne = 2.0f;  // K1 of these tests: the w that each vertex is divided by

class LobbyStreakGeometryTest : public LobbyParticleTest {
 protected:
  void SetUp() override {
    LobbyParticleTest::SetUp();
    put_f32(game::online::kLobbyParticleOne, kOne);
    put_camera(3, {0, 0, 5}, {0, 0, 1});  // V = (0, 0, 1)
  }
  void streaks(uint32_t n) {
    ctx.r3 = kGroup;
    ctx.r4 = n;
    sub_82574858(ctx, base);
  }
  // The six band points of a streak from `origin` along the unit `y` axis of
  // length L, across the unit `x` axis, as {x, y, z, u, v}, divided by K1.
  struct Point {
    float x, y, z, u, v;
  };
  static std::vector<Point> band(const float (&origin)[3], const float (&x)[3], const float (&y)[3],
                                 float length) {
    const float rows[6][4] = {{0.75f, length + 1.5f, kOne, 0}, {-0.5f, length + 1.5f, 0, 0},
                              {0.75f, length, kOne, kBandV},   {-0.5f, length, 0, kBandV},
                              {0.75f, 0.25f, kOne, kOne},      {-0.5f, 0.25f, 0, kOne}};
    std::vector<Point> out;
    for (const auto& r : rows) {
      Point p{};
      float* at[3] = {&p.x, &p.y, &p.z};
      for (int i = 0; i < 3; ++i) *at[i] = (origin[i] + r[0] * x[i] + r[1] * y[i]) / kOne;
      p.u = r[2], p.v = r[3];
      out.push_back(p);
    }
    return out;
  }
  static void expect_streak(const std::vector<Vertex>& v, size_t first,
                            const std::vector<Point>& points, uint32_t colour) {
    for (size_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(first + k);
      const Point& p = points[k == 0 ? 0 : k == 7 ? 5 : k - 1];
      expect_at(v[first + k], p.x, p.y, p.z);
      EXPECT_EQ(v[first + k].u, p.u);
      EXPECT_EQ(v[first + k].v, p.v);
      EXPECT_EQ(v[first + k].colour, colour);
    }
  }
};

TEST_F(LobbyStreakGeometryTest, ThreeLiveParticlesMakeOneStripOf24Vertices) {
  Particle a{.x = 1, .y = 4, .z = 3, .ox = 1, .oy = 2, .oz = 3};
  Particle asleep = a;
  asleep.start = 0.5f;  // its window starts after T
  Particle c = a;
  c.r = 0.9f, c.g = 0.7f, c.b = -0.6f, c.a = 1.0f;
  Particle d{.x = -1, .y = 0, .z = 1, .ox = -4, .oy = 0, .oz = 1};  // along +x, length 3
  put_particles({a, asleep, c, d});
  put_u32(game::online::kLobbyBooleanModeWord, 7);
  streaks(3);

  const auto b = begins();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].primitive, 6u);
  EXPECT_EQ(b[0].count, 24u);
  EXPECT_EQ(b[0].size, 24u);
  const auto v = vertices(b[0].address, 24);
  const auto along_y = band({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 2);
  expect_streak(v, 0, along_y, colour_word(a));
  expect_streak(v, 8, along_y, colour_word(c));
  // Y = (1, 0, 0) gives X = Y x V = (0, -1, 0).
  expect_streak(v, 16, band({-4, 0, 1}, {0, -1, 0}, {1, 0, 0}, 3), colour_word(d));
  EXPECT_EQ(platform::d3d::device_record(base, kDevice).command_write, b[0].address + 24 * 24)
      << "the draw is ended at the end of its block";
  EXPECT_EQ(u32(game::online::kLobbyBooleanModeWord), 0u);
  const auto booleans = platform::d3d::CallLog().records("SetVertexShaderConstantB");
  ASSERT_EQ(booleans.size(), 1u);
  EXPECT_EQ(booleans[0].args, (std::vector<uint64_t>{kDevice, 16, 3, 1, 1, 1}));
}

TEST_F(LobbyStreakGeometryTest, WithoutAUsableCameraEveryBandHasNoWidth) {
  const struct { uint32_t slot, active; } cases[] = {{8, 1}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    platform::d3d::CallLog().clear();
    put_camera(c.slot, {0, 0, 5}, {0, 0, 1}, {0, 0}, c.active);
    put_particles({{.x = 1, .y = 4, .z = 3, .ox = 1, .oy = 2, .oz = 3}});
    streaks(1);
    const auto v = drawn();
    ASSERT_EQ(v.size(), 8u);
    for (size_t k = 1; k < 7; k += 2) {
      expect_at(v[k], v[k + 1].x, v[k + 1].y, v[k + 1].z, 0);
      EXPECT_NEAR(v[k].x, 1 / kOne, 1e-6);
    }
  }
}

TEST_F(LobbyStreakGeometryTest, TheStripHoldsExactlyTheVerticesReserved) {
  const Particle live{.x = 1, .y = 4, .z = 3, .ox = 1, .oy = 2, .oz = 3};
  Particle over = live;
  over.end = -0.5f;  // its window ended before T
  const struct {
    std::vector<Particle> list;
    uint32_t n, drawn;
  } cases[] = {
      {{live, live}, 3, 2},        // n above the live count
      {{live, live, live}, 1, 1},  // n below it
      {{over, over}, 2, 0},        // nothing live
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    platform::d3d::CallLog().clear();
    auto& device = platform::d3d::device_record(base, kDevice);
    device.command_write = kCommands;
    guest::fill_guest(base, kCommands, 0xEE, 0x1000);
    put_particles(c.list);
    streaks(c.n);
    const auto b = begins();
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].count, 8 * c.n);
    const auto v = vertices(b[0].address, b[0].count);
    const std::vector<uint8_t> untouched(24, 0xEE);
    EXPECT_EQ(bytes(b[0].address + 24 * b[0].count, 24), untouched);
    // Room no particle filled repeats the last vertex written, or is zero.
    const std::vector<uint8_t> filler = c.drawn == 0
                                            ? std::vector<uint8_t>(24, 0)
                                            : bytes(b[0].address + 24 * (8 * c.drawn - 1), 24);
    if (c.drawn != 0) {
      EXPECT_NEAR(v[8 * c.drawn - 1].x, 0.25f, 1e-5) << "a written vertex";
    }
    for (uint32_t k = 8 * c.drawn; k < b[0].count; ++k) {
      EXPECT_EQ(bytes(b[0].address + 24 * k, 24), filler) << k;
    }
  }
}

TEST_F(LobbyStreakGeometryTest, NoParticlesAskedForDrawsAndPublishesNothing) {
  put_particles({{.x = 1, .y = 4, .z = 3, .ox = 1, .oy = 2, .oz = 3}});
  put_u32(game::online::kLobbyBooleanModeWord, 7);
  streaks(0);
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  EXPECT_EQ(u32(game::online::kLobbyBooleanModeWord), 7u);
}

TEST_F(LobbyStreakGeometryTest, EachStreakHasTheBitsOfItsParticleDrawnAlone) {
  // Eleven live particles (the strip takes its particles eight at a time)
  // with a sleeping one between them, one whose P0 is its P1 and one with a
  // NaN origin: every streak is, bit for bit, the streak its particle gives
  // alone.
  std::vector<Particle> list;
  for (int i = 0; i < 12; ++i) {
    Particle p{.x = 1.5f * i - 4,
               .y = 0.25f * i + 1,
               .z = -0.5f * i,
               .ox = 0.5f * i,
               .oy = -0.75f * i,
               .oz = 0.125f * i + 2};
    p.r = 0.05f * i, p.a = 1.0f - 0.05f * i;
    list.push_back(p);
  }
  list[3].start = 0.5f;  // asleep
  list[5].x = list[5].ox, list[5].y = list[5].oy, list[5].z = list[5].oz;
  list[9].oy = std::nanf("");
  std::vector<std::vector<uint8_t>> alone;
  for (const Particle& p : list) {
    if (p.start > 0) continue;
    put_particles({p});
    platform::d3d::CallLog().clear();
    streaks(1);
    alone.push_back(bytes(begins().at(0).address, 192));
  }
  put_particles(list);
  platform::d3d::CallLog().clear();
  streaks(11);
  const auto b = begins();
  ASSERT_EQ(b.size(), 1u);
  for (uint32_t q = 0; q < 11; ++q) EXPECT_EQ(bytes(b[0].address + 192 * q, 192), alone[q]) << q;
}

TEST_F(LobbyParticleStreaksTest, TheTexturedRouteDrawsOneStripPerTextureGroupWithLiveParticles) {
  put_camera(0, {0, 0, 5}, {0, 0, 1});
  put_u32(kGroup + 52, kTextureNumbers);
  put_u32(kGroup + 56, 3);
  const uint32_t numbers[3] = {1, 3, 0};
  for (uint32_t j = 0; j < 3; ++j) put_u32(kTextureNumbers + 4 * j, numbers[j]);
  Particle first{.x = 1, .y = 4, .z = 3, .ox = 1, .oy = 2, .oz = 3, .texture_group = 2};
  Particle second = first, third = first, outside = first, asleep = first;
  second.texture_group = 0, second.ox = 5, second.x = 5;
  third.ox = 9, third.x = 9;
  outside.texture_group = 3;  // not below the group count: never drawn
  asleep.texture_group = 1, asleep.start = 2;
  put_particles({first, second, asleep, third, outside});
  ctx.r3 = kGroup;
  ctx.r4 = kBundleRef;
  sub_82575A48(ctx, base);

  EXPECT_EQ(bound_textures(), (std::vector<uint32_t>{texture(1), texture(0)}));
  const auto b = begins();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].primitive, 6u);
  EXPECT_EQ(b[0].count, 8u);
  EXPECT_EQ(b[1].count, 16u);
  EXPECT_NEAR(vertices(b[0].address, 1)[0].x, 5.75f, 1e-5);
  const auto group_two = vertices(b[1].address, 16);
  EXPECT_NEAR(group_two[0].x, 1.75f, 1e-5);
  EXPECT_NEAR(group_two[8].x, 9.75f, 1e-5);
  EXPECT_TRUE(platform::d3d::CallLog().records("SetVertexShaderConstantB").empty());
}

}  // namespace
}  // namespace velra::test
