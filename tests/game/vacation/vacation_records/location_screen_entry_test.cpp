// Entry of the location screen: the first entry and the re-entries by the
// screen left, the slot's event, the new day, the place of an appointment,
// the menu state it starts in, the time-of-day frame and the wait for the
// scene asset.
#include "core/main_loop/main_loop.h"
#include "loaded_2d_slots.h"
#include "location_screen_fixture.h"
#include "ppc/records/game_state_block.h"
#include "task_frames.h"
#include "vacation/vacation_records/location_screen.h"

namespace velra::test {
namespace {

constexpr uint32_t kManager = 0x834BCFE0, kVisit = 0x82E54008;
constexpr uint32_t kSceneGirlCode = 0x834BC8C1;  // character asked of the menu scene's loader
constexpr uint32_t kAssetRecords = 0x8394743C, kDayFrame = 0x82C095D0;
constexpr uint32_t kPlaceRows = 0x82AB106C;       // 20 bytes per place, scene codes at +4
constexpr uint32_t kFollowUps = 0x82AB0730;       // {key, value} words
constexpr uint32_t kReceivedCursor = 0x83974EF8;  // step word of the received-items messages
constexpr uint32_t kOpeningFormats = 0x82E5EB50;
constexpr uint32_t kTrackCount = 0x839715F0;
constexpr uint32_t kSceneRequest = 0x834BC968;  // location code asked of the loader

class VacLocationEntryTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    mark_lines(101, 104);
    put_u8(kManager, 6);                    // this screen: no layout of the sequence
    put_u32(0x839BC0F0 + 928, 0x83800000);  // the player's track slots
    put_u32(0x839BC0F0 + 968, 0xFFFFFFFF);
    // The scene's asset 7 sits loaded in slot 1 and has no sound bank.
    scene().scene_code = 7;
    put_bytes(kAssetRecords, {255, 0, 255, 255});
    put_bytes(kAssetRecords + 16, {255, 0, 7, 7});
    put_u16(0x82B20F70 + 4 * 7, 0xFFFF);
    scene().ambient = 1;
    put_u8(0x82AB0230 + 8, 0x63);
    put_u16(kDayFrame + 2, 8);
    for (uint32_t k = 0; k < 9; ++k) put_u32(0x8221860C + 4 * k, 0xFFFFFFFF);  // no pair icons
    set_slot(9);  // day 2, time of day 1
    set_current(2);
    visit().slot_seen = 9;
    window().pulse_value = 255;
    set_received_text(false);
    // The scene girl's display model (girl 2, code 12) and the sound slot's
    // resource 0 are loaded already.
    put_bytes(0x834BD181, {12, 0, 0, 0, 8, 0});
    put_u8(0x839472D8 + 730, 255);
    put_u8(0x839472D8 + 0x158, 255);
    put_u32(0x839472D8 + 0x15C, 0);
    put_u8(kSceneGirlCode, 0xEE);
  }
  // Runs the entry as the current script task; each frame it waits runs
  // on_wait.
  void enter(int8_t left) {
    put_u8(kManager + 1, static_cast<uint8_t>(left));
    arm_mode_switch();
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [this] {
          if (on_wait) on_wait();
        });
    ctx.r3 = kManager;
    ctx.r4 = kVisit;
    sub_826D1D98(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  // The current girl's appointment due at the current time slot (0: none).
  void set_appointment(uint8_t value) {
    auto& a = game::records::game_state(base).appointments[0];
    a.done = 0;
    a.slot = u8(0x83989EA7);
    a.value = value;
  }
  // The place that follows an entry without a slot event.
  void set_place_after_no_event(uint32_t place) {
    put_u32(kFollowUps, 0xFFFFFFFF);
    put_u32(kFollowUps + 4, place);
  }
  // Whether the current girl has a received-items message to announce.
  void set_received_text(bool text) {
    put_u32(kReceivedCursor, text ? 0 : 2);
    game::records::girl_profile(base, 2).byte273 = text ? 1 : 0;
    put_u32(kOpeningFormats, 0x82F00000);
    put_u16(0x82F00000, u'x');
  }
  // Scene code of place p in time of day t.
  void set_scene_code(uint32_t p, uint32_t t, uint8_t code) {
    put_u8(kPlaceRows + 20 * p + 4 + t, code);
  }
  // The menu state the entry changed to, if it changed one. The entry's
  // reset of the main window leaves +33 at 0, where a switch stores the
  // state it left (1 after the reset).
  std::vector<int32_t> states_changed() {
    const uint8_t left = window().previous_state;
    if (left == kNoSwitch || left == 0) return {};
    return {window().menu_state};
  }
  std::function<void()> on_wait;
};

TEST_F(VacLocationEntryTest, FirstEntryStartsTheFibersAndShowsThePlace) {
  mark_lines(164, 164);
  window().transition_mode = 9;
  put_u8(0x83983F37, 9);  // the slot seen before: unchanged
  set_place_after_no_event(3);
  set_scene_code(3, 1, 21);
  visit().cursor_frames = 40;
  enter(-1);
  EXPECT_EQ(visit().place, 3);
  EXPECT_EQ(visit().cursor_place.get(), 3);
  EXPECT_EQ(visit().shown_place.get(), 3);
  EXPECT_EQ(visit().cursor_frames.get(), 0u);
  EXPECT_EQ(visit().visit_girl, 2);
  using game::task;
  EXPECT_EQ(task(base, 5).entry.get(), 0x8259B730u);
  EXPECT_EQ(task(base, 12).entry.get(), 0x826B68A0u);
  EXPECT_EQ(u8(kSceneGirlCode), 12) << "the current girl prepared for the scene";
  EXPECT_EQ(u8(kSceneRequest), 21);  // the scene of the new place at time of day 1
  EXPECT_EQ(window().transition_mode, 0) << "opened at once";
  // No event, unchanged slot, first entry, day time: the fixed line 164 of
  // the current girl, resuming in state 1.
  EXPECT_EQ(queued(), (std::vector<QueuedLine>{{164, 2}}));
  EXPECT_EQ(window().follow_up_state, 1);
  EXPECT_EQ(window().pulse_value, 0);
  EXPECT_EQ(window().menu_state, 1);
  EXPECT_EQ(window().visit_girls[0], 254);
  EXPECT_EQ(scene().asset_slot, 1);
  EXPECT_EQ(scene().scene_active.get(), 1u);
}

TEST_F(VacLocationEntryTest, ColoursAndScreenStateEntryZeroStartOver) {
  put_f32(0x823E9434, 0.25f);
  put_f32(0x82200B40, 0.5f);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x823ECA00, 0.75f);
  put_bytes(0x834BC8E8, std::vector<uint8_t>(60, 0x5A).data(), 60);
  enter(7);
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t r = 0x83C0ED30 + 16 * k;
    EXPECT_EQ(guest::load_f32(base, r), 0.25f);
    EXPECT_EQ(guest::load_f32(base, r + 4), 0.25f);
    EXPECT_EQ(guest::load_f32(base, r + 8), k == 0 ? 0.5f : 0.75f);
    EXPECT_EQ(guest::load_f32(base, r + 12), 1.0f);
  }
  auto& e = entry0();
  EXPECT_EQ(e.state.get(), 2);
  EXPECT_EQ(e.previous.get(), 2);
  for (const auto& q : e.queue) EXPECT_EQ(q.get(), 2);
  for (const auto& c : e.condition) EXPECT_EQ(c.get(), 0u);
  EXPECT_EQ(e.argument[0].get(), 0x5A5A5A5Au);
  EXPECT_EQ(e.conditions, 0);
  EXPECT_EQ(e.wait_mode, 1);
  EXPECT_EQ(e.spare.get(), -1);
}

TEST_F(VacLocationEntryTest, ScreensFiveSevenAndSixteenRequestThePlaceAndOpenTheWindow) {
  for (int8_t left : {5, 7, 16}) {
    SCOPED_TRACE(int{left});
    calls.clear();
    window().transition_mode = 9;
    for (uint32_t k = 0; k < 4; ++k) put_u8(0x833B8520 + 152 * k + 10, 7);
    put_u8(0x82AA60DF, 3);
    put_u32(kTrackCount, 0);
    put_u8(kSceneRequest, 255);
    set_scene_code(0, 1, 22);  // place 0
    enter(left);
    EXPECT_EQ(u8(0x82AA60DF), 254);
    EXPECT_EQ(u32(kTrackCount), 6u);  // the preview tracks set up
    EXPECT_EQ(u8(kSceneRequest), 22);
    EXPECT_EQ(window().transition_mode, 0) << "opened at once, not restarted";
    EXPECT_EQ(u8(kSceneGirlCode), 0xEE) << "no girl prepared";
    // Only screen 5, on the same day without an appointment, lets the four
    // characters' scene bytes go.
    for (uint32_t k = 0; k < 4; ++k)
      EXPECT_EQ(u8(0x833B8520 + 152 * k + 10), left == 5 ? 0 : 7) << k;
  }
}

TEST_F(VacLocationEntryTest, ANewDayClearsTheOtherGirlsDailyByte) {
  for (uint32_t g = 0; g < 9; ++g) girl(g).pending_second = 2;
  set_slot(12);  // day 3, time of day 0; the slot seen was 9
  enter(2);
  EXPECT_EQ(visit().slot_seen, 12);
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).pending_second, g == 2 ? 2 : 0) << g;
}

TEST_F(VacLocationEntryTest, TheSameSlotOrTheNightKeepsTheDailyBytes) {
  for (uint32_t g = 0; g < 9; ++g) girl(g).pending_second = 2;
  enter(2);  // slot 9 seen at the last entry: unchanged
  set_slot(11);
  visit().slot_seen = 10;
  enter(2);  // changed, but at night
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).pending_second, 2) << g;
}

struct EventCase {
  int32_t event;
  std::vector<int32_t> states;
  uint8_t follow_up, pulse;
};

TEST_F(VacLocationEntryTest, TheSlotEventSetsTheMenuStateFollowUpAndPulse) {
  const EventCase cases[] = {
      {8, {}, 6, 0},  // its lines, follow-up 6; step 26 clears the pulse
      // The change to state 6 clears the follow-up state.
      {2, {6}, 0, 255},
      {5, {6}, 0, 255},
      {7, {6}, 0, 0},  // the pulse of event 7 is cleared at the end
      {12, {}, 1, 3},  // the pulse is left alone
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.event);
    calls.clear();
    set_slot_event(c.event);
    visit().shown_place = 4;
    window().pulse_value = 3;
    window().pulse_steps = 0;
    enter(23);
    EXPECT_EQ(states_changed(), c.states);
    EXPECT_EQ(window().follow_up_state, c.follow_up);
    EXPECT_EQ(window().pulse_value, c.pulse);
    EXPECT_EQ(window().entry_event.get(), static_cast<uint32_t>(c.event));
    // The activity of events 2 to 7 takes the visit to the facility of
    // their kind (11: no follow-up row names one); 8 and 12 have none.
    EXPECT_EQ(visit().shown_place.get(), c.event >= 2 && c.event <= 7 ? 11u : 4u);
    if (c.event >= 2 && c.event <= 7) {
      EXPECT_EQ(window().pulse_steps.get(), 8u);
    }
  }
  set_slot_event(8);
  enter(23);
  std::vector<QueuedLine> lines{{101, 6}, {103, 6}, {104, 6}};
  EXPECT_EQ(queued(), lines);
}

TEST_F(VacLocationEntryTest, APendingEventWithoutASlotEventPlaysEventEleven) {
  scene().pending_event = 1;
  set_slot_event(-1);
  enter(23);
  EXPECT_EQ(scene().pending_event, 0);
  EXPECT_EQ(window().follow_up_state, 7);
  EXPECT_EQ(game::ui_text::dialogue_stack(base).entries[0].text.get(), 0x823E7850u);
}

TEST_F(VacLocationEntryTest, AnAppointmentMovesThePlaceToTenAndBackToEleven) {
  visit().slot_seen = 8;  // changed
  visit().place = 4;
  visit().cursor_place = 4;
  set_appointment(7);  // any non-zero appointment value
  enter(23);
  EXPECT_EQ(visit().place, 10);
  EXPECT_EQ(visit().cursor_place.get(), 10);
  EXPECT_EQ(visit().shown_place.get(), 4);
  EXPECT_EQ(window().chosen_place.get(), 10u);
  set_appointment(0);
  enter(23);  // no appointment due any more
  EXPECT_EQ(visit().place, 11);
  EXPECT_EQ(visit().cursor_place.get(), 11);
  EXPECT_EQ(window().chosen_place.get(), 11u);
}

struct MenuCase {
  const char* name;
  int8_t left;
  uint8_t seen, reentry, greeting2;
  int8_t slot;
  uint32_t text;
  std::vector<int32_t> states;
  uint8_t greeting1, pulse;
};

TEST_F(VacLocationEntryTest, TheMenuStateItStartsIn) {
  const MenuCase cases[] = {
      {"re-entry", 23, 9, 1, 0, 9, 0, {6}, 0, 0},
      {"changed, day time, no text", 23, 8, 0, 0, 9, 0, {}, 0, 255},
      {"changed, day time, a text", 23, 8, 0, 0, 9, 1, {6}, 1, 0},
      {"changed, greeted before", 23, 8, 0, 1, 9, 0, {5}, 0, 0},
      {"changed, night", 23, 10, 0, 0, 11, 0, {5}, 0, 0},
      {"unchanged", 23, 9, 0, 0, 9, 0, {}, 0, 255},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    set_slot(c.slot);
    visit().slot_seen = c.seen;
    scene().reentry = c.reentry;
    window().greeting2 = c.greeting2;
    window().pulse_value = 255;
    set_received_text(c.text != 0);
    enter(c.left);
    EXPECT_EQ(states_changed(), c.states);
    EXPECT_EQ(window().greeting1, c.greeting1);
    EXPECT_EQ(window().pulse_value, c.pulse);
    EXPECT_EQ(scene().reentry, 0);
  }
}

TEST_F(VacLocationEntryTest, TheFirstEntryAtNightStartsInStateFive) {
  put_u8(0x83983F37, 11);
  set_slot(11);
  enter(-1);
  EXPECT_EQ(states_changed(), std::vector<int32_t>{5});
  EXPECT_TRUE(queued().empty()) << "no fixed line";
}

TEST_F(VacLocationEntryTest, TheTimeOfDayFrameStaysWithinTheFrameCount) {
  struct {
    int8_t slot;
    uint32_t blink;
    uint16_t count, frame;
  } const cases[] = {{9, 0, 8, 1}, {9, 1, 8, 5}, {11, 1, 8, 7}, {11, 1, 6, 5}, {9, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.slot} << " " << c.blink << " " << c.count);
    set_slot(c.slot);
    put_u32(0x834A3250, c.blink);
    put_u16(kDayFrame + 2, c.count);
    enter(7);
    EXPECT_EQ(u16(kDayFrame), c.frame);
  }
}

TEST_F(VacLocationEntryTest, WaitsAFrameAtATimeUntilTheSceneAssetIsLoaded) {
  put_u8(kAssetRecords + 16, 0);  // slot 1 still loading
  int waits = 0;
  on_wait = [&] {
    if (++waits == 3) put_u8(kAssetRecords + 16, 255);
  };
  enter(7);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(scene().asset_slot, 1);
}

// The pair icons (two of the group's slots here) requested while the queue
// is full: the wait asks for their loads again every frame, at their packed
// places from sub-area 2 and with the variants the request stored (the
// current girl's level 1 plus 3), until the queue has room (the second
// frame), and ends once they have arrived (the third).
TEST_F(VacLocationEntryTest, ThePairIconsWaitAsksAgainForLoadsTheQueueRefused) {
  namespace d2 = game::drawing_2d;
  constexpr uint32_t kSubArea2 = 0x40200000, kIds = 0x83E2C000, kRefArrays = 0x83E2D000;
  put_u32(d2::kResource2DArea + 8 * 2, kSubArea2);
  put_u32(0x834A3250, 1);                           // the alternate variants
  const uint32_t group[2][2] = {{2, 70}, {5, 71}};  // table entry (girl), slot
  for (const auto& [k, slot] : group) {
    put_u32(0x8221860C + 4 * k, slot);
    d2::Resource2DSlotInfo& info = d2::slot_info(base, slot);
    info.variant_count = 8;
    info.size = 0x3000;
    info.ids = kIds + 64 * k;
    for (uint32_t v = 0; v < 8; ++v) put_u32(kIds + 64 * k + 4 * v, 0x100 * slot + v);
    put_u32(d2::kResource2DRefTables + 4 * slot, kRefArrays + 64 * k);
  }
  set_up_free_load_queue(base);
  fill_load_queue(base);
  std::vector<std::vector<std::string>> ours;  // the icons' queued loads at each frame
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          ours.push_back(queued_loads_but_filler(base));
          PPCContext pump = ctx;
          if (task.frames == 2) free_load_requests(base);  // the queue drains
          if (task.frames == 3) complete_queued_loads(pump, base, 0x1000);
        });
    game::vacation::show_pair_icons(ctx, base);
    EXPECT_EQ(task.frames, 3);
  }
  ASSERT_EQ(d2::slot_info(base, 70).variant.get(), 4);
  const std::vector<std::string> asked = {
      fmt::format("queue 4604 {:X} 5", kSubArea2),
      fmt::format("queue {:X} {:X} 5", 0x4700 + d2::slot_info(base, 71).variant.get(),
                  kSubArea2 + 0x3000)};
  EXPECT_EQ(ours, (std::vector<std::vector<std::string>>{{}, {}, asked}));
}

TEST_F(VacLocationEntryTest, ThePartnersRelationFeedsTheMeter) {
  girl(2).partner = 5;
  set_partner(static_cast<uint8_t>(5));
  set_relation(2, 5, 73);
  enter(7);
  EXPECT_EQ(u8(0x834A3AC7), 73);
  girl(2).partner = 254;
  enter(7);
  EXPECT_EQ(u8(0x834A3AC7), 0);
}

TEST_F(VacLocationEntryTest, FinalActionsByTheScreenLeft) {
  enter(0);
  EXPECT_EQ(states_changed(), std::vector<int32_t>{13});
  EXPECT_EQ(window().pulse_value, 0);
  // The window's transition mode tells the openers apart: 0 after the
  // opening at once, 3 after the restart towards the rest rectangle.
  calls.clear();
  window().transition_mode = 9;
  enter(4);
  EXPECT_EQ(game::task(base, 12).entry.get(), 0x826B68A0u);
  EXPECT_EQ(window().pulse_value, 255);
  EXPECT_EQ(window().transition_mode, 0);
  calls.clear();
  window().transition_mode = 9;
  enter(3);  // unchanged: the window's fade-in restarts and the task waits a frame
  EXPECT_EQ(window().transition_mode, 3);
  EXPECT_EQ(game::task(base, 0).wait.get(), 1);
  calls.clear();
  window().transition_mode = 9;
  set_slot_event(12);
  visit().slot_seen = 8;
  enter(9);  // changed: the window opens
  EXPECT_EQ(window().transition_mode, 0);
}

}  // namespace
}  // namespace velra::test
