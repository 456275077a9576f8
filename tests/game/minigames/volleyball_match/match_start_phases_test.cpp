// The match start and intro phases: the skip test, the closing step, the
// asset wait and task start of phase 0, and the intro's count, skip and end.
#include "core/main_loop/main_loop.h"
#include "match_fixture.h"
#include "match_flow_fixture.h"
#include "scene/scene_stages/location_scene_objects.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

namespace minigame = velra::game::minigame;
namespace ui_text = velra::game::ui_text;
namespace tr = velra::game::screen_transitions;

constexpr uint32_t kPause = 0x833B74B1;
// Step types as bytes, ended by 0. Serving side 0 starts reading here and side 1 four bytes later,
// at 0x82AE4B04.
constexpr uint32_t kIntroList = 0x82AE4B00;

ui_text::DisplayItem& item(uint8_t* base, uint32_t n) {
  return guest::at<ui_text::DisplayItem>(base, ui_text::display_item_address(n));
}

// A press reaches the skip test in two hops: bind() points a slot at an input record and press()
// fills that record, so a case needs both before skip() can return 1.
class MatchStartPhasesTest : public MatchFixture {
 protected:
  // The answer is taken from the low 32 bits of r3 after the call.
  uint32_t skip() {
    sub_82689CA8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The active word decides whether the slot counts and the index word names the record it reads;
  // the index alone has no effect, as the unbound case shows.
  void bind(uint32_t slot, uint32_t record) {
    put_u32(minigame::kSlotInputActive + 4 * slot, 1);
    put_u32(minigame::kSlotInputIndex + 4 * slot, record);
  }
  // Word +0 is written as well, so a case can put the same bits there and show that they are
  // ignored.
  void press(uint32_t record, uint32_t word0, uint32_t word8) {
    put_u32(minigame::cast_record_address(record), word0);
    put_u32(minigame::cast_record_address(record) + 8, word8);
  }
};

TEST_F(MatchStartPhasesTest, SkipNeedsABoundSlotWhoseRecordHoldsAConfirmBitInWordEight) {
  struct Case {
    const char* what;
    bool bound;
    uint32_t word0, word8, skip;
  };
  // Either confirm bit is enough by itself. 0xFFFFFEEF is the complement of 0x110, so that case
  // sets every bit except the two that count.
  const Case cases[] = {
      {"0x100 in word +8", true, 0, 0x100, 1}, {"0x010 in word +8", true, 0, 0x010, 1},
      {"other bits", true, 0, 0xFFFFFEEF, 0},  {"the bits in word +0", true, 0x110, 0, 0},
      {"unbound slot", false, 0, 0x110, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bindings from the case before must go, or slot 2 would still be active in the unbound case.
    for (uint32_t s = 0; s < 4; ++s) put_u32(minigame::kSlotInputActive + 4 * s, 0);
    // Slot 2 reads record 6; slot 0 is bound to a record without a press.
    bind(0, 1);
    // Slot 0 is bound but idle, so a scan that stopped at the first bound slot would miss the
    // press slot 2 reads.
    press(1, 0, 0);
    if (c.bound) bind(2, 6);
    // Written for the unbound case too, so that only the active word separates it from a bound
    // slot with a press.
    put_u32(minigame::kSlotInputIndex + 8, 6);
    // The word after the slot table names the pressed record too: only the
    // four slots are read.
    put_u32(minigame::kSlotInputIndex + 4 * minigame::kSlotCount, 6);
    press(6, c.word0, c.word8);
    EXPECT_EQ(skip(), c.skip);
  }
}

TEST_F(MatchStartPhasesTest, ClosingStepFadesItemOneOrStartsATransition) {
  // r3 is the length in frames and r4 the mode: 0 fades display item 1, 1 starts a screen
  // transition instead.
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_8268AEB0(ctx, base);
  const auto& closing = item(base, 1);
  EXPECT_EQ(closing.kind, 1);
  EXPECT_EQ(closing.variant, 9);
  EXPECT_EQ(closing.stay, 0);
  EXPECT_EQ(closing.curve.get(), 0u);
  EXPECT_EQ(closing.length.get(), 9) << "a kind-1 item fades over frames - 1";
  EXPECT_EQ(closing.phase.get(), ui_text::kItemFadeIn);
  EXPECT_EQ(item(base, 0).phase.get(), 0) << "item 0 stays as it was";

  // Each effect gets its own duration, for example 121 for effect 3, so the countdown below shows
  // that the entry of the chosen effect was read, whichever effect that is.
  for (uint32_t e = 0; e < tr::kEffects; ++e) put_u32(tr::kDurationTable + 4 * e, 100 + 7 * e);
  put_u32(tr::kSpriteFrame, 5);
  // Cleared because the mode 0 call left 9 here; a fade started by mode 1 would show up as a
  // changed variant.
  item(base, 1).variant = 0;
  ctx.r3 = 10;
  ctx.r4 = 1;
  sub_8268AEB0(ctx, base);
  const auto& t = tr::transition(base);
  EXPECT_EQ(t.countdown.get(), 100 + 7 * t.next.get());
  EXPECT_EQ(t.total.get(), 100 + 7 * t.next.get());
  EXPECT_EQ(u32(tr::kSpriteFrame), 0u);
  EXPECT_EQ(item(base, 1).variant, 0) << "mode 1 starts no item";
}

TEST_F(MatchStartPhasesTest, AssetWaitAsksForTheIntroOnceNoRequestIsPendingEvenWhenPaused) {
  // The pause byte stays up for both calls, so the phase request at the end proves that a pause
  // does not hold this wait.
  put_u8(kPause, 1);
  kRequestedPhase(base) = 0;
  minigame::kStreamingBusy(base) = 1;
  sub_82688128(ctx, base);
  EXPECT_EQ(kRequestedPhase(base).get(), 0);
  minigame::kStreamingBusy(base) = 2;  // only 1 is a pending request
  sub_82688128(ctx, base);
  EXPECT_EQ(kRequestedPhase(base).get(), 1);
}

TEST_F(MatchStartPhasesTest, IntroEnterResetsTheStepsAndPicksTheServingSidesEntry) {
  for (const uint8_t side : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(side);
    kServingTeam(base) = side;
    // Everything the enter routine resets is first given a non-zero value, so the zeros checked
    // below can only come from the call.
    for (uint32_t i = 0; i < 4; ++i) put_u8(kIntroSideFlags + i, 1);
    kIntroStepType(base) = 7;
    put_u8(0x8349E0F7, 3);
    put_u8(0x83950563, 1);
    character(base, 4).reaction_actor = 0;
    sub_82688268(ctx, base);
    // Side 1 begins at the list's second entry, four bytes on.
    EXPECT_EQ(kIntroStep(base).get(), side ? 0x82AE4B04u : kIntroList);
    EXPECT_EQ(kPhaseFrames(base).get(), 600);
    EXPECT_EQ(u32(kIntroSideFlags), 0u);
    EXPECT_EQ(kIntroStepType(base), 0);
    EXPECT_EQ(u8(0x8349E0F7), 0);
    EXPECT_EQ(u8(0x83950563), 0);
    EXPECT_EQ(u8(0x833B8514), 1);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(character(base, i).reaction_actor, 1) << i;
    EXPECT_EQ(character(base, 4).reaction_actor, 0) << "the record after the players stays";
    EXPECT_EQ(item(base, 0).variant, 1);
    EXPECT_EQ(item(base, 0).length.get(), 15);
    EXPECT_EQ(item(base, 0).curve.get(), 1u);
  }
}

class IntroFrameTest : public MatchStartPhasesTest {
 protected:
  void SetUp() override {
    MatchStartPhasesTest::SetUp();
    // Two steps, type 1 then type 3, and the 0 that ends the list.
    put_bytes(kIntroList, {1, 3, 0});
    kIntroStep(base) = kIntroList;
    // Phase 1 is the intro itself, so ended() turns true only once a frame asks for phase 2.
    kRequestedPhase(base) = 1;
  }
  void frame() { sub_82688388(ctx, base); }
  bool ended() const { return kRequestedPhase(base).get() == 2; }
};

TEST_F(IntroFrameTest, SkipInTheFirstFrameStillRunsOneStepUpdate) {
  // A full count, so the 0 found after one frame comes from the skip and not from counting down.
  kPhaseFrames(base) = 600;
  bind(1, 2);
  press(2, 0, 0x10);
  // Left over from before: the step start resets them.
  guest::at<IntroSpeechState>(base, kIntroSpeech).second_speaker = 2;
  kSpeaker(base) = 3;
  for (uint32_t i = 0; i < 4; ++i) character(base, i).placed = 0;
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(kPhaseFrames(base).get(), 0);
  EXPECT_EQ(kIntroStepType(base), 1) << "the first step was started";
  EXPECT_EQ(guest::at<IntroSpeechState>(base, kIntroSpeech).second_speaker.get(), -1)
      << "the step's players were set up";
  EXPECT_EQ(kSpeaker(base).get(), 0u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(character(base, i).placed, 1) << i;
  // Same rule as in the closing step test: a 15-frame fade is stored as 15 - 1 = 14.
  EXPECT_EQ(item(base, 1).length.get(), 14) << "the 15-frame closing fade";
}

TEST_F(IntroFrameTest, CountEndsTheIntroOnTheFrameAfterItReachedZero) {
  // The count is tested before it is lowered: the frames go 2 to 1, then 1 to 0, and only the
  // third finds 0 and asks for phase 2.
  kPhaseFrames(base) = 2;
  frame();
  EXPECT_EQ(kPhaseFrames(base).get(), 1);
  frame();
  EXPECT_EQ(kPhaseFrames(base).get(), 0);
  EXPECT_FALSE(ended());
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(kPhaseFrames(base).get(), 0) << "never counted below 0";
}

TEST_F(IntroFrameTest, PauseHoldsTheCountAndTheSteps) {
  kPhaseFrames(base) = 50;
  put_u8(kPause, 1);
  frame();
  // A paused frame neither lowers the count nor starts the first step, so the intro resumes
  // exactly where it stood.
  EXPECT_EQ(kPhaseFrames(base).get(), 50);
  EXPECT_EQ(kIntroStepType(base), 0);
  EXPECT_EQ(kStepFrames(base).get(), 0u);
  EXPECT_FALSE(ended());
}

TEST_F(IntroFrameTest, TheEndOfTheStepListEndsTheIntroAndTheLeaveClearsTheStep) {
  kPhaseFrames(base) = 600;
  // Both steps end at once: their players' motions have ended.
  for (uint32_t i = 0; i < 4; ++i) character(base, i).wait_done = 1;
  frame();  // starts step 1
  frame();  // step 1 ends, step 3 starts
  EXPECT_EQ(kIntroStepType(base), 3);
  EXPECT_FALSE(ended());
  frame();  // step 3 ends, the list is done
  EXPECT_TRUE(ended());
  // Only three of the 600 frames have run; the end of the list drops the rest of the count, just
  // as a skip does.
  EXPECT_EQ(kPhaseFrames(base).get(), 0);
  sub_82688438(ctx, base);
  EXPECT_EQ(kIntroStepType(base), 0);
}

class MatchTaskStartTest : public MatchFlowTest {};

TEST_F(MatchTaskStartTest, PhaseZeroLeaveStartsTheFibersAndGivesThePauseBack) {
  namespace g = velra::game;
  namespace scn = velra::game::scene;
  struct Case {
    uint8_t replay_mode;
    uint32_t mask;
  };
  // Replay mode 0 puts the default scene switch mask back, while mode 1 leaves the mask as found,
  // here the 0xBEEF seeded below.
  for (const Case c : {Case{0, scn::kSceneSwitchDefault}, Case{1, 0xBEEF}}) {
    SCOPED_TRACE(int{c.replay_mode});
    kReplayMode(base) = c.replay_mode;
    put_u32(scn::kSceneSwitchMask, 0xBEEF);
    // The set-up suspended task 3 and saved the pause byte 2.
    g::task(base, 3).flags = g::kTaskInUse | g::kTaskSuspended;
    // Task 8 is suspended too, but its byte in the pause record is not set, so the leave must not
    // wake it.
    g::task(base, 8).flags = g::kTaskInUse | g::kTaskSuspended;
    put_u8(kTaskPauseRecord + 3, 1);
    // The saved value is 2 while the live byte is 1, which tells a real restore from a plain clear
    // to 0.
    put_u8(kTaskPauseRecord + 24, 2);
    put_u8(kPause, 1);
    put_bytes(kPointWon, {4, 5});
    put_bytes(kRallyBytes, {1, 2, 3, 4});
    // Five records get 9, but only the four players are given their own index as motion and model
    // slot; the fifth guards the end of the loop.
    for (uint32_t i = 0; i < 5; ++i) character(base, i).motion_slot = 9;
    RunOnGuestThread([](PPCContext& c, uint8_t* b) { sub_82688170(c, b); });
    const std::pair<uint32_t, uint32_t> fibers[] = {
        {5, 0x82675AF0}, {6, 0x8268B038}, {9, 0x82511BB8}, {7, 0x82692E60}};
    for (const auto& [slot, entry] : fibers) {
      EXPECT_EQ(g::task(base, slot).entry.get(), entry) << slot;
      // In use and fresh: each fiber is set up with its entry address but has not yet had its
      // first run.
      EXPECT_EQ(g::task(base, slot).flags.get(), g::kTaskInUse | g::kTaskFresh) << slot;
    }
    EXPECT_EQ(g::task(base, 3).flags.get(), g::kTaskInUse);
    EXPECT_EQ(g::task(base, 8).flags.get(), g::kTaskInUse | g::kTaskSuspended)
        << "only the noted tasks resume";
    EXPECT_EQ(u8(kPause), 2);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(character(base, i).motion_slot, i);
      EXPECT_EQ(character(base, i).model_slot, i);
    }
    EXPECT_EQ(character(base, 4).motion_slot, 9) << "the record after the players stays";
    EXPECT_EQ(u32(0x82E2DD28), 1u);
    EXPECT_EQ(u32(scn::kSceneSwitchMask), c.mask);
    EXPECT_EQ(bytes(kPointWon, 2), (std::vector<uint8_t>{0, 0}));
    // The first rally byte resets to 0xFF, unlike the three after it, which become 0.
    EXPECT_EQ(bytes(kRallyBytes, 4), (std::vector<uint8_t>{0xFF, 0, 0, 0}));
  }
}

}  // namespace
}  // namespace velra::test
