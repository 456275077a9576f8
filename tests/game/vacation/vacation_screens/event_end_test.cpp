// The end of a vacation event: the clock advanced by one slot, or the
// partner remembered with the play time committed, or neither, by screen,
// visit kind and event mode; the scene, settings and volume restored, the
// return fiber recreated after screen 5; and the small handlers of the
// vacation screens with the call-and-answer entries.
#include <map>
#include <vector>

#include "core/main_loop/main_loop.h"
#include "drawn_2d_reader.h"
#include "event_fixture.h"
#include "function_table.h"
#include "game_rows.h"
#include "load_queue_world.h"
#include "loaded_2d_slots.h"
#include "ppc/records/game_state_block.h"
#include "sound/sound_manager/sound_records.h"
#include "task_frames.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

namespace sm = game::sound_manager;
using game::screens::manager;

constexpr uint32_t kSceneCodes = 0x82AB106C;  // 20 bytes per place, part bytes at +4
constexpr uint32_t kSceneGirlCode = 0x834BC8C1, kModelCode = 0x834BD181;
constexpr uint32_t kOverride = 0x8397406C, kCharacters = 0x833B8520;
constexpr uint32_t kVolumeChange = 0x83986668, kVolumeValue = 0x8398667C;
constexpr uint32_t kDefaults = 0x83E74000;
constexpr uint32_t kReturnFiber = 0x82511BB8;
// In the schedule tests counter 4 is day 2, slot 0, so 9 is slot 1 of day 3 (9 = 2 * 4 + 1). An
// advance gives 10, which stays inside the same day.
constexpr int8_t kCounter = 9;

// Seeds what the event end reads, then runs a routine to its end with run(). Each test picks a
// branch through set_screen(), the visit kind and the mode, and afterwards compares guest memory
// with the markers planted before the run.
class VacEventEndTest : public VacEventTest {
 protected:
  void SetUp() override {
    VacEventTest::SetUp();
    seed(9);  // the time-slot advance draws
    set_current(2);
    set_partner(6);
    set_slot(kCounter);
    // Part byte 1 of place 3, the place the base fixture puts in the visit state.
    put_u8(kSceneCodes + 20 * 3 + 4 + 1, 0x13);
    put_u32(0x839757A0, 0);
    put_u32(0x82AB0230, 7);
    put_bytes(0x8394743C, {255, 0, 7, 7});
    put_bytes(0x8394743C + 16, {255, 0, 255, 255});
    put_u16(0x82B20F70 + 4 * 7, 0xFFFF);
    set_up_free_load_queue(base);
    constexpr uint32_t kIds = 0x83E40000, kReferences = 0x83E60000;
    put_u32(0x82C095CC, kIds);
    put_u32(kIds, 0x0B07);
    put_u32(0x82BFC8B8, 0x83E50000);
    put_u32(0x82BFC984, kReferences);
    put_u32(kReferences, 1);
    put_u32(0x8398A414, kDefaults);
    // With the level 1.0 and the scale 8.0 below, the restored volume value comes to 8 * (1 -
    // 0.25) = 6.
    put_f32(kDefaults + 48, 0.25f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB9D8, 8.0f);
    // A marker: a commit overwrites it with -1, so a 7 left after the run shows that nothing was
    // committed.
    game::records::game_state(base).resume_kind = 7;
  }
  // Runs the routine with r3 = the ScreenManager as a script task: the scene
  // girl's model, the sound resource and queued loads are ready in the first
  // frame it waits.
  void run(void (*fn)(PPCContext&, uint8_t*)) {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto f) { fake(a, std::move(f)); },
        [this] {
          // The loads are completed on a copy of the context, so the registers they change do not
          // disturb those of the routine that is waiting.
          PPCContext pump = ctx;
          complete_queued_loads(pump, base);
          // The code is copied at the time of the wait, so the model matches whichever girl is in
          // kSceneGirlCode by then and not one fixed during set-up.
          put_bytes(kModelCode, {u8(kSceneGirlCode), 0, 0, 0, 8, 0});
          put_u8(0x839472D8 + 730, 255);
          auto& common = sm::asset_manager(base).common;
          common.state = sm::kSlotIdle;
          common.current_index = 0;
        });
    ctx.r3 = game::screens::kScreenManager;
    fn(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  void set_screen(int8_t current, uint8_t previous) {
    manager(base).current = current;
    manager(base).previous = previous;
  }
  int8_t counter() { return game::records::game_state(base).time_slot; }
  int8_t resume_kind() { return game::records::game_state(base).resume_kind; }
};

// On screen 2 the visit kind decides and the mode is ignored; on screen 7 modes 4 and 5 suppress
// both actions. Screen 3 advances even with kind 2 and mode 4, the values that matter on the other
// two screens.
TEST_F(VacEventEndTest, TheClockAdvancesUnlessTheScreenKeepsIt) {
  enum Outcome { kAdvance, kCommit, kNeither };
  struct Case {
    int8_t screen;
    uint8_t kind, mode;
    Outcome outcome;
  };
  const Case cases[] = {
      {2, 2, 0, kCommit},  {2, 3, 4, kCommit},   // a random or stand-by visit
      {2, 1, 0, kAdvance}, {2, 0, 4, kAdvance},  // any other visit
      {7, 2, 4, kNeither}, {7, 0, 5, kNeither},  // after a date or closing event
      {7, 2, 1, kAdvance}, {3, 2, 4, kAdvance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.screen} << " kind " << int{c.kind} << " mode " << int{c.mode});
    // Each run changes the counter, the resume kind and the remembered partner, so all three go
    // back to their start values before the next case.
    set_slot(kCounter);
    game::records::game_state(base).resume_kind = 7;
    game::records::game_state(base).greeting_girl[2] = 254;
    game::vacation::menu_window(base).visit_kind = c.kind;
    set_mode(c.mode);
    set_screen(c.screen, 4);
    run(sub_826E2C18);
    // Only an advance moves the counter, from 9 to 10. The resume kind becomes -1 after an advance
    // as well as after a commit, so it takes both checks to tell the three outcomes apart.
    EXPECT_EQ(counter(), c.outcome == kAdvance ? kCounter + 1 : kCounter);
    EXPECT_EQ(resume_kind(), c.outcome == kNeither ? 7 : -1) << "the play time is committed";
    // The advance remembers the partner as well.
    EXPECT_EQ(game::records::game_state(base).greeting_girl[2], c.outcome == kNeither ? 254 : 6)
        << "the partner is remembered";
  }
}

// Compares a whole window of the game state block, +12400 to +12911, so that a partner written
// under any index inside it would show. The writes the commit is expected to make are first
// patched into the earlier copy.
TEST_F(VacEventEndTest, WithoutACurrentGirlNoPartnerIsRemembered) {
  set_current(255);
  game::vacation::menu_window(base).visit_kind = 2;
  set_screen(2, 4);
  std::vector<uint8_t> before(0x200), after(0x200);
  guest::copy_from_guest(base, game::records::kGameStateBlock + 12400, before.data(), 0x200);
  run(sub_826E2C18);
  guest::copy_from_guest(base, game::records::kGameStateBlock + 12400, after.data(), 0x200);
  // Index 190 of the window. The stock patch below covers only its first 136 bytes, up to +12535,
  // so the two patches do not overlap.
  before[12590 - 12400] = static_cast<uint8_t>(-1);  // the commit's resume kind
  // The commit packs the live shop stock into +11742 to +12535.
  guest::copy_from_guest(base, 0x834209F8 + (12400 - 11742), before.data(), 12536 - 12400);
  EXPECT_EQ(after, before);
  // Visit kind 2 on screen 2 commits without advancing, so the clock stays at 9 here too.
  EXPECT_EQ(counter(), kCounter);
}

TEST_F(VacEventEndTest, RestoresTheSceneTheCharactersAndTheVolume) {
  set_track_active(3, true);
  show_track(3);
  // Starts at 0 so that the -1 expected after the run can only come from the release of the track.
  put_u32(track(3) + kTrackCamera, 0);
  put_u32(kOverride, 1);
  // Five records are filled but only the first four are expected to be cleared. The fifth keeps
  // its 9 and catches a loop that runs one record too far.
  for (uint32_t k = 0; k < 5; ++k) {
    put_u8(kCharacters + 152 * k + 10, 9);
    put_u8(kCharacters + 152 * k + 75, 9);
  }
  set_screen(2, 4);
  run(sub_826E2C18);
  EXPECT_EQ(track_camera(3), -1);
  EXPECT_EQ(u32(kOverride), 0u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u8(kCharacters + 152 * k + 10), 0) << k;
    EXPECT_EQ(u8(kCharacters + 152 * k + 75), 0) << k;
  }
  EXPECT_EQ(u8(kCharacters + 152 * 4 + 10), 9);
  // The change word holds the frames left to apply the volume, so 15 means that a new value has
  // just been set.
  EXPECT_EQ(u32(kVolumeChange), 15u);
  EXPECT_EQ(guest::load_f32(base, kVolumeValue), 8.0f * (1.0f - 0.25f));
}

// Only bit 0 of the task's flags counts as running: 0x0C still lets the fiber be created, while 1
// keeps the old entry. With previous screen 4 nothing is created even though the flags are 0.
TEST_F(VacEventEndTest, TheReturnFiberStartsAfterScreen5UnlessItRuns) {
  struct Case {
    uint8_t previous;
    uint32_t flags;
    bool created;
  };
  for (const Case& c :
       {Case{5, 0, true}, Case{5, 0x0C, true}, Case{5, 1, false}, Case{4, 0, false}}) {
    SCOPED_TRACE(testing::Message() << int{c.previous} << " " << c.flags);
    game::task(base, 9).flags = c.flags;
    // A marker entry; if it survives the run, the task was not created anew.
    game::task(base, 9).entry = 0x1234;
    set_screen(7, c.previous);
    set_mode(4);
    run(sub_826E2C18);
    EXPECT_EQ(game::task(base, 9).entry.get(), c.created ? kReturnFiber : 0x1234u);
  }
}

TEST_F(VacEventEndTest, EntriesCallTheirRoutineAndAnswerOne) {
  // The playback entry hands the menu input record on in r5.
  game::vacation::event_record(base, kRecord).state = 9;
  // Playback does nothing while the manager's state is 2 or 3. State 0 avoids that early exit, and
  // the record's state 9 lies outside the part states 0 to 4, so no stage of a part is played.
  manager(base).state = 0;
  ctx.r3 = game::screens::kScreenManager;
  ctx.r4 = kRecord;
  ctx.r5 = 0;
  sub_826E2618(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(guest::r32(ctx.r5), game::screens::kMenuInputUsers);
  set_screen(2, 4);
  run(sub_826E2648);
  EXPECT_EQ(counter(), kCounter + 1);
  // Leaving through the item screen releases the shown scene track.
  set_track_active(2, true);
  show_track(2);
  put_u32(track(2) + kTrackCamera, 5);
  run(sub_826D7838);
  EXPECT_EQ(track_camera(2), -1);

  // Counts how often each guest address occurs in the function table. An address that is absent
  // reads as 0 through operator[], so the check for exactly 1 below reports a missing entry as
  // well as a doubled one.
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  const std::map<uint32_t, PPCFunc*> expected = {
      {0x826D7838u, sub_826E2E70}, {0x826E1728u, sub_826E1790}, {0x826E1BD8u, sub_826E1F18},
      {0x826E1C00u, sub_826E1C28}, {0x826E2618u, sub_826E2EE8}, {0x826E2648u, sub_826E2C18},
  };
  std::map<uint32_t, PPCFunc*> entries;
  for (const auto& m : game::rows::event_call_entries) {
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
    // emplace fails on a routine already seen, so two rows for one address are caught here; the
    // map comparison afterwards finds missing, extra or wrongly paired rows.
    EXPECT_TRUE(entries.emplace(m.routine, m.row.call).second) << std::hex << m.routine;
  }
  EXPECT_EQ(entries, expected);
}

// A layer in state 1 goes to 4, while one already in state 5 is left alone. The dialogue and the
// focus word are closed in both cases, so they must not depend on the layer's state.
TEST_F(VacEventEndTest, ClosingTheMenuClosesLayer0TheDialogueAndThePopUp) {
  constexpr uint32_t kLayer0 = 0x833B9474, kDialogue = 0x833BC450, kFocus = 0x833B93D0;
  struct Case {
    uint32_t layer_state;
    uint32_t layer_after;
  };
  for (const Case& c : {Case{1, 4}, Case{5, 5}}) {
    SCOPED_TRACE(c.layer_state);
    put_u32(kLayer0, c.layer_state);
    put_u32(kDialogue, 2);
    put_u32(kFocus, 1);
    set_screen(2, 4);
    // The event end inside each run advances the clock, so without this reset the second case
    // would start from 10 and end at 11.
    set_slot(kCounter);
    run(sub_826D76E8);
    EXPECT_EQ(u32(kFocus), 0u) << "whether or not the layer closes";
    EXPECT_EQ(u32(kLayer0), c.layer_after);
    EXPECT_EQ(u32(kDialogue), 4u);
    EXPECT_EQ(counter(), kCounter + 1) << "the event end ran first";
  }
}

TEST_F(VacEventEndTest, RefreshAddsThePlaceLayerCallbackOnceSlot25IsLoaded) {
  constexpr uint32_t kContent = 0x83E36000;
  set_up_drawn_2d_world(base);
  // Slot 25's entry in the table of 4-byte references, at +100.
  put_u32(game::drawing_2d::kResource2DRefTables + 4 * 25, 0x83E32000);
  put_u32(0x83E32000, 0x1111);
  place_2d_slot(base, 25, 0x83E33000, 0x419, kContent);
  // Keeps only the drawn items of kind 3, the callbacks, so that anything else in the draw list
  // does not affect the counts.
  auto callbacks = [this] {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 3) out.push_back(d);
    return out;
  };
  ctx.r3 = 0;
  sub_826D7698(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_TRUE(callbacks().empty()) << "slot 25 is still loading";
  // Uses the same id 0x419 and content address that were given to slot 25 above; the slot counts
  // as loaded only once its own resource is there.
  put_loaded_resource(base, 0x419, kContent, 0x1000);
  sub_826D7698(ctx, base);
  sub_826D7698(ctx, base);
  // The list is not emptied between the calls, so the two later calls leave two entries: the
  // refresh does not look for a callback it has already added.
  const auto added = callbacks();
  ASSERT_EQ(added.size(), 2u) << "one per call";
  EXPECT_EQ(u32(added[0].at + 4), 0x826B8970u);
  EXPECT_EQ(u32(added[0].at + 8), 0x83971378u);
  EXPECT_EQ(added[0].layer, 3u);
}

}  // namespace
}  // namespace velra::test
