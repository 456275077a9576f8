// The race scenery's instance fill: table A into the set, table B split by
// its selector into the two standalone batches, the closing dispatch and
// uploads; and the once-only preparation.
#include <limits>
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks how the scenery fill, sub_825E2AA8, turns two tables of placed copies into batch calls,
// and how sub_825E2990 prepares the batches and runs the first fill. Batch methods are reached
// through a class table whose slots point to faked addresses, and the set's own routines are faked
// by address. Both kinds append to one call list, so the tests can check the order across the set
// and the two standalone batches. The counts at kBlock + 60 and + 64 say how many rows of table A
// and table B are read.
constexpr uint32_t kSet = 0x82E38070;
constexpr uint32_t kUpper = 0x82E38088;
constexpr uint32_t kLower = 0x82E38150;
constexpr uint32_t kBlock = 0x83CA4FD0;
constexpr uint32_t kTableA = 0x834DE7E0;
constexpr uint32_t kTableB = 0x834DA180;
constexpr uint32_t kPrepared = 0x83985218;
constexpr uint32_t kThreshold = 0x823E9434;
constexpr uint32_t kW = 0x82063DE0;

// Fixture data: batch class table, set batches, class object and objects.
constexpr uint32_t kBatchTable = 0x83E00000;
constexpr uint32_t kBatchCode =
    0x82A79400;  // unused code addresses  // slot n at kBatchCode + 4n (faked)
constexpr uint32_t kSetBatches = 0x83E01000;
constexpr uint32_t kClass = 0x83E02000;
constexpr uint32_t kObjects = 0x83E03000;

// The row is copied during the call, so a matrix buffer reused for the next copy cannot change
// what was recorded. It holds five floats: the four of row 3, then element (0, 0).
struct Call {
  std::string what;
  uint32_t r3;
  uint32_t r4;
  float f1;
  std::vector<float> row3;  // the matrix's translation row, when r4 is one
};

class SceneryFillTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kW, 1.0f);
    put_f32(kThreshold, 0.0f);
    // Each slot gets its own address, so a fake at kBatchCode + 4 * 12 answers slot 12 alone.
    for (uint32_t n = 0; n < 16; ++n) put_u32(kBatchTable + 4 * n, kBatchCode + 4 * n);
    // Only the standalone batches get the class table here; the preparation test gives it to the
    // set's batches itself.
    for (const uint32_t b : {kUpper, kLower}) put_u32(b, kBatchTable);
    record(0x825DF280, "set begin");
    record(0x825DF300, "set add", true);
    record(0x825ACE88, "dispatch");
    record(0x825AC548, "upload");
    record(kBatchCode + 4 * 2, "prepare");
    record(kBatchCode + 4 * 12, "begin");
    record(kBatchCode + 4 * 13, "add", true);
    // The rotation leaves its angle in element (0, 0) and a stray row 3.
    fake(0x82417A58, [this](PPCContext& c, uint8_t*) {
      // The 9.0 left in row 3 must be replaced by the copy's position and a 1, so a fill that kept
      // the rotation's own row would show up in row3.
      for (uint32_t k = 0; k < 16; ++k) put_f32(guest::r32(c.r3) + 4 * k, k == 0 ? c.f1 : 9.0f);
    });
  }
  void record(uint32_t address, const char* what, bool matrix = false) {
    fake(address, [this, what, matrix](PPCContext& c, uint8_t*) {
      Call call{what, guest::r32(c.r3), guest::r32(c.r4), static_cast<float>(c.f1), {}};
      if (matrix) {
        // Row 3 starts 48 bytes in, after three rows of four 4-byte floats.
        for (uint32_t k = 0; k < 4; ++k) call.row3.push_back(f32(call.r4 + 48 + 4 * k));
        call.row3.push_back(f32(call.r4));  // element (0, 0) shows the rotation
      }
      calls.push_back(call);
    });
  }
  void put_a(uint32_t i, float x, float y, float z) {
    put_f32(kTableA + 64 * i, x);
    put_f32(kTableA + 64 * i + 4, y);
    put_f32(kTableA + 64 * i + 8, z);
    put_f32(kTableA + 64 * i + 12, 7.0f);  // replaced by 1
  }
  // Rows of table B are 112 bytes apart, with the position at + 16, the heading at + 80 and the
  // selector at + 84. The x of 10 + i tells the copies apart in the recorded calls.
  void put_b(uint32_t i, float heading, float selector) {
    const uint32_t r = kTableB + 112 * i;
    put_f32(r + 16, 10.0f + i);
    put_f32(r + 20, 20.0f);
    put_f32(r + 24, 30.0f);
    put_f32(r + 80, heading);
    put_f32(r + 84, selector);
  }
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }
  std::vector<Call> calls;
};

TEST_F(SceneryFillTest, EmptyTablesRunOnlyTheBeginsTheDispatchAndTheUploads) {
  // Different values for the two batches show that each begin gets the word at + 28 of its own
  // batch.
  put_u32(kUpper + 28, 2);
  put_u32(kLower + 28, 1);
  sub_825E2AA8(ctx, base);
  EXPECT_EQ(order(), (std::vector<std::string>{"set begin", "begin", "begin", "dispatch", "upload",
                                               "upload"}));
  EXPECT_EQ(calls[0].r3, kSet);
  EXPECT_EQ(calls[1].r3, kUpper);
  EXPECT_EQ(calls[1].r4, 2u) << "each batch begins its current buffer";
  EXPECT_EQ(calls[2].r3, kLower);
  EXPECT_EQ(calls[2].r4, 1u);
  EXPECT_EQ(calls[3].r3, kSet);
  EXPECT_EQ(calls[4].r3, kUpper);
  EXPECT_EQ(calls[5].r3, kLower);
}

// The threshold is 0, and only a selector greater than it goes to the upper batch. A NaN compares
// false and so lands in the lower one with the equal and smaller values.
TEST_F(SceneryFillTest, TableAGoesToTheSetAsTranslationsAndTableBSplitsBySelector) {
  put_u32(kBlock + 60, 2);
  put_a(0, 1.0f, 2.0f, 3.0f);
  put_a(1, -4.0f, 5.0f, 6.0f);
  put_u32(kBlock + 64, 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  put_b(0, 0.0f, 0.5f);   // above: upper
  put_b(1, 0.0f, 0.0f);   // equal: lower
  put_b(2, 0.0f, -1.0f);  // below: lower
  put_b(3, 2.5f, nan);    // unordered: lower
  sub_825E2AA8(ctx, base);
  ASSERT_EQ(order(),
            (std::vector<std::string>{"set begin", "set add", "set add", "begin", "begin", "add",
                                      "add", "add", "add", "dispatch", "upload", "upload"}));
  EXPECT_EQ(calls[1].r3, kSet);
  EXPECT_EQ(calls[1].f1, 1.0f);
  // The last 1 is element (0, 0): copies from table A are translated but not turned.
  EXPECT_EQ(calls[1].row3, (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f, 1.0f}));
  EXPECT_EQ(calls[2].row3, (std::vector<float>{-4.0f, 5.0f, 6.0f, 1.0f, 1.0f}));
  const uint32_t expected[] = {kUpper, kLower, kLower, kLower};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The adds for table B start at index 5, after the set's begin and two adds and the begins of
    // both batches.
    const Call& c = calls[5 + i];
    EXPECT_EQ(c.r3, expected[i]);
    EXPECT_EQ(c.f1, 1.0f);
    EXPECT_EQ(c.row3[0], 10.0f + i);
    EXPECT_EQ(c.row3[1], 20.0f);
    EXPECT_EQ(c.row3[2], 30.0f);
    EXPECT_EQ(c.row3[3], 1.0f);
  }
  // Index 8 is row 3, the one with a heading; the faked rotation leaves its angle, 2.5, in element
  // (0, 0).
  EXPECT_EQ(calls[8].row3[4], 2.5f) << "the copy is turned by its heading";
}

// The set points to two batches 200 bytes apart, and both are prepared before the fill begins. The
// standalone batches have their words at + 24 and + 28 reset to 0.
TEST_F(SceneryFillTest, PreparationRunsOnceAndGivesThreeObjectsTheCamera) {
  put_u32(kClass + 4, kObjects);
  put_u32(kSet, kSetBatches);
  put_u32(kSet + 4, 2);
  put_u32(kSetBatches, kBatchTable);
  put_u32(kSetBatches + 200, kBatchTable);
  for (const uint32_t b : {kUpper, kLower}) {
    put_u32(b + 24, 5);
    put_u32(b + 28, 2);
  }
  ctx.r3 = kClass;
  sub_825E2990(ctx, base);
  for (const uint32_t k : {22u, 32u, 33u}) EXPECT_EQ(u32(kObjects + 40 * k + 16), 0x82B80F50u) << k;
  // Object 21 is next to a chosen one and must stay untouched; objects are 40 bytes apart.
  EXPECT_EQ(u32(kObjects + 40 * 21 + 16), 0u);
  EXPECT_EQ(u32(kPrepared), 1u);
  for (const uint32_t b : {kUpper, kLower}) {
    EXPECT_EQ(u32(b + 24), 0u);
    EXPECT_EQ(u32(b + 28), 0u);
  }
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "prepare");
  EXPECT_EQ(calls[0].r3, kSetBatches);
  EXPECT_EQ(calls[1].r3, kSetBatches + 200);
  EXPECT_EQ(calls[2].what, "set begin") << "then the first fill";

  calls.clear();
  // Three rows are now waiting in table A, so a repeated fill would leave calls behind.
  put_u32(kBlock + 60, 3);
  ctx.r3 = kClass;
  sub_825E2990(ctx, base);
  EXPECT_TRUE(calls.empty()) << "a prepared scenery is not filled again";
}

}  // namespace
}  // namespace velra::test
