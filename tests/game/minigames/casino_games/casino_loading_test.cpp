// The casino's loading state: the enter's resets, requests and suspension,
// the update's four gates before the hub, and the leave's round trip of the
// suspended scripts, the memory of 2D slot 52 and its load waited for inside
// the fiber.
#include <algorithm>
#include <string>
#include <vector>

#include "core/main_loop/main_loop.h"
#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "sound/sound_manager/sound_records.h"
#include "support/loaded_2d_slots.h"
#include "support/refused_load_wait.h"
#include "support/task_frames.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

namespace casino = velra::game::casino_games;
namespace d2 = velra::game::drawing_2d;
namespace sm = velra::game::sound_manager;

constexpr uint32_t kBundle = 0x40200000;
constexpr uint32_t kHeldTask = 6;
constexpr uint32_t kFadeInit = 0x82A79400;  // the kind-0 display item initialiser

class CasinoLoadingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(game::ui_text::kItemInitialisers, kFadeInit);
    fake(kFadeInit, [this](PPCContext& c, uint8_t* b) {
      fade_modes.push_back(guest::load_u8(b, guest::r32(c.r5) + 16));
    });
    // The scripts suspended while loading: task 6, in use.
    put_bytes(0x82BE4BE4, {kHeldTask, 0xFF});
    game::task(base, kHeldTask).flags = game::kTaskInUse;
  }
  casino::CasinoBlock& block() { return casino::casino_block(base); }
  // Location slot 1 holds the casino; slot 0 is idle and empty.
  void casino_in_location_slot_1() {
    auto& m = guest::at<sm::AssetStreamManager>(base, sm::kAssetStreamManager);
    m.locations[0] = {};
    m.locations[0].state = m.locations[0].requested_location = 0xFF;
    m.locations[0].current_location = 0xFF;
    m.locations[1] = m.locations[0];
    m.locations[1].current_location = 37;
  }
  std::vector<uint8_t> fade_modes;
};

// The enter resets the hub's choices and seating, clears the event and hub
// bytes, queues the hub bundle into its buffer, suspends the listed scripts
// with the flow byte forced to 1 (its old value kept), and starts the set-up
// fade; the leave resumes them and restores the byte.
TEST_F(CasinoLoadingTest, TheEnterSuspendsTheScriptsAndTheLeaveResumesThem) {
  set_up_free_load_queue(base);
  block().cursor = 3;
  block().last_game = 1;
  block().game_before = 2;
  for (uint32_t i = 0; i < 9; ++i) {
    block().girl_game[i] = 1;
    block().girl_seat[i] = 2;
  }
  for (auto& s : block().stake_option) s = 3;
  put_u8(0x833B74B3, 1);
  put_u8(0x833B8514, 1);
  for (uint32_t k = 0; k < 4; ++k) put_u8(0x833B8520 + 152 * k + 10, 1);
  put_u32(0x833B89A4, kBundle);
  put_u8(0x833B74B1, 0x5A);
  sub_82441438(ctx, base);
  EXPECT_EQ(block().cursor, 0);
  EXPECT_EQ(block().last_game, 4);
  EXPECT_EQ(block().game_before, 4);
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(block().girl_game[i], 4) << i;
    EXPECT_EQ(block().girl_seat[i], 0) << i;
  }
  for (auto& s : block().stake_option) EXPECT_EQ(s, 0);
  EXPECT_EQ(u8(0x833B74B3), 0);
  EXPECT_EQ(u8(0x833B8514), 0);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u8(0x833B8520 + 152 * k + 10), 0) << k;
  EXPECT_EQ(block().hub_bundle, kBundle);
  const auto queued = queued_loads(base);
  EXPECT_NE(std::find(queued.begin(), queued.end(), "queue 4EC 40200000 0"), queued.end());
  EXPECT_NE(game::task(base, kHeldTask).flags.get() & game::kTaskSuspended, 0u);
  EXPECT_EQ(u8(0x833B74B1), 1);
  EXPECT_EQ(u8(0x832D4730 + 24), 0x5A);
  EXPECT_EQ(fade_modes, std::vector<uint8_t>{18});
  EXPECT_EQ(game::ui_text::display_item_set(base).items[0].length, 15);

  fade_modes.clear();
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  sub_82441710(ctx, base);
  EXPECT_EQ(game::task(base, kHeldTask).flags.get() & game::kTaskSuspended, 0u);
  EXPECT_EQ(u8(0x833B74B1), 0x5A);
  EXPECT_EQ(fade_modes, std::vector<uint8_t>{17}) << "the end-of-loading fade";
}

// The update requests the hub only when the streaming manager is idle, the
// hub bundle holds resource 1260 and the event's 2D slots are done (the
// group and slots 11 and 12); any one of them missing keeps it waiting.
TEST_F(CasinoLoadingTest, TheUpdateWaitsForEveryLoad) {
  struct Case {
    const char* what;
    uint8_t busy;
    uint16_t bundle_id;
    bool group_ready, slots_ready, requests;
  } cases[] = {
      {"all done", 0, 1260, true, true, true},
      {"streaming busy", 1, 1260, true, true, false},
      {"busy byte 2 is not busy", 2, 1260, true, true, true},
      {"another resource in the bundle", 0, 1261, true, true, false},
      {"group not ready", 0, 1260, false, true, false},
      {"slots 11 and 12 not ready", 0, 1260, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place_title_card_slots(base, c.slots_ready);
    if (!c.group_ready) put_u32(title_card::kGroupTable, 20);
    put_loaded_resource(base, c.bundle_id, kBundle, 0x100);
    put_u8(0x839472D8, c.busy);
    block().hub_bundle = kBundle;
    block().next_state = 0;
    sub_82441698(ctx, base);
    EXPECT_EQ(block().next_state, c.requests ? 1 : 0);
  }
}

// The event's slots 11 and 12 requested while the queue is full: both loads
// are refused, and each update asks for them again at their places (slot 12
// behind slot 11 on a whole page) until the queue has room, here from the
// second update on. The update after they arrived requests the hub.
TEST_F(CasinoLoadingTest, TheUpdateAsksAgainForSlotLoadsTheQueueRefused) {
  place_title_card_slots(base, false);
  for (uint32_t s : {11u, 12u}) d2::slot_info(base, s).variant_count = 1;
  put_loaded_resource(base, 1260, kBundle, 0x100);
  block().hub_bundle = kBundle;
  block().next_state = 0;
  fill_load_queue(base);
  sub_824C1EE8(ctx, base);
  std::vector<std::vector<std::string>> ours;  // the pair's queued loads after each update
  int updates = 0;
  while (block().next_state == 0 && updates < 8) {
    sub_82441698(ctx, base);
    ++updates;
    ours.push_back(queued_loads_but_filler(base));
    if (updates == 2) free_load_requests(base);  // the queue drains
    if (updates == 3) complete_queued_loads(ctx, base, 0x1000);
  }
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(block().next_state, 1);
  const std::vector<std::string> asked = {"queue 30B 40300000 5", "queue 30C 40302000 5"};
  EXPECT_EQ(ours, (std::vector<std::vector<std::string>>{{}, {}, asked, {}}));
}

// The leave gives 2D slot 52 the buffer of the location slot that does not
// hold the casino, unloads what the slot held (a queued load is cancelled),
// queues its resource there and waits frame by frame until it is loaded,
// counting the load outstanding meanwhile (the count never below 0). When
// the slot's range would end past the memory limit the slot gets no memory
// and nothing is loaded. Only then are the girls seated again from the kept
// seating and stake options.
TEST_F(CasinoLoadingTest, TheLeaveLoadsSlot52IntoTheReleasedLocationBuffer) {
  constexpr uint32_t kReleased = 0x40400000, kOld = 0x40500000, kIds = 0x83E22000;
  constexpr uint32_t kSize = 0x10000, kLimitBase = 0x3DE10000;  // + 0x2600000 = 0x40410000
  struct Case {
    const char* what;
    uint32_t pending_before;
    uint32_t limit_base;
    bool fits;
    uint32_t pending_after, loading_after;
  } cases[] = {
      {"fits exactly", 0, kLimitBase, true, 0, 0},
      {"other loads outstanding", 2, kLimitBase, true, 2, 1},
      {"a count below 0", 0xFFFFFFFF, kLimitBase, true, 0, 0},
      {"one byte past the limit", 0, kLimitBase - 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_up_free_load_queue(base);
    casino_in_location_slot_1();
    put_u32(0x833B87A8 + 280, kReleased);
    put_u32(0x833B87A8 + 292, 0x40600000);
    put_u32(0x833B88CC, c.limit_base);
    d2::slot_info(base, 52).size = kSize;
    place_2d_slot(base, 52, kIds, 0x777, kOld);
    // What slot 52 held is still queued.
    auto& old = sm::load_queue(base).requests[0];
    old.priority = 0;
    old.state = 1;
    old.resource_id = 0x555;
    old.buffer = kOld;
    put_u32(0x83CAF880 + 0xF008C, c.pending_before);
    put_u32(0x83CAF880 + 36, c.pending_before == 2 ? 1 : 0);
    // The hub's last visit and the kept seating: girl 6 at the slots on
    // seat 3, nobody else seated; kept stake options 1, 3, 0, 2.
    block().cursor = 3;
    block().last_game = 1;
    for (auto& s : block().stake_option) s = 9;
    for (uint32_t g = 0; g < 9; ++g) {
      put_u8(0x83989ED0 + g, g == 6 ? 2 : 4);
      put_u8(0x83989ED9 + g, g == 6 ? 3 : 0);
    }
    put_bytes(0x83989EE2, {1, 3, 0, 2});
    bool seated_while_waiting = false;
    std::vector<int> pending_seen;
    std::vector<std::string> queued_while_waiting;
    int frames_waited = 0;
    {
      TaskFrames task(
          ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
          [&] {
            pending_seen.push_back(static_cast<int32_t>(u32(0x83CAF880 + 0xF008C)));
            seated_while_waiting |= block().cursor != 3;
            if (frames_waited == 0) queued_while_waiting = queued_loads(base);
            // The load arrives in the third frame waited.
            if (++frames_waited == 3) {
              free_load_requests(base);
              put_loaded_resource(base, 0x777, kReleased, kSize);
            }
          });
      sub_82441710(ctx, base);
    }
    EXPECT_EQ(u8(0x833B745F), 1);
    EXPECT_EQ(u32(0x833BDE90), 0u);
    EXPECT_EQ(d2::slot_record(base, 52).content, c.fits ? kReleased : 0u);
    EXPECT_EQ(u32(0x833BDE94), c.fits ? kReleased + kSize : kReleased);
    if (c.fits) {
      EXPECT_EQ(frames_waited, 3);
      EXPECT_EQ(queued_while_waiting, std::vector<std::string>{"queue 777 40400000 -30"})
          << "the old load is cancelled, the new one queued";
      const int during = static_cast<int32_t>(c.pending_before) + 1;
      EXPECT_EQ(pending_seen, (std::vector<int>{during, during, during}));
    } else {
      EXPECT_EQ(frames_waited, 0);
      EXPECT_TRUE(queued_loads(base).empty()) << "the old load is cancelled, nothing queued";
    }
    EXPECT_EQ(u32(0x83CAF880 + 0xF008C), c.pending_after);
    EXPECT_EQ(u32(0x83CAF880 + 36), c.loading_after);
    EXPECT_EQ(u32(0x82E2DD28), 1u);
    EXPECT_FALSE(seated_while_waiting);
    EXPECT_EQ(block().cursor, 0) << "the girls are seated";
    EXPECT_EQ(block().last_game, 4);
    for (uint32_t g = 0; g < 9; ++g) {
      EXPECT_EQ(block().girl_game[g], g == 6 ? 2 : 4) << g;
      EXPECT_EQ(block().girl_seat[g], g == 6 ? 3 : 0) << g;
    }
    const int32_t kept[] = {1, 3, 0, 2};
    for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(block().stake_option[s], kept[s]) << s;
  }
}

// The leave's load of slot 52 with the queue full: the refused load stays
// counted outstanding and is asked for again once the queue has room (after
// the first frame), also while the slot's memory still holds another
// resource that no slot owns (left behind by the location's release); it
// arrives in the second frame, is counted
// finished and the leave goes on into the hub. Id 0xFFFF is never queued:
// nothing waits for it.
TEST_F(CasinoLoadingTest, TheLeaveAsksAgainForASlot52LoadTheQueueRefused) {
  constexpr uint32_t kReleased = 0x40400000, kIds = 0x83E22000;
  put_u32(0x833B87A8 + 280, kReleased);
  put_u32(0x833B88CC, 0x3DE10000);
  d2::slot_info(base, 52).size = 0x10000;
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other ? "another resource in the memory" : "empty memory");
    casino_in_location_slot_1();
    set_up_free_load_queue(base);
    fill_load_queue(base);
    place_2d_slot(base, 52, kIds, 0x777, 0);
    if (other) {
      // The location's release forgets only the first record of its buffer.
      put_loaded_resource(base, 0x0998, kReleased, 0);
      put_loaded_resource(base, 0x0999, kReleased, 0x100);
    }
    put_u32(0x82E2DD28, 0);
    fade_modes.clear();
    put_u32(0x83CAF880 + 0xF008C, 2);  // two other 2D loads outstanding
    put_u32(0x83CAF880 + 36, 1);
    const RefusedLoadWait seen = wait_out_refused_load(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, 0x83CAF880 + 0xF008C,
        [&] { sub_82441710(ctx, base); });
    EXPECT_EQ(seen.frames, 2);
    EXPECT_EQ(seen.queued, (std::vector<std::vector<std::string>>{{}, {"queue 777 40400000 -30"}}));
    EXPECT_EQ(seen.watched, (std::vector<uint32_t>{3, 3})) << "counted outstanding while refused";
    EXPECT_EQ(d2::slot_record(base, 52).content, kReleased);
    EXPECT_EQ(u32(0x83CAF880 + 0xF008C), 2u);
    EXPECT_EQ(u32(0x83CAF880 + 36), 1u);
    EXPECT_EQ(u32(0x82E2DD28), 1u);
    EXPECT_EQ(fade_modes, std::vector<uint8_t>{17}) << "the end-of-loading fade";
  }

  place_2d_slot(base, 52, kIds, 0xFFFF, 0);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  sub_82441710(ctx, base);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(u32(0x83CAF880 + 0xF008C), 2u);
}

}  // namespace
}  // namespace velra::test
