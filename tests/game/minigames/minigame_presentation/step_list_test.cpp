// Serving the StepList once a frame: each listed step through the callback,
// its done word cleared and its frame counted unless the game is paused.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs sub_8246F990 over a list of eight positions, each with a done word, a step id and a frame
// counter. For each position in turn the serve makes it current, clears its done word, hands the
// id to the callback, then counts a frame for whichever position is current by then. An id of 0xFF
// marks a free position and ends the list. The fake callback records what it sees and can alter
// the list through during.
constexpr uint32_t kList = 0x83AB3850;
constexpr uint32_t kCallback = 0x82500000;
constexpr uint32_t kPause = 0x833B74B1;

class StepListServeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(kList + 4 * i, 0x1000 + i);    // done words
      put_u8(kList + 32 + i, 0xFF);          // free
      put_u32(kList + 44 + 4 * i, 100 * i);  // frame counters
    }
    put_u32(kList + 88, kCallback);
    // Reads the done word of the position named current at +40 while the call is running, so a 0
    // here proves that the position was set and its word cleared before the callback, not after
    // it.
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      served.push_back(guest::r32(c.r3));
      done_at_call.push_back(u32(kList + 4 * u8(kList + 40)));
      if (during) during();
    });
  }
  // Only the positions given are overwritten; later ones keep their ids, which are free after
  // SetUp.
  void list(const std::vector<uint8_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i) put_u8(kList + 32 + static_cast<uint32_t>(i), ids[i]);
  }
  void serve() {
    ctx.r3 = kList;
    sub_8246F990(ctx, base);
  }
  std::vector<uint32_t> counters() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 8; ++i) out.push_back(u32(kList + 44 + 4 * i));
    return out;
  }
  std::vector<uint32_t> served, done_at_call;
  std::function<void()> during;
};

TEST_F(StepListServeTest, EightListedStepsAreAllServedInOrder) {
  list({9, 3, 0, 200, 7, 1, 5, 254});
  serve();
  EXPECT_EQ(served, (std::vector<uint32_t>{9, 3, 0, 200, 7, 1, 5, 254}));
  EXPECT_EQ(done_at_call, std::vector<uint32_t>(8, 0));
  EXPECT_EQ(counters(), (std::vector<uint32_t>{1, 101, 201, 301, 401, 501, 601, 701}));
  EXPECT_EQ(u8(kList + 40), 7u);
}

TEST_F(StepListServeTest, ServingStopsAtTheFirstFreePosition) {
  list({4, 6, 0xFF, 8});
  serve();
  EXPECT_EQ(served, (std::vector<uint32_t>{4, 6}));
  EXPECT_EQ(u32(kList + 8), 0x1002u);
  EXPECT_EQ(counters(), (std::vector<uint32_t>{1, 101, 200, 300, 400, 500, 600, 700}));

  served.clear();
  // The first serve cleared this word, so it is set again to show that a list starting with a free
  // position writes neither it nor the current position.
  put_u32(kList, 0x1000);
  put_u8(kList + 40, 0x33);
  list({0xFF, 8});
  serve();
  EXPECT_TRUE(served.empty());
  EXPECT_EQ(u8(kList + 40), 0x33u);
  EXPECT_EQ(u32(kList), 0x1000u) << "nothing cleared";
}

TEST_F(StepListServeTest, PauseKeepsTheCountersButNotTheCallbacks) {
  list({2, 5});
  put_u8(kPause, 1);
  serve();
  serve();
  EXPECT_EQ(served, (std::vector<uint32_t>{2, 5, 2, 5}));
  EXPECT_EQ(u32(kList + 4), 0u);
  EXPECT_EQ(counters()[0], 0u);
  EXPECT_EQ(counters()[1], 100u);
}

TEST_F(StepListServeTest, WithoutCallbackDoneWordsClearAndCountersAdvance) {
  put_u32(kList + 88, 0);
  list({2, 5, 7});
  serve();
  EXPECT_TRUE(served.empty());
  EXPECT_EQ(bytes(kList, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(u32(kList + 12), 0x1003u);
  EXPECT_EQ(counters(), (std::vector<uint32_t>{1, 101, 201, 300, 400, 500, 600, 700}));
}

TEST_F(StepListServeTest, CounterFollowsThePositionTheCallbackLeavesCurrent) {
  list({2, 5, 7});
  // The first step removes itself: the list shifts down and names position
  // 0 current again; the count of three served positions stays.
  during = [this] {
    if (served.size() != 1) return;
    list({5, 7, 0xFF});
    put_u8(kList + 40, 0);
  };
  // The ids are read as each position comes up, but the number of positions is fixed beforehand.
  // Step 5 has moved to position 0, already passed, and is skipped this frame; position 1 now
  // yields 7, and position 2 yields 0xFF, which is passed on like a step.
  serve();
  EXPECT_EQ(served, (std::vector<uint32_t>{2, 7, 0xFF}));
  EXPECT_EQ(counters()[0], 1u);
  EXPECT_EQ(counters()[1], 101u);
  EXPECT_EQ(counters()[2], 201u);
}

TEST_F(StepListServeTest, CurrentPositionPastTheCountersCountsNothing) {
  list({2});
  // Position 255 would land at 44 + 4 * 255 = 1064 bytes into the list, far past the eight
  // counters.
  put_u32(kList + 44 + 4 * 255, 0x77777777);  // what position 255 would reach
  during = [this] { put_u8(kList + 40, 0xFF); };
  serve();
  EXPECT_EQ(counters()[0], 0u);
  EXPECT_EQ(u32(kList + 44 + 4 * 255), 0x77777777u);
}

}  // namespace
}  // namespace velra::test
