// The craft set-up at race start: start values of every craft record, the
// rigid body, lists and objects of the racers that take part, nothing of
// those for an absent racer.
#include "craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPhysicsBlock = 0x834F0D90;
constexpr uint32_t kRegistry = 0x83E40000;  // 12-byte registry entries
constexpr uint32_t kPairTable = 0x834F0990;

class CraftSetupTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.25f);   // rest value: also the start pitch and roll
    put_f32(0x823EBF18, 0.5f);    // start yaw
    put_f32(0x821CE6E0, 3.0f);    // spacing along z
    put_f32(0x821E0854, 6.5f);    // oscillator phases
    put_f32(0x821CD7A4, 7.5f);    // body parameter +252
    put_f32(0x82064494, 0.375f);  // shape centre y and radius
    put_f32(0x8228A5C0, 1.5f);    // shape half extent
    // Classes 1, 2 and 3: floats 20 to 22, 10 to 12 and 30 to 32.
    for (uint32_t n = 0; n < 3; ++n) {
      put_f32(0x821CE868 + 12 + 4 * n, 20.0f + n);
      put_f32(0x821CE868 + 24 + 4 * n, 10.0f + n);
      put_f32(0x821CE868 + 36 + 4 * n, 30.0f + n);
    }
    // The first cosine coefficient -1/2: cos x = 1 - x^2 / 2.
    put_f32(0x820502D0 + 4, -0.5f);
    for (uint32_t n = 0; n < 24; ++n) put_f32(0x82B5EBF0 + 4 * n, 100.0f + n);  // shapes
    const uint32_t present[4] = {1, 0, 1, 7};
    const int32_t kinds[4] = {1, 3, 3, 2};
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kRacerPresent + 4 * i, present[i]);
      racer(base, i).state = static_cast<int32_t>(20 + i);
      racer(base, i).craft_kind = kinds[i];
      guest::fill_guest(base, craft_at(i), 0x5A, 2528);
      guest::fill_guest(base, 0x834CF6C0 + 192 * i, 0x5A, 192);
      guest::fill_guest(base, 0x834CFBA0 + 8192 * i, 0x5A, 8192);
      guest::fill_guest(base, 0x834CE670 + 1024 * i, 0x5A, 1024);
    }
    guest::fill_guest(base, 0x834D7BA0, 0x5A, 32);
    // What only the body routines of racer 1 would write.
    guest::fill_guest(base, 0x834D7BC0 + 272, 0x5A, 272);
    guest::fill_guest(base, 0x83CA2850 + 256, 0x5A, 256);
    guest::fill_guest(base, 0x83CA2C50 + 256, 0x5A, 256);
    put_u32(0x834CF670 + 4, 0x5A5A5A5A);
    guest::fill_guest(base, 0x834CF6A0, 0x5A, 32);
    put_u32(0x834CD958, 9);
    put_u32(0x834CD95C, 9);
    put_u32(kCraftArray.address, 0);
    // The racer's hull 2 x 1 x 3 of density 0.5 gives its body the mass 3;
    // the box inertia of the unit mass 4 (with the segment factor 0.25) has
    // the moment 0.25 x 4 x (0.5^2 + 1.5^2) = 2.5 about x.
    put_f32(0x82064468, 2.0f);
    put_f32(0x821CE85C, 1.0f);
    put_f32(0x821CD7D4, 3.0f);
    put_f32(0x82200B40, 0.5f);
    put_f32(0x821CE5FC, 4.0f);
    put_f32(0x823EB984, 0.25f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE348, 1.25f);  // the shared hull's first dimension
    // The registry starts empty: each present racer enters its craft body,
    // then its contact and its pair object, in racer order: racer 0 gets 0
    // to 2, racer 2 3 to 5, racer 3 6 to 8. Racer 2's slot word lets its
    // craft touch the others.
    put_u32(0x82B4857C, kRegistry);
    put_u32(0x82B48580, 16);
    put_u32(0x82B48584, 0);
    guest::fill_guest(base, kRegistry, 0, 16 * 12);
    put_u32(kCastSlotActive + 8, 1);
    guest::fill_guest(base, kPhysicsBlock, 0x5A, 228);
    put_f32(0x821CB16C, 2.75f);
    ctx.r3 = 0x1234;
    sub_82632250(ctx, base);
  }
};

TEST_F(CraftSetupTest, EveryRecordGetsItsStartValuesAndAbsentRacersNothingElse) {
  EXPECT_EQ(u32(kCraftArray.address), kCraftPhysics);
  EXPECT_EQ(u32(0x834CD958), 0u);
  EXPECT_EQ(u32(0x834CD95C), 0u);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CraftPhysics& c = guest::at<CraftPhysics>(base, craft_at(i));
    const JetRig& s = guest::at<JetRig>(base, state_at(i));
    EXPECT_EQ(c.index, static_cast<int32_t>(i));
    EXPECT_EQ(c.state_copy, static_cast<int32_t>(20 + i));
    EXPECT_EQ(s.water_patch, static_cast<int32_t>(i));
    EXPECT_EQ(s.present, i == 1 ? 0 : i == 3 ? 7 : 1);
    EXPECT_EQ(c.impact_direction, -1);
    EXPECT_EQ(c.side_code, -1);
    EXPECT_EQ(c.anim_id, -1);
    EXPECT_EQ(s.interaction_target, -1);
    EXPECT_EQ(s.weak_target, -1);
    EXPECT_EQ(c.oscillator_phase_1, 6.5f);
    EXPECT_EQ(c.oscillator_phase_2, 6.5f);
    EXPECT_EQ(c.thrust_scale, 1.0f);
    EXPECT_EQ(c.torque_scale, 1.0f);
    EXPECT_EQ(vec(craft_at(i) + 1616), (Vec4{1.0f, 1.0f, 1.0f, 1.0f}));
  }
  // The absent racer: every other byte of its record is zero, its lists and
  // descriptors are untouched or cleared, and no body routine saw it.
  std::vector<uint8_t> expected(2528, 0);
  const auto word = [&](uint32_t offset, uint32_t v) {
    for (int n = 0; n < 4; ++n) expected[offset + n] = static_cast<uint8_t>(v >> (24 - 8 * n));
  };
  word(0, 1);
  word(8, 21);
  word(1184, 0xFFFFFFFF);
  word(1188, 0xFFFFFFFF);
  word(1204, std::bit_cast<uint32_t>(6.5f));
  word(1216, std::bit_cast<uint32_t>(6.5f));
  word(1228, std::bit_cast<uint32_t>(1.0f));
  word(1232, std::bit_cast<uint32_t>(1.0f));
  word(1240, 0xFFFFFFFF);
  for (uint32_t n = 0; n < 4; ++n) word(1616 + 4 * n, std::bit_cast<uint32_t>(1.0f));
  word(1800, 1);
  word(1836, 0xFFFFFFFF);
  word(1840, 0xFFFFFFFF);
  EXPECT_EQ(bytes(craft_at(1), 2528), expected);
  EXPECT_EQ(bytes(0x834D7BA0 + 8, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(0x834CF6A0 + 8, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(0x834CF6C0 + 192, 192), std::vector<uint8_t>(192, 0x5A));
  EXPECT_EQ(bytes(0x834D7BC0 + 272, 272), std::vector<uint8_t>(272, 0x5A));
  EXPECT_EQ(bytes(0x83CA2850 + 256, 256), std::vector<uint8_t>(256, 0x5A));
  EXPECT_EQ(bytes(0x83CA2C50 + 256, 256), std::vector<uint8_t>(256, 0x5A));
  EXPECT_EQ(u32(0x834CF670 + 4), 0x5A5A5A5Au);
  // Each present racer's body parameters take its own class's second float.
  EXPECT_EQ(f32(0x834D7BC0 + 244), 21.0f);
  EXPECT_EQ(f32(0x834D7BC0 + 272 * 2 + 244), 31.0f);
  EXPECT_EQ(f32(0x834D7BC0 + 272 * 3 + 256), 11.0f);
  // Once per present racer, in racer order, and the links last, over the
  // bodies the set-up made: each present craft with its two objects, racer
  // 2's craft with the others, the absent racer with nothing.
  const auto pair = [&](uint32_t a, uint32_t b) { return u32(kPairTable + 4 * (16 * a + b)); };
  const uint32_t body_index[4] = {0, 0, 3, 6};
  for (uint32_t i : {0u, 2u, 3u}) {
    EXPECT_EQ(u32(body_at(i) + 244), body_index[i]);
    EXPECT_EQ(pair(body_index[i], body_index[i] + 1), craft_at(i) + 992);
    EXPECT_EQ(pair(body_index[i], body_index[i] + 2), craft_at(i) + 1024);
  }
  EXPECT_EQ(pair(0, 3), craft_at(0) + 928);
  EXPECT_EQ(pair(3, 6), craft_at(2) + 960);
  EXPECT_EQ(pair(0, 6), 0u);
  EXPECT_EQ(bytes(kPairTable + 64, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(u32(0x82B48584), 9u);
  EXPECT_EQ(u32(kRegistry + 4), (1u << 1) | (1u << 2) | (1u << 3));
  // The physics parameter defaults are in the block.
  EXPECT_EQ(f32(kPhysicsBlock + 168), 2.75f);
}

TEST_F(CraftSetupTest, APresentRacerGetsItsBodyListsAndObjects) {
  constexpr uint32_t i = 3;
  const RigidBody& b = guest::at<RigidBody>(base, body_at(i));
  EXPECT_EQ(b.type, 2);
  EXPECT_EQ(b.shapes, 0x834CF680u + 8 * i);
  EXPECT_EQ(vec(body_at(i) + 32), (Vec4{0.25f, 0.25f, 9.0f, 1.0f}));
  EXPECT_EQ(vec(body_at(0) + 32), (Vec4{0.25f, 0.25f, 0.0f, 1.0f}));
  // Half angles (0.125, 0.25, 0.125); the image's series with only the
  // cosine's first coefficient gives sin x = x and cos x = 1 - x^2 / 2:
  // sines (1/8, 1/4, 1/8), cosines (127/128, 31/32, 127/128), all products exact.
  const float sx = 0.125f, sy = 0.25f, sz = 0.125f;
  const float cx = 127.0f / 128, cy = 31.0f / 32, cz = 127.0f / 128;
  const Vec4 q{sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
               cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz};
  EXPECT_EQ(vec(body_at(i) + 64), q);
  EXPECT_EQ(vec(body_at(0) + 64), q);
  // The collision shape: the mass 0.375 at (0.25, 0.375, 0.25) moves the
  // centre by 0.375 / 3.375 of the way to it.
  const Vec4 centre = vec(body_at(i) + 224);
  expect_vec(centre, {0.25f, 0.25f + 0.125f / 9.0f, 0.25f, 1.0f}, 1e-6f);
  // Snapshots before and after the shape: the shape adds inertia, not mass.
  const CraftPhysics& c = guest::at<CraftPhysics>(base, craft_at(i));
  EXPECT_EQ(c.first_mass, 3.0f);
  EXPECT_EQ(c.mass, 3.0f);
  EXPECT_EQ(c.first_inertia[0], 2.5f);
  EXPECT_GT(c.inertia[0], 2.5f);
  EXPECT_EQ(c.inertia[0], f32(body_at(i) + 96));
  EXPECT_EQ(vec(craft_at(i) + 416), (Vec4{0.25f, 0.25f, 0.25f, 1.0f}));
  EXPECT_EQ(vec(craft_at(i) + 512), centre);

  // Body parameters and the shared block.
  const uint32_t record = 0x834D7BC0 + 272 * i;
  EXPECT_EQ(vec(record), (Vec4{2.0f, 1.0f, 3.0f, 0.25f}));
  EXPECT_EQ(f32(record + 240), 0.25f);
  EXPECT_EQ(f32(record + 252), 7.5f);
  EXPECT_EQ(f32(record + 244), 11.0f);  // class 2's second float
  EXPECT_EQ(f32(record + 256), 11.0f);
  EXPECT_EQ(f32(0x834D8000), 1.25f);
  EXPECT_EQ(f32(0x834D8000 + 12), 1.0f);
  EXPECT_EQ(u32(body_at(i) + 12), record);

  // Shape list, descriptors and the two lists.
  for (uint32_t n = 0; n < 6; ++n) {
    const uint32_t entry = 0x834CF6C0 + 192 * i + 32 * n;
    EXPECT_EQ(vec(entry), (Vec4{100.0f + 4 * n, 101.0f + 4 * n, 102.0f + 4 * n, 103.0f + 4 * n}));
    EXPECT_EQ(u32(entry + 16), 0u);
    EXPECT_EQ(u32(entry + 20), 1024u);
    EXPECT_EQ(u32(entry + 24), 0x5A5A5A5Au);
  }
  EXPECT_EQ(u32(0x834CF680 + 8 * i), 0x834CF6C0u + 192 * i);
  EXPECT_EQ(u32(0x834CF680 + 8 * i + 4), 6u);
  EXPECT_EQ(u32(0x834D7BA0 + 8 * i), 0x834CFBA0u + 8192 * i);
  EXPECT_EQ(u32(0x834D7BA0 + 8 * i + 4), 0u);  // the count stays 0
  const uint32_t contacts = 0x834CFBA0 + 8192 * i;
  for (uint32_t n : {0u, 127u}) {
    EXPECT_EQ(u32(contacts + 64 * n + 48), 0u);
    EXPECT_EQ(u32(contacts + 64 * n + 52), 0u);
    EXPECT_EQ(u32(contacts + 64 * n + 44), 0x5A5A5A5Au);
  }
  EXPECT_EQ(u32(0x834CF6A0 + 8 * i), 0x834CE670u + 1024 * i);
  EXPECT_EQ(u32(0x834CF6A0 + 8 * i + 4), 32u);
  const uint32_t pairs = 0x834CE670 + 1024 * i;
  for (uint32_t n : {0u, 31u}) {
    EXPECT_EQ(u32(pairs + 32 * n + 16), 4u);
    EXPECT_EQ(u32(pairs + 32 * n + 20), 2048u);
  }
  // The contact object (class 3) and the pair object (class 4) point to the
  // racer's descriptors; the contact object's registry index is kept.
  const uint32_t contact = 0x83CA2850u + 256 * i, pair = 0x83CA2C50u + 256 * i;
  EXPECT_EQ(u32(contact), 3u);
  EXPECT_EQ(u32(contact + 4), 0x834D7BA0u + 8 * i);
  EXPECT_EQ(u32(contact + 8), 3u);
  EXPECT_EQ(u32(contact + 12), 0x834D7BA0u + 8 * i);
  EXPECT_EQ(u32(contact + 244), 7u);
  EXPECT_EQ(u32(pair), 4u);
  EXPECT_EQ(u32(pair + 4), 0x834CF6A0u + 8 * i);
  EXPECT_EQ(u32(pair + 244), 8u);
  EXPECT_EQ(u32(0x834CF670 + 4 * i), 7u);
  // Both objects carry the identity inertia and its inverse.
  for (uint32_t object : {contact, pair}) {
    const Mat4 inverse = mat(object + 160);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(inverse.m[r][k], r == k ? 1.0f : 0.0f) << r << k;
  }
}

}  // namespace
}  // namespace velra::test
