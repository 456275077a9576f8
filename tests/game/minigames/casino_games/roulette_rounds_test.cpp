/*
 * Drives the roulette record through its phases, first with stub handlers and then with the real
 * routines. The driver, sub_82448320, counts the record down, runs the handler for the current
 * phase and stores the handler's answer as the next phase; it returns 1 once the session ends and
 * 0 while it goes on. Other cases call one phase routine directly, so its answer can be read
 * without the driver. All of them share state in guest memory, so a loop over cases must put back
 * whatever the previous pass changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "roulette_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

using game::scene_timeline::SceneTrackSlot;

constexpr uint32_t kPad = 0x839848D8;  // cast slot 0's record while no pad is bound
constexpr uint32_t kStepByte = 0x82E2272C, kLeaveStep = 0x82E22732;
constexpr uint32_t kPhases = 0x82500000;
constexpr uint32_t kSoundIds = 0x51200000;
constexpr uint32_t kWheel = 0x8398A438;
constexpr uint32_t kBallInPlay = 0x83983FA4;
constexpr uint32_t kPlayerCode = 6;

class RouletteRoundsTest : public RouletteTest {
 protected:
  // The byte 2 written first selects the entry at +2 of the following table, where the player's
  // code is put. With no girl arriving and the leave step at 1, a leave button is accepted unless
  // a test adds something that holds the player.
  void SetUp() override {
    RouletteTest::SetUp();
    put_u8(0x83989EA9, 2);
    put_u8(0x82BE4B58 + 2, kPlayerCode);  // the playing girl
    record().arriving_girl = kNoGirl;
    put_u8(kLeaveStep, 1);
  }
  // Phase handlers that record the phase they ran for and answer `next`.
  void phases(uint32_t next) {
    // Each stub captures its own phase number by value, so `ran` shows which table entry was
    // called. Calling this again replaces the answer for all six phases.
    for (uint32_t p = 0; p < 6; ++p)
      handler(kRoulettePhaseTable, p, kPhases + 0x10 * p, [this, p, next](PPCContext& c, uint8_t*) {
        ran.push_back(p);
        c.r3 = next;
      });
  }
  // r3 carries the record's address in and the result out, so it has to be loaded again before
  // each call.
  uint32_t drive() {
    ctx.r3 = kRecord;
    sub_82448320(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t phase(PPCFunc* routine) {
    ctx.r3 = kRecord;
    routine(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Appends a triple and keeps the count and the chip total in step with it. There is no check for
  // room, so a test must stay within the spot's triples.
  void bet(uint32_t s, uint8_t bettor, uint8_t chips) {
    RouletteBetSpot& sp = spot(s);
    sp.triples[sp.triple_count] = {bettor, chips, 0};
    sp.triple_count = sp.triple_count + 1;
    sp.total_chips = sp.total_chips + chips;
  }
  std::vector<uint32_t> ran;
};

// The countdown is lowered before it is tested: 2 becomes 1 and the phase waits, while 1 becomes 0
// and phase 2 runs in that same frame, its answer 3 becoming the new phase.
TEST_F(RouletteRoundsTest, PhasesRunOnlyOnceTheCountdownHasRunOut) {
  struct Case {
    int32_t countdown;
    bool runs;
  };
  // The countdown keeps falling below 0; every value of 0 or less runs a phase.
  for (const Case c :
       {Case{80, false}, Case{2, false}, Case{1, true}, Case{0, true}, Case{-7, true}}) {
    ran.clear();
    phases(3);
    record().phase = 2;
    record().phase_countdown = c.countdown;
    EXPECT_EQ(drive(), 0u);
    EXPECT_EQ(record().phase_countdown.get(), c.countdown - 1);
    EXPECT_EQ(ran, c.runs ? std::vector<uint32_t>{2} : std::vector<uint32_t>{}) << c.countdown;
    EXPECT_EQ(record().phase.get(), c.runs ? 3u : 2u);
  }
}

// The table has entries 0 to 5, so 6 is the first value past it. The stubs would answer 0, so a
// phase word still at 6 also shows that no answer was stored.
TEST_F(RouletteRoundsTest, PhaseWordPastTheTableRunsNothing) {
  phases(0);
  record().phase = 6;
  EXPECT_EQ(drive(), 0u);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(record().phase.get(), 6u);
}

TEST_F(RouletteRoundsTest, LeaveRequestEndsTheSessionInTheSameFrame) {
  SoundProbe sound(ctx, base);
  sound.ready({333});
  put_u32(0x839866A0, kSoundIds);
  // The cue is the third word of the list that the pointer above leads to.
  put_u32(kSoundIds + 8, 333);
  phases(2);
  record().phase = 2;
  bet(40, 1, 3);  // another girl's chips do not hold the player
  guest::fill_guest(base, kRoundBytes, 0x22, 14);
  put_u8(kLeaveStep, 1);
  put_u8(0x82E22729, 1);
  put_u8(kStepList + 32 + 3, 2);
  put_u32(kStepList + 44 + 12, 70);
  put_u32(0x83984024, 0);
  put_u8(0x83983E12, 1);
  for (const uint32_t button : {0x20u, 0x200u}) {
    put_u32(kPad + 8, button);
    // The leave step and the pause are put back so that the second button meets a fresh request.
    // The other values are seeded once, before the loop, so it is the first pass that shows them
    // being reset.
    put_u8(kLeaveStep, 1);
    record().pause = 0;
    EXPECT_EQ(drive(), 1u) << button;
    EXPECT_EQ(record().pause, 1);
    EXPECT_EQ(bytes(kRoundBytes, 14),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(u8(0x82E22729), 0);
    EXPECT_EQ(u8(kStepList + 32 + 3), 255);
    EXPECT_EQ(u32(kStepList + 44 + 12), 0u);
    EXPECT_EQ(u32(0x83984024), 0x822A761Cu);
    EXPECT_EQ(u8(0x83983E12), 0);
    EXPECT_EQ(sound.take_cues(), std::vector<uint32_t>{333});
  }
}

// Three reasons to stay, taken one at a time: a single chip of the player's own, a girl still
// arriving, and a button that does not ask to leave. An unchanged leave step shows that the
// request was not taken up.
TEST_F(RouletteRoundsTest, LeaveRequestIsIgnoredWhileThePlayerHasChipsOrAGirlArrives) {
  phases(2);
  put_u32(kPad + 8, 0x20);
  record().phase = 2;
  bet(159, kPlayerCode, 1);
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(u8(kLeaveStep), 1);
  EXPECT_EQ(record().pause, 0);

  spot(159) = {};
  // Clearing the spot leaves bettor 0, which is a girl's code, so the empty mark has to be written
  // separately.
  spot(159).triples[0].bettor = kNoBettor;
  record().arriving_girl = 3;
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(u8(kLeaveStep), 1);

  record().arriving_girl = kNoGirl;
  put_u32(kPad + 8, 0x10);  // not a leave button
  EXPECT_EQ(drive(), 0u);
  EXPECT_EQ(u8(kLeaveStep), 1);
}

// The ball's voice without a countdown is brought to 10 and marked stopped. One already at 10 is
// left alone, as is a voice playing another sound.
TEST_F(RouletteRoundsTest, LeavingStopsTheBallSoundDownToLevelTen) {
  SoundProbe sound(ctx, base);
  sound.ready({100, 489});
  sound.fake_voices(0x52000000, 3, 1);
  const uint32_t ball = SoundProbe::definition_of(1);
  struct Voice {
    uint32_t definition;
    int32_t level, after;
    uint32_t stopped;
  };
  // A voice without a countdown (-1) counts as above every level.
  const Voice voices[] = {
      {ball, -1, 10, 1}, {ball, 10, 10, 0}, {SoundProbe::definition_of(0), -1, -1, 0}};
  for (uint32_t v = 0; v < 3; ++v) {
    auto& voice = game::sound_manager::voice_at(base, 0x52000000 + 0x800 * v);
    voice.definition = voices[v].definition;
    voice.removal_countdown = voices[v].level;
  }
  // No button is pressed here; a leave step of 12 ends the session by itself.
  put_u8(kLeaveStep, 12);
  phases(2);
  EXPECT_EQ(drive(), 1u);
  for (uint32_t v = 0; v < 3; ++v) {
    const uint32_t voice = 0x52000000 + 0x800 * v;
    EXPECT_EQ(game::sound_manager::voice_at(base, voice).removal_countdown.get(), voices[v].after)
        << v;
    EXPECT_EQ(u32(voice + 0x200 + 168), voices[v].stopped) << v;
  }
}

// From 0 or 127 the step byte becomes 1 and the answer 0 keeps the round in this phase; the next
// frame finds 1, lists the step and answers 1 to move on. Any other value, such as 5, is left as
// it is and the phase waits.
TEST_F(RouletteRoundsTest, RoundOpeningTakesTwoFramesFromZeroAndOneFromTheFirstRound) {
  struct Case {
    uint8_t b;
    uint32_t result;
    uint8_t b_after;
    size_t listed;
  };
  // 127 is what the preparation leaves: the first round opens like a later one.
  for (const Case c : {Case{0, 0, 1, 0}, Case{127, 0, 1, 0}, Case{1, 1, 1, 1}, Case{5, 0, 5, 0}}) {
    calls.clear();
    put_u8(kStepByte, c.b);
    record().cursor_flag = 0;
    // Four reactions and a guard record past them.
    for (uint32_t j = 0; j < 5; ++j)
      put_bytes(kSeatReactions + 12 * j, {0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, 1});
    put_u32(0x82D6E654, 2);
    for (uint32_t j = 0; j < 8; ++j) put_u8(kStepList + 32 + j, 0xFF);
    EXPECT_EQ(phase(sub_824489F0), c.result) << int{c.b};
    EXPECT_EQ(u8(kStepByte), c.b_after);
    // Step 1 goes into the step list's first slot.
    EXPECT_EQ(u8(kStepList + 32), c.listed != 0 ? 1u : 0xFFu);
    EXPECT_EQ(u8(kStepList + 33), 0xFFu);
    if (c.listed != 0) {
      EXPECT_EQ(record().cursor_flag, 1);
    }
    // The four reactions are emptied whatever the step byte was, even in the waiting case 5. The
    // fifth record must survive, which catches a loop that runs one too far.
    for (uint32_t j = 0; j < 4; ++j)
      EXPECT_EQ(bytes(kSeatReactions + 12 * j, 12),
                (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytes(kSeatReactions + 48, 12),
              (std::vector<uint8_t>{0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, 1}));
    EXPECT_EQ(u32(0x82D6E654), 0xFFFFFFFFu);
  }
}

// Bets, round results and casino totals go, but a seat's balance stays at -20 because it runs on
// from round to round. The spot's multiplier is kept too.
TEST_F(RouletteRoundsTest, OpeningClearsWhatTheLastRoundLeftSoThePlayerCanLeave) {
  bet(17, kPlayerCode, 10);
  bet(17, 3, 2);
  bet(152, kPlayerCode, 4);
  spot(17).chips_added = 12;
  spot(17).multiplier = 36;
  spot(17).triples[0].shown = 10;
  record().seats[1].round_result = 16;
  record().seats[1].balance = -20;
  record().chip_result = 346;
  record().chip_delta = -14;
  put_u32(kCasinoWinnings, 36000);
  put_u32(kCasinoTotalStake, 1400);
  put_u8(kStepByte, 0);
  EXPECT_EQ(phase(sub_824489F0), 0u);
  for (const uint32_t s : {17u, 152u}) {
    EXPECT_EQ(spot(s).triples[0].bettor, kNoBettor) << s;
    EXPECT_EQ(spot(s).triples[0].chips, 0) << s;
    EXPECT_EQ(spot(s).triple_count, 0) << s;
    EXPECT_EQ(spot(s).total_chips, 0) << s;
  }
  EXPECT_EQ(spot(17).triples[1].bettor, kNoBettor);
  EXPECT_EQ(spot(17).chips_added, 0);
  EXPECT_EQ(spot(17).multiplier, 36);
  EXPECT_EQ(record().seats[1].round_result.get(), 0);
  EXPECT_EQ(record().seats[1].balance.get(), -20);
  EXPECT_EQ(record().chip_result.get(), 0);
  EXPECT_EQ(record().chip_delta.get(), 0);
  EXPECT_EQ(u32(kCasinoWinnings), 0u);
  EXPECT_EQ(u32(kCasinoTotalStake), 0u);

  // The same frame's leave request now finds the table free of her chips.
  handler(kRoulettePhaseTable, 0, 0x82500000,
          [](PPCContext& c, uint8_t* b) { sub_824489F0(c, b); });
  // The new bet would hold the player if the leave request were looked at first. The driver
  // returns 1 because the opening runs earlier in the frame and removes these chips. The step byte
  // is already 1 by now, so the clearing is not tied to the opening's first frame.
  bet(17, kPlayerCode, 10);
  record().phase = 0;
  put_u32(kPad + 8, 0x20);
  EXPECT_EQ(drive(), 1u);
}

TEST_F(RouletteRoundsTest, ReleaseWaitHoldsWhilePlacingButtonsAreHeldUpToNinetyFrames) {
  put_f32(0x8228A06C, 2.0f);
  put_f32(0x823EB9F0, 0.25f);
  struct Case {
    uint32_t held;
    uint32_t frames;
    float speed;
    uint32_t result;
    uint32_t frames_after;
    float acceleration;
  };
  // A held 0x10 or 0x100 keeps the phase at 1 and adds a frame: 89 becomes 90 and still waits,
  // while 90 goes on to phase 2 uncounted. 0x40 does not hold the round. On going on, a wheel
  // slower than 2.0 takes the acceleration 0.25, so 1.5 changes it and exactly 2.0 does not.
  for (const Case c : {Case{0x10, 0, 5.0f, 1, 1, -1.0f}, Case{0x100, 89, 5.0f, 1, 90, -1.0f},
                       Case{0x10, 90, 5.0f, 2, 90, -1.0f}, Case{0x40, 3, 1.5f, 2, 3, 0.25f},
                       Case{0, 0, 2.0f, 2, 0, -1.0f}}) {
    put_u32(kPad, c.held);
    record().word19324 = c.frames;
    put_f32(kWheel + 4, c.speed);
    put_f32(kWheel + 8, -1.0f);
    put_u8(kBallInPlay, 1);
    put_u8(kStepByte, 127);
    EXPECT_EQ(phase(sub_82448B88), c.result) << c.held << " " << c.frames;
    EXPECT_EQ(record().word19324.get(), c.frames_after);
    EXPECT_EQ(f32(kWheel + 8), c.acceleration);
    if (c.result == 2) {
      EXPECT_EQ(u8(kBallInPlay), 0);
      EXPECT_EQ(u8(kStepByte), 0);
    } else {
      EXPECT_EQ(u8(kBallInPlay), 1);
    }
  }
}

// Phase answers 5 and then 0 close the circle: the last phase leads back to the opening, with the
// record marked as set up again.
TEST_F(RouletteRoundsTest, RoundEndRebuildsTheItemAndOpensTheNextRound) {
  EXPECT_EQ(phase(sub_82449DD0), 5u);
  record().set_up = 0;
  EXPECT_EQ(phase(sub_82449DD8), 0u);
  EXPECT_EQ(record().set_up, 1);
  EXPECT_EQ(bytes(0x833BC6C0, 24), (std::vector<uint8_t>{1, 9, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0,
                                                         0, 0, 0, 0, 3, 0, 0, 0, 0, 0,  0, 0}));
}

TEST_F(RouletteRoundsTest, CleanUpResetsTheTableAndReturnsTheMoney) {
  const uint32_t slot = camera_slot(1, true);
  // The fill covers 132 bytes, four more than the clean-up may write, so the last word serves as a
  // guard.
  guest::fill_guest(base, slot + 2944, 0x5A, 132);
  put_f32(0x82063DE0, 1.0f);
  put_f32(kCursorStart, 4.0f);
  put_u8(kBetCursor + 44, 1);
  put_u8(kWinMarker + 49, 1);
  put_u8(kBallInPlay, 1);
  put_u32(kCasinoTableMoney, 2500);
  for (uint32_t code = 0; code < 9; ++code) put_u8(kRouletteGirlParams + 26 * code + 7, 1);
  record().state = 1;
  record().phase = 3;
  record().cursor_flag = 1;
  record().selected_spot = 44;
  record().prompt_choice = 2;
  for (RouletteSeat& s : record().seats) {
    s.girl_code = 5;
    s.seat_empty = 0;
    s.balance = 800;
    s.round_stake = 20;
  }
  EXPECT_EQ(phase(sub_82448760), 1u);
  EXPECT_EQ(record().state.get(), 0u);
  EXPECT_EQ(record().phase.get(), 0u);
  EXPECT_EQ(record().cursor_flag, 0);
  EXPECT_EQ(record().selected_spot, 0);
  EXPECT_EQ(record().prompt_choice, 0);
  EXPECT_EQ(f32(kBetCursor), 4.0f);
  EXPECT_EQ(f32(kBetCursor + 16), 4.0f);
  EXPECT_EQ(u8(kBetCursor + 44), 0);
  EXPECT_EQ(u8(kWinMarker + 49), 0);
  EXPECT_EQ(u8(kBallInPlay), 0);
  EXPECT_EQ(u8(kRouletteGirlParams + 26 * 7 + 7), 3);
  EXPECT_EQ(u8(kRouletteGirlParams + 26 * 8 + 7), 1);
  for (const RouletteSeat& s : record().seats) {  // the seats are emptied
    EXPECT_EQ(s.girl_code, 254);
    EXPECT_EQ(s.seat_empty, 1);
    EXPECT_EQ(s.balance.get(), 0);
    EXPECT_EQ(s.round_stake.get(), 0);
  }
  std::vector<uint8_t> block(128, 0);
  // 0x3F 0x80 followed by two zero bytes is 1.0f in the guest's big-endian order.
  for (uint32_t at : {32u, 36u}) block[at] = 0x3F, block[at + 1] = 0x80;
  EXPECT_EQ(bytes(slot + 2944, 128), block);
  EXPECT_EQ(u32(slot + 2944 + 128), 0x5A5A5A5Au);
  // Just the table money is paid back; the seats' balances of 800 are dropped with the seats.
  EXPECT_EQ(girl_money(), 2500u);
}

}  // namespace
}  // namespace velra::test
