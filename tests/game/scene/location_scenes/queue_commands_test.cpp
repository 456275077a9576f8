// The render-queue commands of scene classes B, C and D: what each queue
// routine puts into which list, the full ring, the full list and the zero
// cursor; the flush that runs them; and the callbacks, which read the scene
// object from r4.
#include <functional>
#include <vector>

#include "core/engine/shader_state.h"
#include "render/frame_services/scratch_allocator.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

// Drives five queue routines from one table of expected commands, through placement, a full ring,
// a full list and the flush. Record 0 is the ring that hands out 16-byte commands, and records 3
// and 5 are lists of pointers to them. A routine takes its bytes from the ring before it asks for
// a list entry, so a failure at either step leaves different counters behind. The last test skips
// the queue and calls three of the callbacks directly.
constexpr uint32_t kScene = 0x83E20000;

// The list must be 3 or 5, because the placement test finds the untouched list as 8 - list. The
// word is the expected first word of the command.
struct QueueCase {
  const char* name;
  void (*queue)(PPCContext&, uint8_t*);
  int list;
  uint32_t word;
  uint32_t callback;
};

const QueueCase kQueues[] = {
    {"B last prop", sub_825D1DE8, 3, 12, 0x825D16B0},
    {"B composite", sub_825D14C0, 5, 0, 0x825D1358},
    {"C composite", sub_825D5D68, 5, 0xFFFFFFFF, 0x825D5D30},
    {"D composites", sub_825D7580, 5, 0, 0x825D7150},
    {"D screen", sub_825D7AE0, 3, 0, 0x825D7670},
};

class QueueCommandsTest : public RenderQueueTest {
 protected:
  void SetUp() override {
    RenderQueueTest::SetUp();
    // The flush test queues into this layout; the placement, ring and list tests lay out anew for
    // each case so that cursors and counters start fresh.
    lay_out();
  }
  void run(const QueueCase& c) {
    ctx.r3 = kScene;
    c.queue(ctx, base);
  }
  // List entries are 4-byte command addresses, so one queued command moves next from begin to
  // begin + 4 and gives 1.
  uint32_t queued(int list) { return (uint32_t{record(list).next} - record(list).begin) / 4; }
};

TEST_F(QueueCommandsTest, EachRoutineQueuesItsCommandForTheObjectInItsList) {
  for (const QueueCase& c : kQueues) {
    SCOPED_TRACE(c.name);
    lay_out();
    // A cursor away from the ring's begin shows that the command is placed at the cursor and not
    // at the start.
    record(0).next = kArena + 0x20;
    run(c);
    EXPECT_EQ(queued(c.list), 1u);
    EXPECT_EQ(queued(8 - c.list), 0u) << "the other list is not touched";
    const uint32_t command = kArena + 0x20;
    EXPECT_EQ(u32(record(c.list).begin), command);
    EXPECT_EQ(u32(command), c.word);
    EXPECT_EQ(u32(command + 4), c.callback);
    EXPECT_EQ(u32(command + 8), kScene);
    EXPECT_EQ(u16(command + 12), 0xFFFFu);
    EXPECT_EQ(u16(command + 14), 0u);
    EXPECT_EQ(uint32_t{record(0).next}, command + 16);
    EXPECT_EQ(uint32_t{record(0).requests}, 16u);
  }
}

// With 15 bytes left a 16-byte command does not fit and the cursor stays. A ring at address 0 does
// hand out its bytes, moving the cursor to 16, but the resulting address 0 counts as no command.
TEST_F(QueueCommandsTest, AFullRingOrAZeroCursorQueuesNothingButCountsTheBytes) {
  struct Ring {
    const char* name;
    uint32_t begin;
    uint32_t cursor;
    uint32_t cursor_after;
  } rings[] = {
      {"15 bytes left", kArena, kArena + 0x400 - 15, kArena + 0x400 - 15},
      {"ring used up", kArena, kArena + 0x400, kArena + 0x400},
      {"cursor 0", 0, 0, 16},
  };
  for (const QueueCase& c : kQueues) {
    for (const Ring& r : rings) {
      SCOPED_TRACE(std::string(c.name) + ", " + r.name);
      lay_out();
      record(0).begin = r.begin;
      record(0).next = r.cursor;
      // A count that starts above zero shows that the bytes are added and not stored: 32 + 16 =
      // 48.
      record(0).requests = 32;
      run(c);
      EXPECT_EQ(uint32_t{record(0).requests}, 48u);
      EXPECT_EQ(uint32_t{record(0).next}, r.cursor_after);
      EXPECT_EQ(queued(c.list), 0u);
      EXPECT_EQ(uint32_t{record(c.list).requests}, 0u) << "no list entry asked for";
    }
  }
}

// The ring succeeds here and the list then refuses. From kArena + 0x40 the cursor goes to + 0x50
// and back; from kArena - 8 it would return to - 8, so it is held at kArena.
TEST_F(QueueCommandsTest, AFullListGivesTheSixteenBytesBackButNotBelowTheBegin) {
  struct Case {
    uint32_t cursor;
    uint32_t after;
  } cases[] = {{kArena + 0x40, kArena + 0x40}, {kArena - 8, kArena}};
  for (const QueueCase& q : kQueues) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(q.name) + " " + std::to_string(c.cursor - kArena));
      // A list with no entries is full from the start, while the ring still has room.
      lay_out(0x400, 0);
      record(0).next = c.cursor;
      run(q);
      EXPECT_EQ(uint32_t{record(0).next}, c.after);
      EXPECT_EQ(uint32_t{record(0).requests}, 16u);
      EXPECT_EQ(queued(q.list), 0u);
    }
  }
}

TEST_F(QueueCommandsTest, TheFlushCallsEveryQueuedCallbackWithTheObjectInR4) {
  std::vector<std::pair<uint32_t, uint32_t>> calls;  // callback, r4
  for (const QueueCase& c : kQueues) {
    fake(c.callback, [&calls, cb = c.callback](PPCContext& x, uint8_t*) {
      EXPECT_EQ(guest::r32(x.r3), 1u);
      calls.push_back({cb, guest::r32(x.r4)});
    });
    // No new layout between routines: all five commands must be waiting when the flush runs.
    run(c);
  }
  ctx.r3 = kQueue;
  sub_827571F8(ctx, base);
  ASSERT_EQ(calls.size(), 5u);
  for (const auto& [callback, r4] : calls) EXPECT_EQ(r4, kScene) << std::hex << callback;
}

// The composite callbacks: the location list's presets reach the registered
// draw objects only in B's and D's; every one reads the object from r4.
TEST_F(QueueCommandsTest, CompositeCallbacksTakeTheObjectFromR4) {
  struct Case {
    const char* name;
    void (*callback)(PPCContext&, uint8_t*);
    bool presets;
  } cases[] = {
      {"B", sub_825D1358, true},
      {"C", sub_825D5D30, false},
      {"D", sub_825D7150, true},
  };
  constexpr uint32_t kDrawObjects = 0x83E30000;
  constexpr uint32_t kPresetList = 0x83E31000;
  // Slot 1 holds location 0, whose preset list for view mode 0 is {3}.
  put_u32(0x82B96FA8, kPresetList);
  put_u32(0x82B97268, 1);
  put_u32(kPresetList, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, since B's callback overwrites the draw object's word and C must be
    // seen to leave 0x1234 in place.
    put_u32(0x839850C8, kDrawObjects);
    put_u32(0x839850CC, 1);
    put_u32(kDrawObjects + 16, 0x1234);
    put_u32(kScene + 36, 1);
    ctx.r3 = 0x70000000;  // not read
    ctx.r4 = kScene;
    c.callback(ctx, base);
    EXPECT_EQ(u32(kDrawObjects + 16), c.presets ? 0x82B8FF40u + 352 * 3 : 0x1234u);
  }
}

}  // namespace
}  // namespace velra::test
