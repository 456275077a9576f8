// Binding of a loaded modifier list: next links and group arrays become
// addresses from the first job, node entries from the unit's first node,
// chain-link records select a link of the unit's link set; jobs of unknown
// kinds keep their bodies while the walk goes on.
#include "job_fixture.h"

namespace velra::test {
namespace {

class SoftBodyJobBindingTest : public SoftBodyJobTest {
 protected:
  void bind() {
    ctx.r3 = kJobs;
    ctx.r4 = kJobs;
    ctx.r5 = kUnit;
    sub_824A4FA8(ctx, base);
  }
  // Stored sentinels at every candidate array word of job i.
  void put_sentinels(uint32_t i) {
    for (uint32_t off : {96u, 112u, 128u}) put_u32(job(i) + off, 0x5000 + off);
  }
};

TEST_F(SoftBodyJobBindingTest, NodeEntriesLieWhereTheKindKeepsThem) {
  struct Case {
    uint32_t kind, array, count;
  };
  for (const Case& c : {Case{1, 96, 100}, Case{2, 96, 100}, Case{5, 96, 100}, Case{6, 96, 100},
                        Case{4, 112, 116}, Case{8, 112, 116}, Case{9, 128, 132}}) {
    SCOPED_TRACE(c.kind);
    make_unit(4);
    guest::fill_guest(base, kJobs, 0, 0x800);
    put_sentinels(0);
    put_u32(job(0), c.kind);
    put_u32(job(0) + c.array, kArrays - kJobs);
    put_u32(job(0) + c.count, 2);
    put_u32(kArrays, 96);
    put_u32(kArrays + 4, 48);
    put_u32(kArrays + 8, 144);  // beyond the count
    bind();
    EXPECT_EQ(u32(job(0) + c.array), kArrays);
    EXPECT_EQ(u32(kArrays), node(2));
    EXPECT_EQ(u32(kArrays + 4), node(1));
    EXPECT_EQ(u32(kArrays + 8), 144u);
    for (uint32_t off : {96u, 112u, 128u}) {
      if (off != c.array) {
        EXPECT_EQ(u32(job(0) + off), 0x5000 + off);
      }
    }
    EXPECT_EQ(u32(job(0) + 4), 0u);
  }
}

TEST_F(SoftBodyJobBindingTest, UnknownKindsKeepTheirBodyAndTheWalkGoesOn) {
  make_unit(2);
  const uint32_t kinds[] = {1, 0, 12, 8};
  for (uint32_t i = 0; i < 4; ++i) {
    put_sentinels(i);
    put_u32(job(i), kinds[i]);
    put_u32(job(i) + 4, i < 3 ? 0x100 * (i + 1) : 0);
  }
  put_u32(job(0) + 96, kArrays - kJobs);
  put_u32(job(0) + 100, 0);  // an empty group still gets its array
  put_u32(job(3) + 112, kArrays - kJobs);
  put_u32(job(3) + 116, 1);
  put_u32(kArrays, 48);
  bind();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(job(i) + 4), job(i + 1));
  EXPECT_EQ(u32(job(3) + 4), 0u);
  EXPECT_EQ(u32(job(0) + 96), kArrays);
  for (uint32_t i : {1u, 2u}) {
    for (uint32_t off : {96u, 112u, 128u}) EXPECT_EQ(u32(job(i) + off), 0x5000 + off);
  }
  EXPECT_EQ(u32(job(3) + 112), kArrays);
  EXPECT_EQ(u32(kArrays), node(1));  // converted once, by the kind-8 job only
}

TEST_F(SoftBodyJobBindingTest, ChainReferencesSelectALinkOrNone) {
  make_unit(1);
  put_u32(kUnit + 52, kLinkSet);
  put_u32(kLinkSet + 24, 0x83E07000);
  put_u32(kLinkSet + 28, 2);
  put_u32(kLinkSet + 32, 0x83E08000);
  put_u32(kLinkSet + 36, 3);
  struct Case {
    uint32_t table, index, link;
  };
  const Case cases[] = {
      {1, 0, 0x83E07000},
      {1, 1, 0x83E07000 + 24},
      {1, 2, 0},  // index at table 1's count
      {2, 2, 0x83E08000 + 48},
      {2, 3, 0},  // index at table 2's count
      {2, 0xFFFFFFFF, 0},
      {0, 0, 0},
      {3, 0, 0},
  };
  constexpr uint32_t n = sizeof(cases) / sizeof(cases[0]);
  // Job 0 of kind 3 (32-byte runs, link +28), job 1 of kind 7 (16-byte
  // records, link +12, word +216 rebased as well).
  put_u32(job(0), 3);
  put_u32(job(0) + 4, 0x100);
  put_u32(job(0) + 48, kArrays - kJobs);
  put_u32(job(0) + 52, n);
  put_u32(job(1), 7);
  put_u32(job(1) + 208, kArrays + 0x200 - kJobs);
  put_u32(job(1) + 212, n);
  put_u32(job(1) + 216, 0);
  for (uint32_t i = 0; i < n; ++i) {
    put_u32(kArrays + 32 * i, cases[i].table);
    put_u32(kArrays + 32 * i + 4, cases[i].index);
    put_u32(kArrays + 32 * i + 28, 0xDEAD);
    put_u32(kArrays + 0x200 + 16 * i, cases[i].table);
    put_u32(kArrays + 0x200 + 16 * i + 4, cases[i].index);
    put_u32(kArrays + 0x200 + 16 * i + 12, 0xDEAD);
  }
  bind();
  EXPECT_EQ(u32(job(0) + 48), kArrays);
  EXPECT_EQ(u32(job(1) + 208), kArrays + 0x200);
  EXPECT_EQ(u32(job(1) + 216), kJobs);
  for (uint32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u32(kArrays + 32 * i + 28), cases[i].link);
    EXPECT_EQ(u32(kArrays + 0x200 + 16 * i + 12), cases[i].link);
    EXPECT_EQ(u32(kArrays + 32 * i + 4), cases[i].index);
  }
}

TEST_F(SoftBodyJobBindingTest, WithoutALinkSetEveryChainReferenceIsNone) {
  make_unit(1);
  put_u32(job(0), 3);
  put_u32(job(0) + 48, kArrays - kJobs);
  put_u32(job(0) + 52, 1);
  put_u32(kArrays, 1);
  put_u32(kArrays + 28, 0xDEAD);
  bind();
  EXPECT_EQ(u32(kArrays + 28), 0u);
}

}  // namespace
}  // namespace velra::test
