// The conversation: its set-up (talk count, acceptance, the gift and its
// reaction), the controller's states, the yes/no question, the resumed talk,
// the scene's re-placing on the frame after a follow-up scene, and the
// line-end checks of a gift talk.
#include "conversation_fixture.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/item_screen_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTalkMode = 0x839757F0;
constexpr uint32_t kPopupAnswer = 0x833B9390;
constexpr uint32_t kSceneHeld = 0x833B4C68;  // also: the live script thread runs
constexpr uint32_t kStoredReactionKind = 0x82AB0C1C;
constexpr uint32_t kPicture = 0x839715EC;
constexpr uint32_t kCurrent = 1;

class ConvControllerTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    set_current(kCurrent);
    set_slot(5);             // day 1
    put_u32(0x83426238, 1);  // menu input user 0 reads pad record 0
  }
  void mode(uint8_t m) { put_u8(kTalkMode, m); }
  // The item screen has finished with gift_item chosen at gift_position.
  void set_up() {
    finish_item_screen(base, gift_item, gift_position);
    sub_826BF240(ctx, base);
  }
  // r3 is cleared first: an answer equal to the r3 a call finds would read
  // as no answer.
  void step() {
    ctx.r3 = 0;
    sub_826BD170(ctx, base);
  }
  // The dialogue has shown its last line, a voiced one, for 30 frames.
  void lines_end() {
    auto& ds = stack();
    ds.state = 7;
    ds.entry = 0;
    ds.entries[0].voice = 4321;
    ds.frame = 30;
  }
  // The pop-up's answer this frame: -1 none, else confirm on answer a.
  void popup(int32_t a) {
    put_u32(0x834A3508 + 8, a == -1 ? 0 : 0x0010);
    put_u8(kPopupAnswer, a == 1 ? 1 : 0);
  }

  uint32_t gift_item = 0xFFFF, gift_position = 0;
};

TEST_F(ConvControllerTest, TheTalkCountRisesAndWrapsWhileTheOtherBitsStay) {
  struct Case {
    uint8_t before, after, count;
  };
  const Case cases[] = {{0xC5, 0x15, 3}, {0x6A, 0xBA, 1}, {0x00, 0x50, 0}, {0xBF, 0xFF, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.before});
    set_visited(3);
    girl(3).flags = c.before;
    set_up();
    EXPECT_EQ(state().talk_count, c.count);
    EXPECT_EQ(girl(3).flags, c.after);
  }
  // The current girl visiting herself keeps her byte and counts 0.
  set_visited(kCurrent);
  girl(kCurrent).flags = 0xC5;
  set_up();
  EXPECT_EQ(state().talk_count, 0);
  EXPECT_EQ(girl(kCurrent).flags, 0xC5);
}

TEST_F(ConvControllerTest, AVisitAcceptsByTheThresholdOfTheVisitedGirlsPairing) {
  // On day 0 an event of slot 2 on screen 1 not yet done refuses the visit.
  enum Events { kNone, kPending, kSwapped };
  struct Case {
    uint8_t relation;
    uint32_t visited_partner;  // 254 none
    uint32_t current_partner;
    int8_t slot;
    Events events;
    bool accepted;
    // Afterwards: girl 4 towards her old partner 2, the current girl towards 6
    // (both 70 before).
    uint8_t visited_to_2, current_to_6;
  };
  const Case cases[] = {
      {50, 254, 254, 5, kPending, true, 70, 70},
      {49, 254, 254, 5, kNone, false, 70, 70},
      {50, 2, 254, 5, kNone, false, 70, 70},  // paired: threshold 51
      {51, 2, 6, 5, kNone, true, 40, 40},     // both old partners cool by 30
      {49, 254, 6, 5, kNone, false, 70, 65},
      {50, 254, 254, 2, kPending, false, 70, 70},   // day 0 with an event pending
      {50, 254, 254, -3, kPending, false, 70, 70},  // slot -3 is day 0 too
      {50, 254, 254, 2, kNone, true, 70, 70},       // day 0, nothing pending
      {50, 254, 254, 2, kSwapped, true, 70, 70},    // slot 1 on screen 2 is not it
  };
  set_thresholds(4, 50, 51, 0, 0);
  set_visited(4);
  mode(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.relation} << " " << c.visited_partner << " " << int{c.slot});
    set_relation(kCurrent, 4, c.relation);
    set_relation(4, 2, 70);
    set_relation(kCurrent, 6, 70);
    girl(4).partner = static_cast<uint8_t>(c.visited_partner);
    set_partner(static_cast<uint8_t>(c.current_partner));
    set_slot(c.slot);
    if (c.events == kNone) set_events({});
    if (c.events == kPending) set_events({{0, 2, 1}});
    if (c.events == kSwapped) set_events({{0, 1, 2}});
    girl(kCurrent).play_time = 0;
    put_u64(0x83975808, 0);  // the play-time marks
    put_u64(0x83975898, 0);
    calls.clear();
    arm_pack_probe(base);
    set_up();
    EXPECT_EQ(state().accepted, c.accepted ? 1u : 0u);
    EXPECT_EQ(state().new_partner, c.accepted ? 4 : 254);
    EXPECT_EQ(state().old_partner, c.current_partner);
    EXPECT_EQ(state().relation_before, c.relation);
    EXPECT_EQ(girl(4).relation[2], c.visited_to_2);
    EXPECT_EQ(girl(kCurrent).relation[6], c.current_to_6);
    // One play-time commit that counts the current girl's time.
    EXPECT_TRUE(tables_packed(base));
    EXPECT_EQ(girl(kCurrent).play_time.get(), 0xFFFFFFFFu) << "the marks at 0 clamp";
  }
}

TEST_F(ConvControllerTest, AGiftIsTakenFromTheListByItsReaction) {
  // The reaction is the liking byte of a gift at a relation of 85 or more;
  // item 794 is refused (6). A taken gift leaves the current girl's list
  // (kind 0 and a locked kind 9 can be given away).
  constexpr uint32_t kPosition = 7;
  struct Case {
    uint32_t item;
    uint8_t like, kind;
    uint32_t reaction;
    bool removed;
    uint8_t kind_after;
    uint32_t continuations;
  };
  const Case cases[] = {
      {400, 5, 9, 5, true, 0, 0},  {400, 8, 0, 8, true, 0, 2},  {400, 7, 9, 7, false, 0, 0},
      {400, 7, 6, 7, false, 6, 0}, {794, 0, 9, 6, false, 9, 0},
  };
  set_visited(4);
  set_relation(kCurrent, 4, 90);
  mode(1);
  gift_position = kPosition;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reaction);
    set_item(400, 4, 0xFFFF, c.like);
    set_entry(kCurrent, kPosition, static_cast<uint16_t>(c.item), c.kind);
    put_u16(game::items::entry_address(kCurrent, kPosition) + 6, 720);  // a variant asset
    gift_item = c.item;
    calls.clear();
    set_up();
    EXPECT_EQ(state().gift_item, c.item);
    EXPECT_EQ(state().gift_entry, kPosition);
    EXPECT_EQ(state().talk_kind, c.reaction);
    EXPECT_EQ(state().gift_taken, c.removed ? 1u : 0u);
    EXPECT_EQ(state().gift_talk, 1u);
    EXPECT_EQ(state().continuations, c.continuations);
    const auto& entry = game::items::entry(base, kCurrent, kPosition);
    EXPECT_EQ(entry.id, c.removed ? 0xFFFFu : c.item);
    EXPECT_EQ(entry.state, c.kind_after);
    // The follow-up is the entry's variant asset for the kinds 7 to 19 only.
    EXPECT_EQ(state().follow_up, c.kind >= 7 && c.kind <= 19 ? 720u : 0xFFFFu);
  }
}

TEST_F(ConvControllerTest, WithoutACurrentGirlAGiftTouchesNoItemRow) {
  // A disliked gift clears a locked kind byte in the current girl's row; with
  // no current girl there is no row to clear.
  set_current(255);
  set_visited(4);
  mode(1);
  gift_item = 400;
  gift_position = 3;
  set_item(400, 4, 0xFFFF, 7);
  const uint32_t row255 = game::items::entry_address(255, 3);
  put_u16(row255, 400);
  put_u8(row255 + 4, 9);
  set_up();
  EXPECT_EQ(u8(row255 + 4), 9);
  EXPECT_EQ(state().gift_kind, 0);
}

TEST_F(ConvControllerTest, ThePairingTalkMarksTheEventsUpToTheFirstEndingOne) {
  struct Case {
    int32_t ending;  // entry whose value is 1, -1 none
    uint32_t marked;
  };
  // The pair lines end with the closing line that names the visited girl.
  put_names();
  put_u32(0x82E5DD88 + 4 * kLanguage, 0x83720200);
  put_wide(0x83720200, u"[%s]");
  for (const Case c : {Case{3, 4}, Case{0, 1}, Case{8, 9}, Case{-1, 9}}) {
    SCOPED_TRACE(c.ending);
    for (uint32_t i = 0; i < 9; ++i) {
      put_u8(0x82AB070C + 4 * i, i == static_cast<uint32_t>(c.ending) ? 1 : 2);
      game::records::game_state(base).event_done[i] = 0;
    }
    set_visited(5);
    mode(3);
    state().state = 0;
    calls.clear();
    step();
    for (uint32_t i = 0; i < 9; ++i)
      EXPECT_EQ(game::records::game_state(base).event_done[i], i < c.marked ? 1 : 0) << i;
    EXPECT_EQ(stacked(), std::vector<Line>{formatted(kCurrent)});
    EXPECT_EQ(wide(kBuffer), u"[G5]");
    EXPECT_EQ(girl(5).partner, kCurrent);
    EXPECT_EQ(girl(kCurrent).partner, 5);
    EXPECT_EQ(state().state, 1u);
  }
}

TEST_F(ConvControllerTest, TheQuestionAcceptsOnAnswerZeroForGirlsTwoAndFourAndOneForTheOthers) {
  for (uint32_t g = 0; g < 9; ++g) {
    if (g == kCurrent) continue;
    for (int32_t a : {0, 1}) {
      SCOPED_TRACE(testing::Message() << g << " " << a);
      set_visited(g);
      girl(g).partner = 254;
      girl(kCurrent).partner = 254;
      set_relation(kCurrent, g, 70);
      popup(a);
      sub_826BD898(ctx, base);
      EXPECT_EQ(guest::r32(ctx.r3), 1u);
      const bool accepts = (g == 2 || g == 4) ? a == 0 : a == 1;
      EXPECT_EQ(girl(g).partner, accepts ? kCurrent : 254);
      // Acceptance: record 78 and the formatted answer; refusal: record 79.
      ASSERT_GE(stacked().size(), 1u);
      EXPECT_EQ(stacked()[0], said(accepts ? 78 : 79, g));
      EXPECT_EQ(stacked().size(), accepts ? 2u : 1u);
    }
  }
  popup(-1);
  sub_826BD898(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 7u);
}

TEST_F(ConvControllerTest, AnAcceptingGirlIsRaisedToARelationOfSixty) {
  set_visited(3);
  for (auto [relation, after] :
       {std::pair{59, 60}, std::pair{60, 60}, std::pair{12, 60}, std::pair{75, 75}}) {
    SCOPED_TRACE(relation);
    set_relation(kCurrent, 3, static_cast<uint8_t>(relation));
    popup(1);
    sub_826BD898(ctx, base);
    EXPECT_EQ(girl(kCurrent).relation[3], after);
  }
}

TEST_F(ConvControllerTest, TheContinuationCountLeadsThroughAFollowUpAndAResumedTalk) {
  set_visited(4);
  state().state = 1;
  state().continuations = 2;
  state().follow_up = 0x1234;
  lines_end();
  step();
  // Handed over to the follow-up: its wait state, the picture faded out.
  EXPECT_EQ(state().state, 9u);
  EXPECT_EQ(state().follow_up, 0xFFFF);
  EXPECT_EQ(u16(kPicture), 0x1234);
  EXPECT_EQ(state().continuations, 1u);
  // Back from the follow-up the last lines end again: the talk resumes.
  state().state = 1;
  lines_end();
  step();
  EXPECT_EQ(state().state, 1u);
  EXPECT_EQ(state().continuations, 0u);
  EXPECT_EQ(state().meter_shown, 1);
  // Then the lines end for good, without another hand-over.
  lines_end();
  step();
  EXPECT_EQ(state().state, 3u);
}

TEST_F(ConvControllerTest, TheWaitingStatesGoWhereTheirHandlersSay) {
  // State 6 asks the question once the last line has shown; state 9 waits
  // for the follow-up's script to end.
  struct Case {
    uint32_t from;
    bool lines_ended, script_running;
    uint32_t to;
  };
  const Case cases[] = {{6, false, false, 6},
                        {6, true, false, 7},
                        {8, false, false, 3},
                        {9, false, true, 9},
                        {9, false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.lines_ended << c.script_running);
    stack().state = 0;
    if (c.lines_ended) lines_end();
    put_u8(kSceneHeld, c.script_running ? 1 : 0);
    state().state = c.from;
    state().continuations = 1;
    step();
    EXPECT_EQ(state().state, c.to);
  }
  // State 2 waits until the follow-up asset is in a slot.
  auto& slots = game::sound_manager::asset_manager(base).object_models;
  for (auto& slot : slots) slot.state = 0;
  state().state = 2;
  state().follow_up = 0x2C5;
  state().branch = 1;
  state().branch_block = 1;
  step();
  EXPECT_EQ(state().state, 2u);
  slots[3].state = game::sound_manager::kSlotIdle;
  slots[3].current_id = 0x2C5;
  slots[3].character = 255;
  put_u32(game::sound_manager::kObjectModelHolders + 4 * 3, 0x83760000);
  step();
  EXPECT_EQ(state().state, 1u);
  EXPECT_EQ(state().branch, 0u);
  EXPECT_EQ(state().branch_block, 0u);
}

TEST_F(ConvControllerTest, TheCloseAndFinishStatesPairAnAcceptedVisitAndLeaveTheScreen) {
  set_visited(6);
  mode(0);
  state().state = 11;  // out of the table: closes
  state().follow_up = 0x1234;
  state().meter_shown = 1;
  stack().window.state = 2;
  step();
  EXPECT_EQ(state().state, 4u);
  EXPECT_EQ(state().meter_shown, 0);
  EXPECT_EQ(stack().window.state, 4u);
  EXPECT_EQ(u16(0x839715EC), 0x1234);
  EXPECT_EQ(u32(0x83971630), 30u);
  step();  // the window has not closed yet
  EXPECT_EQ(state().state, 4u);
  stack().window.state = 5;
  step();
  EXPECT_EQ(state().state, 5u);
  state().state = 10;
  state().accepted = 1;
  state().new_partner = 6;
  step();
  EXPECT_EQ(state().state, 0u);
  EXPECT_EQ(girl(6).partner, kCurrent);
  EXPECT_EQ(game::screens::manager(base).fiber_state, 2u);
  EXPECT_EQ(game::screens::manager(base).screen_after_fiber, 254);
}

TEST_F(ConvControllerTest, TheSceneIsReplacedOnlyOnTheStepAfterTheFollowUpLetGo) {
  // Talk mode 2 parked in its question lines; the scene's height query is
  // the one call of the re-placing seen from here.
  mode(2);
  state().state = 6;
  game::vacation::visit_state(base).place = 3;
  set_visited(2);
  put_f32(0x82AB0D68 + 36, 7.5f);
  put_f32(0x82AB0D6C + 36, -2.0f);
  put_u32(0x82E2DB50, 0x83750000);
  put_u32(0x83750000 + 44, 0x82500000);
  int heights = 0;
  fake(0x82500000, [&](PPCContext& c, uint8_t*) {
    ++heights;
    EXPECT_EQ(c.f1, 7.5);
    EXPECT_EQ(c.f2, -2.0);
    c.f1 = 1.25;
  });
  const uint8_t held[] = {0, 1, 1, 0, 0, 1, 2, 1};
  const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2};
  for (size_t i = 0; i < std::size(held); ++i) {
    put_u8(kSceneHeld, held[i]);
    sub_826BC838(ctx, base);
    EXPECT_EQ(heights, expected[i]) << i;
  }
  EXPECT_EQ(f32(0x833B8520 + 16), 1.25f);
  EXPECT_EQ(f32(0x833B8520 + 12), 7.5f);
  EXPECT_EQ(state().frames, std::size(held));
}

TEST_F(ConvControllerTest, AResumedTalkRunsTheItemActionOnlyForAGirlOfTheNine) {
  set_visited(4);
  girl(4).item_slot = 0;
  reseed(2);
  const uint32_t farewell = pick(39 + bit());
  sub_826BCE00(ctx, base);
  EXPECT_EQ(girl(4).item_slot, 0);
  EXPECT_EQ(stacked(), std::vector<Line>{said(farewell, 4)});
  EXPECT_EQ(state().state, 1u);
  // A pending action (here on an empty entry) is run once and cleared.
  for (uint8_t action : {uint8_t{5}, uint8_t{0xFF}, uint8_t{60}}) {
    girl(4).item_slot = action;
    sub_826BCE00(ctx, base);
    EXPECT_EQ(girl(4).item_slot, 0xFF) << int{action};
  }
  // A visited girl of 254 has no record to mark.
  const uint32_t outside = game::records::profile_field_address(268, 254);
  put_u8(outside, 5);
  set_visited(254);
  sub_826BCE00(ctx, base);
  EXPECT_EQ(u8(outside), 5);
  EXPECT_TRUE(stacked().empty());
}

TEST_F(ConvControllerTest, TheGiftLineEndCheckFollowsTheClosingAndWelcomeVoices) {
  constexpr uint32_t kGirl = 4;
  set_visited(kGirl);
  auto& ds = stack();
  ds.state = 3;
  ds.entry = 2;
  // The closing record of kind 5 is P[38], of kind 3 P[34], of kind 7 the
  // stored reaction kind's (27 here).
  put_u32(kStoredReactionKind, 27);
  const auto closing = [](uint32_t kind) {
    return voice(pick(kind == 5 ? 38 : kind == 3 ? 34 : 27), kGirl);
  };
  const int32_t welcome = voice(121, kCurrent);
  enum Shown { kClosingLine, kWelcomeLine, kOtherLine };
  struct Case {
    Shown shown;
    uint32_t kind, taken, block;
    uint32_t line_end, branch;
    bool meter;
  };
  const Case cases[] = {
      {kClosingLine, 5, 1, 0, 1, 0, true},  {kClosingLine, 3, 1, 0, 0, 1, true},
      {kClosingLine, 7, 0, 0, 0, 1, true},  {kClosingLine, 3, 0, 0, 9, 0, false},
      {kClosingLine, 3, 1, 1, 9, 0, false}, {kWelcomeLine, 3, 1, 0, 1, 1, false},
      {kWelcomeLine, 3, 1, 1, 9, 0, false}, {kOtherLine, 3, 1, 0, 9, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << c.kind << " " << c.taken);
    ds.entries[2].voice = c.shown == kClosingLine   ? closing(c.kind)
                          : c.shown == kWelcomeLine ? welcome
                                                    : 12345;
    state().talk_kind = c.kind;
    state().gift_taken = c.taken;
    state().branch_block = c.block;
    state().line_end = 9;
    state().branch = 7;
    state().relation_after = 77;
    state().meter_relation = 20;
    ctx.r3 = 0;
    sub_826BF0E0(ctx, base);
    EXPECT_EQ(state().line_end, c.line_end);
    EXPECT_EQ(state().branch, c.branch);
    EXPECT_EQ(state().meter_relation, c.meter ? 77 : 20);
  }
  // An idle dialogue shows no voice; without a current girl nothing welcomes.
  ds.state = 0;
  put_u32(0x82C0ACD8 + 360 * 120 + 324 + 4 * kCurrent, 0xFFFFFFFF);
  sub_826BEFE0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  set_current(255);
  sub_826BEFE0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

}  // namespace
}  // namespace velra::test
