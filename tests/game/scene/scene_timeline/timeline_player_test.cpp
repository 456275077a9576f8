// The scene timeline player: its task's updates (slot start, current slot,
// active-slot order, hold decision, yield), the pad hold counters, the vector
// history read, the slot camera evaluation and the slot start.
#include <cmath>
#include <utility>

#include "core/main_loop/main_loop_test.h"
#include "track_slot_test.h"

namespace velra::test {
namespace {

// Exercises the scene timeline player at two levels, with all state in guest memory at the
// player's fixed address. The first fixture creates the real task and lets the scheduler run it;
// the test's steps change or read player, slot and pad state between passes. The second skips the
// scheduler, loads the argument registers and calls one routine at a time, so a test can stop
// between the start and the end of an update. Memory is often filled with a marker first, which
// makes a skipped write as visible as a wrong one.
constexpr uint32_t kPlayer = st::kTimelinePlayer;

// ---- The task, run by the script-task scheduler one update per pass.
class TimelinePlayerTaskTest : public MainLoopTest {
 protected:
  static constexpr uint32_t kTaskId = 10;
  static constexpr uint32_t kSlotArray = 0x839E9530;
  static constexpr uint32_t kQueryTable = 0x83E00000;
  static constexpr uint32_t kProbe = kCodeBase + 0x2F80;
  // Offset that keeps a marked eye apart from ordinary coordinates: slot 5 stands at x = 105, and
  // the probe gets 5 back by subtracting 100.
  static constexpr float kEyeMark = 100.0f;

  void SetUp() override {
    MainLoopTest::SetUp();
    put_u32(st::kTimelinePlayerAddress.address, kPlayer);
    // The post steps of a slot whose constraint mode is 0 probe the ground
    // under the live eye; each slot's eye x names it.
    put_u32(0x82E2DB50, kQueryTable);
    // The probe is reached indirectly, through the function address at +44 of the table, so the
    // fake has to be registered at exactly the address stored here.
    put_u32(kQueryTable + 44, kProbe);
    fake(kProbe, [this](PPCContext& c, uint8_t*) {
      // Only the second probe of a pair records the slot; otherwise each slot would appear twice
      // in the list.
      if (probe_is_second) {
        const auto i = static_cast<int>(c.f1 - kEyeMark);
        timelines.push_back(slot_at(i));
      }
      probe_is_second = !probe_is_second;
    });
  }
  // Marks slot i: the eye and target of its guide camera (and so its live
  // eye) stand at x = kEyeMark + i; constraint mode 0 makes its post steps
  // probe the ground.
  void mark_slot(int i) {
    put_f32(slot_at(i), kEyeMark + static_cast<float>(i));
    put_f32(slot_at(i) + 16, kEyeMark + static_cast<float>(i));
    put_u32(slot_at(i) + 4132, 0);
  }
  // The per-slot table entries that the post steps of a slot with an unused
  // constraint mode (a started slot has -1) reset to kRest.
  static uint32_t reset_entry(int i) { return 0x83983E54 + 4 * i; }
  // A reference into guest memory, not a copy: assigning a member changes what the next guest
  // routine reads.
  st::SceneTimelinePlayer& player() { return guest::at<st::SceneTimelinePlayer>(base, kPlayer); }
  static uint32_t slot_at(int i) { return kSlotArray + st::kSlotSize * i; }
  void set_active(int i, int32_t on) { put_u32(slot_at(i) + 3620, static_cast<uint32_t>(on)); }
  // Copies the list in its stored order, with -1 for the unused entries at the end.
  std::vector<int32_t> active_slots() {
    std::vector<int32_t> out;
    for (auto& w : player().activeSlots) out.push_back(w);
    return out;
  }

  // Creates the task and runs the scheduler once per entry of `between`,
  // calling it before each pass after the first.
  void run(std::vector<std::function<void(uint8_t*)>> between) {
    // Step n runs just before the n-th scheduler call, so it sees what n - 1 calls left behind.
    // The outcome of the last call can therefore only be checked after run returns. The fiber is
    // made first, then the task, then the passes follow.
    RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
      make_scheduler_fiber(c, b);
      create_task(c, b, kTaskId, 0x824180E8);
      for (auto& step : between) {
        step(b);
        sub_8258CC00(c, b);
      }
    });
  }

  std::vector<uint32_t> timelines;  // slots whose update ran (seen at its post steps), in order
  // This state runs on across slots and passes. A single odd probe would shift the pairing, and
  // the slots after it would be recorded on their first probe.
  bool probe_is_second = false;     // the post steps probe twice
};

TEST_F(TimelinePlayerTaskTest, StartsSlotZeroThenFollowsTheFirstActiveSlotInOrder) {
  std::vector<int32_t> after_first;
  // 99 is no slot index, so the later checks fail if the step that fills these never runs.
  int32_t current_first = 99, evaluated_first = 99;
  std::vector<float> first_resets;
  run({[&](uint8_t*) {
         // 9 marks each entry as untouched; the first pass then shows by a 0 which slots ran their
         // post steps.
         for (int i = 0; i < 8; ++i) put_f32(reset_entry(i), 9.0f);
       },
       [&](uint8_t*) {
         after_first = active_slots();
         current_first = player().currentSlot;
         evaluated_first = player().evaluatedSlot;
         for (int i = 0; i < 8; ++i) first_resets.push_back(f32(reset_entry(i)));
         EXPECT_TRUE(timelines.empty()) << "slot 0 is started with constraint mode -1";
         // Changes the set of active slots between two updates: 0 drops out, 2 and 5 come in. The
         // active words are written directly, without a slot start.
         set_active(0, 0);
         set_active(2, 1);
         set_active(5, 1);
         mark_slot(2);
         mark_slot(5);
         // Slot 7 is not active, so the second update must replace it by the first active slot, 2,
         // instead of keeping it.
         player().currentSlot = 7;
       }});
  EXPECT_EQ(after_first, (std::vector<int32_t>{0, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(current_first, 0) << "-1 becomes 0 when slot 0 is started";
  EXPECT_EQ(evaluated_first, 0) << "slot 0's camera is evaluated in the update it starts";
  EXPECT_EQ(first_resets, (std::vector<float>{0, 9, 9, 9, 9, 9, 9, 9}))
      << "only slot 0 ran its post steps";
  EXPECT_EQ(u32(slot_at(0) + 3556), 0u) << "started with index 0";

  EXPECT_EQ(player().currentSlot, 2);
  EXPECT_EQ(active_slots(), (std::vector<int32_t>{2, 5, -1, -1, -1, -1, -1, -1}));
  // Ascending slot order, each slot once, matches the order of the active list.
  EXPECT_EQ(timelines, (std::vector<uint32_t>{slot_at(2), slot_at(5)}));
}

// A request is used up by the pass it holds: (1, 0), then (0, 0) in the next. While the pause byte
// is set, passes 4 and 5 hold but leave the request at 1. Pass 6, with the byte back at 0, still
// holds because of that kept request and only then clears it.
TEST_F(TimelinePlayerTaskTest, HoldRequestHoldsOneUpdateAndThePauseByteHoldsWithoutClearingIt) {
  std::vector<std::pair<int32_t, int32_t>> seen;  // holdThisUpdate, holdRequest after a pass
  const auto note = [&](uint8_t*) {
    seen.emplace_back(player().holdThisUpdate, player().holdRequest);
  };
  run({[](uint8_t*) {},
       [&](uint8_t* b) {
         note(b);
         player().holdRequest = 1;
       },
       note,
       [&](uint8_t* b) {
         note(b);
         player().holdRequest = 1;
         put_u8(st::kGamePaused, 1);
       },
       note,
       [&](uint8_t* b) {
         note(b);
         put_u8(st::kGamePaused, 0);
       }});
  // The sixth pass has no step after it, so its pair is taken here.
  note(base);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{
                      {0, 0}, {1, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 0}}));
}

TEST_F(TimelinePlayerTaskTest, YieldAsksForTheNextUpdateAndClearsTheFreshBit) {
  // Task records are 28 bytes apart; task 10 lies 280 bytes into the array.
  const uint32_t task = 0x834A3258 + 28 * kTaskId;
  run({[](uint8_t*) {},
       [&](uint8_t*) {
         EXPECT_EQ(u32(task + 4), 1u);
         EXPECT_EQ(u32(task) & 0x4, 0u);
         // Sets the bit again by hand, so that the checks after the run prove the second pass
         // cleared it, rather than finding it still clear from the first.
         put_u32(task, u32(task) | 0x4);
       }});
  EXPECT_EQ(u32(task + 4), 1u);
  EXPECT_EQ(u32(task) & 0x4, 0u);
}

TEST_F(TimelinePlayerTaskTest, HistoryStartsFilledAndABlockIsRefilledOnRequest) {
  const auto entry = [](uint32_t b, uint32_t j, uint32_t c) {
    return st::history_entry(kPlayer, b, j, c);
  };
  // Written before the task exists, because the first update fills the whole ring from these
  // sources.
  put_f32(st::history_source(1, 4), 5.5f);
  put_f32(st::history_source(0, 14), -2.0f);
  std::vector<float> first;
  run({[](uint8_t*) {},
       [&](uint8_t*) {
         // Columns from both ends and the middle of the 192 show that the fill covers the ring and
         // not just the current column.
         for (uint32_t c : {0u, 1u, 100u, 191u}) first.push_back(f32(entry(1, 4, c)));
         first.push_back(f32(entry(0, 14, 57)));
         EXPECT_EQ(u32(kPlayer + st::kHistoryIndex), 1u) << "one ring step per update";
         put_f32(st::history_source(1, 4), 6.5f);
         put_f32(st::history_source(0, 14), -3.0f);
         // Character records are 152 bytes apart. Only character 1 asks, so block 1 is refilled
         // while block 0 takes its normal single step.
         put_u8(0x833B8520 + 152 + 11, 1);  // character 1 asks for a refill
       }});
  EXPECT_EQ(first, (std::vector<float>{5.5f, 5.5f, 5.5f, 5.5f, -2.0f}));
  // Every sampled column of block 1 has the new 6.5. In block 0 the second update changes column 1
  // to -3, and column 57 keeps the -2 of the first fill.
  for (uint32_t c : {0u, 2u, 100u, 191u}) EXPECT_EQ(f32(entry(1, 4, c)), 6.5f) << c;
  EXPECT_EQ(f32(entry(0, 14, 1)), -3.0f) << "the ring step of the update";
  EXPECT_EQ(f32(entry(0, 14, 57)), -2.0f) << "block 0 is not refilled";
  EXPECT_EQ(u8(0x833B8520 + 152 + 11), 1) << "the request is left";
}

// ---- The player's routines called directly.
class TimelinePlayerTest : public TrackSlotTest {
 protected:
  // Start of the 352 bytes that evaluation fills from a slot. Tests compare them at byte level,
  // gaps included.
  static constexpr uint32_t kLive = kPlayer + 224;

  // The two aspect factors differ, 1.25 against 0.75, so the computed angle shows which of them
  // was used.
  void SetUp() override {
    TrackSlotTest::SetUp();
    put_f32(0x820BD90C, 0.5f);   // kHalf
    put_f32(0x821CE4A4, 2.0f);   // kAngleScaleA
    put_f32(0x823EBBCC, 1.25f);  // the wide aspect factor
    put_f32(0x82E71AB4, 0.75f);  // the aspect variable
  }

  // Returns the low 32 bits of r3: 1 when the camera was evaluated, 0 when the index or the slot
  // was refused.
  uint32_t evaluate(uint32_t index) {
    ctx.r3 = kPlayer;
    ctx.r4 = index;
    sub_824187E0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Returns the index of the slot it started, or 0xFFFFFFFF when it refused.
  uint32_t start(uint32_t index) {
    ctx.r3 = kPlayer;
    ctx.r4 = index;
    sub_82418C88(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Computes in double and rounds once to single. The expected values are compared exactly, so a
  // float overload with other rounding could fail the test.
  static float crt(double (*fn)(double), float x) { return static_cast<float>(fn(x)); }
};

// Three calls with both bits down take the counters to 3. The fourth has only 0x0001: the 0x4000
// counters at +32 and +48 both fall to 0 at once, while +0 goes on to 4.
TEST_F(TimelinePlayerTest, HoldCountersCountTheDoubledBitsAtBothPlaces) {
  constexpr uint32_t kRecord = kChannels;
  constexpr uint32_t kButtons = 0x834A3508 + 44 * 2;
  // The record's word +56 chooses the pad, and pad records are 44 bytes apart, hence the buttons
  // at 44 x 2.
  put_u32(kRecord + 56, 2);
  const auto step = [&](uint32_t buttons) {
    put_u32(kButtons, buttons);
    ctx.r3 = kRecord;
    sub_82417ED8(ctx, base);
  };
  for (int i = 0; i < 3; ++i) step(0x4000 | 0x0001);
  EXPECT_EQ(u32(kRecord + 32), 3u);
  EXPECT_EQ(u32(kRecord + 48), 3u);
  EXPECT_EQ(u32(kRecord + 0), 3u);
  EXPECT_EQ(u32(kRecord + 36), 0u);
  step(0x0001);
  EXPECT_EQ(u32(kRecord + 32), 0u);
  EXPECT_EQ(u32(kRecord + 48), 0u);
  EXPECT_EQ(u32(kRecord + 0), 4u);
  EXPECT_EQ(u32(kRecord + 56), 2u) << "the pad index stays";
}

// From ring position 0, age 1 wraps to column 191 and age 2 to 190. Ages from 192 up give a zero
// vector, and 0xFFFFFFFF is among them because the age is compared unsigned.
TEST_F(TimelinePlayerTest, HistoryReadCountsTheAgeBackFromTheRingPosition) {
  constexpr uint32_t kOut = 0x83E38100;
  const uint32_t block = 2, row = 9;
  const auto entry = [&](uint32_t c) { return st::history_entry(kPlayer, block, row, c); };
  put_u32(kPlayer + st::kHistoryIndex, 0);
  put_f32(entry(0), 10.0f);
  put_f32(entry(191), 191.0f);
  put_f32(entry(190), 190.0f);
  struct Case {
    uint32_t age;
    float x;
  };
  for (const Case& c : {Case{0, 10.0f}, Case{1, 191.0f}, Case{2, 190.0f}, Case{192, 0.0f},
                        Case{0xFFFFFFFF, 0.0f}}) {
    // Refilled for every case, so the zeros of a refused age must have been written by the call.
    guest::fill_guest(base, kOut, 0xAB, 16);
    ctx.r3 = kOut;
    ctx.r5 = block;
    ctx.r6 = c.age;
    ctx.r7 = row;
    sub_82419088(ctx, base);
    EXPECT_EQ(f32(kOut), c.x) << c.age;
    if (c.age >= 192) {
      EXPECT_EQ(bytes(kOut, 16), std::vector<uint8_t>(16, 0)) << c.age;
    }
  }
}

// Copied blocks are compared as bytes, computed values as floats. The three cases share one slot
// and differ in two words: both zero takes the aspect variable 0.75, either one set takes the wide
// factor 1.25.
TEST_F(TimelinePlayerTest, EvaluationCopiesTheSlotAndBuildsBothHalfAngles) {
  init_slot(3);
  // Bit patterns a float copy would not keep: a signalling NaN and -0.0.
  for (uint32_t k = 0; k < 64; k += 4) {
    put_u32(slot_at(3) + 512 + k, 0x7F800001 + k);
    put_u32(slot_at(3) + 576 + k, 0x80000000 + k);
    put_u32(slot_at(3) + 640 + k, 0xFF800001 + k);
    put_u32(slot_at(3) + 752 + k, 0x12340000 + k);
  }
  for (uint32_t k = 0; k < 16; k += 4) {
    put_u32(slot_at(3) + 448 + k, 0x7FA00000 + k);
    put_f32(slot_at(3) + 208 + k, 3.0f + k);
  }
  put_f32(slot_at(3) + 224, 0.25f);
  put_f32(slot_at(3) + 228, -1.5f);
  put_f32(slot_at(3) + 244, 0.125f);
  const float fov = 0.9f;
  put_f32(slot_at(3) + 240, fov);
  put_f32(slot_at(3) + 720, 1.7f);
  put_f32(slot_at(3) + 724, 1.1f);
  put_f32(slot_at(3) + 3564, 0.5f);
  put_f32(slot_at(3) + 3568, 900.0f);

  struct Case {
    uint32_t word1200, word1204;
    float k26;
  };
  for (const Case& c : {Case{0, 0, 0.75f}, Case{1, 0, 1.25f}, Case{0, 1, 1.25f}}) {
    SCOPED_TRACE(c.word1200 * 2 + c.word1204);
    put_u32(0x83DC4EE8 + 1200, c.word1200);
    put_u32(0x83DC4EE8 + 1204, c.word1204);
    // Without this refill, values left by the previous case could satisfy the checks of the next.
    guest::fill_guest(base, kLive, 0xCD, 352);
    EXPECT_EQ(evaluate(3), 1u);
    EXPECT_EQ(bytes(kLive, 192), bytes(slot_at(3) + 512, 192)) << "three matrices bit for bit";
    EXPECT_EQ(bytes(kLive + 192, 16), bytes(slot_at(3) + 448, 16));
    EXPECT_EQ(bytes(kLive + 208, 16), bytes(slot_at(3) + 208, 16));
    EXPECT_EQ(bytes(kLive + 288, 64), bytes(slot_at(3) + 752, 64));
    EXPECT_EQ(f32(kLive + 224), 0.25f);
    EXPECT_EQ(f32(kLive + 228), -1.5f);
    EXPECT_EQ(f32(kLive + 232), 0.125f);
    // Written as zero, not skipped: the fill would otherwise still show here.
    EXPECT_EQ(f32(kLive + 236), kZero);
    EXPECT_EQ(f32(kLive + 240), fov);
    EXPECT_EQ(f32(kLive + 268), 0.5f);
    EXPECT_EQ(f32(kLive + 272), 900.0f);
    EXPECT_EQ(bytes(kLive + 276, 12), std::vector<uint8_t>(12, 0xCD)) << "+276 is not written";

    // Doubling and halving the angle looks redundant, but each step rounds to single. Shortening
    // it could change the last bit and break the exact comparison.
    const float a0 = crt(std::atan, crt(std::tan, 0.5f * fov));
    const float a = (2.0f * a0) * 0.5f;
    const float t = crt(std::tan, fov * 0.5f);
    // Reciprocal first, then the products from left to right. Dividing by 1.7 directly, or
    // regrouping, may round differently.
    const float q = (((1.0f / 1.7f) * t) * 1.1f) * c.k26;
    const float b = (2.0f * crt(std::atan, q)) * 0.5f;
    const float expected[6] = {crt(std::tan, a), crt(std::sin, a), crt(std::cos, a),
                               crt(std::tan, b), crt(std::sin, b), crt(std::cos, b)};
    // Tangent, sine and cosine of the first half angle at +244 to +252, then those of the second
    // at +256 to +264.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f32(kLive + 244 + 4 * i), expected[i]) << i;
    EXPECT_EQ(player().evaluatedSlot, 3);
  }
}

TEST_F(TimelinePlayerTest, EvaluationOfNoSlotOrAnInactiveSlotWritesNothing) {
  init_slot(2);
  // The slot is initialised and then switched off, so its active word alone is the reason for the
  // refusal.
  slot(2).active = 0;
  // A value none of the calls asks for, so that any write to it would show.
  player().evaluatedSlot = 5;
  guest::fill_guest(base, kLive, 0xCD, 352);
  for (uint32_t index : {8u, 0xFFFFFFFFu, 2u}) {
    EXPECT_EQ(evaluate(index), 0u) << index;
    EXPECT_EQ(bytes(kLive, 352), std::vector<uint8_t>(352, 0xCD)) << index;
    EXPECT_EQ(player().evaluatedSlot, 5) << index;
  }
}

// Covers the three outcomes: the first start also becomes the current slot because that was -1, a
// later start leaves the current slot alone, and a refused start changes nothing.
TEST_F(TimelinePlayerTest, SlotStartStartsAnInactiveSlotOnceAndRefusesIndicesPastTheSlots) {
  player().currentSlot = -1;
  EXPECT_EQ(start(3), 3u);
  EXPECT_EQ(slot(3).active, 1);
  EXPECT_EQ(slot(3).slotIndex, 3);
  EXPECT_EQ(player().currentSlot, 3);

  EXPECT_EQ(start(6), 6u);
  EXPECT_EQ(player().currentSlot, 3) << "a current slot stays";

  const auto before = slot_bytes(3);
  EXPECT_EQ(start(3), 0xFFFFFFFFu) << "already active";
  EXPECT_EQ(slot_bytes(3), before);

  guest::fill_guest(base, slot_at(8), 0xAB, st::kSlotSize);
  // Back to -1, the state in which a successful start would take over the current slot; a refused
  // one must leave it.
  player().currentSlot = -1;
  for (uint32_t index : {8u, 0xFFFFFFFFu}) {
    EXPECT_EQ(start(index), 0xFFFFFFFFu) << index;
    EXPECT_EQ(bytes(slot_at(8), st::kSlotSize), std::vector<uint8_t>(st::kSlotSize, 0xAB));
    EXPECT_EQ(player().currentSlot, -1);
  }
}

// The tested changes are made between a start and an end, and read after the next start. Halfword
// 7 goes through a full round and counts as unchanged; 8 raises the flag for one round, and the
// round after it lowers the flag again.
TEST_F(TimelinePlayerTest, WatchMarksAChangedMotionWordForOneUpdate) {
  init_slot(0);
  constexpr uint32_t kCharacter = 0x833B8520 + 152;  // character 1
  const auto start_update = [&] {
    ctx.r3 = kPlayer;
    sub_824183F0(ctx, base);
  };
  const auto end_update = [&] {
    ctx.r3 = kPlayer;
    sub_824186C8(ctx, base);
  };
  guest::store_u16(base, kCharacter + 64, 7);
  start_update();
  end_update();
  // A second start is needed before the first check, because only then is there an earlier update
  // holding 7 to compare with.
  start_update();
  EXPECT_EQ(player().characterWatch[1].motionChanged, 0u);
  guest::store_u16(base, kCharacter + 64, 8);
  end_update();
  start_update();
  EXPECT_EQ(player().characterWatch[1].motionChanged, 1u);
  EXPECT_EQ(player().characterWatch[1].motionWord, 8u);
  end_update();
  start_update();
  EXPECT_EQ(player().characterWatch[1].motionChanged, 0u);
  // Setting this word raises motionChanged at the next start although the halfword is still 8, and
  // that start also clears the word.
  player().characterWatch[1].word8 = 1;  // set by other code during the update
  end_update();
  start_update();
  EXPECT_EQ(player().characterWatch[1].motionChanged, 1u) << "the last +8 word carries over";
  EXPECT_EQ(player().characterWatch[1].word8, 0u);
}

TEST_F(TimelinePlayerTest, UpdateStartKeepsTheCurrentSlotWhenNoSlotIsActive) {
  // The memory just past the eight slots looks active: the search must not reach it.
  guest::fill_guest(base, slot_at(8), 0xAB, st::kSlotSize);
  player().currentSlot = 3;
  ctx.r3 = kPlayer;
  sub_824183F0(ctx, base);
  EXPECT_EQ(player().currentSlot, 3);
  // Entry 0 holds 0 here even though no slot is active, so a 0 in the first entry does not by
  // itself prove that slot 0 runs.
  EXPECT_EQ(player().activeSlots[0], 0);
  EXPECT_EQ(player().activeSlots[1], -1);
}

// The id at +52 follows the same rhythm as the motion word. After one whole update with 0x1234 the
// next start reports no change; 0x1235, stored before the end of that update, is reported by the
// start that follows.
TEST_F(TimelinePlayerTest, WatchMarksAChangedMotionIdForOneUpdate) {
  init_slot(0);
  constexpr uint32_t kCharacter = 0x833B8520 + 152 * 2;  // character 2
  const auto update = [&] {
    ctx.r3 = kPlayer;
    sub_824183F0(ctx, base);
    ctx.r3 = kPlayer;
    sub_824186C8(ctx, base);
  };
  guest::store_u16(base, kCharacter + 52, 0x1234);
  update();
  ctx.r3 = kPlayer;
  sub_824183F0(ctx, base);
  EXPECT_EQ(player().characterWatch[2].motionId, 0x1234u);
  EXPECT_EQ(player().characterWatch[2].motionIdChanged, 0u) << "same id as last update";
  guest::store_u16(base, kCharacter + 52, 0x1235);
  ctx.r3 = kPlayer;
  sub_824186C8(ctx, base);
  ctx.r3 = kPlayer;
  sub_824183F0(ctx, base);
  EXPECT_EQ(player().characterWatch[2].motionId, 0x1235u);
  EXPECT_EQ(player().characterWatch[2].motionIdChanged, 1u);
}

}  // namespace
}  // namespace velra::test
