// The slot timeline: due events, the one-event-per-update rule, the end of a
// list and the clock with its delay accumulator.
#include "track_slot_test.h"

namespace velra::test {
namespace {

// Steps the timeline of one track slot and checks the event cursor, the consumed count, the posted
// request and the clock after each update. Slot 0 owns the event list at kEvents, while its
// slotIndex picks the slot that receives a request, so slot 1 is set up as a second target. A test
// writes 16-byte events with put_event, calls attach to put the cursor on the first one, then
// steps. The clock starts at 10 with no delay, so an event at frame 5 is due at once.
class SlotTimelineTest : public TrackSlotTest {
 protected:
  void SetUp() override {
    TrackSlotTest::SetUp();
    init_slot(0);
    init_slot(1);
    slot(0).timeline = 10.0f;
    slot(0).timeline_delay = 0.0f;
  }
  // Event n lies 16 bytes after event n - 1, the distance the cursor moves when one is consumed.
  // The fourth word is left unwritten.
  void put_event(int n, int32_t frame, int32_t type, int32_t argument = 0) {
    const uint32_t at = kEvents + 16 * n;
    put_u32(at, static_cast<uint32_t>(frame));
    put_u32(at + 4, static_cast<uint32_t>(type));
    put_u32(at + 8, static_cast<uint32_t>(argument));
  }
  void attach() {
    slot(0).next_event = kEvents;
    slot(0).events_consumed = 0;
  }
  // A pending request is cleared as the slot update would apply it.
  void clear_request(int i) { slot(i).shotParamsSet = 0; }
};

TEST_F(SlotTimelineTest, DueEventsRunOnePerUpdate) {
  struct Case {
    const char* what;
    int32_t frame, type;
    bool posted;
    // 0xFFFFFFFF stands for a list that has ended, where the cursor is expected to be 0 rather
    // than an offset.
    uint32_t next;  // cursor after the update, relative to the list
    int32_t consumed;
  };
  const Case cases[] = {
      {"type 1 due at 5", 5, 1, true, 16, 1},
      {"due exactly now", 10, 1, true, 16, 1},
      {"not due yet", 100, 1, false, 0, 0},
      {"other type ends the list", 5, 7, true, 0xFFFFFFFF, 0},
      {"type 0 ends the list", 5, 0, true, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slot(0).timeline = 10.0f;
    slot(0).shotParamsSet = 0;
    // Kind 8 and the 0xEE fill are marks: a post must replace the kind with 1 and zero all 48
    // bytes, and an event not yet due must leave the kind at 8.
    slot(0).shotKind = 8;
    guest::fill_guest(base, slot_at(0) + 2880, 0xEE, 48);
    put_event(0, c.frame, c.type);
    attach();
    step_timeline(0);
    EXPECT_EQ(slot(0).shotParamsSet, c.posted ? 1 : 0);
    EXPECT_EQ(slot(0).shotKind, c.posted ? 1 : 8);
    if (c.posted) {
      EXPECT_EQ(bytes(slot_at(0) + 2880, 48), std::vector<uint8_t>(48, 0));
    }
    EXPECT_EQ(slot(0).next_event, c.next == 0xFFFFFFFF ? 0u : kEvents + c.next);
    // An ending event still posts its request but is not counted as consumed.
    EXPECT_EQ(slot(0).events_consumed, c.consumed);
    EXPECT_EQ(slot(0).timeline, 10.0f + kStep) << "the clock advances in this update";
  }
}

TEST_F(SlotTimelineTest, TwoDueEventsTakeTwoUpdates) {
  put_event(0, 5, 1);
  put_event(1, 5, 1);
  // Type 9 ends the list, so the third update clears the cursor and the count stays at 2.
  put_event(2, 5, 9);
  attach();
  step_timeline(0);
  EXPECT_EQ(slot(0).next_event, kEvents + 16);
  EXPECT_EQ(slot(0).events_consumed, 1);
  // Nothing clears the first event's request in between, so a pending request must not hold up the
  // next event.
  step_timeline(0);
  EXPECT_EQ(slot(0).next_event, kEvents + 32);
  EXPECT_EQ(slot(0).events_consumed, 2);
  step_timeline(0);
  EXPECT_EQ(slot(0).next_event, 0u) << "the ending event";
  const float stopped = slot(0).timeline;
  // The update that ends the list still advances the clock, which makes three steps; the freeze
  // starts with the update after it.
  EXPECT_EQ(stopped, 10.0f + 3 * kStep);
  step_timeline(0);
  EXPECT_EQ(slot(0).timeline, stopped) << "no list: the clock is frozen";
}

TEST_F(SlotTimelineTest, NoListNothingChanges) {
  slot(0).next_event = 0;
  const auto before = slot_bytes(0);
  step_timeline(0);
  EXPECT_EQ(slot_bytes(0), before);
}

TEST_F(SlotTimelineTest, PausedEventsRunButTheClockStands) {
  player().holdThisUpdate = 1;
  put_event(0, 5, 1);
  put_event(1, 6, 1);
  attach();
  step_timeline(0);
  step_timeline(0);
  EXPECT_EQ(slot(0).events_consumed, 2);
  EXPECT_EQ(slot(0).timeline, 10.0f);
  EXPECT_EQ(slot(0).timeline_delay, 0.0f);
}

TEST_F(SlotTimelineTest, AccumulatorBelowZeroHoldsTheClock) {
  // The event at frame 1000 keeps a list attached without coming due. With no list the clock would
  // stand anyway and the delay would prove nothing.
  put_event(0, 1000, 1);
  attach();
  slot(0).timeline_delay = -2.0f;
  // From -2 the delay rises by 1 per update: to -1, then to 0, with the clock held both times. The
  // update that reaches 0 still holds it; the third is the first to advance.
  const float expected[] = {10.0f, 10.0f, 10.0f + kStep, 10.0f + 2 * kStep};
  const float delays[] = {-1.0f, 0.0f, kZero, kZero};
  for (int n = 0; n < 4; ++n) {
    step_timeline(0);
    EXPECT_EQ(slot(0).timeline, expected[n]) << n;
    EXPECT_EQ(slot(0).timeline_delay, delays[n]) << n;
  }
}

TEST_F(SlotTimelineTest, ScriptEventPostsThroughTheTemplate) {
  // The template carries its restart kind and flags into the request.
  slot(0).script_template.flags = 1;
  slot(0).script_template.mode_argument = 33;
  put_event(0, 5, 3, -1);
  attach();
  step_timeline(0);
  EXPECT_EQ(slot(0).shotParamsSet, 1);
  EXPECT_EQ(slot(0).shotKind, 3);
  EXPECT_EQ(slot(0).shotParams.restart_kind, 1);
  // The template's 1 plus bit 1 (value 2) gives 3. Bit 1 asks for a script selection and bit 0
  // lets the mode argument through when the request is applied.
  EXPECT_EQ(slot(0).shotParams.flags, 3u);
  EXPECT_EQ(slot(0).shotParams.mode_argument, 33);
  EXPECT_EQ(slot(0).shotParams.script_number, -1);
  EXPECT_EQ(slot(0).script_template.flags, 1u) << "the template itself is left";
  EXPECT_EQ(slot(0).next_event, kEvents + 16);

  // Applied, script -1 selects script 0.
  put_u32(0x82E15A08, 2);
  // The count word says 2, yet entry 0 alone is filled, because script -1 must end up there.
  put_u32(0x82E15A0C, kScripts);
  put_u32(kScripts, 0x83E28000);
  ctx.r3 = slot_at(0);
  sub_8241B640(ctx, base);
  EXPECT_EQ(slot(0).script_number, 0);
  EXPECT_EQ(slot(0).objectCommandPointer, 0x83E28000u);
  EXPECT_EQ(slot(0).mode_argument, 33);
}

TEST_F(SlotTimelineTest, EventsForAMissingOrInactiveSlotAreConsumed) {
  struct Case {
    const char* what;
    int32_t index;
    int32_t type;
  };
  const Case cases[] = {{"type 1, index 8", 8, 1},         {"type 1, index -1", -1, 1},
                        {"type 3, index -1", -1, 3},       {"type 1, inactive slot 1", 1, 1},
                        {"type 3, inactive slot 1", 1, 3}, {"ending, index 9", 9, 2}};
  // Applies to every case, but matters just where the index is 1; indexes 8, -1 and 9 name no slot
  // at all.
  slot(1).active = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slot(0).slotIndex = c.index;
    // The clock is not reset between cases. It starts at 10 and does not run back, so frame 5
    // stays due.
    put_event(0, 5, c.type);
    attach();
    const auto before = bytes(kSlots, st::kSlotSize * 8);
    step_timeline(0);
    EXPECT_EQ(slot(1).shotParamsSet, 0);
    EXPECT_EQ(slot(0).shotParamsSet, 0);
    // A refused post is not retried: the cursor moves on by 16, and the ending type 2 clears it
    // even though index 9 has no slot.
    EXPECT_EQ(slot(0).next_event, c.type == 2 ? 0u : kEvents + 16);
    // Slot 1 is the second kSlotSize stretch of the snapshot. Comparing all of it catches stray
    // writes beyond the request flag.
    EXPECT_EQ(
        bytes(slot_at(1), st::kSlotSize),
        std::vector<uint8_t>(before.begin() + st::kSlotSize, before.begin() + 2 * st::kSlotSize));
  }
}

TEST_F(SlotTimelineTest, EventPostsIntoTheSlotOfItsIndex) {
  // The index word names the slot that receives the request.
  slot(0).slotIndex = 1;
  put_event(0, 5, 1);
  attach();
  step_timeline(0);
  // Slot 0 owns the list but must not receive the request itself.
  EXPECT_EQ(slot(0).shotParamsSet, 0);
  EXPECT_EQ(slot(1).shotParamsSet, 1);
  EXPECT_EQ(slot(1).shotKind, 1);
}

}  // namespace
}  // namespace velra::test
