// What every kind handler of a track slot relies on: a restart request lasts
// one handler call, a change to the kind already running raises none, kinds
// without a handler still have the request and the dispatch word cleared, and
// a held player update keeps the request pending for the next update.
#include <vector>

#include "scene/scene_timeline/track_slot_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPairFraming = 0x824300C0;  // kind 5
constexpr uint32_t kFlight = 0x82430208;       // kind 7

class KindProtocolTest : public TrackSlotTest {
 protected:
  struct Seen {
    uint32_t handler;
    int32_t restart;
  };

  // The kind-5 and kind-7 handlers record the restart request they see; the
  // kind-5 one also writes both protocol words itself.
  void SetUp() override {
    TrackSlotTest::SetUp();
    fake(kPairFraming, [this](PPCContext& c, uint8_t* b) {
      auto& s = guest::at<st::SceneTrackSlot>(b, guest::r32(c.r3));
      seen.push_back({kPairFraming, s.restartRequest});
      s.restartRequest = 1;
      s.mode_reentered = 1;
    });
    fake(kFlight, [this](PPCContext& c, uint8_t* b) {
      seen.push_back({kFlight, guest::at<st::SceneTrackSlot>(b, guest::r32(c.r3)).restartRequest});
    });
  }
  void dispatch(int i) {
    ctx.r3 = slot_at(i);
    sub_8241EB78(ctx, base);
  }
  // A slot running `kind` with no request pending, shown by the player.
  void running(int i, int32_t kind) {
    init_slot(i);
    player().currentSlot = i;
    slot(i).mode = kind;
    slot(i).restartRequest = 0;
  }

  std::vector<Seen> seen;
};

TEST_F(KindProtocolTest, RestartRequestLastsOneHandlerCall) {
  running(0, 5);
  ASSERT_EQ(post(0, 7, 0), 1u);
  update(0);
  update(0);
  update(0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].handler, kFlight);
  EXPECT_EQ(seen[0].restart, 1) << "the kind change restarts the new handler";
  EXPECT_EQ(seen[1].restart, 0);
  EXPECT_EQ(seen[2].restart, 0);

  // A handler that raises the request itself does not keep it.
  running(1, 5);
  slot(1).restartRequest = 1;
  dispatch(1);
  EXPECT_EQ(slot(1).restartRequest, 0);
  EXPECT_EQ(slot(1).mode_reentered, 0);
  update(1);
  EXPECT_EQ(seen.back().handler, kPairFraming);
  EXPECT_EQ(seen.back().restart, 0);
}

TEST_F(KindProtocolTest, OnlyARealKindChangeRaisesTheRestartRequest) {
  const struct {
    int32_t running, requested, saved;
    int32_t kind, restart;
  } cases[] = {
      {5, 5, 1, 5, 0},   // the same kind
      {5, 7, 1, 7, 1},   // another kind
      {7, 44, 7, 7, 0},  // back to the saved kind, which is running
      {7, 44, 5, 5, 1},  // back to another saved kind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.running << " -> " << c.requested);
    running(0, c.running);
    slot(0).defaultShotKind = c.saved;
    ASSERT_EQ(post(0, c.requested, 0), 1u);
    ctx.r3 = slot_at(0);
    sub_8241B640(ctx, base);
    EXPECT_EQ(slot(0).mode, c.kind);
    EXPECT_EQ(slot(0).previous_mode, c.running);
    EXPECT_EQ(slot(0).shotParamsSet, 0);
    EXPECT_EQ(slot(0).restartRequest, c.restart);
  }
}

TEST_F(KindProtocolTest, KindsWithoutAHandlerCallNothingButClearBothWords) {
  for (const int32_t kind : {43, 0, 6, 18, 44, 100, -1}) {
    SCOPED_TRACE(kind);
    running(0, kind);
    seen.clear();
    slot(0).restartRequest = 1;
    slot(0).mode_reentered = 1;
    auto before = slot_bytes(0);
    dispatch(0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(slot(0).restartRequest, 0);
    EXPECT_EQ(slot(0).mode_reentered, 0);
    // Nothing else of the slot changed.
    for (uint32_t k = 3624; k < 3632; ++k) before[k] = 0;
    EXPECT_EQ(slot_bytes(0), before);
  }
}

TEST_F(KindProtocolTest, HeldUpdateKeepsTheRequestPending) {
  running(0, 5);
  ASSERT_EQ(post(0, 7, 0), 1u);
  player().holdThisUpdate = 1;
  update(0);
  update(0);
  EXPECT_TRUE(seen.empty()) << "no handler runs while the player holds";
  EXPECT_EQ(slot(0).mode, 7) << "the change itself is taken";
  EXPECT_EQ(slot(0).restartRequest, 1);

  player().holdThisUpdate = 0;
  update(0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].handler, kFlight);
  EXPECT_EQ(seen[0].restart, 1) << "the request held over reaches the handler";
  EXPECT_EQ(slot(0).restartRequest, 0);
}

}  // namespace
}  // namespace velra::test
