// MultiModeScene seats: the seat map builder, the seat instance-set update
// with its event queue, and the redraw under the temporary camera.
#include <functional>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
namespace engine = velra::game::engine;

constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kElementArray = 0x83E01000;
constexpr uint32_t kCamera = 0x83E10000;
// kSeatOf has nine words, participant to seat, and kAtSeat has four, seat to participant.
constexpr uint32_t kSeatOf = 0x834BE19C, kAtSeat = 0x834BE2C0;
// Four instance sets of 24 bytes, one for each seat.
constexpr uint32_t kSets = 0x82E40878;
constexpr uint32_t kPrepare = 0x825DF280, kAdd = 0x825DF300, kStep = 0x825ACE88,
                   kPreset = 0x82546BA0, kActivate = 0x82545A68, kDraw = 0x825B4458;

// The defaulted comparison lets a test compare a whole call sequence, order included, with one
// EXPECT_EQ.
struct Call {
  uint32_t routine, r3, r4;
  float f1;
  bool operator==(const Call&) const = default;
};

class MultiModeSeatsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject + 4, kElementArray);
    // r4 and f1 are logged only for the routines whose arguments are checked; for the others they
    // are zeroed, as leftover register values would break the comparison.
    for (const uint32_t r : {kPrepare, kAdd, kStep, kActivate, kDraw})
      fake(r, [this, r](PPCContext& c, uint8_t*) {
        calls.push_back({r, r32(c.r3), r == kAdd ? r32(c.r4) : 0,
                         r == kAdd || r == kDraw ? static_cast<float>(c.f1) : 0.0f});
        // The camera word is sampled at the moment of activation, because the routine changes it
        // again before it returns.
        if (r == kActivate) camera_w.push_back(f32(kCamera + 12));
      });
    // The fake reads the member when it is called, so a test can remove the preset record after
    // SetUp.
    fake(kPreset, [this](PPCContext& c, uint8_t*) { c.r3 = preset; });
    put_f32(0x821E286C, 7.0f);   // k
    // c1 and c0 differ in value so that the two activations of the camera can be told apart.
    put_f32(0x823E9434, 1.0f);   // c1
    put_f32(0x82063DE0, -1.0f);  // c0
  }
  void seat_table(uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3) {
    const uint32_t w[] = {s0, s1, s2, s3};
    for (uint32_t j = 0; j < 4; ++j) put_u32(0x83A8DAE4 + 4 * j, w[j]);
  }
  // 0xEE is neither a seat nor a participant, so a word that still holds it was not written.
  void clear_map() {
    for (uint32_t p = 0; p < 9; ++p) put_u32(kSeatOf + 4 * p, 0xEE);
    for (uint32_t s = 0; s < 4; ++s) put_u32(kAtSeat + 4 * s, 0xEE);
  }
  std::vector<Call> calls;
  std::vector<float> camera_w;
  uint32_t preset = kCamera;
};

// Position 0 therefore goes to seat 3, position 2 to seat 1 and position 3 to seat 0; seat 2 names
// position 9, which is not in the list.
TEST_F(MultiModeSeatsTest, SeatMapSeatsListedParticipantsByTheSeatTable) {
  // Seat j holds list position 3 - j; no seat names position 1.
  seat_table(3, 2, 9, 0);
  struct Case {
    const char* name;
    uint32_t sub_state;
    bool changed;
  };
  for (const Case& c : {Case{"participant list", 2, true}, Case{"records", 5, true},
                        Case{"other sub-state", 3, false}}) {
    SCOPED_TRACE(c.name);
    clear_map();
    put_u32(0x82E22544, c.sub_state);
    // Positions: 0 -> participant 6, 1 -> 2 (no seat names it), 2 -> 8,
    // 3 -> 6 again (its first position wins), 4 -> 5 (no seat candidate).
    const uint32_t list[] = {6, 2, 8, 6, 5};
    // Both sources receive the same participants, so sub-states 2 and 5 share one set of expected
    // seats.
    for (uint32_t i = 0; i < 5; ++i) {
      put_u32(0x83A76568 + 4 * i, list[i]);  // position 4 is the count word itself
      put_u32(0x83A8DAD8 + 200 + 3992 * i, list[i]);
    }
    put_u32(0x83A76578, 5);
    put_u32(0x83A91958, 5);
    sub_825FB4E0(ctx, base);
    if (!c.changed) {
      for (uint32_t p = 0; p < 9; ++p) EXPECT_EQ(u32(kSeatOf + 4 * p), 0xEEu);
      continue;
    }
    EXPECT_EQ(u32(kSeatOf + 4 * 6), 3u);     // position 0 -> seat 3
    EXPECT_EQ(u32(kSeatOf + 4 * 8), 1u);     // position 2 -> seat 1
    EXPECT_EQ(u32(kSeatOf + 4 * 2), 0u);     // unnamed position -> seat 0
    EXPECT_EQ(u32(kSeatOf + 4 * 5), 0xEEu);  // position 4: no seat
    EXPECT_EQ(u32(kSeatOf + 4 * 0), 0xEEu);  // not listed
    EXPECT_EQ(u32(kAtSeat + 4 * 3), 6u);
    EXPECT_EQ(u32(kAtSeat + 4 * 1), 8u);
    // Seat 0 names position 3, but participant 6 was already seated through position 0, so the
    // seat is held by participant 2, who got it as the default.
    EXPECT_EQ(u32(kAtSeat + 4 * 0), 2u);
    EXPECT_EQ(u32(kAtSeat + 4 * 2), 0xEEu);
  }
}

TEST_F(MultiModeSeatsTest, InstanceEventsGoToTheirSeatSetAndTheQueueEmpties) {
  constexpr uint32_t kQueue = 0x83A9C130;
  // Participants 3 and 8 sit at seats 2 and 1, so their events should reach the sets at +48 and
  // +24.
  put_u32(kSeatOf + 4 * 3, 2);
  put_u32(kSeatOf + 4 * 8, 1);
  const uint32_t participants[] = {3, 9, 8, 0xFFFFFFFF};
  // A queue entry is 96 bytes: the participant comes first, the data whose address is passed on
  // starts at +16, and the float at +80 travels in f1.
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kQueue + 96 * i, participants[i]);
    put_f32(kQueue + 96 * i + 80, 0.5f + i);
  }
  // All four sets are prepared before the first event is added and stepped after the last one,
  // even when the queue is empty.
  auto frame = [&](std::vector<Call> events) {
    std::vector<Call> want;
    for (uint32_t k = 0; k < 4; ++k) want.push_back({kPrepare, kSets + 24 * k, 0, 0.0f});
    want.insert(want.end(), events.begin(), events.end());
    for (uint32_t k = 0; k < 4; ++k) want.push_back({kStep, kSets + 24 * k, 0, 0.0f});
    return want;
  };
  struct Case {
    const char* name;
    int32_t count;
    std::vector<Call> events;
  };
  const Case cases[] = {
      {"empty", 0, {}},
      {"negative", -3, {}},
      // Participants 9 and 0xFFFFFFFF have no seat-map word: dropped.
      {"four events",
       4,
       {{kAdd, kSets + 48, kQueue + 16, 0.5f}, {kAdd, kSets + 24, kQueue + 192 + 16, 2.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // The previous case left the count at zero, so it is stored again for each run.
    put_u32(0x83AB3830, static_cast<uint32_t>(c.count));
    sub_825FB790(ctx, base);
    EXPECT_EQ(calls, frame(c.events));
    EXPECT_EQ(u32(0x83AB3830), 0u);
  }
}

TEST_F(MultiModeSeatsTest, AnOversizedQueueIsReadUpToItsCapacity) {
  constexpr uint32_t kQueue = 0x83A9C130;
  // Entry 1000 starts at 0x83A9C130 + 96 * 1000 = 0x83AB3830, the count word itself. The queue
  // thus holds 1000 entries, and the count has to be stored after this loop or the loop would
  // overwrite it.
  for (uint32_t i = 0; i < 1001; ++i) put_u32(kQueue + 96 * i, 0);
  put_u32(0x83AB3830, 50000);
  sub_825FB790(ctx, base);
  size_t adds = 0;
  for (const Call& c : calls) adds += c.routine == kAdd;
  // A count of 50000 is cut to 1000; reading further would take the count word and whatever
  // follows as events.
  EXPECT_EQ(adds, 1000u);
  EXPECT_EQ(u32(0x83AB3830), 0u);
}

TEST_F(MultiModeSeatsTest, ElementResetClearsTheSeatMapAndGivesParticipantsTheirCamera) {
  constexpr uint32_t kInstances = 0x83E20000, kTable = 0x83E30000;
  std::vector<uint32_t> stepped;
  fake(0x82500200, [&](PPCContext& c, uint8_t*) { stepped.push_back(r32(c.r3)); });
  put_u32(kTable + 8, 0x82500200);
  // A set holds its instance pointer at +0 and the count at +4. Zero counts leave set 1 as the
  // only one with instances to visit.
  for (uint32_t k = 0; k < 4; ++k) put_u32(kSets + 24 * k + 4, 0);
  put_u32(kSets + 24, kInstances);
  put_u32(kSets + 28, 2);
  // Instances are 200 bytes apart and start with their table pointer; the table's word +8 is the
  // routine called for each.
  put_u32(kInstances, kTable);
  put_u32(kInstances + 200, kTable);
  // Past set 1's two instances and the nine participants: an instance and an
  // element word that the reset must not reach.
  put_u32(kInstances + 400, kTable);
  // This table maps a participant to an element number. The tenth word is a guard: a loop over
  // more than nine participants would change element 30.
  for (uint32_t i = 0; i < 9; ++i) put_u32(0x821DDE74 + 4 * i, 10 + i);
  put_u32(0x821DDE74 + 4 * 9, 30);
  put_u32(kElementArray + 40 * 30 + 16, 0x55);
  put_u32(0x83AB3830, 0);
  clear_map();
  ctx.r3 = kObject;
  sub_825FB670(ctx, base);
  EXPECT_EQ(stepped, (std::vector<uint32_t>{kInstances, kInstances + 200}));
  for (uint32_t p = 0; p < 9; ++p) EXPECT_EQ(u32(kSeatOf + 4 * p), 0u);
  for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(u32(kAtSeat + 4 * s), 0u);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(u32(kElementArray + 40 * (10 + i) + 16), 0x82B7CA00u);
  EXPECT_EQ(u32(kElementArray + 40 * 30 + 16), 0x55u);
  // With an empty queue the update makes four prepare and four step calls, which gives 8.
  EXPECT_EQ(calls.size(), 8u);  // the set update ran in between
}

TEST_F(MultiModeSeatsTest, TemporaryCameraFramesTheDrawListAndIsAlwaysUndone) {
  constexpr uint32_t kList = 0x83A1B330;
  struct Case {
    const char* name;
    int32_t count;
    std::vector<Call> draws;
  };
  // A draw entry is 80 bytes, with the element number at +64 and the float for f1 at +72. Elements
  // run from 0 to 242, so 242 is the last that may be drawn and 243 the first to be skipped.
  put_u32(kList + 64, 5);
  put_f32(kList + 72, 0.25f);
  put_u32(kList + 80 + 64, 243);  // no such element: skipped
  put_u32(kList + 160 + 64, 242);
  put_f32(kList + 160 + 72, 2.0f);
  const Case cases[] = {
      {"empty", 0, {}},
      {"negative", -1, {}},
      {"three entries",
       3,
       {{kDraw, kElementArray + 200, 0, 0.25f}, {kDraw, kElementArray + 40 * 242, 0, 2.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    camera_w.clear();
    // The routine modifies the camera record, so each case begins with fresh values 10 to 17.
    for (uint32_t i = 0; i < 8; ++i) put_f32(kCamera + 4 * i, 10.0f + i);
    put_u32(0x83A20330, static_cast<uint32_t>(c.count));
    ctx.r3 = kObject;
    sub_825FB2D8(ctx, base);
    // The camera is activated once before the draws and once after them, also when the list is
    // empty or its count is negative.
    std::vector<Call> want{{kActivate, kCamera, 0, 0.0f}};
    want.insert(want.end(), c.draws.begin(), c.draws.end());
    want.push_back({kActivate, kCamera, 0, 0.0f});
    EXPECT_EQ(calls, want);
    // The word at +12 is c1 during the draws and c0 at the second activation.
    EXPECT_EQ(camera_w, (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(u32(0x83A20330), 0u);
    // Six of the eight words return to their earlier values, but those at +12 and +28 end as c0,
    // not as the 13 and 17 they held before.
    const float restored[] = {10, 11, 12, -1, 14, 15, 16, -1};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(f32(kCamera + 4 * i), restored[i]) << i;
  }
}

TEST_F(MultiModeSeatsTest, WithoutAPresetRecordTheListIsDrawnAndNothingIsWrittenAtZero) {
  preset = 0;
  put_u32(0x83A1B330 + 64, 1);
  put_f32(0x83A1B330 + 72, 0.0f);
  put_u32(0x83A20330, 1);
  // With a null preset a store through it would land near guest address 0, so a marker there would
  // reveal it.
  put_u32(0, 0x12345678);
  ctx.r3 = kObject;
  sub_825FB2D8(ctx, base);
  // No activation is expected, yet the entry is drawn and the list is emptied.
  EXPECT_EQ(calls, (std::vector<Call>{{kDraw, kElementArray + 40, 0, 0.0f}}));
  EXPECT_EQ(u32(0), 0x12345678u);
  EXPECT_EQ(u32(0x83A20330), 0u);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

TEST_F(MultiModeSeatsTest, WheelTransformTurnsThenPlacesElement163AndLatchesTheMarker) {
  constexpr uint32_t kTable = 0x83E30000, kSlot8 = 0x82500200;
  std::vector<float> angles;
  engine::Mat4 passed{};
  // The starting value is nonzero so that the later check for 0 depends on the word the routine
  // passes on the stack.
  uint32_t word100 = 0xFFFFFFFF, element = 0;
  std::vector<uint32_t> steps;
  fake(0x82417A58, [&](PPCContext& c, uint8_t* b) {
    angles.push_back(static_cast<float>(c.f1));
    // A quarter turn: x -> -z, z -> x.
    const float r[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, r32(c.r3) + 4 * i, r[i]);
  });
  fake(kSlot8, [&](PPCContext& c, uint8_t* b) {
    element = r32(c.r3);
    passed = engine::matrix_argument(c, b, 1);
    word100 = guest::load_u32(b, r32(c.r1) + 100);
  });
  for (const uint32_t r : {0x824528D0u, 0x824545A8u, 0x824544E0u})
    fake(r, [&steps, r](PPCContext&, uint8_t*) { steps.push_back(r); });
  put_u32(kElementArray + 40 * 163, kTable);
  put_u32(kTable + 32, kSlot8);
  // The count is signed: -3 * 0.5 gives the expected angle of -1.5, while an unsigned reading
  // would give a huge positive one.
  put_u32(0x83983FA8, static_cast<uint32_t>(-3));
  put_f32(0x823EB9AC, 0.5f);
  put_f32(0x83C73730, 4.0f);
  put_f32(0x83C73734, 5.0f);
  put_f32(0x83C73738, 6.0f);
  struct Case {
    uint8_t request, flag_before, flag_after;
  };
  // A request sets the flag, and without one the flag keeps its value, whether 0 or 1. The request
  // byte ends at 0 in each case, so a request acts once.
  for (const Case& c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{0, 1, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.request));
    angles.clear();
    steps.clear();
    put_u8(0x83353990, c.request);
    put_u8(0x83353991, c.flag_before);
    ctx.r3 = kObject;
    sub_825FB9E8(ctx, base);
    EXPECT_EQ(angles, std::vector<float>{-1.5f});
    EXPECT_EQ(element, kElementArray + 40 * 163);
    EXPECT_EQ(word100, 0u);
    // The last row is the plain position because the turn comes first. Placing before turning
    // would rotate it too, giving 6, 5, -4.
    const float want[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {4, 5, 6, 1}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(passed.m[i][j], want[i][j]) << i << j;
    // The three follow-up routines run once each in this order, with or without a request.
    EXPECT_EQ(steps, (std::vector<uint32_t>{0x824528D0, 0x824545A8, 0x824544E0}));
    EXPECT_EQ(u8(0x83353991), c.flag_after);
    EXPECT_EQ(u8(0x83353990), 0u);
  }
}

}  // namespace
}  // namespace velra::test
