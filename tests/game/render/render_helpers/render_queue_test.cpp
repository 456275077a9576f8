// Creation, reset, rewind and the add protocol of the CPU render queue.
#include "render_queue_test.h"

#include "render/render_helpers/frame_target.h"

namespace velra::test {
namespace {

using game::render_helpers::RenderQueueEntry;

TEST_F(RenderQueueTest, CreationAllocatesEveryRecordAndPutsNextAndMarksAtTheBegins) {
  ctx.r3 = kQueue;
  sub_82756F28(ctx, base);
  // Record 0 is the arena and its capacity is in bytes; records 1 to 6 are lists and theirs count
  // 4-byte slots.
  const uint32_t capacities[7] = {0x80000, game::render_helpers::kDefaultQueueWords,
                                  4096,    game::render_helpers::kDefaultQueueWords,
                                  4096,    game::render_helpers::kDefaultQueueWords,
                                  256};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    // The address is the allocator's choice, so only a nonzero begin is required.
    EXPECT_NE(record(k).begin.get(), 0u);
    EXPECT_EQ(record(k).capacity.get(), capacities[k]);
    EXPECT_EQ(record(k).next.get(), record(k).begin.get());
    EXPECT_EQ(queue().marks[k].get(), record(k).begin.get());
  }
}

TEST_F(RenderQueueTest, SecondCreationKeepsStorageCapacitiesAndCounts) {
  // Capacities unlike creation's 0x80000, 4096 and 256, so a record that was allocated afresh
  // would show.
  lay_out(0x300, 5);
  for (int k = 0; k < 7; ++k) {
    // Next and mark are moved off begin by different amounts, so finding both at begin again
    // proves that creation emptied the queue. The request counts must survive, unlike after a
    // reset.
    record(k).next = record(k).begin + 8;
    record(k).requests = 10 + k;
    queue().marks[k] = record(k).begin + 4;
  }
  ctx.r3 = kQueue;
  sub_82756F28(ctx, base);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    const uint32_t begin = k == 0 ? kArena : kLists + 0x100 * k;
    EXPECT_EQ(record(k).begin.get(), begin);
    EXPECT_EQ(record(k).capacity.get(), k == 0 ? 0x300u : 5u);
    EXPECT_EQ(record(k).next.get(), begin);
    EXPECT_EQ(record(k).requests.get(), 10u + k);
    EXPECT_EQ(queue().marks[k].get(), begin);
  }
}

TEST_F(RenderQueueTest, ResetZeroesTheCountsAndRewindKeepsThem) {
  lay_out();
  add(1, 0x82A79640, 7);
  add(4, 0x82A79640, 8);
  ctx.r3 = kQueue;
  sub_827570C0(ctx, base);
  EXPECT_EQ(record(0).next.get(), kArena);
  // The arena counts requested bytes, 16 for the list 1 entry plus 32 for the list 4 entry, while
  // a list counts adds. The rewind empties both but keeps these totals.
  EXPECT_EQ(record(0).requests.get(), 48u);
  EXPECT_EQ(record(1).next.get(), record(1).begin.get());
  EXPECT_EQ(record(1).requests.get(), 1u);
  EXPECT_EQ(record(4).requests.get(), 1u);

  // Gives the reset something to empty after the rewind; list 4's count stands at 2 before it is
  // zeroed.
  add(4, 0x82A79640, 9);
  ctx.r3 = kQueue;
  sub_82757028(ctx, base);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(record(k).next.get(), record(k).begin.get());
    EXPECT_EQ(record(k).requests.get(), 0u);
    EXPECT_EQ(queue().marks[k].get(), record(k).begin.get());
  }
}

// The new next is the smaller of next and mark, but at least begin. List 3, at begin + 12 with its
// mark at begin + 4, is cut to begin + 4.
TEST_F(RenderQueueTest, RewindCutsBackToTheMarkButNeverBelowBeginOrForward) {
  lay_out();
  // Mark above next: next stays; mark below begin: cut to begin.
  record(1).next = record(1).begin + 8;
  queue().marks[1] = record(1).begin + 16;
  record(2).next = record(2).begin + 12;
  queue().marks[2] = record(2).begin - 4;
  record(3).next = record(3).begin + 12;
  queue().marks[3] = record(3).begin + 4;
  ctx.r3 = kQueue;
  sub_827570C0(ctx, base);
  EXPECT_EQ(record(1).next.get(), record(1).begin + 8);
  EXPECT_EQ(record(2).next.get(), record(2).begin.get());
  EXPECT_EQ(record(3).next.get(), record(3).begin + 4);
}

TEST_F(RenderQueueTest, AnEntryFitsOnlyWhenItsLastByteLiesBelowTheArenaEnd) {
  struct Case {
    uint32_t list, offset;
    bool fits;
  };
  // In an arena of 0x400 bytes, a 16-byte entry at 0x400 - 16 ends on byte 0x3FF and fits; one
  // byte further on it would end on 0x400 and is refused.
  const Case cases[] = {
      {1, 0x400 - 16, true},  {1, 0x400 - 15, false}, {2, 0x400 - 32, true},
      {2, 0x400 - 31, false}, {3, 0x400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    lay_out();
    record(0).next = kArena + c.offset;
    // Odd lists take 16-byte entries, even lists 32-byte ones.
    const uint32_t size = c.list % 2 == 1 ? 16 : 32;
    const uint32_t entry = add(c.list, 0x82A79640, 5);
    EXPECT_EQ(entry, c.fits ? kArena + c.offset : 0u);
    // The arena's request count grows even when the entry is refused, but the list is not touched
    // then: neither its next nor its count moves.
    EXPECT_EQ(record(0).requests.get(), size);
    EXPECT_EQ(record(0).next.get(), kArena + c.offset + (c.fits ? size : 0));
    EXPECT_EQ(record(c.list).next.get(), record(c.list).begin + (c.fits ? 4 : 0));
    EXPECT_EQ(record(c.list).requests.get(), c.fits ? 1u : 0u);
  }
}

TEST_F(RenderQueueTest, AddedEntriesCarryTheirFieldsAndSlot) {
  lay_out();
  const uint32_t a = add(3, 0x82A79640, 0x1234, 0x8001, -5);
  game::render_helpers::QueuedEntry deep;
  deep.callback = 0x82A79650;
  deep.argument = 0x42;
  deep.flags = 0;
  deep.word14 = 3;
  deep.position[0] = 1.5f;
  deep.position[3] = -2.0f;
  // Called directly because the fixture's add() has no parameters for word14 or the position,
  // which the 32-byte entries of even lists carry.
  const uint32_t b = game::render_helpers::add_render_queue_entry(ctx, base, kQueue, 6, deep);
  EXPECT_EQ(a, kArena);
  EXPECT_EQ(b, kArena + 16);
  // A list slot holds the guest address of its entry in the arena, not the entry itself.
  EXPECT_EQ(u32(record(3).begin), a);
  EXPECT_EQ(u32(record(6).begin), b);
  const auto& ea = guest::at<RenderQueueEntry>(base, a);
  EXPECT_EQ(static_cast<int32_t>(ea.key.get()), -5);
  EXPECT_EQ(ea.callback.get(), 0x82A79640u);
  EXPECT_EQ(ea.argument.get(), 0x1234u);
  EXPECT_EQ(ea.flags.get(), 0x8001u);
  const auto& eb = guest::at<RenderQueueEntry>(base, b);
  EXPECT_EQ(eb.key.get(), 0u);  // left for the flush
  EXPECT_EQ(eb.word14.get(), 3u);
  EXPECT_EQ(eb.position[0].get(), 1.5f);
  EXPECT_EQ(eb.position[3].get(), -2.0f);
  EXPECT_EQ(record(0).next.get(), kArena + 48);
}

TEST_F(RenderQueueTest, AFullListGivesTheBytesBackNeverBelowTheArenaBegin) {
  lay_out(0x400, 1);
  ASSERT_NE(add(5, 0x82A79640, 1), 0u);
  // The arena has room, so 16 bytes are taken before the list, with its single slot, refuses; next
  // then returns from kArena + 32 to kArena + 16. Both request counts keep the failed add.
  EXPECT_EQ(add(5, 0x82A79640, 2), 0u);
  EXPECT_EQ(record(0).next.get(), kArena + 16);
  EXPECT_EQ(record(0).requests.get(), 32u);
  EXPECT_EQ(record(5).requests.get(), 2u);
  EXPECT_EQ(record(5).next.get(), record(5).begin + 4);

  // An arena next a little below begin still passes the room test; the
  // bytes given back stop at begin.
  lay_out(0x400, 0);
  // The add moves next to kArena + 8, and the list without slots refuses. Giving back 16 bytes
  // would land on kArena - 8, so next stops at kArena.
  record(0).next = kArena - 8;
  EXPECT_EQ(add(1, 0x82A79640, 3), 0u);
  EXPECT_EQ(record(0).next.get(), kArena);
}

TEST_F(RenderQueueTest, WithoutArenaStorageEveryAddFailsAndWritesNothing) {
  lay_out();
  // With begin, capacity and next all zero, an entry would land at guest address 0. The adds must
  // fail before writing there, which the last check reads back, yet still count 16 + 32 requested
  // bytes.
  record(0).begin = 0;
  record(0).capacity = 0;
  record(0).next = 0;
  EXPECT_EQ(add(1, 0x82A79640, 1), 0u);
  EXPECT_EQ(add(2, 0x82A79640, 1), 0u);
  EXPECT_EQ(record(0).next.get(), 0u);
  EXPECT_EQ(record(0).requests.get(), 48u);
  EXPECT_EQ(record(1).next.get(), record(1).begin.get());
  EXPECT_EQ(u32(0), 0u);
}

}  // namespace
}  // namespace velra::test
