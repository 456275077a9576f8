// Pass requests: the queuing step every request routine shares (fit test,
// counting of dropped requests, the cursor given back), the command each
// routine queues, and the bits its callback sets.
#include "pass_requests_test.h"

#include <functional>

#include "platform/d3d/d3d.h"
#include "render/effect_passes/depth_of_field.h"

namespace velra::test {
namespace {

namespace ep = game::effect_passes;

// Checks how pass requests are queued, dropped and later dispatched, using a render queue laid out
// by hand. A request routine makes its own stores, reserves 16 bytes for a command in the arena of
// record 0 and enters the command's address in the array of record kList. Dispatching the queue
// runs the callbacks, which set bits in one of two request words for the passes to read. Tests
// call lay_out again for each case, because cursors and counters carry over from one request to
// the next.
constexpr uint32_t kLens = 0x839849A0;

TEST_F(PassRequestTest, CommandFitsOnlyWithSixteenBytesLeft) {
  struct Case {
    uint32_t left;
    bool fits;
  } cases[] = {{16, true}, {15, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    lay_out(0x400);
    // Places the cursor so that exactly `left` bytes remain: 16 just holds a command, 15 does not.
    // The byte count rises from 32 to 48 in either case, while the cursor moves only on success.
    const uint32_t cursor = kArena + 0x400 - c.left;
    record(0).next = cursor;
    record(0).requests = 32;
    sub_82531F68(ctx, base);
    EXPECT_EQ(uint32_t{record(0).requests}, 48u) << "counted whether or not queued";
    EXPECT_EQ(queued(), c.fits ? 1u : 0u);
    EXPECT_EQ(uint32_t{record(0).next}, c.fits ? cursor + 16 : cursor);
    if (c.fits) {
      EXPECT_EQ(command(0), cursor);
    }
  }
}

TEST_F(PassRequestTest, FullEntryArrayGivesTheBytesBackButNotBelowTheStart) {
  struct Case {
    uint32_t cursor;
    uint32_t after;
  } cases[] = {{kArena + 0x40, kArena + 0x40}, {kArena - 8, kArena}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    lay_out(0x400, 0);
    record(0).next = c.cursor;
    sub_8253A5B0(ctx, base);
    EXPECT_EQ(uint32_t{record(0).next}, c.after);
    EXPECT_EQ(uint32_t{record(0).requests}, 16u);
    EXPECT_EQ(uint32_t{record(kList).requests}, 1u) << "the array counts the refused slot";
    EXPECT_EQ(queued(), 0u);
  }
}

TEST_F(PassRequestTest, EveryRoutineQueuesItsCommandAfterItsOwnStores) {
  struct Case {
    const char* name;
    std::function<void()> request;
    uint32_t value;
    uint32_t callback;
    std::vector<std::pair<uint32_t, uint32_t>> stores;
  } cases[] = {
      {"target", [&] { sub_82531F68(ctx, base); }, 0, 0x82531F38, {}},
      {"distortion", [&] { sub_8253A5B0(ctx, base); }, 0, 0x8253A560, {}},
      {"capture",
       [&] { sub_825409F0(ctx, base); },
       2,
       0x82540AD8,
       {{0x8345642C, 0}, {0x834564AC, 0}}},
      {"reduction",
       [&] {
         ctx.r3 = 0x11, ctx.r4 = 0x22;
         sub_82543C10(ctx, base);
       },
       0,
       0x82543CF8,
       {{0x834566FC, 0x11}, {0x834566E8, 0x22}, {0x834566E4, 17}}},
      {"lens",
       [&] {
         ctx.r3 = 0x80000001, ctx.r4 = 1;
         sub_82537F48(ctx, base);
       },
       0x80000001,
       0x82538040,
       {{ep::kRequestMark, 1}, {kLens, 1}}},
  };
  // The second round has an arena of zero bytes: the command is dropped, yet the routine's own
  // stores must still be made.
  for (const bool room : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (room ? "" : " dropped"));
      lay_out(room ? 0x400 : 0);
      // Starts each word at something other than the expected value, so that a store left out
      // cannot pass unnoticed.
      for (const auto& [address, value] : c.stores) put_u32(address, value + 0x5A5A);
      c.request();
      for (const auto& [address, value] : c.stores) EXPECT_EQ(u32(address), value);
      ASSERT_EQ(queued(), room ? 1u : 0u);
      if (room) expect_command(command(0), c.value, c.callback);
    }
  }
}

TEST_F(PassRequestTest, CallbacksSetTheirBitAndMarkTheFrame) {
  struct Case {
    PPCFunc* callback;
    uint32_t bit;
    bool selectable;
  } cases[] = {{sub_82531F38, 0x01, false}, {sub_8253A560, 0x02, true}, {sub_82540AD8, 0x08, true},
               {sub_82540D68, 0x10, true},  {sub_82543CF8, 0x20, true}, {sub_825457E0, 0x40, false},
               {sub_82545918, 0x80, false}};
  for (const Case& c : cases) {
    for (const uint32_t argument : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "bit " << c.bit << " r4 " << argument);
      // Both words start with a foreign bit, which shows that a callback adds its bit and keeps
      // the others. Bit 0x10 with r4 = 1 gives 0x2010 in the second word and leaves 0x1000 in the
      // first.
      put_u32(ep::kPassRequestFlags, 0x1000);
      put_u32(ep::kSecondRequestWord, 0x2000);
      put_u32(ep::kRequestMark, 0);
      put_u32(ep::kRequestCallbackRan, 0);
      ctx.r3 = 1, ctx.r4 = argument;
      c.callback(ctx, base);
      // A nonzero r4 sends the bit to the second word, but just for the callbacks marked
      // selectable; the others ignore r4.
      const bool second = c.selectable && argument != 0;
      EXPECT_EQ(u32(ep::kPassRequestFlags), second ? 0x1000 : 0x1000 | c.bit);
      EXPECT_EQ(u32(ep::kSecondRequestWord), second ? 0x2000 | c.bit : 0x2000);
      EXPECT_EQ(u32(ep::kRequestMark), 1u);
      EXPECT_EQ(u32(ep::kRequestCallbackRan), 1u);
    }
  }
}

TEST_F(PassRequestTest, DispatchedRequestsSetTheirBitsAndTheLensRunsTheDepthCapture) {
  sub_82531F68(ctx, base);
  sub_82531F68(ctx, base);
  sub_825409F0(ctx, base);
  ctx.r3 = 7, ctx.r4 = 0;
  sub_82537F48(ctx, base);
  EXPECT_EQ(queued(), 4u) << "two requests of one bit queue two commands";
  // Drops what was logged while queuing, so that the captures counted below come from the dispatch
  // alone.
  platform::d3d::CallLog().clear();
  ctx.r3 = kQueue;
  sub_827571F8(ctx, base);
  // 0x01 from the two equal requests and 0x08 from the capture make 0x09; the lens request adds no
  // bit of its own.
  EXPECT_EQ(u32(ep::kPassRequestFlags), 0x09u);
  // The depth capture resolves the depth buffer (flags 0x14) into the scene
  // depth texture, once.
  std::vector<platform::d3d::CallRecord> captures;
  for (const auto& r : platform::d3d::CallLog().records("Resolve"))
    if (r.args[1] == 0x14) captures.push_back(r);
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0].args[3], uint32_t{ep::dof_resources(base).scene_depth});
}

}  // namespace
}  // namespace velra::test
