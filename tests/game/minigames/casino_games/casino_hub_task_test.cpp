// The casino hub's step, task and end: the ten counting steps before a game
// starts, the count down with the portraits rebuilt after a game, the hold
// bytes of the game flow and an end that runs only once.
#include <iterator>
#include <string>
#include <vector>

#include "minigames/casino_games/casino_hub_fixture.h"
#include "minigames/casino_games/hub_display.h"
#include "support/load_queue_world.h"

namespace velra::test {
namespace {

using Trace = std::vector<std::string>;

constexpr uint32_t kTracks = 0x83E30000;  // eight 4,144-byte camera track slots
constexpr uint32_t kTrack = kTracks + 4144 * 3;

class CasinoHubTaskTest : public CasinoHubFixture {
 protected:
  void SetUp() override {
    CasinoHubFixture::SetUp();
    install_hub_handlers();
    put_u32(0x839BC490, kTracks);
    put_u32(0x839BC4B8, 3);
    put_u32(kTrack + 3620, 1);
  }
  // Marks the camera track so that a reset shows.
  void dirty_track() { put_u32(kTrack + 2928, 77); }
  bool track_reset() { return u32(kTrack + 2928) == 15; }
};

// A confirm (next state 3 from the hub): nine steps do nothing but count; the
// tenth resets the counter, starts the 30-frame fade and leaves the hub, enters
// the game and runs its update in that same step.
TEST_F(CasinoHubTaskTest, AConfirmCountsTenStepsThenStartsTheGameInTheTenth) {
  block().state = casino::kCasinoHub;
  block().next_state = casino::kCasinoBlackjack;
  for (int i = 1; i <= 9; ++i) {
    dirty_track();
    step();
    EXPECT_EQ(block().fade_counter, i);
    EXPECT_EQ(block().state, casino::kCasinoHub);
    EXPECT_FALSE(track_reset()) << "a counting step ends before the track reset";
  }
  EXPECT_TRUE(marks().empty()) << "no handler, not even the hub's update, while counting";
  EXPECT_EQ(fade_item_length(), -1);
  step();
  EXPECT_EQ(marks(), (Trace{"l1", "e3", "u3"}));
  EXPECT_EQ(block().fade_counter, 0);
  EXPECT_EQ(block().state, casino::kCasinoBlackjack);
  EXPECT_EQ(fade_item_length(), 29);
  EXPECT_TRUE(track_reset());
}

// Cancel (next state 6) and a requested hub leave at once: no counting.
TEST_F(CasinoHubTaskTest, CancelChangesStateInTheNextStepWithoutCounting) {
  block().state = casino::kCasinoHub;
  block().next_state = casino::kCasinoLeaving;
  step();
  EXPECT_EQ(marks(), (Trace{"l1", "e6", "u6"}));
  EXPECT_EQ(block().fade_counter, 0);
  EXPECT_EQ(fade_item_length(), -1);
}

// A game's end (next state 1): the leave of the game sets the counter to 10,
// which then counts down one a step; the portraits of the cursor's game are
// rebuilt in the step where it reaches 0, and only there: the girls seated
// at that game, in girl order, get the first portraits, the rest are hidden.
// A game that set the counter to 10 itself (slots, poker) first sees it
// decremented to 9.
TEST_F(CasinoHubTaskTest, AGamesEndCountsTenToZeroAndRebuildsThePortraitsAtZero) {
  const int32_t games[] = {0, 2, 3, 4, 2, 1, 4, 2, 0};  // girls 1, 4 and 7 at game 2
  auto portrait_ids = [this] {
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < casino::kHubPortraitCount; ++k) {
      const auto& p = casino::hub_portrait(base, k);
      ids.push_back(p.visible != 0 ? p.id.get() : 0xFFu);
    }
    return ids;
  };
  const std::vector<uint32_t> before{0x99, 0x99, 0x99, 0x99}, rebuilt{1, 4, 7, 0xFF};
  for (int32_t set_by_update : {0, 10}) {
    SCOPED_TRACE(set_by_update);
    clear_trace();
    block().state = casino::kCasinoSlots;
    block().next_state = casino::kCasinoHub;
    block().fade_counter = set_by_update;
    block().cursor = 2;
    for (uint32_t g = 0; g < 9; ++g) block().girl_game[g] = games[g];
    for (uint32_t k = 0; k < casino::kHubPortraitCount; ++k) {
      casino::hub_portrait(base, k).id = 0x99;
      casino::hub_portrait(base, k).visible = 1;
    }
    std::vector<int32_t> seen_in_leave;
    std::vector<uint32_t> seen_in_update;
    on_handler = [&](char w, uint32_t s, uint8_t* b) {
      if (w == 'l' && s == 4) {
        seen_in_leave.push_back(casino::casino_block(b).fade_counter);
        casino::casino_block(b).fade_counter = 10;
      }
      if (w == 'u' && s == 1) seen_in_update = portrait_ids();
    };
    step();
    EXPECT_EQ(seen_in_leave, std::vector<int32_t>{set_by_update == 0 ? 0 : 9});
    EXPECT_EQ(marks(), (Trace{"l4", "e1", "u1"}));
    std::vector<int32_t> counts;
    for (int i = 0; i < 10; ++i) {
      clear_trace();
      step();
      counts.push_back(block().fade_counter);
      EXPECT_EQ(marks(), Trace{"u1"}) << "step " << i;
      EXPECT_EQ(seen_in_update, i == 9 ? rebuilt : before)
          << "step " << i << ": rebuilt before the hub's update";
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(block().state, casino::kCasinoHub);
    EXPECT_EQ(fade_item_length(), -1) << "the fade back is the game's leave's";
  }
}

// The task on its fiber: the state words cleared and state 0 entered before
// the loop, the task byte cleared; every frame the running word is 1 and the
// hub step runs unless a hold byte of the game flow is 1.
TEST_F(CasinoHubTaskTest, TheTaskSkipsTheStepWhileHeldButStaysRunning) {
  block().state = 5;
  block().next_state = 3;
  block().fade_counter = 7;
  block().task_byte = 9;
  struct Frame {
    uint8_t hold, hold2;
    bool step_runs;
  } frames[] = {{0, 0, true},  {1, 0, false}, {2, 0, true},
                {0, 1, false}, {1, 1, false}, {0, 3, true}};
  std::vector<bool> stepped;
  std::vector<uint32_t> running;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 4, 0x824410A0);
    for (const Frame& f : frames) {
      guest::store_u8(b, casino::kSceneHoldByte, f.hold);
      guest::store_u8(b, casino::kSceneHoldByte2, f.hold2);
      casino::casino_block(b).running = 0;
      const int before = count("u0");
      sub_8258CC00(c, b);
      stepped.push_back(count("u0") > before);
      running.push_back(casino::casino_block(b).running);
    }
    c.r3 = 4;
    sub_8258CE60(c, b);
  });
  EXPECT_EQ(position("e0"), 0) << "state 0 entered once, before the first step";
  EXPECT_EQ(count("e0"), 1);
  EXPECT_EQ(block().state, 0);
  EXPECT_EQ(block().next_state, 0);
  EXPECT_EQ(block().fade_counter, 0);
  EXPECT_EQ(block().task_byte, 0);
  for (size_t i = 0; i < std::size(frames); ++i) {
    EXPECT_EQ(stepped[i], frames[i].step_runs) << "frame " << i;
    EXPECT_EQ(running[i], 1u) << "frame " << i;
  }
}

class CasinoEndTest : public CasinoHubTaskTest {
 protected:
  static constexpr uint32_t kBundleSize = 0x1000;
  void SetUp() override {
    CasinoHubTaskTest::SetUp();
    set_up_free_load_queue(base);
    ctx.r3 = 0x10000;
    ctx.r4 = 0xFFFFFFFF;
    ctx.r5 = kBundleSize;
    ctx.r6 = 4;
    sub_827824C8(ctx, base);
    bundle = guest::r32(ctx.r3);
  }
  uint32_t protection(uint32_t at) {
    ctx.r3 = at;
    sub_82782570(ctx, base);
    return guest::r32(ctx.r3);
  }
  // What the casino leaves behind while it runs.
  void casino_running(bool with_bundle) {
    block().running = 1;
    block().hub_bundle = bundle;
    if (with_bundle) {
      put_loaded_resource(base, 1260, bundle, kBundleSize);
      ctx.r3 = bundle, ctx.r4 = kBundleSize, ctx.r5 = 0x402;
      sub_82782550(ctx, base);
    }
    for (uint32_t k = 0; k < 4; ++k) put_u8(0x833B8520 + 152 * k + 10, 0x11);
    put_u8(0x833B8520 + 152 * 3 + 11, 0x22);
    put_u8(0x833B8514, 1);
    put_u32(0x83A20330, 12);
    put_u32(0x83AB3830, 13);
    put_u8(0x83983FA4, 1);
    for (uint8_t& b : block().step_bytes) b = 0x33;
    put_u8(casino::kCasinoBlockAddress + 0x1EB, 0x44);
    put_u8(casino::kCasinoBlockAddress + 0x1FA, 0x55);
  }
  uint32_t bundle = 0;
};

// The end gives the hub bundle's memory back and forgets it, deletes task 4,
// clears the casino's bytes and counts and resets the step bytes to all 0 but
// +0x1F1 and +0x1F2 at 1. A second end, and an end of a casino that never
// ran, touch nothing.
TEST_F(CasinoEndTest, EndsOnceAndLeavesTheNeighboursAlone) {
  ASSERT_NE(bundle, 0u);
  casino_running(true);
  create_task(ctx, base, 4, 0x82A79200);
  ASSERT_NE(game::task(base, 4).flags.get(), 0u);
  // The card table view's reset shows in its counter enable and the best hand
  // index.
  put_u8(0x83A920E8, 1);
  put_u32(0x82D6319C, 5);
  sub_82441148(ctx, base);
  EXPECT_EQ(block().running, 0u);
  EXPECT_EQ(protection(bundle), 4u);
  ctx.r3 = bundle;
  sub_8266A1B8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u) << "the bundle is forgotten";
  EXPECT_EQ(game::task(base, 4).flags.get(), 0u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u8(0x833B8520 + 152 * k + 10), 0) << k;
  EXPECT_EQ(u8(0x833B8520 + 152 * 3 + 11), 0x22);
  EXPECT_EQ(u8(0x833B8514), 0);
  EXPECT_EQ(u32(0x83A20330), 0u);
  EXPECT_EQ(u32(0x83AB3830), 0u);
  EXPECT_EQ(u8(0x83983FA4), 0);
  std::vector<int> steps(block().step_bytes, block().step_bytes + 14);
  EXPECT_EQ(steps, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(u8(casino::kCasinoBlockAddress + 0x1EB), 0x44);
  EXPECT_EQ(u8(casino::kCasinoBlockAddress + 0x1FA), 0x55);
  EXPECT_EQ(u8(0x83A920E8), 0u) << "the card table view was reset";
  EXPECT_EQ(u32(0x82D6319C), 1u);

  for (const char* what : {"second end", "never ran"}) {
    SCOPED_TRACE(what);
    casino_running(std::string(what) == "never ran");
    block().running = 0;
    clear_trace();
    sub_82441148(ctx, base);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(u8(0x833B8514), 1);
    EXPECT_EQ(u32(0x83A20330), 12u);
    EXPECT_EQ(block().step_bytes[0], 0x33);
  }
  ctx.r3 = bundle;
  sub_8266A1B8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kBundleSize) << "a casino that is not running keeps the bundle";
}

}  // namespace
}  // namespace velra::test
