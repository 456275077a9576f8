// Motion requests: the same-update rule of posts, the three channel requests
// with their ranges, the layer requests, and motion data found in the cache
// or the asset set's motion list and assigned to layer 2.
#include "render/model_instances/blend_slot_records_test.h"

namespace velra::test {
namespace {

using blend::MotionRequest;
using blend::ShapeChannel;
using blend::ShapeLayerSet;

// Calls guest routines through the register context and checks the request records they write in
// guest memory. SetUp places character 2 in slot 1, and the typed references from channel() and
// layers() look straight into that slot's records, so a test can plant state, call a routine and
// read the result through the same reference. Register r3 carries both the argument and the
// address of the result, so it has to be loaded again before each call. The derived fixture adds a
// motion list in guest memory, from which motion data is assigned to the layer set's stream2.
class MotionRequestTest : public BlendSlotRecordsTest {
 protected:
  static constexpr uint32_t kCharacter = 2;
  static constexpr uint32_t kSlot = 1;
  void SetUp() override {
    BlendSlotRecordsTest::SetUp();
    character(kCharacter, kSlot, 3);
  }
  ShapeChannel& channel(uint32_t c) {
    return guest::at<ShapeChannel>(base, blend::shape_channel(kSlot, c));
  }
  ShapeLayerSet& layers() { return guest::at<ShapeLayerSet>(base, blend::layer_set(kSlot)); }
  // Marks the record with values a post would replace: frames 4 and cleared 9 differ from what the
  // tests post, so a refused post can be told from an accepted one. The default stamp 500 equals
  // the fixture's update counter, which makes the request one of the current update.
  void pending(MotionRequest& q, int32_t value, uint32_t stamp = 500) {
    q.stamp = stamp;
    q.value = value;
    q.frames = 4;
    q.pending = 1;
    q.cleared = 9;
  }
  uint32_t post(uint32_t record, int32_t value, int32_t frames, uint32_t force) {
    ctx.r3 = record;
    ctx.r4 = static_cast<uint32_t>(value);
    ctx.r5 = static_cast<uint32_t>(frames);
    ctx.r6 = force;
    sub_824B2A18(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The frame count goes into both r6 and r7, so whichever of the two a routine reads holds it.
  // For the layer requests r4 is the id rather than a channel selector.
  uint32_t call(PPCFunc* f, int32_t selector, int32_t target, int32_t frames, double f1 = 0.0) {
    ctx.r3 = kCharacter;
    ctx.r4 = static_cast<uint32_t>(selector);
    ctx.r5 = static_cast<uint32_t>(target);
    ctx.r6 = static_cast<uint32_t>(frames);
    ctx.r7 = static_cast<uint32_t>(frames);
    ctx.f1 = f1;
    f(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// A refusal needs four things together: a pending request, a stamp equal to the current counter
// 500, force 0 and a mode byte other than 7. The first row meets them all, the mode 6 row still
// does, and each remaining row lifts exactly one condition and is posted.
TEST_F(MotionRequestTest, ASecondUnforcedPostInOneUpdateIsRefusedUnlessTheModeByteIs7) {
  const uint32_t q = kFixture;
  const struct {
    int32_t pending;
    uint32_t stamp;
    uint32_t force;
    uint8_t mode;
    bool posted;
  } rows[] = {
      {1, 500, 0, 0, false}, {1, 500, 0, 6, false}, {1, 500, 0, 7, true},
      {1, 500, 1, 0, true},  {0, 500, 0, 0, true},  {1, 499, 0, 0, true},
  };
  for (const auto& row : rows) {
    auto& r = guest::at<MotionRequest>(base, q);
    pending(r, 11, row.stamp);
    r.pending = row.pending;
    put_u8(blend::kGameModeByte, row.mode);
    EXPECT_EQ(post(q, 22, 3, row.force), row.posted ? 1u : 0u) << row.mode << row.force;
    EXPECT_EQ(r.value, row.posted ? 22 : 11);
    EXPECT_EQ(r.frames, row.posted ? 3 : 4);
    EXPECT_EQ(r.cleared, row.posted ? 0 : 9) << "a refused post leaves the record";
    EXPECT_EQ(r.pending, row.posted ? 1 : row.pending);
    // Only the row with stamp 499 tells anything here: an accepted post moves it to 500, while the
    // other rows hold 500 before and after.
    EXPECT_EQ(r.stamp, row.posted ? 500u : row.stamp);
  }
}

// Selector 0 or 1 picks that channel and 2 picks both. The channels are handled independently, so
// a result of 0 does not mean that nothing was posted: here channel 0 refuses while channel 1
// takes the request and gets its range 0 to 1 back.
TEST_F(MotionRequestTest, APlainRequestPostsTheSelectedChannelsAndRestoresTheFullRange) {
  pending(channel(0).request, 5);  // unforced target 0 is refused on channel 0
  for (uint32_t c = 0; c < 2; ++c) {
    channel(c).range_state = blend::kPartialRange;
    channel(c).range_end = 0.0f;  // a partial range that ended at the start constant
    channel(c).target = 6;
    channel(c).previous_target = 6;
  }
  EXPECT_EQ(call(sub_824B1D40, 2, 0, 8), 0u) << "channel 0 refused";
  EXPECT_EQ(channel(0).request.value, 5);
  EXPECT_EQ(channel(0).range_state, blend::kPartialRange) << "untouched";
  EXPECT_EQ(channel(1).request.value, 0) << "channel 1 is still posted";
  EXPECT_EQ(channel(1).request.frames, 8);
  EXPECT_EQ(channel(1).range_state, 0);
  EXPECT_EQ(static_cast<float>(channel(1).range_start), 0.0f);
  EXPECT_EQ(static_cast<float>(channel(1).range_end), 1.0f);
  EXPECT_EQ(channel(1).target, 0) << "the ended partial range forgets its targets";
  EXPECT_EQ(channel(1).previous_target, 0);
  EXPECT_EQ(call(sub_824B1D40, 0, 9, 2), 1u) << "a nonzero target forces";
  EXPECT_EQ(channel(0).request.value, 9);
  // The refused request left channel 0 with the partial range ending at 0 from the loop, so its
  // old target 6 is dropped only now.
  EXPECT_EQ(channel(0).target, 0);
  // The first request reset this state to 0, so the partial range has to be planted again before
  // the case of an end at 0.5 can be tried.
  channel(1).range_state = blend::kPartialRange;
  channel(1).range_end = 0.5f;
  channel(1).target = 6;
  EXPECT_EQ(call(sub_824B1D40, 1, 3, 2), 1u);
  EXPECT_EQ(channel(1).target, 6) << "a partial range that did not end keeps them";
}

// The new range starts at the previous range_end only if the channel was already in a partial
// range; otherwise it starts at 0. Channel 0 therefore runs from 0.375 to 0.75, and channel 1 from
// 0 to 0.75 although its old end was 0.625. Selector 7 reaches both channels.
TEST_F(MotionRequestTest, APartialRequestContinuesFromTheLastRangeEnd) {
  channel(0).range_state = blend::kPartialRange;
  channel(0).range_end = 0.375f;
  channel(0).target = 4;
  channel(1).range_end = 0.625f;
  channel(1).target = 4;
  EXPECT_EQ(call(sub_824B1EA0, 7, 4, 6, 0.75), 1u);
  EXPECT_EQ(static_cast<float>(channel(0).range_start), 0.375f) << "same target continues";
  EXPECT_EQ(static_cast<float>(channel(1).range_start), 0.0f) << "not a partial range before";
  for (uint32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(static_cast<float>(channel(c).range_end), 0.75f);
    EXPECT_EQ(channel(c).range_state, blend::kPartialRange);
    EXPECT_EQ(channel(c).target, 0);
    EXPECT_EQ(channel(c).request.value, 4);
    EXPECT_EQ(channel(c).request.frames, 6);
  }
  // Target 0: the range ends at the start constant whatever f1 says, and
  // the post is unforced, so the pending request of this update stays.
  EXPECT_EQ(call(sub_824B1EA0, 0, 0, 3, 0.9), 0u);
  EXPECT_EQ(channel(0).request.value, 4);
  EXPECT_EQ(static_cast<float>(channel(0).range_end), 0.75f);
  // Moving the counter to 501 makes the pending request, stamped 500, one of an earlier update.
  // The same unforced call is then accepted, and channel 0 runs from 0.75 back to 0 despite f1
  // being 0.9.
  put_u32(blend::kUpdateCounter, 501);
  EXPECT_EQ(call(sub_824B1EA0, 0, 0, 3, 0.9), 1u);
  EXPECT_EQ(static_cast<float>(channel(0).range_start), 0.75f) << "target 0 continues";
  EXPECT_EQ(static_cast<float>(channel(0).range_end), 0.0f);
  EXPECT_EQ(channel(0).request.value, 0);
}

// Outside a fixed range the start depends on the stored target: 2 gives 1.0, 1 gives 0.0 and the
// other values tried give 0.25. The request then stores target 1 and posts value 2, even over a
// pending request of the same update.
TEST_F(MotionRequestTest, AFixedRequestStartsByTheTargetAndThenFromItsOwnRangeEnd) {
  const struct {
    int16_t target;
    float start;
  } rows[] = {{2, 1.0f}, {1, 0.0f}, {0, 0.25f}, {5, 0.25f}};
  for (const auto& row : rows) {
    // Each call leaves the channel in the fixed range, and the next one would then start from
    // range_end, so the state is cleared to let the target decide.
    channel(0).range_state = 0;
    channel(0).target = row.target;
    pending(channel(0).request, 8);  // replaced all the same
    EXPECT_EQ(call(sub_824B1FC8, 0, 0, 12, 0.5), 1u);
    EXPECT_EQ(static_cast<float>(channel(0).range_start), row.start) << row.target;
    EXPECT_EQ(static_cast<float>(channel(0).range_end), 0.5f);
    EXPECT_EQ(channel(0).range_state, blend::kFixedRange);
    EXPECT_EQ(channel(0).target, 1);
    EXPECT_EQ(channel(0).request.value, 2);
    EXPECT_EQ(channel(0).request.frames, 12);
    EXPECT_EQ(channel(0).request.cleared, 0);
  }
  // The stored target is 1 by now, which would give a start of 0.0. The start of 0.5 shows that a
  // running fixed range takes precedence over the target.
  EXPECT_EQ(call(sub_824B1FC8, 0, 0, 12, 0.875), 1u);
  EXPECT_EQ(static_cast<float>(channel(0).range_start), 0.5f) << "from the first one's end";
  EXPECT_EQ(static_cast<float>(channel(0).range_end), 0.875f);
}

// Negative frame counts become 10, as -3 and -1 show. A nonzero id raises the blink countdown to
// at least 30: 12 becomes 30, while 40 stays.
TEST_F(MotionRequestTest, LayerRequestsPostTheIdAndDelayTheNextBlink) {
  layers().blink_countdown = 12;
  ctx.r3 = kCharacter;
  ctx.r4 = static_cast<uint32_t>(-1);
  ctx.r5 = static_cast<uint32_t>(-3);
  sub_824B25A0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(layers().request.value, 0) << "-1 posts id 0";
  EXPECT_EQ(layers().request.frames, 10);
  EXPECT_EQ(layers().blink_countdown, 12) << "id 0 leaves the countdown";
  // No one-shot value 0x6000 was pending, so posting id 0 does not start the closing sequence.
  EXPECT_EQ(layers().sequence1.take, 0);
  ctx.r3 = kCharacter;
  ctx.r4 = 0x4002;
  ctx.r5 = 5;
  sub_824B25A0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u) << "a nonzero id forces";
  EXPECT_EQ(layers().request.value, 0x4002);
  EXPECT_EQ(layers().blink_countdown, 30);
  layers().blink_countdown = 40;
  ctx.r3 = kCharacter;
  ctx.f1 = 0.5;
  ctx.r4 = 0x5123;
  ctx.r6 = static_cast<uint32_t>(-1);
  // The posted value is the fixed 0x6000, not the caller's id; the id, the adjusted frame count
  // and the level from f1 are kept in the last_ fields. The post succeeds although 0x4002 is
  // already pending in this update.
  sub_824B26B8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(layers().request.value, 0x6000);
  EXPECT_EQ(layers().request.frames, 10);
  EXPECT_EQ(layers().request.pending, 1);
  EXPECT_EQ(layers().last_value, 0x5123);
  EXPECT_EQ(layers().last_frames, 10);
  EXPECT_EQ(static_cast<float>(layers().last_level), 0.5f);
  EXPECT_EQ(layers().blink_countdown, 40) << "raised to at least 30 only";
}

// The channel and layer-set arrays hold slots 0 to 3. A character whose
// slot byte is past them has no channel and no layer set: every request
// answers 0 and the bytes where a fifth (or 256th) slot would lie stay.
TEST_F(MotionRequestTest, ASlotBytePastTheFourSlotsIsRefused) {
  // Forced posts: channel targets 3, layer id and one-shot value 2 (r4).
  PPCFunc* const requests[] = {sub_824B1D40, sub_824B1EA0, sub_824B1FC8, sub_824B25A0,
                               sub_824B26B8};
  for (uint8_t slot : {4, 0xFF}) {
    SCOPED_TRACE(int{slot});
    character(kCharacter, slot, 3);
    const uint32_t channels = blend::shape_channel(slot, 0), set = blend::layer_set(slot);
    guest::fill_guest(base, channels, 0xA5, 2 * blend::kShapeChannelBytes);
    guest::fill_guest(base, set, 0xA5, sizeof(ShapeLayerSet));
    // Because these posts are forced, the same-update rule cannot refuse them, so an answer of 0
    // has to come from the slot.
    for (PPCFunc* f : requests) EXPECT_EQ(call(f, 2, 3, 6, 0.5), 0u);
    for (uint32_t i = 0; i < 2 * blend::kShapeChannelBytes; ++i)
      ASSERT_EQ(u8(channels + i), 0xA5) << i;
    for (uint32_t i = 0; i < sizeof(ShapeLayerSet); ++i) ASSERT_EQ(u8(set + i), 0xA5) << i;
  }
  // The last slot is still served.
  character(kCharacter, 3, 3);
  EXPECT_EQ(call(sub_824B1D40, 1, 7, 6), 1u);
  EXPECT_EQ(guest::at<ShapeChannel>(base, blend::shape_channel(3, 1)).request.value, 7);
}

TEST_F(MotionRequestTest, NoneAfterAOneShotRequestOfThisUpdateStartsTheClosingSequence) {
  entry(0x82D625E8, 1, 0xFFFF, 0.5f);  // a header: both values start at 1
  entry(0x82D625E8 + 8, 0, 4, 1.0f);
  pending(layers().request, 0x6000);
  // A leftover 9 makes the reset to 1 visible.
  layers().sequence1.value_a = 9;
  ctx.r3 = kCharacter;
  ctx.r4 = static_cast<uint32_t>(-1);
  ctx.r5 = 6;
  // The result 0 covers only the post. The sequence is started even though the pending 0x6000 of
  // this update keeps id 0 from being posted.
  sub_824B25A0(ctx, base);
  EXPECT_EQ(layers().sequence1.value_a, 1) << "started with its values reset";
  EXPECT_EQ(layers().sequence1.next, 0x82D625E8u + 8);
  EXPECT_EQ(layers().sequence1.take, 1);
  EXPECT_EQ(guest::r32(ctx.r3), 0u) << "the unforced id 0 keeps the pending request";
  EXPECT_EQ(layers().request.value, 0x6000);
}

class MotionDataTest : public MotionRequestTest {
 protected:
  static constexpr uint32_t kHolder = kFixture + 0x1000;
  static constexpr uint32_t kHead = kFixture + 0x1010;
  static constexpr uint32_t kBlocks = kFixture + 0x1020;
  // Builds the chain the lookup follows: table entry 3 holds the holder's address at +8, the
  // holder points at the head from +4, and the head holds the block count followed by the address
  // of an array of block addresses. The 3 is the same number SetUp passes to character().
  void motion_list(std::initializer_list<uint32_t> blocks) {
    put_u32(0x833B87B0 + 64 * 3 + 8, kHolder);
    put_u32(kHolder + 4, kHead);
    put_u32(kHead, static_cast<uint32_t>(blocks.size()));
    put_u32(kHead + 4, kBlocks);
    uint32_t i = 0;
    for (uint32_t b : blocks) put_u32(kBlocks + 4 * i++, b);
  }
  uint32_t assign(uint32_t id) {
    ctx.r3 = kCharacter;
    ctx.r4 = id;
    sub_824B27F0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The argument is a byte offset into stream2, not a word index: 12 reads its fourth word.
  uint32_t stream(uint32_t word) {
    return u32(blend::layer_set(kSlot) + offsetof(ShapeLayerSet, stream2) + word);
  }
};

// Both blocks contain the bytes of 0x01020304, in opposite orders. The first would match if read
// as a big-endian guest word and comes earlier in the list, so finding the second proves the byte
// order.
TEST_F(MotionDataTest, BlocksMatchTheirIdLeastSignificantByteFirst) {
  const uint32_t first = kFixture + 0x2000, second = kFixture + 0x2100;
  put_bytes(first, {0x01, 0x02, 0x03, 0x04});
  put_bytes(second, {0x04, 0x03, 0x02, 0x01});
  motion_list({first, second});
  // Set to 1 so that a successful assignment shows by clearing it, and a failed one further down
  // by leaving it.
  put_u32(blend::layer_set(kSlot) + offsetof(ShapeLayerSet, stream2) + 96, 1);
  EXPECT_EQ(assign(0x01020304), 1u);
  EXPECT_EQ(stream(12), second);
  EXPECT_EQ(stream(88), 0x01020304u);
  EXPECT_EQ(stream(92), 1u);
  EXPECT_EQ(stream(96), 0u);
  put_bytes(first, {0x07, 0x00, 0x00, 0x5A});
  EXPECT_EQ(assign(0x5A000007), 1u);
  EXPECT_EQ(stream(12), first);
  EXPECT_EQ(stream(92), 2u) << "ids 0x5xxxxxxx take the second start form";
  put_u32(blend::layer_set(kSlot) + offsetof(ShapeLayerSet, stream2) + 96, 1);
  EXPECT_EQ(assign(0x01020305), 0u) << "no such block";
  EXPECT_EQ(stream(88), 0x5A000007u) << "the layer is untouched";
  EXPECT_EQ(stream(96), 1u);
  // The chain is cut from the inside outwards, first the head pointer and then the holder, because
  // a missing holder would hide the case of a missing head.
  put_u32(kHolder + 4, 0);
  EXPECT_EQ(assign(0x01020304), 0u) << "no list";
  put_u32(0x833B87B0 + 64 * 3 + 8, 0);
  EXPECT_EQ(assign(0x01020304), 0u) << "no set loaded";
}

// Cache entries are 20 bytes, with the data address at +4 and the id at +8. Ids from 0xFFFF0000
// name an entry directly by their low part, up to index 31; 0xFFFF0020 gives the not-found value
// 0xFFFFFFFF.
TEST_F(MotionDataTest, TheCacheIsClearedOnceAndDirectIdsNameItsEntries) {
  put_u32(blend::kMotionCache + 20 * 7 + 8, 0xABCD);  // cleared by the first lookup
  ctx.r3 = 0xABCD;
  sub_824B3F98(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0xFFFFFFFFu);
  EXPECT_EQ(u32(blend::kMotionCache + 20 * 7 + 8), 0u);
  EXPECT_EQ(u32(0x833B4058), 1u);
  EXPECT_EQ(u32(0x833B405C), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x833B42E0), 0xFFFFFFFFu);
  EXPECT_EQ(u8(0x83DC89DC), 1u);
  put_u32(blend::kMotionCache + 20 * 7 + 8, 0xABCD);
  // Two entries share the id so that the lookup has to show which it prefers: the lower index, 7.
  // In the same way id 0 gives entry 0, the first of the cleared entries.
  put_u32(blend::kMotionCache + 20 * 9 + 8, 0xABCD);
  const struct {
    uint32_t id;
    uint32_t index;
  } rows[] = {{0xABCD, 7}, {0xFFFF0005, 5}, {0xFFFF001F, 31}, {0xFFFF0020, 0xFFFFFFFF}, {0, 0}};
  for (const auto& row : rows) {
    ctx.r3 = row.id;
    sub_824B3F98(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), row.index) << std::hex << row.id;
  }
  // Entry 5 without data: the assignment falls back to the asset set.
  const uint32_t block = kFixture + 0x2000;
  // Read from the lowest byte, this block's id is 0xFFFF0005, the same id that names cache entry
  // 5.
  put_bytes(block, {0x05, 0x00, 0xFF, 0xFF});
  motion_list({block});
  EXPECT_EQ(assign(0xFFFF0005), 1u);
  EXPECT_EQ(stream(12), block);
  // The block stays in the list, so the changed result comes from the cache entry's data address
  // alone.
  put_u32(blend::kMotionCache + 20 * 5 + 4, kFixture + 0x3000);
  EXPECT_EQ(assign(0xFFFF0005), 1u);
  EXPECT_EQ(stream(12), kFixture + 0x3000) << "cached data comes first";
}

}  // namespace
}  // namespace velra::test
