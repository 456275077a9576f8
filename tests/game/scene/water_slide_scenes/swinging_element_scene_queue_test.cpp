// PropSceneF's queued screen animation: a 32-byte entry in list 6 with the
// camera block's vector, the 32 bytes counted whether or not it is queued,
// and the bytes given back when the list is full; and the draw of its moving
// elements, which queues the draw-list callback in list 5.
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "render/render_helpers/render_queue_test.h"

namespace velra::test {
namespace {

// The tests set up the render queue's records and arena, run a draw routine of the scene and read
// back what it queued. Record 0 holds the arena cursor and the running count of requested bytes,
// while records 5 and 6 are lists of four-byte pointers to entries in that arena. Queuing
// therefore takes two steps, arena space and then a list slot, and either can fail on its own. The
// last test also replaces the element routines with fakes to check the order of the calls.
constexpr uint32_t kPsfqScene = 0x83E20000;
constexpr uint32_t kPsfqVector = 0x839BC3F0;

class PropSceneFQueueTest : public RenderQueueTest {
 protected:
  void run() {
    ctx.r3 = kPsfqScene;
    sub_82605B38(ctx, base);
  }
  // The list grows by one four-byte pointer per entry, so the distance from begin to next divided
  // by four is the number queued.
  uint32_t queued() { return (uint32_t{record(6).next} - record(6).begin) / 4; }
};

TEST_F(PropSceneFQueueTest, TheEntryCarriesTheCallbackTheSceneAndTheCameraVector) {
  lay_out();
  // Four different values, 1.5 to 4.5, show a component copied to the wrong place.
  for (uint32_t k = 0; k < 4; ++k) put_f32(kPsfqVector + 4 * k, 1.5f + k);
  run();
  ASSERT_EQ(queued(), 1u);
  const uint32_t e = kArena;
  EXPECT_EQ(u32(record(6).begin), e);
  EXPECT_EQ(u32(e + 4), 0x82605700u);
  EXPECT_EQ(u32(e + 8), kPsfqScene);
  EXPECT_EQ(u16(e + 12), 0xFFFFu);
  EXPECT_EQ(u16(e + 14), 0u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(e + 16 + 4 * k), 1.5f + k) << k;
  // The entry fills its 32 bytes with the vector as its last 16, and the arena cursor moves by
  // exactly that much.
  EXPECT_EQ(uint32_t{record(0).next}, e + 32);
  EXPECT_EQ(uint32_t{record(0).requests}, 32u);
}

TEST_F(PropSceneFQueueTest, AFullRingOrListQueuesNothingButTheBytesAreCounted) {
  struct Case {
    const char* name;
    uint32_t arena_bytes, list_entries, cursor, cursor_after;
  };
  // With 31 bytes left the entry is one byte too large and the cursor never moves. With a full
  // list the space is taken and then returned, so the cursor is back at kArena + 0x40. From kArena
  // - 8 the return would end below the arena, and the cursor is held at kArena.
  const Case cases[] = {
      {"31 bytes left", 0x400, 8, kArena + 0x400 - 31, kArena + 0x400 - 31},
      {"full list", 0x400, 0, kArena + 0x40, kArena + 0x40},
      {"full list near the begin", 0x400, 0, kArena - 8, kArena},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Laid out afresh for each case, so the 32 requested bytes belong to this run alone.
    lay_out(c.arena_bytes, c.list_entries);
    record(0).next = c.cursor;
    run();
    EXPECT_EQ(uint32_t{record(0).requests}, 32u);
    EXPECT_EQ(uint32_t{record(0).next}, c.cursor_after);
    EXPECT_EQ(queued(), 0u);
  }
}

TEST_F(PropSceneFQueueTest, MovingElementsDrawInOrderAndQueueTheDrawListCallback) {
  constexpr uint32_t kElements = 0x83E21000, kNode = 0x83E22000;
  lay_out();
  put_u32(kPsfqScene + 4, kElements);
  // Element 3 appears twice and has to be drawn twice, in table order.
  const uint32_t oscillator_elements[5] = {3, 9, 3, 20, 58};  // listed or not, all drawn
  for (uint32_t k = 0; k < 5; ++k) put_u32(0x83C75B60 + 48 * k + 40, oscillator_elements[k]);
  put_u32(0x82B7A84C, 11);
  std::vector<std::string> calls;
  // The name is captured by value because it is a parameter of this helper and is gone when the
  // fake runs; the call list is shared by reference.
  auto log = [&](uint32_t address, const char* name) {
    fake(address, [&calls, name](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("{} {:X} {:X} {:X}", name, guest::r32(c.r3), guest::r32(c.r4),
                                  guest::r32(c.r5)));
    });
  };
  log(0x825C8578, "list");
  log(0x825B4B50, "matrix");
  log(0x82604D88, "swing");
  log(0x825B49E8, "part");
  fake(0x82604A98, [&](PPCContext&, uint8_t*) { calls.push_back("oscillator"); });
  fake(0x825B3F78, [&](PPCContext& c, uint8_t* b) {
    // Only the first word of the list is read: 0 means an empty list, otherwise it is the address
    // of the first node.
    const uint32_t list = guest::r32(c.r4);
    calls.push_back(
        fmt::format("draw {:X} first {:X}", guest::r32(c.r3), guest::load_u32(b, list)));
  });
  // Handing out a known node address lets the test find it again as the first node of the special
  // element's list.
  fake(0x8275A6E0, [&](PPCContext& c, uint8_t*) { c.r3 = kNode; });
  ctx.r3 = kPsfqScene;
  sub_82605488(ctx, base);

  std::vector<std::string> expected;
  for (uint32_t k = 0; k < 7; ++k)
    expected.push_back(fmt::format("list {:X} {:X} 1", 0x82E487E0 + 20 * k, kPsfqScene));
  // The list head and matrix in the routine's frame, as the first command saw them.
  ASSERT_GT(calls.size(), 8u);
  // The list head and the matrix live in the routine's stack frame, so their addresses are read
  // from the log. Entries 0 to 6 are the list calls and 7 is the first oscillator call, which
  // makes entry 8 the first matrix call. The later calls must then use the same two addresses.
  uint32_t list = 0, matrix = 0;
  ASSERT_EQ(std::sscanf(calls[8].c_str(), "matrix %*X %X %X", &list, &matrix), 2);
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t e = kElements + 40 * oscillator_elements[k];
    expected.push_back("oscillator");
    expected.push_back(fmt::format("matrix {:X} {:X} {:X}", e, list, matrix));
    expected.push_back(fmt::format("draw {:X} first 0", e));
    // Element 3 is drawn twice and still ends at 1, so this word is not counted up per draw.
    EXPECT_EQ(u16(e + 8), 1u);
  }
  for (uint32_t k = 0; k < 4; ++k)
    expected.push_back(fmt::format("swing {:X} {:X} 1", 0x83C75A60 + 64 * k, kPsfqScene));
  // The special element comes last. Its part call gets the list before its draw, and by then the
  // list begins with the node.
  const uint32_t special = kElements + 40 * 11;
  expected.push_back(fmt::format("part {:X} {:X} 0", special, list));
  expected.push_back(fmt::format("draw {:X} first {:X}", special, kNode));
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u16(special + 8), 16u);
  EXPECT_EQ(u32(kNode), 0x823C10ACu);
  EXPECT_EQ(u32(kNode + 4), 0u);

  ASSERT_EQ((uint32_t{record(5).next} - record(5).begin) / 4, 1u);
  const uint32_t entry = u32(record(5).begin);
  EXPECT_EQ(u32(entry), 0u);
  EXPECT_EQ(u32(entry + 4), 0x82605200u);
  EXPECT_EQ(u32(entry + 8), kPsfqScene);
  // This entry takes 16 bytes of the arena, half of what the screen animation requests, as it
  // carries no vector.
  EXPECT_EQ(uint32_t{record(0).requests}, 16u);
}

}  // namespace
}  // namespace velra::test
