// Effect spawn over a fixture pool and fixture templates: the number ranges,
// the list walk with its skips and counts, the single-template number, the
// creators' arguments, a full pool that refuses without eviction, and the
// allocator's round-robin.
#include "effect_test.h"

namespace velra::test {
namespace {

// Setup is faked in these tests, so of a template only its address and its two count fields are
// filled in.
constexpr uint32_t kTemplates = 0x83E30000;  // 208 bytes each

// One call of the faked Setup. Of the two vectors it keeps lane 0 of v1 and lane 2 of v2, the
// lanes spawn() sets to something other than zero.
struct SetupCall {
  uint32_t particle, kind, tmpl;
  double scalar;
  float position_x, velocity_z;
};

class EffectSpawnTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    seed_generator(99);
    make_pool(8);
    // Only the templates a test places.
    guest::fill_guest(base, fx::kEffectTemplateTable, 0, 4 * fx::kTemplateCount);
    // Setup stores the kind, as the particle class's Setup does.
    fake(kSetup, [this](PPCContext& c, uint8_t* b) {
      // The kind field is also where a free record holds kFreeKind, so a fake that left it alone
      // would leave a taken record looking free.
      guest::store_u32(b, r32(c.r3) + fx::kParticleKind, r32(c.r4));
      setups.push_back({r32(c.r3), r32(c.r4), r32(c.r5), c.f1, guest::v128_element(c.v[1], 0),
                        guest::v128_element(c.v[2], 2)});
    });
    // The creators are reached by their guest addresses.
    for (uint32_t address :
         {0x826741F8u, 0x82674438u, 0x82674518u, 0x826745F8u, 0x826746D8u, 0x82674918u, 0x82674B60u,
          0x82674C48u, 0x82674EA0u, 0x826750A8u, 0x82675688u, 0x826758C8u})
      fake(address, [this, address](PPCContext& c, uint8_t*) {
        // The fake creators only note their arguments and take no records, so a number handled by
        // a creator leaves setups empty.
        creators.push_back({address, r32(c.r3), c.f1});
      });
  }
  // Template index i gets a template with the given counts.
  uint32_t put_template(uint32_t index, int32_t count_base, int32_t count_range) {
    const uint32_t t = kTemplates + 208 * index;
    put_u32(t + fx::kTemplateCountBase, static_cast<uint32_t>(count_base));
    put_u32(t + fx::kTemplateCountRange, static_cast<uint32_t>(count_range));
    // The table holds guest pointers; an index whose entry stays zero is an empty slot.
    put_u32(fx::kEffectTemplateTable + 4 * index, t);
    return t;
  }
  void put_row(uint32_t number, const std::vector<int32_t>& words) {
    // Rows are 252 bytes, 63 words, and the first belongs to number 64, so number 67 starts 756
    // bytes in. Words beyond the given ones keep their old contents, so a short row should carry
    // its own -1.
    const uint32_t row = fx::kEffectTemplateList + 252 * (number - 64);
    for (size_t i = 0; i < words.size(); ++i)
      put_u32(row + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(words[i]));
  }
  void spawn(int32_t number) {
    // The number is widened with its sign so that -5 reaches the code as a negative value.
    ctx.r3 = guest::sign_extend(number);
    ctx.f1 = 2.5;
    ctx.v[1] = {};
    guest::v128_set_element(ctx.v[1], 0, 7.0f);
    ctx.v[2] = {};
    guest::v128_set_element(ctx.v[2], 2, -3.0f);
    sub_82672E40(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  struct CreatorCall {
    uint32_t address, r3;
    double scalar;
  };
  std::vector<SetupCall> setups;
  std::vector<CreatorCall> creators;
};

TEST_F(EffectSpawnTest, NumbersWithoutParticlesDrawNothing) {
  put_template(0, 2, 3);
  // Row 67 names a template with a base count of 2, so walking it would show up both as a draw and
  // as Setup calls.
  put_row(67, {0, -1});
  for (int32_t number : {63, -5, 67}) {
    const uint32_t before = draws();
    spawn(number);
    EXPECT_EQ(draws(), before) << number;
  }
  EXPECT_TRUE(setups.empty());
  EXPECT_TRUE(creators.empty());
}

TEST_F(EffectSpawnTest, ListWalkSkipsEmptyKindlessAndOutOfRangeEntries) {
  put_template(3, 2, 0);   // kind 3, exactly two
  put_template(21, 4, 0);  // no kind of its own: skipped
  put_template(40, 0, 0);  // none
  put_template(10, 1, 0);  // kind 13, after the -1: never reached
  // Word by word: 3 gives two particles, 63 and -7 are out of range, 21 has no kind, 5 has no
  // template, 40 has a count of zero, 3 gives two more and -1 ends the walk.
  put_row(65, {3, 63, -7, 21, 5 /* empty slot */, 40, 3, -1, 10});
  const uint32_t before = draws();
  spawn(65);
  ASSERT_EQ(setups.size(), 4u);
  for (const SetupCall& s : setups) {
    EXPECT_EQ(s.kind, 3u);
    EXPECT_EQ(s.tmpl, kTemplates + 208 * 3);
    EXPECT_EQ(s.scalar, 2.5);
    EXPECT_EQ(s.position_x, 7.0f);
    EXPECT_EQ(s.velocity_z, -3.0f);
  }
  // A template that passes the skips costs one draw even when its count range is zero, and
  // template 40 costs one although it yields nothing.
  EXPECT_EQ(draws(), before + 3);  // templates 3, 40, 3
  EXPECT_EQ(live(), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(EffectSpawnTest, RowWithoutEndStopsAfterItsWords) {
  put_template(1, 1, 0);
  std::vector<int32_t> row(63, 63);
  // The filler 63 is skipped as out of range, so only the row's last word can spawn.
  row[62] = 1;
  put_row(66, row);
  put_u32(fx::kEffectTemplateList + 252 * 3, 1);  // the next row's first word
  spawn(66);
  // A walk that ran on into the next row would meet template 1 again and make two calls.
  EXPECT_EQ(setups.size(), 1u);
}

TEST_F(EffectSpawnTest, SingleTemplateNumberUsesKindEleven) {
  put_template(32, 3, 0);
  // No row is written for 74; template 32 follows from the number alone.
  spawn(74);
  ASSERT_EQ(setups.size(), 3u);
  EXPECT_EQ(setups[0].kind, 11u);
  EXPECT_EQ(setups[0].tmpl, kTemplates + 208 * 32);
}

TEST_F(EffectSpawnTest, CreatorsGetTheirRowAndTheSpawnArguments) {
  const std::vector<std::pair<int32_t, uint32_t>> cases = {
      {64, 0x826741F8}, {68, 0x82674438}, {75, 0x82674B60}, {81, 0x82674EA0},
      {84, 0x826750A8}, {86, 0x82675688}, {93, 0x826758C8}, {1000, 0x826758C8}};
  for (const auto& [number, address] : cases) {
    creators.clear();
    spawn(number);
    ASSERT_EQ(creators.size(), 1u) << number;
    EXPECT_EQ(creators[0].address, address) << number;
    // The row address is computed from the number with no upper limit: 1000 gives row 936, 235872
    // bytes into the list.
    EXPECT_EQ(creators[0].r3, fx::kEffectTemplateList + 252 * static_cast<uint32_t>(number - 64));
    EXPECT_EQ(creators[0].scalar, 2.5);
  }
  EXPECT_TRUE(setups.empty());
}

TEST_F(EffectSpawnTest, FullPoolRefusesWithoutEviction) {
  put_template(5, 5, 0);
  put_row(73, {5, -1});
  // Records 6 and 7 keep the free state from make_pool, so two of the template's five particles
  // fit and three are refused.
  link({0, 1, 2, 3, 4, 5});  // six of eight live
  spawn(73);
  EXPECT_EQ(setups.size(), 2u);
  EXPECT_EQ(live(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(kind(i), 2);

  // After a kill the killed record is the next one taken.
  ctx.r3 = record(3);
  // Kill makes record 3 free and unlinks it, so it returns at the tail of the live list and not in
  // its old place.
  sub_82673B18(ctx, base);
  ctx.r3 = 9;
  ctx.r4 = kTemplates;
  sub_82672D10(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(live().back(), 3u);
  ctx.r3 = 9;
  // All eight records are live again, so the allocator returns 0.
  sub_82672D10(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(EffectSpawnTest, AllocatorSearchesRoundRobin) {
  make_pool(4);
  link({3, 0});
  // The search begins at record 3, which is live, wraps to 0, also live, and takes 1. The next
  // search then starts one past it, at 2.
  put_u32(fx::kAllocSearchStart, 3);
  ctx.r3 = 6;
  ctx.r4 = kTemplates;
  sub_82672D10(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].particle, record(1));
  EXPECT_EQ(setups[0].kind, 6u);
  EXPECT_EQ(setups[0].tmpl, kTemplates);
  EXPECT_EQ(u32(fx::kAllocSearchStart), 2u);
  EXPECT_EQ(live(), (std::vector<uint32_t>{3, 0, 1}));
  EXPECT_EQ(u32(record(1) + fx::kParticlePrev), record(0));

  // With a capacity of zero there is no record to examine, and the result is a plain refusal.
  put_u32(fx::kParticlePoolCapacity, 0);
  ctx.r3 = 6;
  sub_82672D10(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(EffectSpawnTest, TemplateKindMap) {
  // The cases sit mostly at the edges of index runs. An expected -1 means that the template has no
  // kind, and 0xFFFFFFFF checks that an index of -1 is rejected too.
  const std::vector<std::pair<uint32_t, int32_t>> cases = {
      {0, 0},   {9, 9},   {10, 13}, {13, 14}, {19, 16},        {20, -1}, {27, -1},
      {28, 12}, {29, 8},  {31, -1}, {34, -1}, {35, 17},        {43, 3},  {47, 5},
      {50, 21}, {57, 22}, {62, 18}, {63, -1}, {0xFFFFFFFF, -1}};
  for (const auto& [index, expected] : cases) {
    ctx.r3 = index;
    sub_826725F8(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(r32(ctx.r3)), expected) << index;
  }
}

}  // namespace
}  // namespace velra::test
