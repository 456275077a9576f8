// The location menu's frame step: the frame gate, the place cursor and the
// place confirm, the command lists and their codes, the greeting and event
// lines, the acknowledge, the night choice, the item choice and the two visit
// presets. A change of menu state is read from the mode switch's mark (the
// mode it left in +33); the tests set the state byte before each step.
#include <random>

#include "location_screen_fixture.h"
#include "ppc/records/game_state_block.h"
#include "sound_probe.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_screens/item_screen_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kManager = 0x834BCFE0, kVisit = 0x82E54008;
constexpr uint32_t kPad = 0x839848D8;  // the pad record of an unbound slot
constexpr uint32_t kConfirm = 0x10, kBack = 0x20, kLeave = 0x40, kLeft = 0x4, kRight = 0x8;
constexpr uint32_t kNextPlace = 0x8000, kPreviousPlace = 0x4000;
constexpr uint32_t kSoundTable = 0x83E20000;
constexpr uint32_t kAvailability = 0x83974F50;
constexpr uint32_t kListA = 0x833B93D8, kListB = 0x833B94C0;
constexpr uint32_t kColours = 0x83C0ED30;
constexpr uint32_t kSceneRequest = 0x834BC968;  // location code asked of the loader
constexpr uint32_t kPlaceRows = 0x82AB106C;     // 20 bytes per place, scene codes at +4
constexpr uint32_t kScreenTable = 0x83E21000;
constexpr uint32_t kChangeStart = 0x82500000;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kNoEvent = 0xFFFFFFFF;
constexpr uint8_t kScreen = 6;  // the location screen's number in these tests

class VacLocationMenuTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    std::vector<uint32_t> events{61};
    for (uint32_t k = 4; k <= 252; k += 4) {
      put_u32(kSoundTable + k, 0x7000 + k);
      events.push_back(0x7000 + k);
    }
    game::screens::kMenuSoundTable(base) = kSoundTable;
    sound.ready(events);
    auto& m = game::screens::manager(base);
    m.current = kScreen;
    m.state = game::screens::kStateIdle;
    m.table = kScreenTable;
    put_u32(kScreenTable + 36 * kScreen + 24, kChangeStart);
    fake(kChangeStart, [this](PPCContext&, uint8_t*) { sounds_at_change = sound.cues().size(); });
    put_f32(0x823E9434, 0.25f);
    put_f32(0x82200B40, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823ECA00, 0.75f);
    set_current(2);
    set_slot(9);  // day 2, time of day 1
    window().menu_state = 1;
  }
  void step() {
    arm_mode_switch();
    ctx.r3 = kManager;
    ctx.r4 = kVisit;
    sub_826D3948(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void press(uint32_t buttons) { put_u32(kPad + 8, buttons); }
  void offer(std::initializer_list<uint32_t> places, uint8_t value = 2) {
    for (uint32_t p = 0; p < 14; ++p) put_u8(kAvailability + p, 0);
    for (uint32_t p : places) put_u8(kAvailability + p, value);
  }
  // The screen asked for (-1: none); the request is taken back.
  int32_t screen_asked() {
    auto& m = game::screens::manager(base);
    if (m.state.get() != game::screens::kStateChanging) return -1;
    m.state = game::screens::kStateIdle;
    return m.next;
  }
  // The sounds played (table offsets; the literal event 61 as 61).
  std::vector<uint32_t> sounds() {
    std::vector<uint32_t> out;
    for (uint32_t cue : sound.take_cues()) out.push_back(cue == 61 ? 61 : cue - 0x7000);
    return out;
  }
  // The menu state the step changed to, if it changed one.
  std::vector<int32_t> changes() {
    const int32_t mode = mode_entered();
    arm_mode_switch();
    calls.clear();
    return mode < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{mode};
  }
  game::ui::UiList& list(uint32_t address) { return guest::at<game::ui::UiList>(base, address); }
  // A list of `count` entries resting at `position`.
  void set_list(uint32_t address, int16_t count, int16_t position) {
    auto& l = list(address);
    l.count = count;
    l.position = position;
    l.first = 0;
  }
  // Colour row r as (red, green, blue, alpha).
  std::vector<float> colour(uint32_t r) {
    return {f32(kColours + 16 * r), f32(kColours + 16 * r + 4), f32(kColours + 16 * r + 8),
            f32(kColours + 16 * r + 12)};
  }
  const std::vector<float> normal{0.25f, 0.25f, 0.75f, 1.0f};
  const std::vector<float> highlighted{0.25f, 0.25f, 0.5f, 1.0f};

  SoundProbe sound{ctx, base};
  size_t sounds_at_change = 99;
};

// ---- Frame gate ----

TEST_F(VacLocationMenuTest, StatesZeroAndAboveThirteenAndRunningChangesDoNothing) {
  offer({7});
  visit().place = 7;
  press(kConfirm | kLeave | kBack);
  for (uint8_t state : {0, 14, 200}) {
    SCOPED_TRACE(int{state});
    window().menu_state = state;
    step();
    EXPECT_EQ(screen_asked(), -1);
    EXPECT_TRUE(changes().empty());
    EXPECT_TRUE(sounds().empty());
  }
  // While a screen change or return runs, even state 1 waits.
  window().menu_state = 1;
  for (int32_t mode : {2, 3}) {
    game::screens::manager(base).state = mode;
    step();
    EXPECT_EQ(game::screens::manager(base).next, 0);
    EXPECT_TRUE(sounds().empty());
  }
  game::screens::manager(base).state = game::screens::kStateIdle;
  step();
  EXPECT_EQ(screen_asked(), 3);
}

// ---- State 1: the place confirm ----

TEST_F(VacLocationMenuTest, ConfirmOfAPlaceByAvailabilityOthersAndEvent) {
  struct Case {
    int8_t place;
    uint8_t availability;
    uint32_t others;  // other girls at the place
    int32_t event;
    int32_t screen;
    int32_t state;
    std::vector<uint32_t> sounds;
  };
  const Case cases[] = {
      {3, 1, 0, -1, -1, -1, {61}},  // offered but refused
      {3, 0, 0, -1, -1, -1, {61}},
      {3, 2, 3, -1, -1, -1, {}},  // three others block the first group
      {10, 2, 3, -1, -1, -1, {}},
      {4, 2, 3, -1, -1, 10, {120}},  // place 4 is not of the first
                                     // group
      {3, 2, 2, -1, -1, 2, {120}},
      {5, 2, 2, 7, 11, -1, {124}},
      {0, 2, 1, 7, 7, -1, {120}},
      {4, 2, 0, 5, 23, -1, {124}},
      {11, 2, 0, -1, 5, -1, {128}},
      {13, 2, 0, -1, 9, -1, {128}},
      {7, 2, 0, -1, 3, -1, {128}},
      {-1, 2, 0, -1, -1, -1, {61}},  // no availability byte: refused
  };
  press(kConfirm);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.place} << " " << c.others << " " << c.event);
    for (uint32_t g = 0; g < 9; ++g) girl(g).location = 14;
    for (uint32_t g = 4; g < 4 + c.others; ++g) girl(g).location = static_cast<uint8_t>(c.place);
    offer({});
    if (c.place >= 0) put_u8(kAvailability + static_cast<uint32_t>(c.place), c.availability);
    set_slot_event(c.event);
    visit().place = c.place;
    window().others_at_place = 9;
    window().screen7_mode = 9;
    window().menu_state = 1;
    step();
    EXPECT_EQ(window().chosen_place.get(), static_cast<uint32_t>(int32_t{c.place}));
    EXPECT_EQ(screen_asked(), c.screen);
    const auto changed = changes();
    if (c.state < 0) {
      EXPECT_TRUE(changed.empty());
    } else {
      ASSERT_EQ(changed.size(), 1u);
      EXPECT_EQ(changed[0], c.state);
    }
    EXPECT_EQ(sounds(), c.sounds);
    if (c.availability == 2 && (c.place <= 3 || c.place == 5 || c.place == 10) && c.place >= 0) {
      EXPECT_EQ(window().others_at_place, c.others);
    }
    if (c.screen == 7) {
      EXPECT_EQ(window().screen7_mode, 0);
    }
  }
  EXPECT_EQ(window().visit_girls[0], 4);  // the others are listed from +77
}

// Eight others at a place of the first group: all eight are counted, the
// four-byte visit field takes the first four, and the bytes behind it (the
// partner-speaks flags, the leave flag, the screen-7 mode) keep their values.
TEST_F(VacLocationMenuTest, ManyOthersAtAPlaceFillOnlyTheFourByteVisitField) {
  press(kConfirm);
  girl(2).partner = 254;
  for (uint32_t g = 0; g < 9; ++g) girl(g).location = 3;
  offer({3});
  set_slot_event(-1);
  visit().place = 3;
  window().menu_state = 1;
  for (auto& v : window().visit_girls) v = 0xEE;
  window().partner_speaks = 0x5A;
  window().partner_spoke = 0x5B;
  window().leave = 0;
  window().screen7_mode = 0x5D;
  step();
  EXPECT_EQ(window().others_at_place, 8);
  EXPECT_EQ(std::vector<uint8_t>(std::begin(window().visit_girls), std::end(window().visit_girls)),
            (std::vector<uint8_t>{0, 1, 3, 4}));
  EXPECT_EQ(window().partner_speaks, 0x5A);
  EXPECT_EQ(window().partner_spoke, 0x5B);
  EXPECT_EQ(window().leave, 0);
  EXPECT_EQ(window().screen7_mode, 0x5D);
  EXPECT_EQ(screen_asked(), -1) << "more than two others: the place is not entered";
  EXPECT_TRUE(changes().empty());
}

TEST_F(VacLocationMenuTest, EventSixSendsTheCurrentGirlAndHerPartnerToScreen16) {
  set_partner(5);
  offer({2});
  visit().place = 2;
  set_slot_event(6);
  scene().activity = 9;
  press(kConfirm);
  step();
  EXPECT_EQ(screen_asked(), 16);
  EXPECT_EQ(scene().activity.get(), 0u);
  EXPECT_EQ(scene().participants.get(), 2u);
  EXPECT_EQ(scene().partner, 5);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{124});
}

TEST_F(VacLocationMenuTest, AtNightAGirlWithAChoiceOrNoGirlLeavesForScreenFiveFirst) {
  offer({7});
  visit().place = 7;
  press(kConfirm);
  set_slot(11);  // time of day 3
  struct {
    uint32_t current;
    uint8_t choice;
    int32_t screen;
    uint32_t sound;
  } const cases[] = {{2, 2, 5, 128}, {255, 0, 5, 128}, {2, 0, 3, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << int{c.choice});
    set_current(c.current);
    girl(2).status = c.choice;
    window().chosen_place = 99;
    step();
    EXPECT_EQ(screen_asked(), c.screen);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
    // Before any input the chosen place is not even read.
    EXPECT_EQ(window().chosen_place.get(), c.screen == 5 ? 99u : 7u);
  }
  // Slot 255 (no slot yet) is -1, whose remainder -1 is no night.
  set_current(2);
  girl(2).status = 2;
  set_slot(-1);
  step();
  EXPECT_EQ(screen_asked(), 3);
}

TEST_F(VacLocationMenuTest, LeaveBitLeavesForScreenFourUnlessConfirmWins) {
  offer({7});
  visit().place = 7;
  press(kLeave);
  step();
  EXPECT_EQ(screen_asked(), 4);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{244});
  press(kLeave | kConfirm);
  step();
  EXPECT_EQ(screen_asked(), 3);
}

// ---- State 1: the cursor ----

TEST_F(VacLocationMenuTest, CursorSkipsPlacesNotOfferedAndWraps) {
  struct Case {
    uint32_t buttons;
    uint32_t slot;
    uint16_t from;
    std::initializer_list<uint32_t> offered;
    uint16_t to;
  };
  const Case cases[] = {
      {kLeft, 9, 0, {5, 11}, 11},  // left from place 0 wraps to the highest offered
      {kRight, 9, 11, {5, 11}, 5},
      {kNextPlace, 9, 5, {5, 11}, 11},
      {kPreviousPlace, 9, 5, {5, 11}, 11},
      {kPreviousPlace, 9, 0, {3, 12}, 12},
      {kNextPlace, 11, 5, {5, 11}, 5},  // the place buttons rest at night
      {kLeft, 9, 5, {}, 5},             // nothing offered: fourteen passes round
      {0, 9, 6, {5, 11}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buttons << " from " << c.from);
    set_slot(static_cast<int8_t>(c.slot));
    girl(2).status = 0;
    offer(c.offered);
    press(c.buttons);
    visit().cursor_place = c.from;
    visit().shown_place = c.from;
    step();
    EXPECT_EQ(visit().cursor_place.get(), c.to);
    EXPECT_EQ(screen_asked(), -1);
  }
}

TEST_F(VacLocationMenuTest, AMovedCursorShowsItsPlace) {
  offer({4, 11});
  put_u8(kPlaceRows + 20 * 11 + 4 + 1, 0x2B);  // place 11 at time of day 1
  put_u8(kPlaceRows + 20 * 4 + 4 + 1, 0x24);
  put_u32(0x839715F4, 7);
  for (uint32_t r = 0; r < 5; ++r) put_f32(kColours + 16 * r, 9.0f);
  visit().cursor_place = 0;
  visit().shown_place = 0;
  visit().cursor_frames = 30;
  press(kLeft);
  step();
  EXPECT_EQ(visit().shown_place.get(), 11);
  EXPECT_EQ(visit().place, 11);
  EXPECT_EQ(visit().cursor_frames.get(), 0u);
  EXPECT_EQ(u8(kSceneRequest), 0x2B);
  EXPECT_EQ(u32(0x839715F4), 0u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{108});
  EXPECT_EQ(colour(0), highlighted);
  for (uint32_t r = 1; r < 4; ++r) EXPECT_EQ(colour(r), normal) << r;
  EXPECT_EQ(f32(kColours + 16 * 4), 9.0f) << "row 4 only for place 4";
  // Unchanged, nothing is shown again.
  press(0);
  step();
  EXPECT_TRUE(sounds().empty());
  // Ending on place 4 resets its row too.
  press(kRight);
  visit().cursor_place = 3;
  step();
  EXPECT_EQ(visit().shown_place.get(), 4);
  EXPECT_EQ(u8(kSceneRequest), 0x24);
  EXPECT_EQ(colour(4), normal);
}

TEST_F(VacLocationMenuTest, APendingEventFreezesTheCursorButShowsItsPlace) {
  offer({5, 6, 11});
  set_slot_event(3);
  for (uint32_t r = 0; r < 5; ++r) put_f32(kColours + 16 * r, 9.0f);
  visit().cursor_place = 6;
  visit().shown_place = 3;
  press(kLeft);
  step();
  EXPECT_EQ(visit().cursor_place.get(), 6);
  EXPECT_EQ(visit().shown_place.get(), 6);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{108});
  EXPECT_EQ(f32(kColours + 16 * 4), 9.0f);
}

// ---- States 2 and 10: the command lists ----

// The scene switch takes the entry other than the held scene's in r4: a
// location that no entry holds is posted into that entry, with its switch
// flag raised and the after-apply routine installed. Outside the vacation
// mode the entry is 2, which the switch posts into entry 0 without a flag.
TEST_F(VacLocationMenuTest, TheSceneSwitchAsksForTheEntryOtherThanTheHeldScene) {
  constexpr uint32_t kSwitch = 0x834BC960;  // +6 entry, +8 code, +9 / +10 flags, +12 routine
  struct Case {
    uint32_t mode;
    uint8_t held;
    uint8_t entry;
    std::vector<uint8_t> flags;
  };
  const Case cases[] = {{4, 0, 1, {0, 1, 0}}, {4, 1, 0, {1, 0, 0}}, {2, 1, 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << int{c.held});
    for (uint32_t e = 0; e < 2; ++e) put_bytes(0x8394743C + 16 * e, {0xFF, 0, 0xFF, 0xFF});
    put_bytes(kSwitch + 5, {0, 255, 9, 255, 0, 0, 0});
    put_u32(kSwitch + 12, 0);
    put_u32(0x833B84C8, c.mode);
    scene().asset_slot = c.held;
    put_u32(0x839715F4, 7);
    game::vacation::request_location_scene(ctx, base, 0x2B);
    EXPECT_EQ(u32(0x839715F4), 0u);
    EXPECT_EQ(u8(kSwitch + 8), 0x2B);
    EXPECT_EQ(u8(kSwitch + 6), c.entry);
    EXPECT_EQ(std::vector<uint8_t>({u8(kSwitch + 9), u8(kSwitch + 10), u8(kSwitch + 11)}), c.flags);
    EXPECT_EQ(u32(kSwitch + 12), 0x826B6AB8u);
  }
}

class VacLocationCommandsTest : public VacLocationMenuTest {
 protected:
  void SetUp() override {
    VacLocationMenuTest::SetUp();
    window().menu_state = 2;
    for (uint8_t k = 0; k < 12; ++k) window().commands[k] = static_cast<uint8_t>(11 - k);
    window().others_at_place = 1;
    window().second_highlight = 0;
    set_list(kListB, 1, 0);
  }
  // Confirms the command at list position q.
  void choose(int16_t q) {
    set_list(kListA, 12, q);
    press(kConfirm);
    step();
  }
};

TEST_F(VacLocationCommandsTest, BackReturnsToThePlaces) {
  for (uint8_t state : {2, 10}) {
    window().menu_state = state;
    press(kBack | kConfirm);
    step();
    EXPECT_EQ(changes(), std::vector<int32_t>{1});
    EXPECT_EQ(sounds(), std::vector<uint32_t>{8});
    EXPECT_EQ(screen_asked(), -1);
  }
}

TEST_F(VacLocationCommandsTest, CommandCodesByTheirTable) {
  struct Case {
    uint8_t code;
    int32_t screen;
    int32_t state;
    uint32_t sound;
    uint8_t mode84, kind72;
    uint32_t activity, participants;
    uint8_t partner;
  };
  constexpr uint8_t k = 99;  // left as placed
  const Case cases[] = {
      {0, 7, -1, 120, 0, k, 9, 9, 7},  // mode 0: no second-list girl highlighted
      {1, 11, -1, 124, k, k, 9, 9, 7}, {2, 2, -1, 120, k, 0, 9, 9, 7},
      {3, -1, 4, 120, k, 1, 9, 9, 7},  {4, -1, -1, 0, k, k, 9, 9, 7},
      {5, 16, -1, 124, k, k, 3, 2, 7}, {6, 16, -1, 124, k, k, 4, 1, 254},
      {7, 16, -1, 124, k, k, 0, 2, 7}, {8, 16, -1, 124, k, k, 2, 2, 7},
      {9, 16, -1, 124, k, k, 1, 2, 7}, {10, 7, -1, 120, 2, k, 9, 9, 7},
      {11, 7, -1, 120, 3, k, 9, 9, 7}, {12, -1, -1, 0, k, k, 9, 9, 7},
      {255, -1, -1, 0, k, k, 9, 9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    // Position q holds code 11 - q; the codes above 11 go to position 0.
    const auto q = static_cast<int16_t>(c.code < 12 ? 11 - c.code : 0);
    window().commands[q] = c.code;
    window().screen7_mode = k;
    window().visit_kind = k;
    scene().activity = 9;
    scene().participants = 9;
    scene().partner = 7;
    window().menu_state = 2;
    choose(q);
    window().commands[q] = static_cast<uint8_t>(11 - q);
    EXPECT_EQ(screen_asked(), c.screen);
    const auto changed = changes();
    EXPECT_EQ(changed.size(), c.state < 0 ? 0u : 1u);
    if (!changed.empty()) {
      EXPECT_EQ(changed[0], c.state);
    }
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    EXPECT_EQ(window().screen7_mode, c.mode84);
    EXPECT_EQ(window().visit_kind, c.kind72);
    EXPECT_EQ(scene().activity.get(), c.activity);
    EXPECT_EQ(scene().participants.get(), c.participants);
    EXPECT_EQ(scene().partner, c.partner);
  }
}

TEST_F(VacLocationCommandsTest, CodeDetailsModeBySecondListParticipantsByPartnerSoundOrder) {
  // Code 0 with a second-list girl highlighted.
  window().second_highlight = 1;
  set_list(kListB, 2, 1);
  window().commands[3] = 0;
  choose(3);
  EXPECT_EQ(screen_asked(), 7);
  EXPECT_EQ(window().screen7_mode, 1);
  // Code 7 without a partner: one participant.
  window().commands[4] = 7;
  scene().partner = 254;
  choose(4);
  EXPECT_EQ(screen_asked(), 16);
  EXPECT_EQ(scene().participants.get(), 1u);
  // Code 5 plays its sound before the screen change, code 8 after.
  sound.forget();
  window().commands[5] = 5;
  choose(5);
  EXPECT_EQ(screen_asked(), 16);
  EXPECT_EQ(sounds_at_change, 1u);
  sound.forget();
  window().commands[5] = 8;
  choose(5);
  EXPECT_EQ(screen_asked(), 16);
  EXPECT_EQ(sounds_at_change, 0u);
  // A list position past the twelve code slots picks nothing.
  set_list(kListA, 14, 12);
  window().visit_kind = 5;  // +72, right behind the slots
  sound.forget();
  step();
  EXPECT_EQ(screen_asked(), -1);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(VacLocationCommandsTest, SecondListHighlightComesBeforeConfirm) {
  for (uint32_t r = 0; r < 6; ++r) put_f32(kColours + 16 * r, 9.0f);
  window().others_at_place = 2;
  window().second_highlight = 0;
  set_list(kListB, 3, 1);
  choose(11);  // would be code 0
  EXPECT_EQ(window().second_highlight, 1);
  EXPECT_EQ(colour(2), normal);  // the rows of the others start at 2
  EXPECT_EQ(colour(3), highlighted);
  EXPECT_EQ(f32(kColours), 9.0f);
  EXPECT_EQ(screen_asked(), -1);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{112});
  // Unchanged: the confirm is taken.
  step();
  EXPECT_EQ(screen_asked(), 7);
}

TEST_F(VacLocationCommandsTest, AloneTheHighlightNeedsAPartnerWhoMayJoin) {
  for (uint32_t r = 0; r < 6; ++r) put_f32(kColours + 16 * r, 9.0f);
  window().others_at_place = 0;
  window().chosen_place = 3;
  set_list(kListB, 2, 1);
  choose(11);  // no partner: the highlight is not looked at
  EXPECT_EQ(window().second_highlight, 0);
  EXPECT_EQ(screen_asked(), 7);
  sounds();
  set_partner(5);
  set_relation(2, 5, 80);
  choose(11);
  EXPECT_EQ(window().second_highlight, 1);
  EXPECT_EQ(colour(0), normal);  // alone the rows start at 0
  EXPECT_EQ(colour(1), highlighted);
  EXPECT_EQ(f32(kColours + 32), 9.0f);
  EXPECT_EQ(screen_asked(), -1);
  // Place 4 never takes the partner along.
  window().chosen_place = 4;
  set_list(kListB, 2, 0);
  choose(11);
  EXPECT_EQ(window().second_highlight, 1);
  EXPECT_EQ(screen_asked(), 7);
}

TEST_F(VacLocationCommandsTest, WithoutConfirmListAMovesWithItsSound) {
  set_list(kListA, 3, 0);
  auto& l = list(kListA);
  l.visible = 3;
  l.visible_copy = 3;
  l.value = 20;
  press(0x0002);  // down
  step();
  EXPECT_EQ(sounds(), std::vector<uint32_t>{116});
  EXPECT_EQ(screen_asked(), -1);
}

TEST_F(VacLocationCommandsTest, PlaceFourListActsOnCodesZeroAndFour) {
  window().menu_state = 10;
  window().screen7_mode = 9;
  struct {
    uint8_t code;
    int32_t screen;
    std::vector<uint32_t> sounds;
  } const cases[] = {{0, 7, {124}}, {4, 23, {120}}, {1, -1, {}}, {3, -1, {}}, {11, -1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.code});
    window().commands[2] = c.code;
    set_list(kListA, 12, 2);
    press(0);
    step();
    EXPECT_EQ(screen_asked(), -1);
    choose(2);
    EXPECT_EQ(screen_asked(), c.screen);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_TRUE(changes().empty());
  }
  EXPECT_EQ(window().screen7_mode, 9);
}

// ---- States 3 to 9 and 11 to 13: dialogue and visits ----

class VacLocationDialogueTest : public VacLocationMenuTest {
 protected:
  static constexpr uint32_t kName = 0x82F00200, kNear = 0x82F00100, kFar = 0x82F00140;
  static constexpr uint32_t kReceivedCursor = 0x83974EF8;

  void SetUp() override {
    VacLocationMenuTest::SetUp();
    mark_lines(88, 400);
    put_u32(0x82E5DDAC, kNear);
    put_u32(0x82E5DDF4, kFar);
    put_wide(kNear, u"near %s");
    put_wide(kFar, u"far %s");
    for (uint32_t p = 0; p < 10; ++p) {
      put_u32(0x82C0ABA8 + 4 * p, kName + 16 * p);
      put_wide(kName + 16 * p, std::u16string(1, static_cast<char16_t>(u'A' + p)));
    }
    for (uint32_t g = 0; g < 9; ++g) game::records::game_state(base).greeting_girl[g] = 254;
    put_u32(kReceivedCursor, 2);  // no received-items message
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a); }
  uint32_t stack_text(int i) { return game::ui_text::dialogue_stack(base).entries[i].text.get(); }
};

TEST_F(VacLocationDialogueTest, WaitStateAndItemChoice) {
  window().menu_state = 3;
  press(kConfirm | kLeave | kBack);
  step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(screen_asked(), -1);

  press(0);
  window().menu_state = 4;
  keep_item_screen_open(base);
  put_u32(0x83DC8FE4, 0xAAAA);
  step();  // the item screen still runs: no choice is read
  EXPECT_EQ(u32(0x83DC8FE4), 0xAAAAu);
  EXPECT_TRUE(changes().empty());
  calls.clear();
  finish_item_screen(base, 0xFFFF, 5);  // finished without an item: back to the command list
  step();
  EXPECT_EQ(u32(0x83DC8FE4), 5u) << "the choice is read into the screen's own word";
  EXPECT_EQ(changes(), std::vector<int32_t>{2});
  finish_item_screen(base, 0xFFFE, 5);  // any id but 0xFFFF
  window().menu_state = 4;
  step();
  EXPECT_EQ(screen_asked(), 2);
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(sounds().empty());
}

TEST_F(VacLocationDialogueTest, GreetingLinesByTimeOfDay) {
  seed(77);
  std::mt19937 mt(77);
  window().menu_state = 5;
  struct Case {
    int8_t slot;
    uint8_t partner, named, choice, events_follow;
    std::vector<QueuedLine> lines;
    uint8_t follow_up, wait_mode;
  };
  const uint32_t coin1 = 1 - (mt() & 1);
  const uint32_t coin2 = 1 - (mt() & 1);
  const Case cases[] = {
      {9, 254, 254, 0, 0, {{164, 2}}, 1, 1},         {10, 254, 254, 0, 0, {{164, 2}}, 1, 1},
      {8, 5, 254, 0, 0, {{160, 5}}, 1, 1},  // the partner speaks line 160
      {8, 254, 254, 0, 0, {{149 + coin1, 2}}, 1, 1}, {11, 254, 254, 2, 0, {{147 + coin2, 2}}, 1, 1},
      {11, 254, 254, 0, 0, {{105, 2}}, 11, 0},  // no night choice yet
      {11, 254, 254, 0, 1, {{105, 2}}, 6, 1},   // event texts follow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.slot} << " " << int{c.partner});
    set_slot(c.slot);
    set_partner(c.partner);
    girl(2).status = c.choice;
    window().greeting1 = c.events_follow;
    window().greeting2 = 0;
    window().follow_up_state = 99;
    step();
    EXPECT_EQ(queued(), c.lines);
    EXPECT_EQ(window().follow_up_state, c.follow_up);
    EXPECT_EQ(entry0().state.get(), 1);
    EXPECT_EQ(entry0().keep_window, 1);
    EXPECT_EQ(entry0().wait_mode, c.wait_mode);
  }
}

TEST_F(VacLocationDialogueTest, GreetingRemarkNamesAGirlByHerNightChoice) {
  window().menu_state = 5;
  // Time of day 1 with +76 set: the pair and the remark naming girl +76 - 1.
  set_slot(9);
  window().greeting2 = 4;
  girl(3).status = 3;
  step();
  // The remark takes the stack's speaker byte, the last line's.
  EXPECT_EQ(queued(), (std::vector<QueuedLine>{{162, 2}, {163, 2}, {0xFFFFFFFF, 2}}));
  EXPECT_EQ(stack_text(2), 0x833BC4B8u);
  EXPECT_EQ(wide(0x833BC4B8), u"near D");
  EXPECT_EQ(window().greeting2, 0);
  step();
  EXPECT_EQ(queued(), (std::vector<QueuedLine>{{164, 2}}));
  // Time of day 0 without a partner: the girl named in the current girl's
  // byte, by her night choice 4 or more.
  set_slot(8);
  game::records::game_state(base).greeting_girl[2] = 7;
  girl(7).status = 4;
  step();
  ASSERT_EQ(queued().size(), 3u);
  EXPECT_EQ(wide(0x833BC4B8), u"far H");
  // At the first time slot nobody is greeted.
  set_slot(0);
  calls.clear();
  game::ui_text::dialogue_stack(base).depth = 0;
  step();
  EXPECT_EQ(changes(), std::vector<int32_t>{1});
  EXPECT_TRUE(queued().empty());
}

TEST_F(VacLocationDialogueTest, EventTextsRepeatThenFollowTheEntryEvent) {
  window().menu_state = 6;
  // One received-items opening text, then none.
  put_u32(kReceivedCursor, 0);
  game::records::girl_profile(base, 2).byte273 = 1;
  put_u32(0x82E5EB50, 0x82F00000);
  put_wide(0x82F00000, u"x");
  game::records::game_state(base).received_items[2][0] = 0xFFFF;
  window().greeting1 = 1;
  window().entry_event = 8;
  step();
  EXPECT_EQ(window().greeting1, 0);
  EXPECT_EQ(window().follow_up_state, 6);
  ASSERT_EQ(game::ui_text::dialogue_stack(base).depth, 1);
  EXPECT_EQ(stack_text(0), 0x833BC4B8u);
  EXPECT_EQ(entry0().conditions, 1);
  EXPECT_EQ(entry0().condition[0].get(), 0x826E4450u);
  EXPECT_EQ(entry0().keep_window, 1);
  EXPECT_TRUE(changes().empty());
  // No more texts: entry event 8 goes to the greeting and stays.
  step();
  EXPECT_EQ(changes(), std::vector<int32_t>{5});
  EXPECT_EQ(window().entry_event.get(), 8u);

  struct {
    int32_t event;
    int8_t slot;
    uint8_t choice;
    int32_t state, at_end;
    uint32_t event_after;
  } const cases[] = {
      {5, 9, 0, 8, 0, kNoEvent},    {7, 9, 0, 8, 0, kNoEvent}, {2, 9, 0, 9, 0, kNoEvent},
      {4, 9, 0, 9, 0, kNoEvent},    {1, 9, 0, 1, 1, 1},        {9, 11, 2, 1, 1, 9},
      {-1, 11, 0, -1, 0, kNoEvent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    window().menu_state = 6;
    window().entry_event = static_cast<uint32_t>(c.event);
    set_slot(c.slot);
    girl(2).status = c.choice;
    entry0().wait_mode = 1;
    // A latched leave button shows a change at the end of a message: the
    // switch to state 1 then takes it back.
    window().leave = 1;
    step();
    const auto changed = changes();
    if (c.state < 0) {
      EXPECT_TRUE(changed.empty());
    } else {
      EXPECT_EQ(changed, std::vector<int32_t>{c.state});
      EXPECT_EQ(window().leave, c.at_end ? 0 : 1);
    }
    window().leave = 0;
    screen_asked();  // the return to screen 4 is taken back
    EXPECT_EQ(window().entry_event.get(), c.event_after);
  }
  // The night line of a girl without a choice leads to the night choice.
  mark_lines(105, 105);
  step();
  EXPECT_EQ(queued(), (std::vector<QueuedLine>{{105, 2}}));
  EXPECT_EQ(window().follow_up_state, 11);
  EXPECT_EQ(entry0().wait_mode, 0);
}

TEST_F(VacLocationDialogueTest, AcknowledgeClosesTheDialogue) {
  window().menu_state = 7;
  put_u32(kDialogueWindow, 2);
  press(kConfirm | kLeave);
  step();
  EXPECT_EQ(u32(kDialogueWindow), 4u);
  EXPECT_EQ(u16(kDialogueWindow + 14), 8);
  EXPECT_EQ(changes(), std::vector<int32_t>{1});
  EXPECT_EQ(sounds(), std::vector<uint32_t>{120});
  EXPECT_EQ(screen_asked(), -1);
  put_u32(kDialogueWindow, 2);
  press(kLeave);
  window().menu_state = 7;
  step();
  EXPECT_EQ(screen_asked(), 4);
  EXPECT_EQ(u32(kDialogueWindow), 4u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{244});
  press(0);
  step();
  EXPECT_EQ(screen_asked(), -1);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(VacLocationDialogueTest, EventLinesOfAReturnAndOfTheSlot) {
  // State 8: the lines of the slot's event as shown on the screen left.
  window().menu_state = 8;
  put_u8(kManager + 1, 23);
  set_slot_event(5);
  step();
  EXPECT_EQ(queued(), (std::vector<QueuedLine>{{88, 6}, {89, 6}, {90, 6}}));
  EXPECT_EQ(window().follow_up_state, 1);
  // State 9: the event's lines from the line table.
  window().menu_state = 9;
  // Two lines of event 2, three of event 3, a free slot, two of event 4.
  const uint16_t table[] = {300, 301, 310, 311, 312, 399, 320, 321};
  for (uint32_t k = 0; k < 8; ++k) put_u16(0x82AAE208 + 2 * k, table[k]);
  struct {
    int32_t event;
    std::vector<QueuedLine> lines;
  } const cases[] = {
      {2, {{300, 6}, {301, 6}}},
      {3, {{310, 6}, {311, 6}, {312, 6}}},
      {4, {{320, 6}, {321, 6}}},
      {5, {}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    game::ui_text::dialogue_stack(base).depth = 0;
    set_slot_event(c.event);
    window().follow_up_state = 0;
    step();
    EXPECT_EQ(queued(), c.lines);
    EXPECT_EQ(window().follow_up_state, 1);
  }
}

class VacLocationNightTest : public VacLocationDialogueTest {
 protected:
  void SetUp() override {
    VacLocationDialogueTest::SetUp();
    window().menu_state = 11;
    set_slot(11);
    put_bytes(0x82AB1180, {0x40, 0x41, 0x42, 0x43, 0x44});
    put_bytes(0x82AB114C, {0x50, 0x51, 0x52});
    put_u8(0x82AB0FE0 + 2, 3);
    visit().place = 11;
  }
};

TEST_F(VacLocationNightTest, ConfirmIsIgnoredForFifteenFrames) {
  girl(2).status = 2;
  press(kConfirm);
  window().state_frames = 14;
  step();
  EXPECT_EQ(screen_asked(), -1);
  window().state_frames = 15;
  step();
  EXPECT_EQ(screen_asked(), 5);
  EXPECT_EQ(window().chosen_place.get(), 11u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{128});
}

TEST_F(VacLocationNightTest, AGirlWithoutAChoiceTakesHerDefaultThenTheSelectorMoves) {
  girl(2).status = 0;
  window().pulse_value = 7;
  window().state_frames = 40;
  press(kConfirm);
  step();
  EXPECT_EQ(girl(2).status, 3);
  EXPECT_EQ(u8(kSceneRequest), 0x43);
  EXPECT_EQ(window().pulse_value, 255);
  EXPECT_EQ(screen_asked(), -1) << "the choice is not taken on that frame";
  EXPECT_TRUE(sounds().empty());
  // Right from choice 3 (index 2) wraps to index 0: choice 1.
  window().pulse_value = 7;
  press(kRight);
  step();
  EXPECT_EQ(girl(2).status, 1);
  EXPECT_EQ(u8(kSceneRequest), 0x41);
  EXPECT_EQ(window().pulse_value, 7);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{196});
  // By day place 11's own scene of the time of day.
  set_slot(10);
  press(kLeft);
  step();
  EXPECT_EQ(girl(2).status, 3);
  EXPECT_EQ(u8(kSceneRequest), 0x52);
}

TEST_F(VacLocationNightTest, WithoutAGirlTheSelectorStartsAtThreeAndStoresNothing) {
  set_current(255);
  for (uint32_t g = 0; g < 9; ++g) girl(g).status = 2;
  press(kLeft);
  step();
  EXPECT_EQ(sounds(), std::vector<uint32_t>{196});  // index 3 moved to 2
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).status, 2) << g;
  EXPECT_EQ(u8(kSceneRequest), 0x44);
}

TEST_F(VacLocationDialogueTest, RandomVisitPopUp) {
  window().menu_state = 12;
  for (uint32_t k = 0; k < 4; ++k) put_u32(0x82E71F78 + 4 * k, 0x0100 + 3 * k);
  put_u32(kDialogueWindow, 2);
  step();  // unanswered
  EXPECT_EQ(screen_asked(), -1);
  EXPECT_EQ(window().visit_kind, 0);

  // The first answer: a visit with the stand-by girl.
  seed(5);
  std::mt19937 mt(5);
  put_u8(0x833B9390, 1);
  press(kConfirm);
  window().others_at_place = 0;
  window().second_highlight = 3;
  step();
  const uint32_t place = 0x0100 + 3 * (mt() & 3);
  EXPECT_EQ(window().visit_kind, 3);
  EXPECT_EQ(window().chosen_place.get(), place);
  EXPECT_EQ(window().visit_girls[0], 6);
  EXPECT_EQ(visit().place, static_cast<int8_t>(place & 0xFF));
  EXPECT_EQ(visit().cursor_place.get(), place);
  EXPECT_EQ(window().others_at_place, 1);
  EXPECT_EQ(window().second_highlight, 0);
  EXPECT_EQ(screen_asked(), 2);
  EXPECT_EQ(u32(kDialogueWindow), 4u);
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(u8(0x83989EAE + k), 0) << k;

  // The second answer: every event done, a random girl other than the
  // current one.
  set_current(6);
  seed(9);
  mt.seed(9);
  put_u8(0x833B9390, 0);
  step();
  const uint32_t place2 = 0x0100 + 3 * (mt() & 3);
  uint32_t g;
  do g = (mt() & 0x7FFFFFFF) % 9;
  while (g == 6);
  EXPECT_EQ(window().visit_kind, 2);
  EXPECT_EQ(window().chosen_place.get(), place2);
  EXPECT_EQ(window().visit_girls[0], g);
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(u8(0x83989EAE + k), 1) << k;
  EXPECT_EQ(screen_asked(), 2);
}

TEST_F(VacLocationDialogueTest, PreparedVisitFromThePreset) {
  window().menu_state = 13;
  for (uint8_t kind : {1, 2}) {
    SCOPED_TRACE(int{kind});
    put_u8(0x83975860 + 48, kind);
    put_u8(0x83975860 + 49, 5);
    put_u32(0x83975894, 0x00020109);
    window().others_at_place = 3;
    step();
    EXPECT_EQ(window().chosen_place.get(), 0x00020109u);
    EXPECT_EQ(window().visit_kind, kind);
    EXPECT_EQ(window().visit_girls[0], 5);
    EXPECT_EQ(visit().place, 9);
    EXPECT_EQ(visit().cursor_place.get(), 0x0109);
    EXPECT_EQ(visit().shown_place.get(), 0x0109);
    EXPECT_EQ(window().others_at_place, 1);
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(u8(0x83989EAE + k), kind == 2 ? 1 : 0) << k;
    EXPECT_EQ(screen_asked(), 2);
    EXPECT_TRUE(sounds().empty());
  }
}

}  // namespace
}  // namespace velra::test
