// The character motion task in script task slot 9: its frame order, the
// active test, the slot and full resets and the end of each frame.
#include <algorithm>

#include "core/main_loop/main_loop_test.h"
#include "scene/character_motion/motion_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;

// The fixture runs the real task through the scheduler with its pipeline steps replaced by fakes,
// so a test checks which steps ran, in what order and with which slots, not their results. Each
// fake appends its guest address and arguments to the shared log. Tests fill the slots with place,
// then hand run a list of changes to guest memory, one per pass, and compare the log after each
// pass. State set before run is in place before the task's own set-up, which happens inside the
// first pass.
class MotionTaskTest : public MainLoopTest {
 protected:
  static constexpr uint32_t kTaskId = 9;
  static constexpr uint32_t kPause = 0x833B74B1;
  static constexpr uint32_t kMode = 0x833B745D;
  static constexpr uint32_t kResetMarker = 0x8342C9F8;
  static constexpr uint32_t kFadeRequests = 0x8342CA10;

  void SetUp() override {
    MainLoopTest::SetUp();
    // The steps of the pipeline are reached through their guest addresses:
    // each one notes its call and the slot (or partner pair) it was given.
    for (uint32_t address : {0x8250D470u, 0x82513058u, 0x82510218u, 0x82513158u, 0x82510320u,
                             0x8250EAB0u, 0x8250E260u}) {
      fake(address, [this, address](PPCContext& c, uint8_t*) {
        calls.push_back(fmt::format("{:08X}:{}", address, guest::r32(c.r3)));
      });
    }
    // This step takes a pair of slots, so both r3 and r4 are logged, as in "825103C0:0,2".
    fake(0x825103C0, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("825103C0:{},{}", guest::r32(c.r3), guest::r32(c.r4)));
    });
    // These steps are logged by address alone, so the expected lists carry no slot for them.
    for (uint32_t address : {0x8250D530u, 0x8250F890u, 0x82518888u}) {
      fake(address, [this, address](PPCContext&, uint8_t*) {
        calls.push_back(fmt::format("{:08X}", address));
      });
    }
    // Asset slot 0 holds a loaded first-bank table; the second bank is idle.
    ready_asset(0);
    // 0xFF is the ready state, the same value as for an asset slot; with it a slot whose motion is
    // 0x2000 counts as active.
    put_u8(cm::kSecondBankState.address, 0xFF);
  }
  // The first byte is the one the tests vary: 0xFF lets the slot run, 2 stands for a load in
  // progress and keeps it out of the frame.
  void ready_asset(uint32_t asset) {
    put_u8(cm::asset_slot_record(asset), 0xFF);
    put_u8(cm::asset_slot_record(asset) + 6, 1);
    put_u8(cm::asset_slot_record(asset) + 7, 1);
  }
  // Always selects asset slot 0, so a test that wants another one must overwrite kAssetSlot after
  // this call. Motion 100 comes from the first bank, 0x2000 from the second.
  void place(uint32_t slot, uint8_t id, uint16_t motion) {
    const uint32_t s = cm::character_state(slot);
    put_u8(s + cm::kCharacterId, id);
    put_u8(s + cm::kPresent, 1);
    put_u8(s + cm::kAssetSlot, 0);
    put_u16(s + cm::kLayer0Motion, motion);
  }
  // Creates the task and runs one scheduler pass per entry of `before`, each
  // called before its pass; `after` sees the calls of each pass.
  void run(std::vector<std::function<void(uint8_t*)>> before,
           std::function<void(size_t, std::vector<std::string>&, uint8_t*)> after = {}) {
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      make_scheduler_fiber(c, b);
      create_task(c, b, kTaskId, 0x82511BB8);
      for (size_t i = 0; i < before.size(); ++i) {
        // Cleared before the change and the pass, so the log holds one pass only. The first pass
        // therefore logs the set-up as well as the first frame.
        calls.clear();
        before[i](b);
        sub_8258CC00(c, b);
        // The log is passed by reference and emptied on the next pass, so a callback that wants to
        // keep it must copy it.
        if (after) after(i, calls, b);
      }
    });
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(MotionTaskTest, EachPassRunsTheFrameInOrderAndEndsItsTaskRecordFrame) {
  place(0, 3, 100);                                         // first bank, asset slot 0 ready
  place(1, 4, 100);                                         // its asset slot busy every other pass
  place(3, 5, 0x2000);                                      // second bank
  put_u8(cm::character_state(2) + cm::kCharacterId, 0xFF);  // empty slot
  put_u8(kMode, 2);
  put_u32(0x834204BC, 1);  // event active, event id 0: partners separate
  put_u32(cm::character_state(0) + cm::kFacing, 0x1FFF0);
  const uint32_t asset1 = cm::asset_slot_record(1);
  // Must follow place, which has just pointed slot 1 at asset slot 0. With its own asset slot,
  // slot 1 can go busy without stopping slot 0.
  put_u8(cm::character_state(1) + cm::kAssetSlot, 1);
  ready_asset(1);

  std::vector<Calls> passes;
  std::vector<std::pair<int32_t, uint32_t>> task_words;
  std::vector<std::vector<uint8_t>> fade_requests;
  run({[](uint8_t*) {},
       [&](uint8_t* b) {
         guest::store_u8(b, asset1, 2);                    // loading
         cm::motion_controller(b, 0).facingOffset = 0x20;  // after the set-up's clear
         // Filled with a nonzero value so that the zeros read after this pass show that the task
         // cleared them.
         for (uint32_t s = 0; s < 4; ++s) guest::store_u8(b, kFadeRequests + s, 9);
       },
       [&](uint8_t* b) { guest::store_u8(b, asset1, 0xFF); }},
      [&](size_t, Calls& c, uint8_t* b) {
        passes.push_back(c);
        auto& t = game::task(b, kTaskId);
        task_words.emplace_back(t.wait.get(), t.flags.get());
        fade_requests.push_back(bytes(kFadeRequests, 4));
      });
  ASSERT_EQ(passes.size(), 3u);
  // The lists are compared whole, so they fix the order too. Root motion and bones alternate slot
  // by slot over the active slots 0, 1 and 3, while 82510320 runs for all four slots, even the
  // empty one. The final two steps alternate per slot again.
  const Calls frame_with_slot1 = {"8250D530",     "82510218:0", "82513158:0", "82510218:1",
                                  "82513158:1",   "82510218:3", "82513158:3", "825103C0:0,2",
                                  "825103C0:1,3", "82510320:0", "82510320:1", "82510320:2",
                                  "82510320:3",   "8250F890",   "8250EAB0:0", "8250E260:0",
                                  "8250EAB0:1",   "8250E260:1", "8250EAB0:3", "8250E260:3"};
  // Set-up finishes 8250D470 for all four slots before it starts 82513058. The reinitialisation
  // after it does both for one slot before going to the next, and skips slot 2 because its id 0xFF
  // equals the recorded one.
  Calls first = {"8250D470:0", "8250D470:1", "8250D470:2", "8250D470:3", "82513058:0", "82513058:1",
                 "82513058:2", "82513058:3", "82518888",
                 // every slot's character differs from the none seen at set-up but slot 2's
                 "8250D470:0", "82513058:0", "8250D470:1", "82513058:1", "8250D470:3",
                 "82513058:3"};
  first.insert(first.end(), frame_with_slot1.begin(), frame_with_slot1.end());
  EXPECT_EQ(passes[0], first);
  // Just the four per-slot entries of slot 1 drop out, leaving 16 of 20. Its 82510320 call and the
  // pair 1,3 stay, as they do not depend on the slot being active.
  const Calls frame_without_slot1 = {"8250D530",   "82510218:0",   "82513158:0",   "82510218:3",
                                     "82513158:3", "825103C0:0,2", "825103C0:1,3", "82510320:0",
                                     "82510320:1", "82510320:2",   "82510320:3",   "8250F890",
                                     "8250EAB0:0", "8250E260:0",   "8250EAB0:3",   "8250E260:3"};
  EXPECT_EQ(passes[1], frame_without_slot1) << "a loading asset slot: inactive this frame";
  EXPECT_EQ(passes[2], frame_with_slot1) << "active again once the load is done";
  // After every pass the task waits for one frame, is no longer fresh and still holds its record,
  // so it goes on running.
  for (const auto& [wait, flags] : task_words) {
    EXPECT_EQ(wait, 1);
    EXPECT_EQ(flags & game::kTaskFresh, 0u);
    EXPECT_NE(flags & game::kTaskInUse, 0u);
  }
  for (const auto& f : fade_requests) EXPECT_EQ(f, (std::vector<uint8_t>{0, 0, 0, 0}));
  // 0x1FFF0 plus the offset 0x20 is 0x20010; the stored facing must wrap to 0x0010.
  EXPECT_EQ(u32(cm::character_state(0) + cm::kMotionFacing), 0x0010u);
  EXPECT_EQ(u8(0x83420D13), 0) << "the first-frame flag lasts one frame";
}

// A change to mode 0 or 1 resets, and so does the very first change, here to 2. Going on through
// 3, 5, 4 and 2 does not, nor does staying at 1 or 0. A pause stops the movement but not the
// reset.
TEST_F(MotionTaskTest, ModeChangesResetOnTheFirstChangeThenOnZeroOrOneButNeverAmongTwoToFive) {
  place(0, 3, 100);
  struct Step {
    uint8_t mode;
    bool paused;
    bool reset;
  } steps[] = {
      {2, false, true},  // the first change after set-up
      {3, false, false}, {5, false, false}, {4, false, false},
      {2, false, false}, {1, false, true},  // to 1 after a reset
      {1, false, false},                    // no change
      {3, true, false},  {0, true, true},   // paused: the reset still happens
      {0, false, false}, {5, false, false}, {1, false, true},
  };
  std::vector<std::function<void(uint8_t*)>> before;
  for (const Step& s : steps) {
    before.push_back([s](uint8_t* b) {
      guest::store_u8(b, kMode, s.mode);
      guest::store_u8(b, kPause, s.paused ? 1 : 0);
      // Seeded with 7 before each pass, so a marker of 0xFFFFFFFF afterwards can only come from a
      // reset in that pass, not from an earlier one.
      guest::store_u32(b, kResetMarker, 7);
    });
  }
  std::vector<bool> resets;
  std::vector<bool> moved;
  run(before, [&](size_t, Calls& c, uint8_t* b) {
    resets.push_back(guest::load_u32(b, kResetMarker) == 0xFFFFFFFFu);
    // 8250D530 is the first step of the frame proper, so its presence tells whether the frame ran
    // or was held by the pause.
    moved.push_back(std::find(c.begin(), c.end(), "8250D530") != c.end());
  });
  ASSERT_EQ(resets.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(resets[i], steps[i].reset) << "step " << i << " mode " << int{steps[i].mode};
    EXPECT_EQ(moved[i], !steps[i].paused) << "step " << i;
  }
  EXPECT_EQ(static_cast<int8_t>(u8(0x834209F7)), 1);
}

TEST_F(MotionTaskTest, ANewCharacterReinitialisesItsSlotEvenWhilePaused) {
  place(0, 3, 100);
  place(2, 6, 100);
  std::vector<Calls> passes;
  run({[](uint8_t*) {},
       [](uint8_t* b) {
         guest::store_u8(b, kPause, 1);
         guest::store_u8(b, cm::character_state(2) + cm::kCharacterId, 7);
       },
       [](uint8_t*) {},
       [](uint8_t* b) {
         guest::store_u8(b, kPause, 0);
         // Becoming empty is also a change of character: slot 0 is reinitialised once more before
         // the frame starts.
         guest::store_u8(b, cm::character_state(0) + cm::kCharacterId, 0xFF);
       }},
      [&](size_t, Calls& c, uint8_t*) { passes.push_back(c); });
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[1], (Calls{"8250D470:2", "82513058:2"}));
  // The new id 7 was recorded in the pass before, so the same slot is not reinitialised twice.
  EXPECT_EQ(passes[2], Calls{}) << "paused and no change: nothing moves";
  // Guards the range below, which would run past the end of a shorter log.
  ASSERT_GE(passes[3].size(), 3u);
  EXPECT_EQ(Calls(passes[3].begin(), passes[3].begin() + 3),
            (Calls{"8250D470:0", "82513058:0", "8250D530"}));
}

// Separation needs a mode from 2 to 4, an active event, event id 0 and a view mode other than 1.
// The first three steps meet all of these, and each later one breaks a single condition: mode 5,
// mode 1, no event, id 4, view mode 1. Root motion is dropped in mode 5 alone.
TEST_F(MotionTaskTest, ReplayModeSkipsRootMotionAndPartnersSeparateOnlyInAnEventsOpening) {
  place(0, 3, 100);
  struct Step {
    uint8_t mode;
    int32_t event_active, event_id;
    uint8_t view_mode;
    bool root_motion, separation;
  } steps[] = {
      {2, 1, 0, 0, true, true},   {3, 1, 0, 0, true, true},  {4, 1, 0, 2, true, true},
      {5, 1, 0, 0, false, false}, {1, 1, 0, 0, true, false}, {2, 0, 0, 0, true, false},
      {3, 1, 4, 0, true, false},  {4, 1, 0, 1, true, false},
  };
  std::vector<std::function<void(uint8_t*)>> before;
  for (const Step& s : steps) {
    before.push_back([s](uint8_t* b) {
      guest::store_u8(b, kMode, s.mode);
      guest::store_u32(b, 0x834204BC, static_cast<uint32_t>(s.event_active));
      guest::store_u32(b, 0x833B7454, static_cast<uint32_t>(s.event_id));
      guest::store_u8(b, 0x833B4C68, s.view_mode);
    });
  }
  std::vector<Calls> passes;
  run(before, [&](size_t, Calls& c, uint8_t*) { passes.push_back(c); });
  ASSERT_EQ(passes.size(), std::size(steps));
  // Matches a whole entry, so both the address and the slots must agree.
  const auto has = [](const Calls& c, const char* entry) {
    return std::find(c.begin(), c.end(), entry) != c.end();
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(has(passes[i], "82510218:0"), steps[i].root_motion) << "step " << i;
    EXPECT_TRUE(has(passes[i], "82513158:0")) << "step " << i << ": bones always";
    EXPECT_EQ(has(passes[i], "825103C0:0,2"), steps[i].separation) << "step " << i;
  }
}

}  // namespace
}  // namespace velra::test
