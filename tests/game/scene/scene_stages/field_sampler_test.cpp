// The field query of the mesh kernels: entry 0 and entries 3 on sampled at
// the point without delay, into a result whose fourth word is z0.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x839850D0, kCount = 0x83985110;
constexpr uint32_t kSources = 0x83E10000;  // five sources, 32 bytes each
constexpr uint32_t kTable = 0x83E10200;
constexpr uint32_t kPoint = 0x83E10300, kResult = 0x83E10320;
constexpr uint32_t kSampleMethod = 0x82A79424;

struct FieldSample {
  uint32_t source, delay;
  float x, y, z, w;
};

class FieldSamplerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.5f);
    put_u32(kTable + 20, kSampleMethod);
    for (uint32_t i = 0; i < 5; ++i) put_u32(kSources + 32 * i, kTable);
    // Each sample records its source and the point and adds (1, 2, 4) x (index + 1).
    fake(kSampleMethod, [this](PPCContext& c, uint8_t*) {
      const uint32_t s = guest::r32(c.r3), q = guest::r32(c.r4), p = guest::r32(c.r6);
      samples.push_back({s, guest::r32(c.r5), f32(p), f32(p + 4), f32(p + 8), f32(p + 12)});
      const float k = static_cast<float>((s - kSources) / 32 + 1);
      for (uint32_t l = 0; l < 3; ++l) put_f32(q + 4 * l, f32(q + 4 * l) + k * float(1 << l));
    });
    put_f32(kPoint, 7.0f);
    put_f32(kPoint + 4, 8.0f);
    put_f32(kPoint + 8, 9.0f);
  }
  void list(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u32(kList + 4 * i, kSources + 32 * i);
    put_u32(kCount, n);
  }
  void query() {
    ctx.r3 = kResult;
    ctx.r4 = 5;
    ctx.r5 = kPoint;
    ctx.r6 = 0;
    sub_825C9F98(ctx, base);
  }
  std::vector<FieldSample> samples;
};

TEST_F(FieldSamplerTest, EmptyListGivesZ0Everywhere) {
  list(0);
  query();
  EXPECT_TRUE(samples.empty());
  for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(f32(kResult + 4 * l), 0.5f) << l;
}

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
  for (uint32_t i : {0u, 3u}) {
    const uint32_t s = 0x83E20000 + 0x800 * i;
    put_u32(kList + 4 * i, s);
    guest::fill_guest(base, s, 0, 1136);
    put_u32(s, table);
    put_u32(s + 1120, 5);
    put_f32(s + 96 + 16 * 4 + 4, 3.0f);
  }
  put_u32(0x83E20000 + 0x800 * 3 + 8, 1);
  query();
  EXPECT_EQ(f32(kResult), 0.5f);
  EXPECT_EQ(f32(kResult + 4), 3.5f);
  EXPECT_EQ(f32(kResult + 8), 0.5f);
}

}  // namespace
}  // namespace velra::test
