// The dedicated effect creators, reached through the real spawn over a
// fixture pool and fixture templates: which numbers create what, the random
// draws each particle costs, the scattered positions and velocities against
// a replay of the same draws, the twin particles of number 64, the fixed
// pairs, and the templates skipped for want of a slot, a kind or a texture.
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "effect_test.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

constexpr uint32_t kTemplates = 0x83E30000;  // 208 bytes each
constexpr uint32_t kAngleRange = 0x821E0854, kWideAngleRange = 0x823EBF54;
constexpr uint32_t kAdvance = 0x821CE610, kSpreadFactor = 0x820BD90C, kWideFactor = 0x821CE85C;
constexpr uint32_t kOne = 0x82063DE0;
constexpr Vec kPosition{7.0f, 1.0f, -2.0f, 1.0f};
constexpr Vec kVelocity{0.5f, 2.0f, -3.0f, 0.0f};
constexpr double kScalar = 2.5;

struct Made {
  uint32_t particle, kind, tmpl;
  double scalar;
  Vec position, velocity;
};

class EffectCreatorsTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    seed_generator(7);
    make_pool(64);
    guest::fill_guest(base, fx::kEffectTemplateTable, 0, 4 * fx::kTemplateCount);
    put_f32(kAngleRange, 6.0f);
    put_f32(kWideAngleRange, 3.0f);
    put_f32(kAdvance, 0.25f);
    put_f32(kSpreadFactor, 0.5f);
    put_f32(kWideFactor, 2.0f);
    put_f32(kOne, 1.0f);
    fake(kSetup, [this](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, r32(c.r3) + fx::kParticleKind, r32(c.r4));
      made.push_back({r32(c.r3), r32(c.r4), r32(c.r5), c.f1, vec(c.v[1]), vec(c.v[2])});
    });
  }
  static Vec vec(const guest::v128& v) {
    return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
            guest::v128_element(v, 3)};
  }
  static uint32_t tmpl(uint32_t index) { return kTemplates + 208 * index; }
  void put_template(uint32_t index, int32_t count_base, int32_t count_range = 0,
                    float offset_base = 1.5f, float offset_range = 2.0f) {
    const uint32_t t = tmpl(index);
    put_u32(t + fx::kTemplateCountBase, static_cast<uint32_t>(count_base));
    put_u32(t + fx::kTemplateCountRange, static_cast<uint32_t>(count_range));
    put_f32(t + fx::kTemplateOffsetBase, offset_base);
    put_f32(t + fx::kTemplateOffsetRange, offset_range);
    put_u32(fx::kEffectTemplateTable + 4 * index, t);
  }
  void put_row(int32_t number, const std::vector<int32_t>& words) {
    const uint32_t row = fx::kEffectTemplateList + 252 * static_cast<uint32_t>(number - 64);
    for (size_t i = 0; i < words.size(); ++i)
      put_u32(row + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(words[i]));
  }
  void spawn(int32_t number, const Vec& velocity = kVelocity) {
    ctx.r3 = guest::sign_extend(number);
    ctx.f1 = kScalar;
    for (int l = 0; l < 4; ++l) {
      guest::v128_set_element(ctx.v[1], l, kPosition[l]);
      guest::v128_set_element(ctx.v[2], l, velocity[l]);
    }
    sub_82672E40(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  std::vector<uint32_t> kinds() const {
    std::vector<uint32_t> out;
    for (const Made& m : made) out.push_back(m.kind);
    return out;
  }

  std::vector<Made> made;
};

TEST_F(EffectCreatorsTest, NumbersSelectNothingOrEveryTemplate) {
  put_template(5, 2);
  put_template(40, 1);  // kind 8
  put_template(21, 3);  // no kind of its own: skipped
  put_template(62, 1);  // kind 18
  put_row(67, {5, -1});
  struct Case {
    int32_t number;
    std::vector<uint32_t> kinds;
    uint32_t draws;
  } cases[] = {
      {63, {}, 0},
      {-5, {}, 0},
      {67, {}, 0},
      {93, {5, 5, 8, 18}, 3 + 5 * 4},  // three counts, five draws a particle
      {1000, {5, 5, 8, 18}, 3 + 5 * 4},
  };
  for (const Case& c : cases) {
    made.clear();
    const uint32_t before = draws();
    spawn(c.number);
    EXPECT_EQ(kinds(), c.kinds) << c.number;
    EXPECT_EQ(draws() - before, c.draws) << c.number;
    for (const Made& m : made) EXPECT_EQ(m.scalar, kScalar);
  }
}

TEST_F(EffectCreatorsTest, EveryTemplateWithOneTemplateDrawsOneCount) {
  put_template(5, 1, 4);
  const uint32_t before = draws();
  spawn(93);
  ASSERT_FALSE(made.empty());
  EXPECT_LE(made.size(), 4u);
  EXPECT_EQ(draws() - before, 1 + 5 * made.size());
  for (const Made& m : made) {
    EXPECT_EQ(m.kind, 5u);
    EXPECT_EQ(m.tmpl, tmpl(5));
  }
}

// Each listed creator with a one-template list and a count of 3: the particles
// it makes and the random draws it costs.
TEST_F(EffectCreatorsTest, ParticlesAndDrawsPerCreator) {
  put_template(3, 3);
  for (int32_t number : {64, 71, 72, 76, 81, 83, 84, 85, 86}) put_row(number, {3, -1});
  put_u32(fx::kKindTexture + 4 * 3, 0x1234);
  struct Case {
    int32_t number;
    size_t particles;
  } cases[] = {{64, 6}, {71, 3}, {72, 3}, {76, 3}, {81, 3}, {83, 3}, {84, 3}, {85, 3}, {86, 3}};
  for (const Case& c : cases) {
    made.clear();
    const uint32_t before = draws();
    spawn(c.number);
    EXPECT_EQ(made.size(), c.particles) << c.number;
    EXPECT_EQ(draws() - before, 1u + 5u * 3u) << c.number;
  }
}

// Number 81 draws the scatter but starts every particle at the spawn position
// with the spawn velocity.
TEST_F(EffectCreatorsTest, NumberEightyOneStartsAtTheSpawnPoint) {
  put_template(4, 2);
  put_row(81, {4, -1});
  spawn(81);
  ASSERT_EQ(made.size(), 2u);
  for (const Made& m : made) {
    EXPECT_EQ(m.kind, 4u);
    EXPECT_EQ(m.position, kPosition);
    EXPECT_EQ(m.velocity, kVelocity);
  }
}

// The draws of one particle, made through the generator's own front-ends in
// the order the creators make them.
struct ParticleDraws {
  double u1, offset, u2, u3, u4;
};

class EffectScatterTest : public EffectCreatorsTest {
 protected:
  double unit() {
    sub_8273F948(ctx, base);
    return ctx.f1;
  }
  // The count and the draws of `particles` particles of template t.
  std::vector<ParticleDraws> replay(uint32_t seed, uint32_t t, size_t particles) {
    seed_generator(seed);
    ctx.r3 = tmpl(t) + fx::kTemplateCountRange;
    sub_8273FB98(ctx, base);
    std::vector<ParticleDraws> out;
    for (size_t i = 0; i < particles; ++i) {
      ParticleDraws d{};
      d.u1 = unit();
      ctx.r3 = tmpl(t) + fx::kTemplateOffsetRange;
      sub_8273F890(ctx, base);
      d.offset = ctx.f1;
      d.u2 = unit();
      d.u3 = unit();
      d.u4 = unit();
      out.push_back(d);
    }
    seed_generator(seed);
    return out;
  }
  // The scattered position and velocity of one particle.
  static std::pair<Vec, Vec> expected(const ParticleDraws& d, double c, double e, double g,
                                      double offset_base, const Vec& v) {
    const double a = d.u1 * c, dd = d.u2 * c, b = offset_base + d.offset;
    const double n0 = std::sin(a), n1 = std::sin(dd), n2 = std::cos(a);
    const double len = std::sqrt(n0 * n0 + n1 * n1 + n2 * n2);
    const double n[3] = {n0 / len, n1 / len, n2 / len};
    const double speed = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    Vec p = kPosition, w = v;
    for (int l = 0; l < 3; ++l) {
      w[l] = static_cast<float>(v[l] + e * d.u3 * speed * n[l]);
      p[l] = static_cast<float>(kPosition[l] + b * n[l] + g * d.u4 * 0.25 * v[l]);
    }
    return {p, w};
  }
  static void expect_near(const Vec& got, const Vec& want, const char* what, int number) {
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(got[l], want[l], 1e-4) << what << l << " " << number;
  }
};

TEST_F(EffectScatterTest, ScatteredPositionsAndVelocities) {
  put_template(6, 2);
  struct Case {
    int32_t number;
    double c, e, g;
    Vec velocity;
  } cases[] = {
      {83, 6.0, 1.0, 1.0, kVelocity},
      {83, 6.0, 1.0, 1.0, {0, 0, 0, 0}},  // no speed: the velocity stays, the offset pushes
      {64, 6.0, 1.0, 1.0, kVelocity},
      {71, 6.0, 0.5, 1.0, kVelocity},
      {72, 6.0, 0.5, 1.0, kVelocity},
      {76, 3.0, 2.0, 2.0, kVelocity},
      {85, 6.0, 1.0, 1.0, kVelocity},
  };
  put_u32(fx::kKindTexture + 4 * 6, 0x1234);
  for (const Case& c : cases) {
    put_row(c.number, {6, -1});
    made.clear();
    const std::vector<ParticleDraws> d = replay(31, 6, 2);
    spawn(c.number, c.velocity);
    const bool twins = c.number == 64;
    ASSERT_EQ(made.size(), twins ? 4u : 2u) << c.number;
    for (size_t i = 0; i < 2; ++i) {
      const Made& m = made[twins ? 2 * i + 1 : i];
      if (twins) {
        EXPECT_EQ(made[2 * i].position, kPosition);
        EXPECT_EQ(made[2 * i].velocity, c.velocity);
      }
      const auto [p, v] = expected(d[i], c.c, c.e, c.g, 1.5, c.velocity);
      expect_near(m.position, p, "position ", c.number);
      expect_near(m.velocity, v, "velocity ", c.number);
      EXPECT_EQ(m.position[3], kPosition[3]);
      EXPECT_EQ(m.velocity[3], c.velocity[3]);
      EXPECT_EQ(m.kind, c.number == 71 ? 3u : 6u);
      EXPECT_EQ(m.scalar, kScalar);
      if (c.velocity == Vec{0, 0, 0, 0}) {
        EXPECT_EQ(m.velocity, c.velocity);
      }
    }
  }
}

TEST_F(EffectCreatorsTest, NoOffsetAndNoSpeedStartAtTheSpawnPoint) {
  put_template(7, 3, 0, 0.0f, 0.0f);
  put_row(83, {7, -1});
  spawn(83, {0, 0, 0, 0});
  ASSERT_EQ(made.size(), 3u);
  for (const Made& m : made) {
    EXPECT_EQ(m.position, kPosition);
    EXPECT_EQ(m.velocity, (Vec{0, 0, 0, 0}));
  }
}

TEST_F(EffectCreatorsTest, NumberSixtyFourAlternatesTwinAndScatteredInTheLiveList) {
  put_template(2, 3);
  put_row(64, {2, -1});
  spawn(64);
  ASSERT_EQ(made.size(), 6u);
  EXPECT_EQ(live(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(made[i].particle, record(static_cast<uint32_t>(i)));
    EXPECT_EQ(made[i].position == kPosition, i % 2 == 0) << i;
  }
}

TEST_F(EffectCreatorsTest, FullPoolKeepsDrawingWithoutEviction) {
  make_pool(2);
  put_template(2, 3);
  put_row(64, {2, -1});
  const uint32_t before = draws();
  spawn(64);
  EXPECT_EQ(made.size(), 2u);
  EXPECT_EQ(draws() - before, 1u + 5u * 3u);
  EXPECT_EQ(live(), (std::vector<uint32_t>{0, 1}));
}

TEST_F(EffectCreatorsTest, NumberSeventyOneGivesKindThree) {
  put_template(0, 1);
  put_template(50, 1);
  put_template(21, 1);  // no kind in the map, but the map is not asked
  put_row(71, {0, 50, 21, -1});
  spawn(71);
  EXPECT_EQ(kinds(), (std::vector<uint32_t>{3, 3, 3}));
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[1].tmpl, tmpl(50));
}

TEST_F(EffectCreatorsTest, TexturelessKindsAreSkippedBeforeTheirCount) {
  put_template(3, 2);
  put_template(8, 1);
  put_row(85, {3, 8, -1});
  put_row(86, {3, 8, -1});
  const uint32_t before = draws();
  spawn(85);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(draws(), before);

  put_u32(fx::kKindTexture + 4 * 8, 0x5000);
  spawn(86);
  EXPECT_EQ(kinds(), (std::vector<uint32_t>{8}));
  EXPECT_EQ(draws() - before, 1u + 5u);
}

// Entries without a template, above 62 or without a kind skip the template
// without a draw; a row is not read past its 63 words.
TEST_F(EffectCreatorsTest, ListSkipsAndRowEnd) {
  put_template(9, 1);
  put_template(20, 2);  // kind -1 in the map
  put_template(33, 2);  // kind -1 in the map
  std::vector<int32_t> row(63, 63);
  row[0] = 20;
  row[1] = 11;  // empty slot
  row[2] = -9;
  row[3] = 33;
  row[62] = 9;
  put_row(84, row);
  put_u32(fx::kEffectTemplateList + 252 * 21, 9);  // the next row's first word
  const uint32_t before = draws();
  spawn(84);
  EXPECT_EQ(kinds(), (std::vector<uint32_t>{9}));
  EXPECT_EQ(draws() - before, 1u + 5u);
}

TEST_F(EffectCreatorsTest, FixedPairs) {
  struct Case {
    int32_t number;
    uint32_t first, first_kind, second, second_kind;
    double scalar;
  } cases[] = {
      {68, 20, 2, 21, 3, kScalar},
      {69, 22, 4, 23, 5, kScalar},
      {70, 24, 6, 25, 7, kScalar},
      {75, 33, 8, 34, 9, 0.75},  // the image's constant replaces the scalar
  };
  put_f32(kOne, 0.75f);
  for (const Case& c : cases) {
    guest::fill_guest(base, fx::kEffectTemplateTable, 0, 4 * fx::kTemplateCount);
    put_template(c.first, 1);
    put_template(c.second, 2);
    made.clear();
    const uint32_t before = draws();
    spawn(c.number);
    ASSERT_EQ(made.size(), 3u) << c.number;
    EXPECT_EQ(draws() - before, 2u) << c.number;
    EXPECT_EQ(made[0].tmpl, tmpl(c.first));
    EXPECT_EQ(made[0].kind, c.first_kind);
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(made[i].tmpl, tmpl(c.second));
      EXPECT_EQ(made[i].kind, c.second_kind);
    }
    for (const Made& m : made) {
      EXPECT_EQ(m.scalar, c.scalar) << c.number;
      EXPECT_EQ(m.position, kPosition);
      EXPECT_EQ(m.velocity, kVelocity);
    }

    // An empty first slot: only the second template, one count drawn.
    put_u32(fx::kEffectTemplateTable + 4 * c.first, 0);
    made.clear();
    const uint32_t again = draws();
    spawn(c.number);
    EXPECT_EQ(made.size(), 2u) << c.number;
    EXPECT_EQ(draws() - again, 1u) << c.number;
  }
}

}  // namespace
}  // namespace velra::test
