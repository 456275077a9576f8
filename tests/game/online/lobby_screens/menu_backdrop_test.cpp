// The online menus' backdrop in 2D slot 18: its reload by the menu screens'
// enter and leave routines, frame by frame on the task, and the caption
// reset of the menu enters.
#include <string>
#include <vector>

#include "load_queue_world.h"
#include "online_screen_fixture.h"
#include "task_frames.h"
#include "ui/drawing_2d/resource_slots.h"

namespace velra::test {
namespace {

namespace on = game::online;
namespace d2 = game::drawing_2d;

constexpr uint32_t kCaptionLine = 0x83DC939C;  // the dialogue-line request of the caption
constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kIds = 0x83E74000;
constexpr uint32_t kRefs = 0x83E75000;
constexpr uint32_t kBuffer = 0x40500000;  // the backdrop buffer
constexpr uint32_t kOld = 0x40600000;     // the slot's old content
constexpr uint32_t kPending = 0x83D9F90C, kBusy = 0x83CAF8A4;
constexpr uint32_t kFlowMode = 0x833B7450;
constexpr uint32_t kSecondaryState = 0x833B8DEA;  // 1: the secondary script fiber is busy
constexpr uint32_t kTextDraw = 0x83DC9300;
constexpr uint32_t kStopRoutine = 0x82A79630;
constexpr uint16_t kPictures[3] = {0x1201, 0x1202, 0x1203};

class MenuBackdropTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    make_object(kScreen);
    set_up_free_load_queue(base);
    d2::Resource2DSlotInfo& info = d2::slot_info(base, 18);
    info.ids = kIds;
    for (uint32_t i = 0; i < 3; ++i) put_u32(kIds + 4 * i, 0xAB000000u | kPictures[i]);
    put_u32(0x82BFC8B8, kBuffer);
    put_u32(0x82BFC920 + 4 * 18, kRefs);
    d2::slot_record(base, 18).content = kOld;
    d2::slot_record(base, 18).expected_count = 2;
    put_u8(0x833B8DE8, 1);  // the secondary script fiber runs
    put_u8(kSecondaryState, 2);
    on::screen_stack(base).pending_next = 0x82E2923C;
  }
  void pictures(uint16_t count, uint32_t choice) {
    d2::slot_info(base, 18).variant_count = count;
    put_u32(0x834A3250, choice);
  }
  // Runs `routine` on screen kScreen as a task; every frame it waits
  // completes the queued loads, and from the second one on the secondary
  // script fiber is done. r3 = the frames waited.
  int run_task(void (*routine)(PPCContext&, uint8_t*)) {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] {
          complete_queued_loads(ctx, base, 0x100);
          if (task.frames >= 2) put_u8(kSecondaryState, 2);
        });
    ctx.r3 = kScreen;
    routine(ctx, base);
    return task.frames;
  }
  // The resource loaded into the backdrop buffer, 0xFFFF none.
  uint32_t backdrop_loaded() {
    ctx.r3 = kBuffer;
    sub_8266A208(ctx, base);
    return guest::r32(ctx.r3) & 0xFFFF;
  }
};

TEST_F(MenuBackdropTest, PictureChosenByBitZeroWithinTheCount) {
  struct Case {
    uint16_t count;
    uint32_t choice, index;
  };
  const Case cases[] = {{1, 1, 0}, {2, 1, 1}, {2, 0, 0}, {3, 0xFFFFFFFF, 1}, {3, 2, 0}};
  put_u8(kFlowMode, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " pictures, choice " << c.choice);
    set_up_free_load_queue(base);
    pictures(c.count, c.choice);
    EXPECT_EQ(run_task(sub_82562200), 1);
    EXPECT_EQ(d2::slot_info(base, 18).variant.get(), c.index);
    EXPECT_EQ(d2::slot_record(base, 18).content.get(), kBuffer);
    EXPECT_EQ(backdrop_loaded(), kPictures[c.index]);
  }
}

TEST_F(MenuBackdropTest, NoPicturesNoLoad) {
  put_u8(kFlowMode, 2);
  pictures(0, 1);
  d2::slot_info(base, 18).variant = 7;
  put_u32(kRefs, 5);
  put_u32(kPending, 3);
  EXPECT_EQ(run_task(sub_82562200), 0);
  EXPECT_EQ(d2::slot_info(base, 18).variant.get(), 7);
  EXPECT_EQ(d2::slot_record(base, 18).content.get(), kOld);
  EXPECT_EQ(u32(kRefs), 5u);
  EXPECT_TRUE(queued_loads(base).empty());
  EXPECT_EQ(backdrop_loaded(), 0xFFFFu);
  EXPECT_EQ(u32(kPending), 3u);

  on::screen_stack(base).pending_kind = on::kForwardTransition;
  EXPECT_EQ(run_task(sub_82561620), 0);
  EXPECT_EQ(d2::slot_record(base, 18).content.get(), kOld);
  EXPECT_TRUE(queued_loads(base).empty());
}

// A picture the load queue refuses (full) never arrives: the enter does not
// wait a frame for it, leaves no load counted and registers nothing.
TEST_F(MenuBackdropTest, APictureTheQueueRefusesIsNotWaitedFor) {
  put_u8(kFlowMode, 2);
  pictures(2, 1);
  put_u32(kRefs, 5);
  put_u32(kPending, 3);
  put_u32(kBusy, 1);
  fill_load_queue(base);
  EXPECT_EQ(run_task(sub_82562200), 0);
  EXPECT_EQ(d2::slot_record(base, 18).content.get(), kBuffer);
  EXPECT_EQ(u32(kRefs), 0u) << "cleared, not registered";
  EXPECT_EQ(backdrop_loaded(), 0xFFFFu);
  EXPECT_EQ(u32(kPending), 3u);
  EXPECT_EQ(u32(kBusy), 1u);
}

TEST_F(MenuBackdropTest, OldContentIsCancelledWhileQueuedElseForgotten) {
  put_u8(kFlowMode, 2);
  pictures(1, 0);
  // Still queued: the request is cancelled.
  ctx.r3 = 0x1300;
  ctx.r4 = kOld;
  ctx.r5 = 5;
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  ASSERT_EQ(queued_loads(base).size(), 1u);
  run_task(sub_82562200);
  for (const std::string& q : queued_loads(base)) EXPECT_EQ(q.find("40600000"), std::string::npos);

  // Loaded: the buffer is forgotten by the loaded-resource table.
  set_up_free_load_queue(base);
  d2::slot_record(base, 18).content = kOld;
  put_loaded_resource(base, 0x1300, kOld, 0x200);
  run_task(sub_82562200);
  ctx.r3 = kOld;
  sub_8266A208(ctx, base);
  EXPECT_EQ(ctx.r3 & 0xFFFF, 0xFFFFu);
}

TEST_F(MenuBackdropTest, ContentRegisteredOnceAndTheCounterKeptAtZeroOrAbove) {
  struct Case {
    int32_t pending;
    uint16_t refs;  // sub-entries cleared before the load
    int32_t after;
    uint32_t busy;
  };
  const Case cases[] = {
      {0, 2, 0, 0},
      {2, 2, 2, 1},
      {2, 0, 3, 1},   // the first sub-entry stays set: registered already
      {-5, 2, 0, 0},  // below 0: counter and flag reset
  };
  put_u8(kFlowMode, 2);
  pictures(1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    set_up_free_load_queue(base);
    d2::slot_record(base, 18).expected_count = c.refs;
    put_u32(kRefs, 5);
    put_u32(kRefs + 8, 6);
    put_u32(kPending, static_cast<uint32_t>(c.pending));
    put_u32(kBusy, 0);
    run_task(sub_82562200);
    EXPECT_EQ(static_cast<int32_t>(u32(kPending)), c.after);
    EXPECT_EQ(u32(kBusy), c.busy);
    EXPECT_EQ(u32(kRefs), c.refs != 0 ? 0u : 5u);
  }
}

TEST_F(MenuBackdropTest, LeaveResetsTheTextAndWaitsOnlyWhenGoingBack) {
  struct Case {
    uint32_t kind, next;
    int frames;  // the backdrop's frame, then the secondary fiber's
    bool text_reset;
  };
  const Case cases[] = {
      {on::kForwardTransition, 0x82E2923C, 1, false},
      {on::kBackTransition, 0x82E2923C, 2, true},
      {on::kBackTransition, 0x82E294B0, 1, true},
  };
  put_f32(0x823EBDD0, 1.5f);
  put_f32(0x821CE840, 2.5f);
  put_f32(0x823E9434, 0.25f);
  put_f32(0x8228BBA8, 3.5f);
  pictures(2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    set_up_free_load_queue(base);
    on::screen_stack(base).pending_kind = c.kind;
    on::screen_stack(base).pending_next = c.next;
    for (uint32_t i = 0; i < 40; ++i) put_u8(kTextDraw + i, 0x77);
    put_u8(kSecondaryState, 1);
    put_u8(0x833B74B1, 9);
    EXPECT_EQ(run_task(sub_82561620), c.frames);
    EXPECT_EQ(backdrop_loaded(), kPictures[1]);
    EXPECT_EQ(u8(0x833B74B1), 0);
    if (!c.text_reset) {
      for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(u8(kTextDraw + i), 0x77) << i;
      continue;
    }
    EXPECT_EQ(f32(kTextDraw), 1.5f);
    EXPECT_EQ(f32(kTextDraw + 4), 2.5f);
    EXPECT_EQ(u8(kTextDraw + 8), 0);
    EXPECT_EQ(u8(kTextDraw + 9), 0xAA);
    EXPECT_EQ(u8(kTextDraw + 10), 2);
    for (uint32_t i = 11; i < 20; ++i) EXPECT_EQ(u8(kTextDraw + i), 0) << i;
    EXPECT_EQ(u16(kTextDraw + 20), 0xFFFF);
    EXPECT_EQ(f32(kTextDraw + 24), 0.25f);
    EXPECT_EQ(f32(kTextDraw + 28), 3.5f);
    EXPECT_EQ(f32(kTextDraw + 32), 0.25f);
    EXPECT_EQ(u32(kTextDraw + 36), 0u);
  }
}

TEST_F(MenuBackdropTest, LeaveStopsTheEventStillShown) {
  pictures(1, 0);
  on::screen_stack(base).pending_kind = on::kForwardTransition;
  int stops = 0;
  fake(kStopRoutine, [&](PPCContext&, uint8_t*) { ++stops; });
  for (uint32_t event : {3u, 9u}) {
    SCOPED_TRACE(event);
    stops = 0;
    put_u32(0x82BF5FD8 + 16 * 3 + 8, kStopRoutine);
    put_u32(0x833B7454, event);
    put_u32(0x834204BC, 1);
    run_task(sub_82561620);
    EXPECT_EQ(stops, event == 3 ? 1 : 0) << "the table has eight entries";
    EXPECT_EQ(u32(0x834204BC), 0u);
  }
}

TEST_F(MenuBackdropTest, MenuEntersResetTheCaption) {
  struct Case {
    void (*enter)(PPCContext&, uint8_t*);
    uint8_t flow_mode;
    uint32_t list_b;
    int frames;
    bool timer;
  };
  const Case cases[] = {
      {sub_82562200, 0, 0, 0, true},            // no reload outside mode 2
      {sub_82562200, 2, 0, 1, true},            // the backdrop's frame
      {sub_825626A8, 2, 0x82E282E0, 0, false},  // never a reload
  };
  pictures(1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    recorded.clear();
    slot_calls.clear();
    set_up_free_load_queue(base);
    put_u32(kCaptionLine, 0);
    on::caption_bar(base).list_a = 0x1234;
    put_u8(kFlowMode, c.flow_mode);
    on::caption_bar(base).text_id = 1401;
    on::caption_bar(base).changed = 0;
    put_u8(0x82E28720, 0);
    put_u32(0x82E28708 + 20, 0);
    EXPECT_EQ(run_task(c.enter), c.frames);
    // The common entry work resets the screen: active again (slot 11 with 1).
    const auto active = calls_of(on::kSlotSetActive);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].object, kScreen);
    EXPECT_EQ(active[0].r4, 1u);
    // The caption has no message and the new legends; its refresh issued the
    // emptied message line and cleared the change bits.
    EXPECT_EQ(on::caption_bar(base).text_id.get(), 0xFFFFFFFFu);
    EXPECT_EQ(on::caption_bar(base).list_b.get(), c.list_b);
    EXPECT_EQ(on::caption_bar(base).list_a.get(), 0u);
    EXPECT_EQ(on::caption_bar(base).changed.get(), 0u);
    EXPECT_EQ(u32(kCaptionLine), on::kFixedText);
    EXPECT_EQ(u8(0x82E28720), c.timer ? 1 : 0);
    EXPECT_EQ(u32(0x82E28708 + 20), c.timer ? 60u : 0u);
  }
  // A caption without a message issues no message line again.
  put_u32(kCaptionLine, 0);
  run_task(sub_825626A8);
  EXPECT_EQ(u32(kCaptionLine), 0u);
}

}  // namespace
}  // namespace velra::test
