// The body links of the race physics set-up and the rider's two questions to
// the physics: the reaction the raised event flags ask for, and whether the
// current reaction is over.
#include "craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRegistry = 0x83E40000;  // 12-byte entries {body, link mask, done mask}
constexpr uint32_t kPairTable = 0x834F0990;
constexpr uint32_t kCodeWord = 0x83E50000, kKindWord = 0x83E50004;
constexpr uint32_t kRacer = 2;

class RiderReactionsTest : public CraftFixture {
 protected:
  uint32_t pair(uint32_t a, uint32_t b) const { return u32(kPairTable + 4 * (16 * a + b)); }
  static uint32_t first_object(uint32_t k) { return 0x83CA2850 + 256 * k; }
  static uint32_t second_object(uint32_t k) { return 0x83CA2C50 + 256 * k; }
  void query(uint32_t k) {
    put_u32(kCodeWord, 0x77);
    put_u32(kKindWord, 0x66);
    ctx.r3 = k;
    ctx.r4 = kCodeWord;
    ctx.r5 = kKindWord;
    sub_826373C0(ctx, base);
  }
};

TEST_F(RiderReactionsTest, ActiveCraftsAreLinkedWithTheirObjectsAndBySlotWordWithEachOther) {
  put_u32(0x82B4857C, kRegistry);
  put_u32(0x82B48584, 16);
  // Crafts 0, 1 and 3 take part; only racer 3's slot word is set. Craft k
  // has link index k, its objects 4 + k and 8 + k.
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(state_at(k), k == 2 ? 0 : 1);
    put_u32(body_at(k) + 244, k);
    put_u32(first_object(k) + 244, 4 + k);
    put_u32(second_object(k) + 244, 8 + k);
    guest::fill_guest(base, craft_at(k) + 864, 0x5A, 192);
  }
  put_u32(kCastSlotActive + 12, 1);
  ctx.r3 = 0;
  sub_82636A08(ctx, base);
  for (uint32_t k : {0u, 1u, 3u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pair(k, 4 + k), craft_at(k) + 992);
    EXPECT_EQ(pair(k, 8 + k), craft_at(k) + 1024);
    EXPECT_EQ(bytes(craft_at(k) + 992, 20), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(bytes(craft_at(k) + 1024, 20), std::vector<uint8_t>(20, 0));
  }
  EXPECT_EQ(pair(2, 6), 0u);
  // Racers 0 and 1 have no slot word: no link; each with racer 3 is linked,
  // with the block of the lower racer for the higher one.
  EXPECT_EQ(pair(0, 1), 0u);
  EXPECT_EQ(pair(0, 3), craft_at(0) + 864 + 96);
  EXPECT_EQ(pair(1, 3), craft_at(1) + 864 + 96);
  EXPECT_EQ(pair(3, 0), 0u);  // one order only
  EXPECT_EQ(bytes(craft_at(0) + 864 + 32, 20), std::vector<uint8_t>(20, 0x5A));
  // Link masks both ways.
  EXPECT_EQ(u32(kRegistry + 4), (1u << 4) | (1u << 8) | (1u << 3));
  EXPECT_EQ(u32(kRegistry + 36 + 4), (1u << 7) | (1u << 11) | (1u << 0) | (1u << 1));
  EXPECT_EQ(u32(kRegistry + 48 + 4), 1u << 0);
  EXPECT_EQ(u32(kRegistry + 8), 0u);  // the done mask stays
}

TEST_F(RiderReactionsTest, ALinkNeedsTwoDifferentIndicesInsideTheRegistryAndThePairTable) {
  put_u32(0x82B4857C, kRegistry);
  constexpr uint32_t kA = 0x83E60000, kB = 0x83E60100, kBlock = 0x83E60200;
  struct Case {
    int32_t a, b, count;
    bool linked;
  };
  for (const Case c :
       {Case{2, 5, 16, true}, Case{5, 2, 6, true}, Case{2, 6, 6, false}, Case{-1, 2, 16, false},
        Case{3, 3, 16, false}, Case{2, 16, 20, false}, Case{15, 0, 16, true}}) {
    SCOPED_TRACE(c.a * 100 + c.b);
    guest::fill_guest(base, kPairTable, 0, 1024);
    guest::fill_guest(base, kRegistry, 0, 12 * 20);
    guest::fill_guest(base, kBlock, 0x5A, 20);
    put_u32(0x82B48584, static_cast<uint32_t>(c.count));
    put_u32(kA + 244, static_cast<uint32_t>(c.a));
    put_u32(kB + 244, static_cast<uint32_t>(c.b));
    ctx.r3 = kA;
    ctx.r4 = kB;
    ctx.r5 = kBlock;
    sub_826526B0(ctx, base);
    if (!c.linked) {
      EXPECT_EQ(bytes(kBlock, 20), std::vector<uint8_t>(20, 0x5A));
      EXPECT_EQ(bytes(kPairTable, 1024), std::vector<uint8_t>(1024, 0));
      EXPECT_EQ(bytes(kRegistry, 12 * 20), std::vector<uint8_t>(12 * 20, 0));
      continue;
    }
    EXPECT_EQ(bytes(kBlock, 20), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(pair(static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)), kBlock);
    EXPECT_EQ(u32(kRegistry + 12 * static_cast<uint32_t>(c.a) + 4), 1u << c.b);
    EXPECT_EQ(u32(kRegistry + 12 * static_cast<uint32_t>(c.b) + 4), 1u << c.a);
  }
}

TEST_F(RiderReactionsTest, TheFirstRaisedEventChoosesTheReactionElseADirectionCode) {
  put_f32(state_at(kRacer) + 152, -1.0f);  // a rolled craft: side code 6 for kinds 0 and 1
  put_f32(0x823EBE00, 0.5f);               // kind 3: a small impact angle gives 0
  struct Case {
    std::vector<uint32_t> flags;
    int32_t step_1184, step_1188;
    uint32_t result;
    int32_t kind, code;  // code 0x77: left as it was
  };
  const Case cases[] = {
      {{1176, 1796}, 0, 0, 11, 0, 6}, {{1796, 1140}, 0, 0, 11, 1, 6},
      {{1152, 1148}, 0, 0, 11, 3, 0}, {{1148, 1160}, 0, 0, 11, 0, 6},
      {{1160}, 3, 0, 11, 2, 7},       {{1164}, 0, 0, 11, 5, 0},
      {{1168, 1172}, 5, 2, 3, -1, 1}, {{1168}, -7, 0, 3, -1, -3},
      {{1172}, 0, 2, 3, -1, 6},       {{}, 5, 2, 14, -1, 0x77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? 0 : c.flags[0] * 10 + c.flags.size());
    guest::fill_guest(base, craft_at(kRacer) + 1140, 0, 40);
    put_u32(state_at(kRacer) + 4, 0);
    for (uint32_t offset : c.flags) put_u32(craft_at(kRacer) + offset, 1);
    craft(base, craft_at(kRacer)).impact_direction = c.step_1184;
    craft(base, craft_at(kRacer)).side_code = c.step_1188;
    query(kRacer);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(static_cast<int32_t>(u32(kKindWord)), c.kind);
    EXPECT_EQ(static_cast<int32_t>(u32(kCodeWord)), c.code);
  }
  // A racer index beyond the four crafts: nothing, only the kind word.
  query(4);
  EXPECT_EQ(guest::r32(ctx.r3), 14u);
  EXPECT_EQ(u32(kKindWord), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kCodeWord), 0x77u);
}

TEST_F(RiderReactionsTest, InItsOwnMotionARacerIsDoneWhenNoRiderClipIsSet) {
  struct Case {
    int32_t state, clip;
    uint32_t done;
  };
  for (const Case c : {Case{5, -1, 1}, Case{8, -1, 1}, Case{6, 0x30, 0}, Case{2, -1, 9},
                       Case{9, 0x30, 9}, Case{4, -1, 9}}) {
    SCOPED_TRACE(c.state);
    racer(base, kRacer).state = c.state;
    racer(base, kRacer).motion_ready = 9;
    craft(base, craft_at(kRacer)).anim_id = c.clip;
    ctx.r3 = kRacer;
    sub_82637358(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.done);
  }
  ctx.r3 = 4;
  sub_82637358(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

}  // namespace
}  // namespace velra::test
