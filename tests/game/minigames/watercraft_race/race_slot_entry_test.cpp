// The actions of entering a race-slot state: which states act and for which
// slot, the countdown's racer and water words, the start's camera sequence
// and its draw, the control flags of the race start, a finisher's prize and
// payout (the total kept within 32 bits), the online result queue with its
// wrap and its full ring, the end-of-race states, and the completion of the
// results of the racers no pad drives.
#include <array>
#include <tuple>
#include <utility>

#include "current_girl_money.h"
#include "minigames/watercraft_physics/race_random_state.h"
#include "minigames/watercraft_race/race_flow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSession = 0x83E00000;  // the online session state
constexpr uint32_t kCameraSlots = 0x83E10000;
constexpr uint32_t kLocalIdRoutine = 0x82A79000;
constexpr uint64_t kLocalId = 0x1122334455667788;
constexpr uint32_t kMoneyGirl = 1;
constexpr uint32_t kMoneyWord = velra::test::money_word_of(kMoneyGirl);
constexpr uint32_t kFinishWords = 0x834C12DC;
constexpr uint32_t kWaterView = 0x834F7EBC, kWaterFocusWord = 0x834F80B4;
constexpr uint32_t kWaterFocus = 0x834F8120;
constexpr uint32_t kPayout = 0x8341F988;
constexpr uint32_t kQueueWrite = 0x83C14160, kQueueRead = 0x83C14164, kQueue = 0x83C14168;
constexpr uint32_t kOwnTotal = 0x83C13CA8, kSlotTotal = 0x83C13CB8;
constexpr uint32_t kItem0 = 0x833BC7AC, kItem1 = 0x833BC7C8;
constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kDrawsLeft = 100;

uint32_t camera(uint32_t i) { return kCameraSlots + 4144 * i; }

class RaceSlotEntryTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    velra::test::make_money_girl(base, kMoneyGirl);
    kSessionRecord(base) = kSession;
    put_u32(0x821F7574, kLocalIdRoutine);
    fake(kLocalIdRoutine, [this](PPCContext& c, uint8_t*) {
      ++id_calls;
      c.r3 = kLocalId;
    });
    put_u32(kCameraSlotsWord, kCameraSlots);
    put_u32(kCameraIndexWord, 8);  // no camera slot
    kLocalRacer(base) = 1;
    for (uint32_t k = 0; k < 4; ++k) race_slot(base, k).index = k;
    scheduled_event(-1);
  }
  // The vacation's scheduled event of time slot -2 on screen 1 (-1: none).
  void scheduled_event(int32_t id) {
    for (uint32_t k = 0; k < 9; ++k) {
      const bool it = k == 0 && id != -1;
      put_bytes(0x82AB070C + 4 * k,
                {static_cast<uint8_t>(it ? id : 99), static_cast<uint8_t>(it ? 0xFE : 100),
                 it ? uint8_t{1} : uint8_t{100}, 0});
      put_u8(0x83989EAE + k, 0);
    }
  }
  // Slot k of racer r enters `state`.
  void enter(uint32_t k, uint32_t r, uint64_t state) {
    race_slot(base, k).index = r;
    ctx.r3 = kRaceSlots + 44 * k;
    ctx.r4 = state;
    sub_826412A8(ctx, base);
  }
  // The engine generator's next draws give `value`.
  void draws_give(uint32_t value) {
    for (uint32_t n = 0; n < 16; ++n) put_u32(kEngineRandom + 4 * n, untempered(value));
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, kDrawsLeft);
  }
  uint32_t draws_taken() const { return kDrawsLeft - u32(kEngineRandom + 2500); }
  // A finished racer r whose four prize amounts come out as given (rank
  // factor 1, no rounding offset, no rank bonus).
  void prize(uint32_t r, std::array<int32_t, 4> amounts) {
    progress(base, r).phase = 3;
    for (uint32_t e = 0; e < 12; ++e) put_f32(0x821CE088 + 4 * e, 1.0f);
    put_f32(0x820BD90C, 0.0f);
    RacerScore& s = score(base, r);
    s.buoy_count = amounts[0];
    s.buoy_points = amounts[1];
    s.manoeuvre_points = amounts[2];
    s.state9_points = amounts[3];
  }
  std::vector<uint8_t> snapshot() const {
    std::vector<uint8_t> all;
    for (const auto& [a, n] :
         std::vector<std::pair<uint32_t, uint32_t>>{{kRaceSlots, 4 * 44},
                                                    {kRacers + 72, 4},
                                                    {0x834F7EB0, 0x90},
                                                    {kFinishWords, 4 * 64},
                                                    {kPayout - 4, 0x120},
                                                    {kFollowRequest, 16},
                                                    {kQueueWrite, 8 + 32 * 24},
                                                    {0x833BC7AC, 2 * 28},
                                                    {0x82BE4A90, 4},
                                                    {camera(2) + 2880, 56},
                                                    {kRacerProgress, 4 * 288}}) {
      const auto b = bytes(a, n);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }
  // The queue entry at index w: kind, id, value.
  std::tuple<uint32_t, uint64_t, int64_t> entry(uint32_t w) const {
    const uint32_t e = kQueue + 24 * w;
    return {u32(e), u64(e + 8), static_cast<int64_t>(u64(e + 16))};
  }
  void online(uint32_t host_flag) {
    kPlayMode(base) = 4;
    put_u32(kSession + kSessionHostWord, host_flag);
  }

  // The session's participant list, from which a racer slot takes its id.
  void session_ids(std::array<uint64_t, 4> ids) {
    for (uint32_t i = 0; i < 4; ++i) put_u64(0x8342D698 + 8 * i, ids[i]);
  }

  int id_calls = 0;
};

// r4 = 4, or above 12 taken unsigned (negative values too): nothing.
TEST_F(RaceSlotEntryTest, StateFourAndStatesAboveTwelveDoNothing) {
  put_u32(kCameraIndexWord, 2);
  put_u32(camera(2) + 3620, 1);
  for (const uint64_t state : {4ull, 13ull, 0x80000000ull, 0xFFFFFFFFull}) {
    const auto before = snapshot();
    enter(1, 1, state);
    EXPECT_EQ(snapshot(), before) << state;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(id_calls, 0);
}

// A slot that is not the local player's: the local-only states change
// nothing; state 3 sets the racer's control flag, its finish word and its
// prize, and offline ends there (no payout, no money, no result completion).
TEST_F(RaceSlotEntryTest, AnotherRacersSlotOnlyGetsItsFinishMarks) {
  put_u32(kCameraIndexWord, 2);
  put_u32(camera(2) + 3620, 1);
  for (const uint32_t state : {0u, 1u, 2u, 8u, 9u, 10u, 11u, 12u}) {
    const auto before = snapshot();
    enter(2, 2, state);
    EXPECT_EQ(snapshot(), before) << state;
  }
  EXPECT_TRUE(calls.empty());

  kPlayMode(base) = 0;
  prize(2, {10, 20, 30, 40});
  put_u32(kPayout, 0xAAAA);
  enter(2, 2, 3);
  EXPECT_EQ(u32(kFollowRequest + 8), 1u);
  EXPECT_EQ(u32(kFinishWords + 64 * 2), 1u);
  EXPECT_EQ(u32(kFinishWords + 64 * 1), 0u);
  EXPECT_EQ(u32(kPayout), 0xAAAAu) << "no payout screen";
  EXPECT_EQ(race_slot(base, 2).results_ready.get(), 0u);
  EXPECT_EQ(u32(kPayoutHold), 0u);
  EXPECT_EQ(u32(kMoneyWord), 0u) << "no money";
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(progress(base, i).word_168.get(), 0) << i;
}

// The countdown: every racer but one in state 14 takes state 1 with its
// craft's start frame; the water view takes the local index kept in 0..3;
// the water set-up runs (it sets the water-ready byte); a usable camera slot gets value 9 and a
// cleared block; the countdown text (item 1) starts.
TEST_F(RaceSlotEntryTest, CountdownSetsTheRacersAndTheClampedWaterView) {
  put_f32(0x821CD504, 7.5f);
  const int32_t states[4] = {0, 14, 5, 3};
  struct Case {
    int32_t local;
    int32_t view;
  } cases[] = {{-2, 0}, {5, 3}, {2, 2}};
  put_u32(kCameraIndexWord, 2);
  put_u32(camera(2) + 3620, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    calls.clear();
    for (uint32_t i = 0; i < 4; ++i) {
      racer(base, i).state = states[i];
      CraftPhysics& cp = craft(base, craft_address(base, i));
      cp.anim_frame = -1.0f;
      cp.anim_mode = 7;
      cp.anim_id = 7;
    }
    guest::fill_guest(base, camera(2) + 2880, 0xEE, 48);
    kLocalRacer(base) = c.local;
    put_u8(0x8342D1FA, 0);
    enter(0, static_cast<uint32_t>(c.local), 1);
    for (uint32_t i = 0; i < 4; ++i) {
      const CraftPhysics& cp = craft(base, craft_address(base, i));
      const bool kept = i == 1;
      EXPECT_EQ(racer(base, i).state.get(), kept ? 14 : 1) << i;
      EXPECT_EQ(cp.anim_frame.get(), kept ? -1.0f : 7.5f) << i;
      EXPECT_EQ(cp.anim_mode.get(), kept ? 7 : 1) << i;
      EXPECT_EQ(cp.anim_id.get(), kept ? 7 : -1) << i;
    }
    EXPECT_EQ(static_cast<int32_t>(u32(kWaterView)), c.view);
    EXPECT_EQ(u32(kWaterFocusWord), 3u);
    EXPECT_EQ(u8(0x8342D1FA), 1) << "the water set-up ran";
    EXPECT_EQ(u32(camera(2) + 2928), 9u);
    EXPECT_EQ(u32(camera(2) + 2932), 1u);
    EXPECT_EQ(bytes(camera(2) + 2880, 48), std::vector<uint8_t>(48, 0));
    EXPECT_EQ(u8(kItem1), 1) << "the countdown text";
    EXPECT_EQ(u16(kItem1 + 16), 19u);
  }
  // Without a usable camera slot the slot is left alone.
  put_u32(camera(2) + 3620, 0);
  put_u32(camera(2) + 2928, 5);
  enter(0, 2, 1);
  EXPECT_EQ(u32(camera(2) + 2928), 5u);
}

// The start's camera sequence: in a vacation race an event 5 scheduled for
// the time slot on screen 1 gives 801 and draws nothing; otherwise one engine draw picks 799, 801
// or 803 by its value modulo 3, taken unsigned. The block goes to slot L with value 3; the water
// focus takes the slot's point.
TEST_F(RaceSlotEntryTest, StartSequenceComesFromTheLookUpOrFromOneDraw) {
  put_u32(kCameraIndexWord, 2);
  put_u32(camera(2) + 3620, 1);
  for (uint32_t k = 0; k < 4; ++k) put_f32(camera(2) + 208 + 4 * k, 1.5f + k);
  put_u8(kTimeSlotByte.address, 0xFE);
  struct Case {
    int32_t mode, lookup;
    uint32_t drawn, sequence, draws;
  } cases[] = {
      {3, 5, 0, 801, 0}, {3, 4, 3, 799, 1}, {3, -1, 5, 803, 1},
      {0, 5, 4, 801, 1}, {4, 5, 2, 803, 1}, {0, 0, 0xFFFFFFFF, 799, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", c.mode, c.lookup, c.drawn));
    calls.clear();
    kPlayMode(base) = c.mode;
    scheduled_event(c.lookup);
    draws_give(c.drawn);
    enter(1, 1, 0);
    EXPECT_EQ(draws_taken(), c.draws);
    const std::array<uint32_t, 12> block = {1, 1, 3, 0, 1, c.sequence, 0, 0, 0, 0, 0, 0};
    for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(u32(camera(2) + 2880 + 4 * k), block[k]) << k;
    EXPECT_EQ(u32(camera(2) + 2928), 3u);
    EXPECT_EQ(f32(kWaterFocus + 12), 4.5f);
    EXPECT_EQ(u32(kWaterFocusWord), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kWaterView), 3u);
    EXPECT_EQ(u16(kItem0 + 16), 20u) << "the start text";
  }
}

// The race start's control flags: a racer taking part other than racer 0,
// in modes 0 and 3 only. A racer in state 14 keeps it.
TEST_F(RaceSlotEntryTest, RaceStartDrivesTheOtherRacersInModesZeroAndThree) {
  const uint32_t active[4] = {1, 1, 0, 1};
  for (uint32_t i = 0; i < 4; ++i) put_u32(kRacerPresent + 4 * i, active[i]);
  struct Case {
    int32_t mode;
    uint32_t state;
    std::array<uint32_t, 4> flags;
  } cases[] = {
      {0, 2, {0, 1, 0, 1}}, {3, 12, {0, 1, 0, 1}}, {4, 2, {0, 0, 0, 0}}, {1, 12, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    kPlayMode(base) = c.mode;
    put_u32(0x82BE4A90, 0);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kFollowRequest + 4 * i, 9);
      racer(base, i).state = i == 3 ? 14 : 0;
    }
    enter(1, 1, c.state);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(u32(kFollowRequest + 4 * i), c.flags[i]) << i;
      EXPECT_EQ(racer(base, i).state.get(), i == 3 ? 14 : 2) << i;
    }
    EXPECT_EQ(u32(0x82BE4A90), c.mode == 4 ? 0u : 1u);
  }
}

// The local player's finish offline: the payout screen gets the base money
// and the four separate amounts, the money routine the total. A total past
// 32 bits is kept at the largest value instead of wrapping into a loss.
TEST_F(RaceSlotEntryTest, LocalFinishOpensThePayoutAndAddsTheTotal) {
  struct Case {
    std::array<int32_t, 4> amounts;
    uint32_t total;
  } cases[] = {{{100, 200, 300, 400}, 1000}, {{1, 0x7FFFFFFF, 5, 0}, 0x7FFFFFFF}};
  kPlayMode(base) = 0;
  put_u32(kMoneyWord, 5000);
  put_u32(kCastSlotActive + 4 * 1, 1);  // the local racer's pad
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    calls.clear();
    put_u32(kMoneyWord, 5000);
    prize(1, c.amounts);
    enter(1, 1, 3);
    EXPECT_EQ(u32(kPayout), 1u);
    EXPECT_EQ(u32(kPayout + 8), 5000u);
    for (uint32_t k = 0; k < 4; ++k)
      EXPECT_EQ(static_cast<int32_t>(u32(kPayout + 12 + 4 * k)), c.amounts[k]) << k;
    EXPECT_EQ(u32(kPayout + 36), 4u);
    EXPECT_EQ(u32(kPayout + 40), 0x82E71D84u);
    EXPECT_EQ(u32(kPayoutHold), 90u);
    EXPECT_EQ(u32(kPayoutPhase), 0u);
    EXPECT_EQ(race_slot(base, 1).results_ready.get(), 1u);
    // The total goes to the money, which stops at 99,999,999.
    EXPECT_EQ(u32(kMoneyWord), std::min<uint32_t>(5000 + c.total, 99'999'999));
    // The results of the racers no pad drives are completed first.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(progress(base, i).word_168.get(), i == 1 ? 0 : 1);
  }
}

// Online with the session flag set, where the local slot's session id is
// the local id: two amount entries with that id and the total, which adds
// to both totals. The payout's base is the first total as it was.
TEST_F(RaceSlotEntryTest, OnlineHostFinishRecordsTheTotalTwice) {
  online(1);
  put_u64(kOwnTotal, 10);
  put_u64(kSlotTotal, 20);
  session_ids({0x99, kLocalId, 0, 0});
  put_u32(kQueueRead, 20);
  prize(1, {100, 200, 300, 400});
  enter(1, 1, 3);
  EXPECT_EQ(u32(kPayout + 8), 10u);
  EXPECT_EQ(u32(kQueueWrite), 2u);
  EXPECT_EQ(entry(0), std::make_tuple(1u, kLocalId, int64_t{1000}));
  EXPECT_EQ(entry(1), std::make_tuple(1u, kLocalId, int64_t{1000}));
  EXPECT_EQ(u64(kOwnTotal), 1010u);
  EXPECT_EQ(u64(kSlotTotal), 1020u);
  EXPECT_EQ(u32(kMoneyWord), 0u) << "online money goes to the totals";
  EXPECT_EQ(progress(base, 0).word_168.get(), 0) << "no result completion online";
}

// Online with the flag clear: a placing entry per racer (its id from the
// session members, the local id past the member count or for an id of 0;
// value = racers behind it), then the slot's amount entry, which adds to
// the slot total. The payout's base is the slot total.
TEST_F(RaceSlotEntryTest, OnlineFinishRecordsThePlacingsAndTheSlotTotal) {
  online(0);
  put_u64(kSlotTotal, 7);
  race_status(base).racer_count = 3;
  const int32_t places[4] = {2, 0, 1, 3};
  for (uint32_t k = 0; k < 4; ++k) display(base, k).rank = places[k];
  put_u16(0x83C13C16, 0);
  put_u16(0x83C13C18, 2);  // two members
  put_u64(0x83C13C1A, 0xAB);
  put_u64(0x83C13C1A + 12, 0);
  put_u64(0x83C13C1A + 24, 0xCD);  // past the member count
  put_u32(kQueueRead, 20);
  prize(1, {1, 2, 3, 4});
  enter(1, 1, 3);
  EXPECT_EQ(u32(kPayout + 8), 7u);
  EXPECT_EQ(u32(kQueueWrite), 4u);
  EXPECT_EQ(entry(0), std::make_tuple(2u, uint64_t{0xAB}, int64_t{0}));
  EXPECT_EQ(entry(1), std::make_tuple(2u, kLocalId, int64_t{2}));
  EXPECT_EQ(entry(2), std::make_tuple(2u, kLocalId, int64_t{1}));
  EXPECT_EQ(entry(3), std::make_tuple(1u, kLocalId, int64_t{10}));
  EXPECT_EQ(u64(kSlotTotal), 17u);
  EXPECT_EQ(u64(kOwnTotal), 0u);
}

// The queue's write index runs 30, 31, 0, 1; entry 31 is written before the
// wrap and the four bytes after each kind are not. An entry that would make
// the write index reach the read index is dropped.
TEST_F(RaceSlotEntryTest, QueueWrapsAndDropsAnEntryThatWouldReachTheReader) {
  online(0);
  session_ids({0x42, 0, 0, 0});  // racer slot 0's session id
  guest::fill_guest(base, kQueue, 0xEE, 32 * 24);
  put_u32(kQueueWrite, 30);
  put_u32(kQueueRead, 3);
  std::vector<uint32_t> written;
  for (int n = 0; n < 4; ++n) {
    written.push_back(u32(kQueueWrite));
    enter(0, 0, 5);
  }
  EXPECT_EQ(written, (std::vector<uint32_t>{30, 31, 0, 1}));
  EXPECT_EQ(u32(kQueueWrite), 2u);
  for (const uint32_t w : {30u, 31u, 0u, 1u}) {
    EXPECT_EQ(entry(w), std::make_tuple(1u, uint64_t{0x42}, int64_t{0})) << w;
    EXPECT_EQ(u32(kQueue + 24 * w + 4), 0xEEEEEEEEu) << w;
  }
  enter(0, 0, 5);  // the entry at 2 would make the index reach 3
  EXPECT_EQ(u32(kQueueWrite), 2u);
  EXPECT_EQ(u32(kQueue + 24 * 2), 0xEEEEEEEEu);
}

// A racer out of an online race gets an amount entry of 0, with the local
// id for a slot without a session id; with the session flag set, or
// offline, nothing.
TEST_F(RaceSlotEntryTest, AnOutRacerGetsAnEmptyAmountOnlineOnly) {
  put_u32(kQueueRead, 20);
  online(1);
  enter(2, 2, 5);
  kPlayMode(base) = 0;
  put_u32(kSession + kSessionHostWord, 0);
  enter(2, 2, 5);
  EXPECT_EQ(u32(kQueueWrite), 0u);
  online(0);
  enter(2, 2, 5);
  EXPECT_EQ(u32(kQueueWrite), 1u);
  EXPECT_EQ(entry(0), std::make_tuple(1u, kLocalId, int64_t{0}));
}

// States 6 and 7 for any slot: the finish word is cleared; online, a racer
// whose progress state is 5 gets its result word and, from 0, its respawn
// stage 1.
TEST_F(RaceSlotEntryTest, FinishWordAndOnlineWaitingMarks) {
  put_u32(kFinishWords + 64 * 3, 1);
  enter(3, 3, 6);
  EXPECT_EQ(u32(kFinishWords + 64 * 3), 0u);

  struct Case {
    int32_t mode, phase, stage;
    uint32_t result;
    int32_t stage_after;
  } cases[] = {{4, 5, 0, 1, 1}, {4, 5, 2, 1, 2}, {4, 4, 0, 0, 0}, {0, 5, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", c.mode, c.phase, c.stage));
    kPlayMode(base) = c.mode;
    progress(base, 3).phase = c.phase;
    racer(base, 3).respawn_stage = c.stage;
    race_slot(base, 3).input_allowed = 0;
    enter(3, 3, 7);
    EXPECT_EQ(race_slot(base, 3).input_allowed.get(), c.result);
    EXPECT_EQ(racer(base, 3).respawn_stage.get(), c.stage_after);
  }
}

// The end of the race for the local slot: state 8 completes the payout,
// state 9 writes the end menu block, states 10 and 11 start the end text.
TEST_F(RaceSlotEntryTest, ResultAndEndStatesOfTheLocalSlot) {
  put_u32(kPayout + 8, 300);
  put_u32(kPayout + 12, 20);
  enter(1, 1, 8);
  EXPECT_EQ(u32(kPayout + 32), 2u);
  EXPECT_EQ(u32(kPayout + 4), 320u);

  guest::fill_guest(base, 0x8341FA7C, 0xEE, 21);
  enter(1, 1, 9);
  EXPECT_EQ(bytes(0x8341FA7C, 16),
            (std::vector<uint8_t>{3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(u32(0x8341FA7C + 16), 0x82BF6058u);
  EXPECT_EQ(u8(0x8341FA7C + 20), 0xEE);

  for (const uint32_t state : {10u, 11u}) {
    put_u16(kItem0 + 16, 0);
    enter(1, 1, state);
    EXPECT_EQ(u8(kItem0), 0) << state;
    EXPECT_EQ(u16(kItem0 + 16), 20u) << state;
  }
}

// The result completion: every racer whose cast slot has no pad gets its
// result completed (a racer still racing is finished); with all four pad
// words set nothing changes.
TEST_F(RaceSlotEntryTest, ResultCompletionSkipsRacersWithAPad) {
  race_status(base).laps = 1;
  race_status(base).fraction[2] = 0.5f;
  put_u32(kRacerPresent + 4 * 2, 1);
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kCastSlotActive + 4 * i, 1);
    progress(base, i).phase = 2;
  }
  const auto before = bytes(kRacerProgress, 4 * 288);
  sub_826474C8(ctx, base);
  EXPECT_EQ(bytes(kRacerProgress, 4 * 288), before);

  put_u32(kCastSlotActive + 4 * 2, 0);
  sub_826474C8(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(progress(base, i).phase.get(), i == 2 ? 3 : 2) << i;
    EXPECT_EQ(progress(base, i).word_168.get(), i == 2 ? 1 : 0) << i;
  }
}

}  // namespace
}  // namespace velra::test
