// The set-up of the race's hull bodies: the two class initialisers, the
// body reset with its quaternion, the body registry, the physics constants
// block and the box hull shape.
#include <cmath>

#include "../watercraft_physics/craft_fixture.h"
#include "minigames/watercraft_events/hull_water.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83500000, kShape = 0x83501000, kEntries = 0x83502000;
constexpr uint32_t kOut = 0x83503000, kVector = 0x83503100;
constexpr uint32_t kCapacity = 0x82B48580, kCount = 0x82B48584;

class HullSetupTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.25f);  // C0: not a literal zero
    put_f32(0x82063DE0, 2.0f);   // ONE: not a literal one
    put_f32(0x820BD90C, 0.5f);   // HALF
    put_f32(0x823EB93C, 0.01f);  // EPS
    put_u32(0x82B4857C, kEntries);
    put_u32(kCapacity, 4);
    put_u32(kCount, 0);
    guest::fill_guest(base, kEntries, 0, 48);
  }
  uint32_t registered(uint32_t body) {
    ctx.r3 = body;
    sub_82652618(ctx, base);
    return guest::r32(ctx.r3);
  }
  Vec4 quaternion(const Vec4& v) {
    vec(kVector, v);
    ctx.r3 = kOut;
    ctx.r4 = kVector;
    sub_82650ED8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kOut);
    return vec(kOut);
  }
};

// Each initialiser clears the body, stores its class twice and the shape
// twice, resets it with mass ONE and the identity matrix, and registers it;
// no other byte of the 256 is left over.
TEST_F(HullSetupTest, EitherInitialiserGivesARegisteredBodyAtRest) {
  for (uint32_t body_class : {3u, 4u}) {
    SCOPED_TRACE(body_class);
    guest::fill_guest(base, kBody, 0x5A, 256);
    seen.clear();
    ctx.r3 = kBody;
    ctx.r4 = kShape;
    if (body_class == 3)
      sub_82651B08(ctx, base);
    else
      sub_82651BD8(ctx, base);
    const uint32_t index = body_class - 3;
    EXPECT_EQ(guest::r32(ctx.r3), index);

    std::vector<uint8_t> expected(256, 0);
    const auto word = [&](uint32_t offset, uint32_t v) {
      for (int n = 0; n < 4; ++n) expected[offset + n] = static_cast<uint8_t>(v >> (24 - 8 * n));
    };
    const auto real = [&](uint32_t offset, float v) { word(offset, std::bit_cast<uint32_t>(v)); };
    word(0, body_class);
    word(4, kShape);
    word(8, body_class);
    word(12, kShape);
    real(16, 2.0f);  // mass ONE
    real(20, 1.0f);  // ONE / mass
    real(24, 0.25f);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      real(32 + 4 * lane, lane < 3 ? 0.25f : 2.0f);   // position
      real(48 + 4 * lane, 0.25f);                     // velocity
      real(80 + 4 * lane, 0.25f);                     // rotation vector
      real(224 + 4 * lane, lane < 3 ? 0.25f : 2.0f);  // reference point
      real(96 + 20 * lane, 1.0f);                     // identity diagonal
    }
    word(240, 1);
    word(244, index);
    // The quaternion of the rotation vector (C0, C0, C0): the axis is scaled
    // by ONE / L, so its lanes are 2 * 0.25 / L times sin(L / 2).
    const float length = std::sqrt(3 * 0.0625f);
    const float lane = 0.5f / length * std::sin(0.5f * length);
    const Vec4 q = vec(kBody + 64);
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(q[n], lane, 1e-6f);
    EXPECT_NEAR(q[3], std::cos(0.5f * length), 1e-6f);
    for (uint32_t n = 64; n < 80; ++n) expected[n] = u8(kBody + n);
    // The inverse of the identity at +160 (any zero sign will do).
    const Mat4 inverse = mat(kBody + 160);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(inverse.m[i][j], i == j ? 1.0f : 0.0f) << i << j;
    for (uint32_t n = 160; n < 224; ++n) expected[n] = u8(kBody + n);
    EXPECT_EQ(bytes(kBody, 256), expected);

    EXPECT_EQ(u32(kEntries + 12 * index), kBody);
    // The next body goes in at the next entry.
    put_u32(kEntries + 12 * index, 0x1000 + index);
  }
  EXPECT_EQ(u32(kCount), 2u);
}

TEST_F(HullSetupTest, TheRegistryKeepsABodysIndexAndRefusesPastItsCapacity) {
  // A new body takes the next entry with clear masks; the same body again
  // keeps its index and the count.
  put_u32(kEntries + 4, 0xFFFFFFFF);
  put_u32(kEntries + 8, 0xFFFFFFFF);
  EXPECT_EQ(registered(kBody), 0u);
  EXPECT_EQ(u32(kEntries + 4), 0u);
  EXPECT_EQ(u32(kEntries + 8), 0u);
  EXPECT_EQ(registered(kBody + 256), 1u);
  EXPECT_EQ(u32(kBody + 256 + 244), 1u);
  EXPECT_EQ(registered(kBody), 0u);
  EXPECT_EQ(u32(kCount), 2u);
  // Entries past the count are searched as well.
  put_u32(kEntries + 12 * 3, kBody + 768);
  EXPECT_EQ(registered(kBody + 768), 3u);
  EXPECT_EQ(u32(kCount), 2u);

  // Full: a new body is not entered and gets index -1, so links and the
  // contact pass skip it instead of taking it for body 0; a body already
  // entered keeps its index.
  put_u32(kCount, 4);
  put_u32(kBody + 1024 + 244, 0);
  EXPECT_EQ(registered(kBody + 1024), 0u);
  EXPECT_EQ(u32(kBody + 1024 + 244), 0xFFFFFFFFu);
  EXPECT_EQ(registered(kBody + 256), 0u);
  EXPECT_EQ(u32(kBody + 256 + 244), 1u);
  EXPECT_EQ(u32(kCount), 4u);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_NE(u32(kEntries + 12 * n), kBody + 1024);
}

TEST_F(HullSetupTest, AQuaternionTurnsByTheVectorsLengthAboutItsDirection) {
  put_f32(0x82063DE0, 1.0f);
  struct Case {
    Vec4 v;
    Vec4 expected;
  } cases[] = {
      {{0, 3, 4, 9}, {0, 0.6f * std::sin(2.5f), 0.8f * std::sin(2.5f), std::cos(2.5f)}},
      // No longer than EPS: no axis, only the cosine of half the length.
      {{0.006f, 0.008f, 0, 0}, {0, 0, 0, std::cos(0.005f)}},
      {{0, 0, 0, 0}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v[0] << " " << c.v[1] << " " << c.v[2]);
    expect_vec(quaternion(c.v), c.expected, 1e-6f);
  }
}

TEST_F(HullSetupTest, ThePhysicsConstantsComeFromTheirTuningWords) {
  guest::fill_guest(base, 0x834F0D90, 0x5A, 228);
  const uint32_t head[7][2] = {{0, 0x821CE604},  {4, 0x821CE85C},  {8, 0x821CB094},
                               {12, 0x821CB16C}, {16, 0x82063DE0}, {20, 0x821CE618},
                               {224, 0x821CE7D4}};
  for (uint32_t n = 0; n < 7; ++n) put_f32(head[n][1], 10.0f + n);
  const uint32_t material[10] = {0x822006C8, 0x821E2CE4, 0x821CE554, 0x821CE4B8, 0x821CE4BC,
                                 0x821CE4C0, 0x821CE4C4, 0x821CE4C8, 0x821CE4CC, 0x821CE4D0};
  for (uint32_t n = 0; n < 10; ++n) put_f32(material[n], 100.0f + n);
  sub_82651000(ctx, base);
  for (uint32_t n = 0; n < 7; ++n) EXPECT_EQ(f32(0x834F0D90 + head[n][0]), 10.0f + n) << n;
  for (uint32_t k = 0; k < 5; ++k)
    for (uint32_t n = 0; n < 10; ++n)
      EXPECT_EQ(f32(0x834F0D90 + 24 + 40 * k + 4 * n), 100.0f + n) << k << " " << n;
}

// The box hull: the dimension words, corner k with the signs of its index
// bits (corner k and 7 - k opposite), the normals derived from the corners
// by the face table,
// drag factor 1 on every face and the word at +264.
TEST_F(HullSetupTest, TheBoxHullPutsCornerSignsByIndexBits) {
  guest::fill_guest(base, kShape, 0x5A, 272);
  put_f32(0x82064468, 2.0f);
  put_f32(0x821CE85C, 4.0f);
  put_f32(0x821CD7D4, 6.0f);
  put_f32(0x82200B40, 8.5f);
  put_bytes(0x821CD5D8, {0, 1, 7, 2});
  ctx.r3 = kShape;
  sub_826514C0(ctx, base);
  EXPECT_EQ(vec(kShape), (Vec4{2.0f, 4.0f, 6.0f, 0.25f}));
  const Vec4 corners[8] = {{-1, -2, -3, 2}, {1, -2, -3, 2}, {-1, 2, -3, 2}, {1, 2, -3, 2},
                           {-1, -2, 3, 2},  {1, -2, 3, 2},  {-1, 2, 3, 2},  {1, 2, 3, 2}};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(vec(kShape + 16 + 16 * k), corners[k]) << k;
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(f32(kShape + 240 + 4 * f), 1.0f) << f;
  EXPECT_EQ(f32(kShape + 264), 8.5f);
  // Face 0 from corners 0, 1 and 2: (R - P) x (Q - P) = (0, 4, 0) x (2, 0, 0).
  expect_vec(vec(kShape + 144), {0, 0, -1, 0}, 1e-6f);
}

}  // namespace
}  // namespace velra::test
