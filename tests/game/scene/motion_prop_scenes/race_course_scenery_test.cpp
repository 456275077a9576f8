// The race scenery's instance fill: table A into the set, table B split by
// its selector into the two standalone batches, the closing dispatch and
// uploads; the once-only preparation; and the order between a worker
// thread's fill and the main thread's draw of the batches.
#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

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

struct Call {
  std::string what;
  uint32_t r3;
  uint32_t r4;
  float f1;
  std::vector<float> row3;  // the matrix's translation row, when r4 is one
};

// The image floats and the standalone batches' class table.
class SceneryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kW, 1.0f);
    put_f32(kThreshold, 0.0f);
    for (uint32_t n = 0; n < 16; ++n) put_u32(kBatchTable + 4 * n, kBatchCode + 4 * n);
    for (const uint32_t b : {kUpper, kLower}) put_u32(b, kBatchTable);
  }
};

class SceneryFillTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    record(0x825DF280, "set begin");
    record(0x825DF300, "set add", true);
    record(0x825ACE88, "dispatch");
    record(0x825AC548, "upload");
    record(kBatchCode + 4 * 2, "prepare");
    record(kBatchCode + 4 * 12, "begin");
    record(kBatchCode + 4 * 13, "add", true);
    // The rotation leaves its angle in element (0, 0) and a stray row 3.
    fake(0x82417A58, [this](PPCContext& c, uint8_t*) {
      for (uint32_t k = 0; k < 16; ++k) put_f32(guest::r32(c.r3) + 4 * k, k == 0 ? c.f1 : 9.0f);
    });
  }
  void record(uint32_t address, const char* what, bool matrix = false) {
    fake(address, [this, what, matrix](PPCContext& c, uint8_t*) {
      Call call{what, guest::r32(c.r3), guest::r32(c.r4), static_cast<float>(c.f1), {}};
      if (matrix) {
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
  EXPECT_EQ(calls[1].row3, (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f, 1.0f}));
  EXPECT_EQ(calls[2].row3, (std::vector<float>{-4.0f, 5.0f, 6.0f, 1.0f, 1.0f}));
  const uint32_t expected[] = {kUpper, kLower, kLower, kLower};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Call& c = calls[5 + i];
    EXPECT_EQ(c.r3, expected[i]);
    EXPECT_EQ(c.f1, 1.0f);
    EXPECT_EQ(c.row3[0], 10.0f + i);
    EXPECT_EQ(c.row3[1], 20.0f);
    EXPECT_EQ(c.row3[2], 30.0f);
    EXPECT_EQ(c.row3[3], 1.0f);
  }
  EXPECT_EQ(calls[8].row3[4], 2.5f) << "the copy is turned by its heading";
}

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
  EXPECT_EQ(u32(kObjects + 40 * 21 + 16), 0u);
  EXPECT_EQ(u32(kPrepared), 1u);
  for (const uint32_t b : {kUpper, kLower}) {
    EXPECT_EQ(u32(b + 24), 0u);
    EXPECT_EQ(u32(b + 28), 0u);
  }
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "prepare");
  EXPECT_EQ(calls[0].r3, kSetBatches);
  EXPECT_EQ(calls[1].r3, kSetBatches + 200);
  EXPECT_EQ(calls[2].what, "set begin") << "then the first fill";

  calls.clear();
  put_u32(kBlock + 60, 3);
  ctx.r3 = kClass;
  sub_825E2990(ctx, base);
  EXPECT_TRUE(calls.empty()) << "a prepared scenery is not filled again";
}

// The fill runs on a host thread of its own, as the first worker thread runs
// it, while the main thread draws the scenery over and over. The fakes keep a
// fill's progress in the set and batch records: the set's counter, each
// batch's count (+100) and the count its upload published (+104). A draw
// must find every record as a whole fill leaves it.
class SceneryOrderTest : public SceneryTest {
 protected:
  static constexpr uint32_t kScene = 0x83E50000;
  static constexpr uint32_t kProps = 0x83E51000;
  static constexpr uint32_t kPropTable = 0x83E55000;
  static constexpr uint32_t kPropCode = 0x82A79600;  // unused code addresses
  static constexpr uint32_t kWorkerStack = 0x6FF00000;
  static constexpr uint32_t kUpperCount = 2, kLowerCount = 3, kSetCount = 3;

  void SetUp() override {
    SceneryTest::SetUp();
    put_u32(kBlock + 60, kSetCount);
    put_u32(kBlock + 64, kUpperCount + kLowerCount);
    for (uint32_t i = 0; i < kUpperCount + kLowerCount; ++i)
      put_f32(kTableB + 112 * i + 84, i < kUpperCount ? 1.0f : -1.0f);
    // The state a finished fill leaves.
    put_u32(kSet + 12, kSetCount);
    for (const auto& [b, n] : {std::pair{kUpper, kUpperCount}, std::pair{kLower, kLowerCount}}) {
      put_u32(b + 100, n);
      put_u32(b + 104, n);
    }

    // Fill side: each add gives the other thread a chance to run.
    fake(0x825DF280, [this](PPCContext&, uint8_t*) { put_u32(kSet + 12, 0); });
    fake(0x825DF300, [this](PPCContext&, uint8_t*) {
      put_u32(kSet + 12, u32(kSet + 12) + 1);
      std::this_thread::yield();
    });
    fake(kBatchCode + 4 * 12, [this](PPCContext& c, uint8_t*) {
      put_u32(guest::r32(c.r3) + 100, 0);
      put_u32(guest::r32(c.r3) + 104, 0);
    });
    fake(kBatchCode + 4 * 13, [this](PPCContext& c, uint8_t*) {
      put_u32(guest::r32(c.r3) + 100, u32(guest::r32(c.r3) + 100) + 1);
      std::this_thread::yield();
    });
    fake(0x825AC548, [this](PPCContext& c, uint8_t*) {
      put_u32(guest::r32(c.r3) + 104, u32(guest::r32(c.r3) + 100));
    });
    // Draw side: the set and batch draws look at what they would draw.
    fake(0x825ACEE0, [this](PPCContext& c, uint8_t*) {
      ++reads;
      if (u32(guest::r32(c.r3) + 12) != kSetCount) ++torn;
    });
    fake(0x825AC708, [this](PPCContext& c, uint8_t*) {
      const uint32_t batch = guest::r32(c.r3);
      const uint32_t n = batch == kUpper ? kUpperCount : kLowerCount;
      ++reads;
      if (u32(batch + 100) != n || u32(batch + 104) != n) ++torn;
    });
    // Whatever else the two routines call does nothing.
    put_u32(kScene + 4, kProps);
    for (uint32_t k = 0; k < 98; ++k) put_u32(kProps + 40 * k, kPropTable);
    put_u32(kPropTable + 32, kPropCode);
    for (const uint32_t a : {0x825ACE88u, 0x82417A58u, 0x825B4B50u, 0x825B3F78u, 0x8263A588u,
                             0x82440050u, 0x825B4458u, kPropCode}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
  }

  std::atomic<uint32_t> reads{0}, torn{0};
};

TEST_F(SceneryOrderTest, TheMainThreadDrawsOnlyFinishedFillsOfTheWorkerThread) {
  constexpr int kFills = 200;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    PPCContext w{};
    w.r1 = kWorkerStack;
    for (int i = 0; i < kFills; ++i) sub_825E2AA8(w, base);
    done = true;
  });
  uint32_t draws = 0;
  do {
    ctx.r3 = kScene;
    sub_825E2F80(ctx, base);
    ++draws;
  } while (!done);
  worker.join();
  EXPECT_EQ(reads, 3 * draws);
  EXPECT_EQ(torn, 0u) << "of " << draws << " draws";
  // The last fill is whole.
  EXPECT_EQ(u32(kSet + 12), kSetCount);
  EXPECT_EQ(u32(kUpper + 104), kUpperCount);
  EXPECT_EQ(u32(kLower + 104), kLowerCount);
}

}  // namespace
}  // namespace velra::test
