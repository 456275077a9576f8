// Draw submission by render pass: the opacity limits, translucent objects in
// list 4, whole-part mode with its filter nodes per pass, per-batch mode with
// batch nodes in the list of each batch's pass value and depth-write-off
// copies in list 6, and descriptions with fewer passes than batches.
#include <cmath>
#include <limits>

#include "render/frame_services/draw_chain_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kMatrix = 0x83400400;
constexpr uint32_t kContainer = 0x83420000;
constexpr uint32_t kBatchTable = 0x83420100;
constexpr uint32_t kBatches = 0x83420200;  // DrawBatch i at kBatches + 0x20 i
constexpr float kVisible = 0.25f;
constexpr float kOpaque = 0.75f;

class DrawSubmissionTest : public DrawChainTest {
 protected:
  void SetUp() override {
    DrawChainTest::SetUp();
    put_f32(0x823E9434, kVisible);
    put_f32(0x82063DE0, kOpaque);
    make_object(kObject);
    put_u32(kCell, kObject);
    answers[kObject].matrix = kMatrix;
    answers[kObject].container = kContainer;
    // World matrix: identity with a translation of (10, 20, 30).
    for (int i = 0; i < 16; ++i) put_f32(kMatrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_f32(kMatrix + 48, 10.0f);
    put_f32(kMatrix + 52, 20.0f);
    put_f32(kMatrix + 56, 30.0f);
    put_u32(kDescription + 32, kPassTable);
    put_u32(kContainer + 32, kBatchTable);
    put_f32(kDescription + 96, 1.0f);
    put_f32(kDescription + 100, 2.0f);
    put_f32(kDescription + 104, 3.0f);
  }

  // Whole-part mode with mask and extra-list word, and `passes` batch passes
  // (the first with key 42).
  void whole_part(uint32_t mask, uint32_t extra, uint32_t passes = 1) {
    put_u32(kDescription + 72, 0);
    put_u32(kDescription + 76, mask);
    put_u32(kDescription + 80, extra);
    put_u32(kDescription + 20, passes);
    put_u32(kPassTable, kPasses);
    put_u32(kPasses + 12, 42);
  }
  // Per-batch mode: batch i has pass value values[i], key 100 + i, extra
  // flag extra[i], point (i, 0, 0); the container holds `batches` batches.
  void per_batch(std::vector<uint32_t> values, std::vector<uint32_t> extra, uint32_t batches) {
    put_u32(kDescription + 72, 1);
    put_u32(kDescription + 20, static_cast<uint32_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i) {
      const uint32_t p = kPasses + 0x40 * i;
      put_u32(kPassTable + 4 * i, p);
      put_u32(p + 8, values[i]);
      put_u32(p + 12, 100 + i);
      put_u32(p + 16, extra[i]);
      put_f32(p + 32, static_cast<float>(i));
      put_f32(p + 36, 0.0f);
      put_f32(p + 40, 0.0f);
    }
    put_u32(kContainer + 20, batches);
    for (uint32_t i = 0; i < batches; ++i) put_u32(kBatchTable + 4 * i, kBatches + 0x20 * i);
  }
  uint32_t submit(double opacity = 1.0, uint32_t flags = 0x10001) {
    answers[kObject].opacity = opacity;
    ctx.r3 = kCell;
    ctx.r4 = kDescription;
    ctx.r5 = flags;
    ctx.r6 = 0;
    sub_8275AF58(ctx, base);
    return guest::r32(ctx.r3);
  }
  size_t queued() {
    size_t n = 0;
    for (int k = 1; k <= 6; ++k) n += entries(k).size();
    return n;
  }
  // The one entry of list k: its argument; checks callback and flags.
  uint32_t only_argument(int k) {
    EXPECT_EQ(entries(k).size(), 1u) << k;
    if (entries(k).empty()) return 0;
    const uint32_t e = entries(k)[0];
    EXPECT_EQ(u32(e + 4), 0x8275BD70u);
    EXPECT_EQ(u16(e + 12), 1);
    EXPECT_EQ(u16(e + 14), 0);
    return u32(e + 8);
  }
  void expect_position(int k, size_t n, float x, float y, float z) {
    const uint32_t e = entries(k)[n];
    EXPECT_EQ(f32(e + 16), x);
    EXPECT_EQ(f32(e + 20), y);
    EXPECT_EQ(f32(e + 24), z);
  }
};

TEST_F(DrawSubmissionTest, OpacityDecidesWhetherAndHowTheObjectIsQueued) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double opacity;
    uint32_t result;
    int list4;  // entries in list 4
    int list1;
  } cases[] = {
      {kVisible, 0, 0, 0}, {0.0, 0, 0, 0},     {nan, 0, 0, 0},
      {0.5, 1, 1, 0},      {kOpaque, 1, 0, 1}, {1.0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    lay_out();
    whole_part(0x01, 0);
    EXPECT_EQ(submit(c.opacity), c.result);
    EXPECT_EQ(entries(4).size(), static_cast<size_t>(c.list4));
    EXPECT_EQ(entries(1).size(), static_cast<size_t>(c.list1));
    EXPECT_EQ(queued(), static_cast<size_t>(c.list4 + c.list1));
  }
}

TEST_F(DrawSubmissionTest, TranslucentObjectGoesUnwrappedIntoListFour) {
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched);
    lay_out();
    if (batched) {
      per_batch({1, 2, 8}, {1, 1, 1}, 3);
    } else {
      whole_part(0x1F, 1);
    }
    EXPECT_EQ(submit(0.5), 1u);
    EXPECT_EQ(only_argument(4), kObject);
    expect_position(4, 0, 11.0f, 22.0f, 33.0f);
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(u32(kRing + 8), kRingStorage);  // no node was made
  }
}

TEST_F(DrawSubmissionTest, WholePartQueuesOneFilteredCopyPerPass) {
  whole_part(0x1F, 1);
  EXPECT_EQ(submit(), 1u);
  const uint32_t extra = only_argument(6);
  EXPECT_EQ(u32(extra), 0x823E97D8u);
  EXPECT_EQ(u32(extra + 4), kObject);
  EXPECT_EQ(u32(extra + 8), kDescription);
  expect_position(6, 0, 11.0f, 22.0f, 33.0f);
  const struct {
    int list;
    uint32_t pass;
  } passes[] = {{4, 8}, {2, 2}, {1, 1}, {3, 4}, {5, 0x10}};
  for (const auto& p : passes) {
    SCOPED_TRACE(p.list);
    const uint32_t node = only_argument(p.list);
    EXPECT_EQ(u32(node), 0x823E97B4u);
    EXPECT_EQ(u32(node + 4), kObject);
    EXPECT_EQ(u32(node + 8), kDescription);
    EXPECT_EQ(u32(node + 12), p.pass);
    if (p.list % 2 == 0) {
      expect_position(p.list, 0, 11.0f, 22.0f, 33.0f);
    } else {
      EXPECT_EQ(u32(entries(p.list)[0]), 42u);
    }
  }
}

TEST_F(DrawSubmissionTest, WholePartMasksWithoutTheirPassesQueueNothing) {
  const struct {
    uint32_t mask;
    uint32_t extra;
    uint32_t passes;
  } cases[] = {
      {0, 0, 1},     // no pass at all
      {0, 1, 1},     // the extra list only comes with a depth pass
      {0x15, 1, 1},  // ... so keyed passes alone leave list 6 empty
      {0x15, 0, 0},  // keyed passes need a first batch pass for their key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " " << c.extra << " " << c.passes);
    lay_out();
    whole_part(c.mask, c.extra, c.passes);
    EXPECT_EQ(submit(), 1u);
    EXPECT_TRUE(entries(6).empty());
    if (c.mask == 0x15 && c.passes == 1) {
      EXPECT_EQ(queued(), 3u);
    } else {
      EXPECT_EQ(queued(), 0u);
    }
  }
}

TEST_F(DrawSubmissionTest, PerBatchModeQueuesEachBatchInItsPassList) {
  const struct {
    uint32_t value;
    int list;
  } cases[] = {{1, 1}, {4, 3}, {0, 5}, {0x10, 5}, {5, 5},
               {2, 2}, {8, 4}, {6, 2}, {0x0A, 2}, {0x1F, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    lay_out();
    per_batch({0, c.value}, {0, 0}, 2);
    EXPECT_EQ(submit(), 1u);
    // Batch 0 (pass value 0) always sits in list 5.
    ASSERT_EQ(queued(), 2u);
    const auto& in_list = entries(c.list);
    ASSERT_FALSE(in_list.empty());
    const uint32_t e = in_list.back();
    const uint32_t node = u32(e + 8);
    EXPECT_EQ(u32(node), 0x823E9790u);
    EXPECT_EQ(u32(node + 4), kObject);
    EXPECT_EQ(u32(node + 8), kBatches + 0x20);
    if (c.list % 2 == 1) {
      EXPECT_EQ(u32(e), 101u);
    } else {
      EXPECT_EQ(f32(e + 16), 11.0f);
      EXPECT_EQ(f32(e + 20), 20.0f);
      EXPECT_EQ(f32(e + 24), 30.0f);
    }
  }
}

TEST_F(DrawSubmissionTest, FlaggedDepthBatchGetsADepthWriteOffCopyInListSix) {
  per_batch({2, 8, 1}, {1, 1, 1}, 3);
  EXPECT_EQ(submit(), 1u);
  ASSERT_EQ(entries(6).size(), 2u);
  const uint32_t b0 = only_argument(2);
  const uint32_t b1 = only_argument(4);
  const uint32_t expected_next[2] = {b0, b1};
  for (size_t n = 0; n < 2; ++n) {
    const uint32_t node = u32(entries(6)[n] + 8);
    EXPECT_EQ(u32(node), 0x823C0C88u);
    EXPECT_EQ(u32(node + 4), expected_next[n]);
    expect_position(6, n, 10.0f + n, 20.0f, 30.0f);
  }
  EXPECT_EQ(entries(1).size(), 1u);  // a keyed batch gets no list-6 copy
}

TEST_F(DrawSubmissionTest, DepthWriteOffCopyIsQueuedWhenItsBatchEntryWasDropped) {
  lay_out(0x400, 8);
  record(2).capacity = 0;  // list 2 is full
  per_batch({2}, {1}, 1);
  EXPECT_EQ(submit(), 1u);
  EXPECT_TRUE(entries(2).empty());
  const uint32_t node = only_argument(6);
  EXPECT_EQ(u32(node), 0x823C0C88u);
  EXPECT_EQ(u32(u32(node + 4)), 0x823E9790u);
}

TEST_F(DrawSubmissionTest, PerBatchModeSkipsBatchesWithoutAPassAndEmptyContainers) {
  per_batch({1, 4}, {0, 0}, 0);
  EXPECT_EQ(submit(), 1u);
  EXPECT_EQ(queued(), 0u);
  lay_out();
  per_batch({1}, {0}, 3);  // batches 1 and 2 have no batch pass
  EXPECT_EQ(submit(), 1u);
  EXPECT_EQ(queued(), 1u);
  EXPECT_EQ(entries(1).size(), 1u);
  lay_out();
  answers[kObject].container = 0;  // an object without a batch container
  put_u32(20, 1);                  // what a container at address 0 would count
  put_u32(32, kBatchTable);
  EXPECT_EQ(submit(), 1u);
  EXPECT_EQ(queued(), 0u);
}

TEST_F(DrawSubmissionTest, EntriesCarryTheLowSixteenBitsOfTheFlags) {
  whole_part(0x01, 0);
  submit(1.0, 0x30000);
  ASSERT_EQ(entries(1).size(), 1u);
  EXPECT_EQ(u16(entries(1)[0] + 12), 0);
}

}  // namespace
}  // namespace velra::test
