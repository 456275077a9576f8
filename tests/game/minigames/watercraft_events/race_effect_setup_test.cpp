// The race effect set-up: the arenas carved, the racer records with their
// strips, the mirrored item pairs, the particle pool, the effect lists, the
// generator and the race's emitter slots.
#include <array>
#include <vector>

#include "game_test.h"
#include "minigames/watercraft_events/effect_records.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kAngleScale = 0x823EBAC8;
constexpr uint32_t kListType = 0x82B48EB8;
constexpr uint32_t kListHeads = 0x834E7CE0, kListTails = 0x834E8090;
constexpr uint32_t kArena0Entries = 0x834E83D0, kArena0Links = 0x834E76D8;

// Every float the set-up reads from the image, each a value of its own.
constexpr std::array<uint32_t, 33> kImageFloats{
    0x821CD64C, 0x821CD650, 0x821CE80C, 0x821CD658, 0x8228A5C0, 0x821CD66C, 0x821CD7C4,
    0x821CD678, 0x82064494, 0x821CB044, 0x821CD6E8, 0x821CD6EC, 0x821CD6F0, 0x821CD6F4,
    0x820B8E8C, 0x821CD7CC, 0x821CD7C8, 0x82200B40, 0x821CD7D4, 0x821CD79C, 0x821CD7A4,
    0x821CD7A8, 0x821CD694, 0x821CB09C, 0x82064468, 0x821CB088, 0x8228BAEC, 0x821CD7C0,
    0x821CD6CC, 0x821CD6D0, 0x821CD6D4, 0x821CD6DC, 0x823E9434};

class RaceEffectSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (size_t k = 0; k < kImageFloats.size(); ++k)
      put_f32(kImageFloats[k], 1.5f + 0.75f * static_cast<float>(k));
    put_f32(kZero, 0.125f);
    put_f32(kOne, 1.25f);
    put_f32(kHalf, 0.25f);
    // 19 x K lies just below 70003 in double precision and is 70003 as a
    // single; 11 x K is 40528.05.
    put_f32(kAngleScale, 3684.368408203125f);
    put_u32(kListType, 0x82B40000);
    put_u16(0x82B40000, 1);
  }

  void carve_arena(uint32_t n) {
    ctx.r3 = n;
    sub_8264C268(ctx, base);
  }
  void set_up() {
    carve_arena(0);
    sub_82650A78(ctx, base);
  }
  JetRacerEffects& record(uint32_t i) { return racer_effects(base, racer_effects_address(i)); }
};

TEST_F(RaceEffectSetupTest, RacerRecordsTakeTheirIndexSharesStripsAndCountdowns) {
  const uint32_t r2 = racer_effects_address(2);
  for (uint32_t k = 0; k < sizeof(JetRacerEffects); ++k) put_u8(r2 + k, 0xA5);
  set_up();

  const JetRacerEffects& r = record(2);
  EXPECT_EQ(r.racer, 2);
  EXPECT_EQ(r.shares[0].first, 20);
  EXPECT_EQ(r.shares[1].first, 20);
  EXPECT_EQ(r.shares[2].first, 40);
  EXPECT_EQ(r.shares[0].count, 10);
  EXPECT_EQ(r.shares[1].count, 10);
  EXPECT_EQ(r.shares[2].count, 20);
  EXPECT_EQ(r.strips[0].item[0], 22);
  EXPECT_EQ(r.strips[0].item[1], 23);
  EXPECT_EQ(r.strips[3].item[0], 28);
  EXPECT_EQ(r.strips[4].item[0], 20);
  EXPECT_EQ(r.strips[4].item[1], 21);
  EXPECT_EQ(r.rotation_address, r2 + 48);
  EXPECT_EQ(r.position_address, r2 + 16);
  EXPECT_EQ(r.velocity_address, r2 + 32);
  EXPECT_EQ(r.countdown[0], 21);
  EXPECT_EQ(r.countdown[1], 21);
  EXPECT_EQ(r.strip3_rate, 1.25f);
  // Cleared: what the garbage left is gone.
  EXPECT_EQ(r.ticks, 0);
  EXPECT_EQ(r.both_up_ticks, 0);
  EXPECT_EQ(r.first_particle, 0u);
  EXPECT_EQ(u32(r2 + 272), 0u);
  EXPECT_EQ(r.strips[1].probe_a.above[0], 0);

  // Racer 2's chains: racer-major, side 1 right after side 0's n points.
  struct Strip {
    uint32_t templ, chain0;
    int32_t n;
  };
  const Strip strips[kStripCount] = {{0x82B48ED0, 0x834E76E0 + 2 * 224, 7},
                                     {0x82B48E40, 0x834E7D90 + 2 * 192, 6},
                                     {0x82B48F20, 0x834E80D0 + 2 * 192, 6},
                                     {0x82B48E80, 0x834E7A60 + 2 * 160, 5},
                                     {0x82B48F60, 0x834F0420 + 2 * 160, 5}};
  for (uint32_t s = 0; s < kStripCount; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(r.strips[s].points_template, strips[s].templ);
    EXPECT_EQ(r.strips[s].chain[0], strips[s].chain0);
    EXPECT_EQ(r.strips[s].chain[1], strips[s].chain0 + 16 * static_cast<uint32_t>(strips[s].n));
    EXPECT_EQ(r.strips[s].point_count, strips[s].n);
    EXPECT_EQ(r.strips[s].end_lift, 0.125f);
    EXPECT_EQ(r.strips[s].probe_a.local.w, 0.125f);
  }
  // Probe B of strip 1 from its own floats; strip 4's is its probe A.
  EXPECT_EQ(r.strips[1].probe_b.local.x, f32(0x821CD7C4));
  EXPECT_EQ(r.strips[1].probe_b.local.y, f32(0x821CD678));
  EXPECT_EQ(r.strips[3].probe_a.local.z, f32(0x821CD6E8));
  EXPECT_EQ(r.strips[4].probe_b.local.y, f32(0x820B8E8C));
  EXPECT_EQ(r.strips[4].probe_b.local.z, f32(0x821CD7CC));
  EXPECT_EQ(kEffectsReady(base), 1u);
}

TEST_F(RaceEffectSetupTest, ItemPairsAreMirroredWithAnglesFromSingleRoundedProducts) {
  // The corners keep the item's own w; items are not cleared.
  for (uint32_t l = 0; l < kEffectItemCount; ++l) {
    put_f32(effect_item_address(l) + 188, 7.5f);
    put_u32(effect_item_address(l) + 204, 0xDEADBEEF);
  }
  set_up();

  struct Case {
    uint32_t item;
    int16_t roll, yaw;
  };
  // Pair 0 (r9 -11, r10 -19), pair 1 (0, 0), pair 2 (-4, -32) of racer 0,
  // pair 4 (-3, -5) of racer 3: side 1 takes the negated inputs.
  const Case cases[] = {
      {0, -4467, 25008},  {1, 4467, -25008},    {2, 0, 0},         {3, 0, 0}, {4, 13173, -14737},
      {5, -13173, 14737}, {38, -18421, -11053}, {39, 18421, 11053}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(effect_item(base, c.item).roll, c.roll);
    EXPECT_EQ(effect_item(base, c.item).yaw, c.yaw);
  }

  // Item 5: racer 0, pair 2, side 1.
  const JetEffectItem& item = effect_item(base, 5);
  const float x = -f32(0x821CD694), y = f32(0x821CD79C), z = f32(0x821CB09C);
  const float a = f32(0x82064468) * 0.25f, b = 0.25f * 0.25f;
  EXPECT_EQ(item.offset.x, x);
  EXPECT_EQ(item.offset.y, y);
  EXPECT_EQ(item.offset.z, z);
  EXPECT_EQ(item.half_height, a);
  EXPECT_EQ(item.half_length, b);
  const float corners[4][3] = {{y - a, z - b}, {y - a, z + b}, {y + a, z - b}, {y + a, z + b}};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(item.local[k].x, x);
    EXPECT_EQ(item.local[k].y, corners[k][0]);
    EXPECT_EQ(item.local[k].z, corners[k][1]);
    EXPECT_EQ(item.local[k].w, 7.5f);
  }
  EXPECT_EQ(effect_item(base, 4).offset.x, f32(0x821CD694));
  // Racer 3's pair 4 has the same floats as racer 0's.
  EXPECT_EQ(effect_item(base, 39).half_height, 1.25f * 0.25f);
  EXPECT_EQ(effect_item(base, 39).offset.x, -f32(0x821CD6CC));
}

TEST_F(RaceEffectSetupTest, ArenasAreCarvedIntoThreeBlocks) {
  struct Case {
    uint32_t n, particles, entries, links, cursor;
  };
  const Case cases[] = {{0, 0x834E8420, 0x834E8E20, 0x834E9AA0, 0x834E9BE0},
                        {1, 0x834EC420, 0x834ECE20, 0x834EDAA0, 0x834EDBE0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    carve_arena(c.n);
    EXPECT_EQ(u32(0x834E83D8 + 4 * c.n), c.particles);
    EXPECT_EQ(u32(0x834E83D0 + 4 * c.n), c.entries);
    EXPECT_EQ(u32(0x834E76D8 + 4 * c.n), c.links);
    EXPECT_EQ(u32(0x834E7D88 + 4 * c.n), c.cursor);
  }
  // There is no third arena: its cursor word would be strip 1's chains.
  put_u32(0x834E7D90, 0x12345678);
  put_u32(0x834E83E0, 0x12345678);
  carve_arena(2);
  EXPECT_EQ(u32(0x834E7D90), 0x12345678u);
  EXPECT_EQ(u32(0x834E83E0), 0x12345678u);
}

TEST_F(RaceEffectSetupTest, ParticlePoolIsMarkedFreeAndKeepsTheRest) {
  carve_arena(0);
  const uint32_t pool = u32(0x834E83D8);
  for (uint32_t k = 0; k < 40 * 64; ++k) put_u8(pool + k, 0x3C);
  sub_82650A78(ctx, base);
  EXPECT_EQ(kParticlePool(base), pool);
  for (uint32_t k = 0; k < 40; ++k) {
    const JetParticle& p = guest::at<JetParticle>(base, pool + 64 * k);
    EXPECT_EQ(p.life, -1);
    EXPECT_EQ(p.flag, 0);
    EXPECT_EQ(u8(pool + 64 * k + 52), 0x3C);
    EXPECT_EQ(u32(pool + 64 * k + 36), 0x3C3C3C3Cu);
  }
}

// The entries of list j from its head link, and whether its tail word names
// the last link.
std::vector<uint32_t> list_entries(const uint8_t* base, uint32_t j, bool& tail_ok) {
  std::vector<uint32_t> found;
  uint32_t link = kListHeads + 8 * j;
  for (int guard = 0; guard < 64 && guest::load_u32(base, link + 4) != 0; ++guard) {
    link = guest::load_u32(base, link + 4);
    found.push_back(guest::load_u32(base, link));
  }
  tail_ok = guest::load_u32(base, kListTails + 4 * j) == link;
  return found;
}

TEST_F(RaceEffectSetupTest, EachRacerGroupListsItsTenEntriesInOrder) {
  carve_arena(0);
  const uint32_t entries = u32(kArena0Entries);
  for (uint32_t k = 0; k < 40 * 80; ++k) put_u8(entries + k, 0x77);
  // Lists left over from the last race.
  for (uint32_t j = 0; j < 16; ++j) put_u32(kListHeads + 8 * j + 4, 0x834E9AA0);
  sub_82650A78(ctx, base);

  EXPECT_EQ(u32(0x834E76D0), entries);
  EXPECT_EQ(u32(0x834E76D4), u32(kArena0Links));
  for (uint32_t j = 0; j < 16; ++j) {
    SCOPED_TRACE(j);
    bool tail_ok = false;
    const std::vector<uint32_t> found = list_entries(base, j, tail_ok);
    EXPECT_TRUE(tail_ok);
    EXPECT_EQ(u32(kListHeads + 8 * j), 0u);
    std::vector<uint32_t> expected;
    if (j % 4 == 1) {  // type 1: lists 1, 5, 9, 13 for groups 0..3
      for (uint32_t k = 0; k < 10; ++k) expected.push_back(entries + 80 * (10 * (j / 4) + k));
    }
    EXPECT_EQ(found, expected);
  }
  for (uint32_t k = 0; k < 40; ++k) {
    const uint32_t e = entries + 80 * k;
    EXPECT_EQ(u16(e + 56), 0xFFFFu);
    EXPECT_EQ(u8(e + 64), 0);
    EXPECT_EQ(u8(e + 65), 0x77);
    EXPECT_EQ(u8(e + 66), 0);
    EXPECT_EQ(u32(e), 0x77777777u);
  }
}

TEST_F(RaceEffectSetupTest, ListTypeNamingListsPastTheSixteenListsOnlyThoseInside) {
  put_u16(0x82B40000, 13);  // group 0 on list 13; 17, 21, 25 do not exist
  put_u32(0x834E80D0, 0xCAFEF00D);
  put_u32(0x834E80E0, 0xCAFEF00D);
  set_up();
  bool tail_ok = false;
  EXPECT_EQ(list_entries(base, 13, tail_ok).size(), 10u);
  EXPECT_TRUE(tail_ok);
  // The words past the tail array (strip 2's chains) are left alone.
  EXPECT_EQ(u32(0x834E80D0), 0xCAFEF00Du);
  EXPECT_EQ(u32(0x834E80E0), 0xCAFEF00Du);
}

TEST_F(RaceEffectSetupTest, WithoutArenaZeroTheListsStayEmptyAndNothingLowIsWritten) {
  put_u32(0x834E7CE4, 0x834E9AA0);
  sub_82650A78(ctx, base);
  EXPECT_EQ(kParticlePool(base), 0u);
  bool tail_ok = false;
  for (uint32_t j = 0; j < 16; ++j) {
    EXPECT_TRUE(list_entries(base, j, tail_ok).empty());
    EXPECT_TRUE(tail_ok);
  }
  for (uint32_t a = 0; a < 40 * 80; a += 4) ASSERT_EQ(u32(a), 0u) << a;
  // The records are laid out all the same.
  EXPECT_EQ(record(3).shares[2].first, 60);
}

TEST_F(RaceEffectSetupTest, EmitterSlotsTakeElementsOfTheSharedBlock) {
  // Handle H, the word at H names the word holding block B; directory
  // D = B + 0x40 names first element 5;
  // element 5 + e has its offset at B + 16 (5 + e) + 20.
  constexpr uint32_t kHandle = 0x40001000, kBlock = 0x40002000;
  put_u32(0x839850C4, kHandle);
  put_u32(kHandle, kHandle + 0x100);
  put_u32(kHandle + 0x100, kBlock);
  put_u32(kBlock + 20, 0x40);
  put_u32(kBlock + 0x40 + 24, 5);
  for (uint32_t e = 90; e < 110; ++e) put_u32(kBlock + 16 * (5 + e) + 20, 0x1000 * e);
  for (uint32_t k = 0; k < 24; ++k) put_u32(0x83986740 + 4 * k, 0xEEEEEEEE);
  set_up();

  struct Case {
    uint32_t slot, element;
  };
  const Case cases[] = {{2, 93},  {3, 107}, {4, 93},  {5, 107}, {6, 93},  {7, 96},
                        {8, 107}, {9, 93},  {16, 92}, {17, 95}, {18, 98}, {12, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(u32(0x839866D0 + 4 * c.slot), kBlock + 0x1000 * c.element + 12);
    EXPECT_EQ(u32(0x83986740 + 4 * c.slot), 0u);
  }
  EXPECT_EQ(u32(0x83986740 + 4 * 10), 0xEEEEEEEEu);  // not a race slot
}

TEST_F(RaceEffectSetupTest, WithoutTheSharedBlockTheSlotsAreZero) {
  put_u32(0x839866D0 + 4 * 7, 0x12345678);
  set_up();
  EXPECT_EQ(u32(0x839866D0 + 4 * 7), 0u);
  EXPECT_EQ(u32(0x839866D0 + 4 * 12), 0u);
}

TEST_F(RaceEffectSetupTest, GeneratorIsSeededAndSplashWordsCleared) {
  for (const uint32_t word : {0x839865E4u, 0x839865E8u, 0x839865ECu, 0x82B48DBCu, 0x839865F0u})
    put_u32(word, 9);
  put_u32(0x839865F4, 9);
  set_up();
  // The same state as a generator seeded with 12345 elsewhere.
  constexpr uint32_t kOther = 0x40010000;
  ctx.r3 = kOther;
  ctx.r4 = 12345;
  sub_824707C0(ctx, base);
  EXPECT_EQ(bytes(kEffectRandom, 2496), bytes(kOther, 2496));
  for (const uint32_t word : {0x839865E4u, 0x839865E8u, 0x839865ECu, 0x82B48DBCu, 0x839865F0u})
    EXPECT_EQ(u32(word), 0u);
  EXPECT_EQ(u32(0x839865F4), 9u);
}

}  // namespace
}  // namespace velra::test
