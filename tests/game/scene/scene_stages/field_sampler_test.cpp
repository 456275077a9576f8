// The field queries: the listed sources chosen by the selector sampled at
// the point with a delay (the mesh kernels' query: no delay, entry 0 and
// entries 3 on), into a result whose fourth word is z0; real sources answer
// from their 64-slot rings.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The list holds source addresses, one word each, and its entry count is a separate word 64 bytes
// after the list's start.
constexpr uint32_t kList = 0x839850D0, kCount = 0x83985110;
constexpr uint32_t kSources = 0x83E10000;  // five sources, 32 bytes each
constexpr uint32_t kTable = 0x83E10200;
constexpr uint32_t kPoint = 0x83E10300, kResult = 0x83E10320;
// The address the fake sampling method is registered under. The sources reach it through word 5
// (+20) of the table their first word points to.
constexpr uint32_t kSampleMethod = 0x82A79424;

// What one call of the sampling method received: the source, the delay and the four floats of the
// point.
struct FieldSample {
  uint32_t source, delay;
  float x, y, z, w;
};

class FieldSamplerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // z0 is nonzero here so that a result word set to z0 can be told from one that is merely
    // cleared.
    put_f32(0x823E9434, 0.5f);
    put_u32(kTable + 20, kSampleMethod);
    for (uint32_t i = 0; i < 5; ++i) put_u32(kSources + 32 * i, kTable);
    // Each sample records its source and the point and adds (1, 2, 4) x (index + 1).
    fake(kSampleMethod, [this](PPCContext& c, uint8_t*) {
      // The method takes the source in r3, the result in r4, the delay in r5 and the point in r6.
      // It adds to the result in place, so the query has to set the start value before the first
      // sample.
      const uint32_t s = guest::r32(c.r3), q = guest::r32(c.r4), p = guest::r32(c.r6);
      samples.push_back({s, guest::r32(c.r5), f32(p), f32(p + 4), f32(p + 8), f32(p + 12)});
      const float k = static_cast<float>((s - kSources) / 32 + 1);
      for (uint32_t l = 0; l < 3; ++l) put_f32(q + 4 * l, f32(q + 4 * l) + k * float(1 << l));
    });
    put_f32(kPoint, 7.0f);
    put_f32(kPoint + 4, 8.0f);
    put_f32(kPoint + 8, 9.0f);
  }
  // Entries past n keep their earlier addresses; the count alone ends the list.
  void list(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u32(kList + 4 * i, kSources + 32 * i);
    put_u32(kCount, n);
  }
  // The mesh kernels' form of the query. r4 holds 5 on purpose: the samples must still see delay
  // 0, so this value must not be passed on as one.
  void query() {
    ctx.r3 = kResult;
    ctx.r4 = 5;
    ctx.r5 = kPoint;
    ctx.r6 = 0;
    sub_825C9F98(ctx, base);
  }
  // The general form. The selector is sign-extended to the full 64-bit register, as a negative
  // value has its own meaning: sample the whole list.
  void query(uint32_t delay, int32_t selector) {
    ctx.r3 = kResult;
    ctx.r4 = delay;
    ctx.r5 = kPoint;
    ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(selector));
    sub_825C9D08(ctx, base);
  }
  // Turns recorded addresses back into list indices, which works just for the fake sources at
  // their 32-byte spacing.
  std::vector<uint32_t> sampled() const {
    std::vector<uint32_t> out;
    for (const auto& s : samples) out.push_back((s.source - kSources) / 32);
    return out;
  }
  std::vector<FieldSample> samples;
};

TEST_F(FieldSamplerTest, EmptyListGivesZ0Everywhere) {
  list(0);
  query();
  EXPECT_TRUE(samples.empty());
  for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(f32(kResult + 4 * l), 0.5f) << l;
}

// With five entries, sources 0, 3 and 4 add 1 + 4 + 5 = 10 to x and four times that, 40, to z. The
// sum starts from 0 and not from z0, unlike the result of an empty list.
TEST_F(FieldSamplerTest, SamplesEntryZeroAndTheEntriesFromThreeAtThePoint) {
  const struct {
    uint32_t count;
    std::vector<uint32_t> sampled;
  } rows[] = {{1, {0}}, {3, {0}}, {5, {0, 3, 4}}};
  for (const auto& row : rows) {
    samples.clear();
    list(row.count);
    query();
    std::vector<uint32_t> sampled;
    float sum = 0.0f;
    for (const auto& s : samples) {
      sampled.push_back((s.source - kSources) / 32);
      sum += static_cast<float>((s.source - kSources) / 32 + 1);
      EXPECT_EQ(s.delay, 0u) << "no delay";
      EXPECT_EQ(s.x, 7.0f);
      EXPECT_EQ(s.z, 9.0f);
      EXPECT_EQ(s.w, 0.5f) << "the point's fourth word is z0";
    }
    EXPECT_EQ(sampled, row.sampled) << row.count;
    EXPECT_EQ(f32(kResult), sum);
    EXPECT_EQ(f32(kResult + 8), 4 * sum);
    EXPECT_EQ(f32(kResult + 12), 0.5f);
  }
}

TEST_F(FieldSamplerTest, RealSourcesAddTheirLatestVector) {
  // Two real sources: entry 0 enabled, entry 3 disabled.
  const uint32_t table = kTable + 0x40;
  put_u32(table + 20, 0x825CA0E8);
  list(4);
  // Entries 1 and 2 stay fake sources, and sampling either would shift the sums. In a real source
  // the ring of 64 vectors of 16 bytes starts at +96 and the index of the next slot to write
  // follows at +1120, so index 5 makes slot 4 the latest.
  for (uint32_t i : {0u, 3u}) {
    const uint32_t s = 0x83E20000 + 0x800 * i;
    put_u32(kList + 4 * i, s);
    guest::fill_guest(base, s, 0, 1136);
    put_u32(s, table);
    put_u32(s + 1120, 5);
    put_f32(s + 96 + 16 * 4 + 4, 3.0f);
  }
  // A nonzero word at +8 disables a source. Entry 3 holds the same vector as entry 0, so y would
  // exceed 3.5 if it were still added.
  put_u32(0x83E20000 + 0x800 * 3 + 8, 1);
  query();
  EXPECT_EQ(f32(kResult), 0.5f);
  EXPECT_EQ(f32(kResult + 4), 3.5f);
  EXPECT_EQ(f32(kResult + 8), 0.5f);
}

// A negative selector takes all entries. Otherwise entry 0 and the entries from 3 on are taken,
// plus entry selector + 1 when that is 1 or 2 and below the count: selector 1 adds entry 2 in a
// list of three, but nothing in a list of two.
TEST_F(FieldSamplerTest, SelectorChoosesTheEntriesAndTheDelayReachesEachSample) {
  const struct {
    int32_t selector;
    uint32_t count;
    std::vector<uint32_t> sampled;
  } rows[] = {
      {-1, 0, {}},       {-1, 5, {0, 1, 2, 3, 4}}, {0, 1, {0}},          {0, 5, {0, 1, 3, 4}},
      {1, 2, {0}},       {1, 3, {0, 2}},           {1, 5, {0, 2, 3, 4}}, {2, 5, {0, 3, 4}},
      {3, 5, {0, 3, 4}}, {4, 4, {0, 3}},
  };
  for (const auto& row : rows) {
    samples.clear();
    list(row.count);
    // A stale fourth word, so the query has to write z0 there itself.
    put_f32(kResult + 12, 9.0f);
    query(9, row.selector);
    EXPECT_EQ(sampled(), row.sampled) << row.selector << " of " << row.count;
    float sum = 0.0f;
    for (const auto& s : samples) {
      sum += static_cast<float>((s.source - kSources) / 32 + 1);
      EXPECT_EQ(s.delay, 9u) << "the delay is handed on";
      EXPECT_EQ(s.y, 8.0f);
      EXPECT_EQ(s.w, 0.5f);
    }
    const float x = row.count == 0 ? 0.5f : sum;
    EXPECT_EQ(f32(kResult), x) << row.selector << " of " << row.count;
    EXPECT_EQ(f32(kResult + 4), row.count == 0 ? 0.5f : 2 * sum);
    EXPECT_EQ(f32(kResult + 12), 0.5f);
  }
}

// The walk is bounded by both the count at its start and the current one. Growing from 3 to 5 adds
// no entries; shrinking to 2 while entry 1 is sampled ends the walk before entry 2.
TEST_F(FieldSamplerTest, WalkOfAllEntriesStopsAtTheFirstCountAndAShrunkenOne) {
  // Entry `changer` sets the count to `now` while it is sampled.
  const struct {
    uint32_t count, changer, now;
    std::vector<uint32_t> sampled;
  } rows[] = {{3, 0, 5, {0, 1, 2}}, {5, 1, 2, {0, 1}}, {5, 3, 0, {0, 1, 2, 3}}};
  for (const auto& row : rows) {
    samples.clear();
    // All five addresses are valid before the smaller count is set, so a walk that ran too far
    // would be recorded as extra samples.
    list(5);
    put_u32(kCount, row.count);
    const uint32_t table = kTable + 0x80, changer = kSources + 32 * row.changer;
    put_u32(table + 20, kSampleMethod + 4);
    put_u32(changer, table);
    fake(kSampleMethod + 4, [this, now = row.now](PPCContext& c, uint8_t*) {
      samples.push_back({guest::r32(c.r3), 0, 0, 0, 0, 0});
      put_u32(kCount, now);
    });
    query(0, -1);
    // Gives the entry its normal method back; otherwise it would also change the count in the next
    // row.
    put_u32(changer, kTable);
    EXPECT_EQ(sampled(), row.sampled) << row.count << " " << row.changer << " " << row.now;
  }
}

// Frame f lands in slot (f - 1) % 64, and a delay d reads slot (index - 1 - d) modulo 64. After 70
// frames the index is 6, so delay 0 reads slot 5 (frame 70), delay 6 wraps to slot 63 (frame 64)
// and delay 63 reads slot 6 (frame 7).
TEST_F(FieldSamplerTest, DelaysReachTheVectorsOfEarlierUpdatesAndWrapAt64) {
  // Entries 0 and 1 are real sources pointing along +z, started and then
  // updated for 70 frames with base strengths f and 1000 + f in frame f.
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x823EB9AC, 1.0f / 8192.0f);
  put_u8(0x833B4C68, 0);
  const uint32_t table = kTable + 0x40;
  put_u32(table + 12, 0x825C98E8);
  put_u32(table + 20, 0x825CA0E8);
  const uint32_t sources[] = {0x83E20000, 0x83E20800};
  list(2);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t s = sources[i];
    guest::fill_guest(base, s, 0, 1136);
    put_u32(s, table);
    put_u32(s + 4, 1);
    // A leftover index that the start must reset: counting on from 17 would give 23 after 70
    // frames, not the 6 checked below.
    put_u32(s + 1120, 17);
    put_f32(s + 96 + 16 * 30 + 8, 5.0f);
    put_u32(kList + 4 * i, s);
    ctx.r3 = s;
    sub_825C8FB8(ctx, base);
  }
  for (uint32_t f = 1; f <= 70; ++f) {
    for (uint32_t i = 0; i < 2; ++i) {
      put_f32(sources[i] + 36, static_cast<float>(1000 * i + f));
      // Method 3 is the word at +12 of the table, the update set above. The strength at +36 must
      // be written before it runs.
      guest::call_virtual(ctx, base, sources[i], 3);
    }
  }
  ASSERT_EQ(u32(sources[0] + 1120), 70u % 64);
  // Each source adds z0 and its vector (0, 0, strength + two z0 waves).
  const struct {
    uint32_t delay, frame;
  } rows[] = {{0, 70}, {1, 69}, {6, 64}, {7, 63}, {63, 7}, {64, 70}, {65, 69}, {127, 7}};
  for (const auto& row : rows) {
    query(row.delay, 0);
    const float f = static_cast<float>(row.frame);
    EXPECT_EQ(f32(kResult), 1.0f) << row.delay;
    EXPECT_EQ(f32(kResult + 4), 1.0f) << row.delay;
    EXPECT_EQ(f32(kResult + 8), (0.5f + f + 1.0f) + (0.5f + 1000.0f + f + 1.0f)) << row.delay;
  }
  // A disabled source adds nothing; selector 2 leaves entry 1 out.
  put_u32(sources[0] + 8, 1);
  query(0, -1);
  EXPECT_EQ(f32(kResult + 8), 0.5f + 1070.0f + 1.0f);
  query(0, 2);
  // Entry 0 is disabled and entry 1 not chosen, so the sum keeps its start value 0, not the z0 of
  // an empty list.
  EXPECT_EQ(f32(kResult + 8), 0.0f);
  EXPECT_EQ(f32(kResult + 12), 0.5f);
}

}  // namespace
}  // namespace velra::test
