// The asset streaming manager's frame update and model creation queue, the
// global motion set, the character model slots, the slot motion sets and the
// progress measure.
#include <array>
#include <cstddef>

#include "asset_streaming_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

constexpr uint32_t kCursor = 0x83947210;
constexpr uint32_t kQueue = 0x83947214;
constexpr uint32_t kCell = 0x50000000;  // cells that already hold a model
constexpr uint32_t kBuffer = 0x51000000;

class AssetStreamFrameTest : public AssetStreamingTest {
 protected:
  sm::AssetStreamManager& m() { return sm::asset_manager(base); }
  void put_record(uint32_t i, uint32_t state, uint32_t cell = kCell, uint32_t buffer = kBuffer) {
    put_u32(kQueue + 12 * i, state);
    put_u32(kQueue + 12 * i + 4, cell);
    put_u32(kQueue + 12 * i + 8, buffer);
  }
  uint32_t record_state(uint32_t i) const { return u32(kQueue + 12 * i); }
  // Buffer words of character model slot s.
  static uint32_t large(uint32_t s) { return plan_buffer(16 + 64 * s + 16); }
  static uint32_t small(uint32_t s) { return plan_buffer(16 + 64 * s + 8); }
  // Kind k's descriptors {A0, A1, B0, B1} per variant, and its rooms.
  void put_kind(uint8_t kind, std::vector<std::array<uint16_t, 4>> variants, uint32_t room_a,
                uint32_t room_b) {
    const uint32_t array = 0x52000000 + 0x100 * kind;
    put_u32(0x82B2AC04 + 8 * kind, array);
    for (size_t v = 0; v < variants.size(); ++v)
      for (size_t f = 0; f < 4; ++f) put_u16(array + 8 * v + 2 * f, variants[v][f]);
    put_u32(0x82B2ACC8 + 8 * kind, room_a);
    put_u32(0x82B2ACC8 + 8 * kind + 4, room_b);
  }
  // The load queue's request for a buffer: {id, size}, or {0xFFFF, 0}.
  std::pair<uint32_t, uint32_t> queued(uint32_t buffer) {
    for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
      const sm::LoadRequest& r = request(i);
      if (r.state != 0xFF && r.buffer == buffer) return {r.resource_id, r.parameter};
    }
    return {0xFFFF, 0};
  }
};

TEST_F(AssetStreamFrameTest, QueueingSearchesFromTheCursorAndWrapsAfterFifteen) {
  put_u32(kCursor, 15);
  put_record(15, 2);
  EXPECT_EQ(call(sub_8266EE38, 0x1234, 0x5678), 0u);  // cursor 15 busy takes record 0
  EXPECT_EQ(record_state(0), 1u);
  EXPECT_EQ(u32(kQueue + 4), 0x1234u);
  EXPECT_EQ(u32(kQueue + 8), 0x5678u);
  put_u32(kCursor, 3);
  for (uint32_t i = 0; i < 16; ++i) put_record(i, i == 6 ? 0 : 3);
  EXPECT_EQ(call(sub_8266EE38, 1, 2), 6u);  // the first free one after the cursor
  EXPECT_EQ(static_cast<int32_t>(call(sub_8266EE38, 1, 2)), -1);  // all in use
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kQueue + 12 * i + 8), i == 6 ? 2u : kBuffer);
}

TEST_F(AssetStreamFrameTest, CollectDropAndBufferCheckFollowTheRecordState) {
  struct Case {
    uint32_t state;
    uint32_t collect;        // answer of the collect
    uint32_t after_collect;  // state left by it
    uint32_t after_drop;     // state left by the drop
  };
  for (const Case& c : {Case{0, 1, 0, 0}, Case{1, 0, 1, 0}, Case{2, 0, 2, 2}, Case{3, 1, 0, 0}}) {
    put_record(5, c.state);
    EXPECT_EQ(call(sub_8266EEA8, 5), c.collect) << c.state;
    EXPECT_EQ(record_state(5), c.after_collect) << c.state;
    put_record(5, c.state);
    call(sub_8266EF00, 5);
    EXPECT_EQ(record_state(5), c.after_drop) << c.state;
  }
  put_record(5, 1);
  call(sub_8266EF00, 0xFFFFFFFF);  // -1 drops nothing
  EXPECT_EQ(record_state(5), 1u);
  // One queued and one done record of the buffer: both cleared, 0.
  put_record(2, 1);
  put_record(9, 3);
  put_record(11, 1, kCell, kBuffer + 4);
  EXPECT_EQ(call(sub_8266EF50, kBuffer), 0u);
  for (uint32_t i : {2u, 5u, 9u}) EXPECT_EQ(u32(kQueue + 12 * i + 8), 0u);
  EXPECT_EQ(record_state(11), 1u);  // another buffer's stays
  put_record(4, 2);
  EXPECT_EQ(call(sub_8266EF50, kBuffer), 1u);  // a creation in progress
}

TEST_F(AssetStreamFrameTest, AnIdleFrameStillStepsTheCreationQueue) {
  m().work_pending = 0;
  m().work_pending_copy = 1;
  put_u32(kCell, 0x77);  // the cell holds a model already: nothing is built
  put_record(15, 1);
  put_record(0, 1);
  put_u32(kCursor, 15);
  call(sub_8266E618);
  EXPECT_EQ(m().work_pending_copy, 0);
  EXPECT_EQ(m().work_pending, 0);
  EXPECT_EQ(record_state(15), 3u);  // created
  EXPECT_EQ(record_state(0), 1u);   // one per frame
  EXPECT_EQ(u32(kCursor), 0u);
  EXPECT_TRUE(seen.empty());  // no slot was stepped
  call(sub_8266E618);
  EXPECT_EQ(record_state(0), 3u);
  EXPECT_EQ(u32(kCursor), 1u);
}

TEST_F(AssetStreamFrameTest, ABusyFrameStepsEverySlotAndStoresTheirOr) {
  // The first and last sound bank slots end their settling in this step.
  for (uint32_t k : {0u, 15u}) {
    m().sound_banks[k].state = 3;
    m().sound_banks[k].frames = 4;
  }
  m().work_pending = 1;
  call(sub_8266E618);
  EXPECT_EQ(m().work_pending, 0);  // every slot idle
  EXPECT_EQ(m().work_pending_copy, 0);
  EXPECT_EQ(m().sound_banks[0].state, 0xFF);
  EXPECT_EQ(m().sound_banks[15].state, 0xFF);
  // The last bank asset slot and the last packed resource slot in their
  // state 1 are stepped too (each moves to state 2) and keep the flag set.
  m().work_pending = 1;
  m().lobby[16].state = 1;
  call(sub_8266E618);
  EXPECT_EQ(m().lobby[16].state, 2);
  EXPECT_EQ(m().work_pending, 1);
  EXPECT_EQ(m().work_pending_copy, 1);
  m().lobby[16].state = 0xFF;
  m().bundles[3].state = 1;
  call(sub_8266E618);
  EXPECT_EQ(m().bundles[3].state, 2);
  m().bundles[3].state = 0xFF;
  m().locations[1].state = 1;  // a location slot one frame into its load
  call(sub_8266E618);
  EXPECT_EQ(m().locations[1].state, 2);
  EXPECT_EQ(m().work_pending, 1);
}

TEST_F(AssetStreamFrameTest, GlobalMotionSetQueuesBothFilesAgainWhenOneIsDisplaced) {
  put_u16(0x82B29EDC + 4 * 2, 300);
  put_u16(0x82B29EDC + 4 * 2 + 2, 301);
  const uint32_t a = plan_buffer(4), b = plan_buffer(8);
  EXPECT_EQ(call(sub_8266BE40, 0xFF), 0u);
  EXPECT_EQ(m().set_state, 0xFF);
  EXPECT_EQ(call(sub_8266BE40, 2), 1u);
  EXPECT_EQ(m().set_state, 0);
  EXPECT_EQ(m().work_pending, 1);
  EXPECT_EQ(call(sub_8266BCD8), 1u);
  EXPECT_EQ(m().set_state, 2);
  EXPECT_EQ(queued(a).first, 300u);
  EXPECT_EQ(queued(b).first, 301u);
  // Buffer B's request was taken over by another id: back to queueing.
  for (uint32_t i = 0; i < sm::kLoadRequestCount; ++i) {
    if (request(i).buffer == b) sm::load_queue(base).requests[i].resource_id = 7;
  }
  EXPECT_EQ(call(sub_8266BCD8), 1u);
  EXPECT_EQ(m().set_state, 1);
  EXPECT_EQ(call(sub_8266BE40, 2), 1u);  // the current set: nothing restarts
  EXPECT_EQ(m().set_state, 1);
  call(sub_8266BCD8);
  put_loaded(0, 300, a, 16);
  put_loaded(1, 301, b, 16);
  EXPECT_EQ(call(sub_8266BCD8), 0u);  // both present: relocated, idle
  EXPECT_EQ(m().set_state, 0xFF);
}

TEST_F(AssetStreamFrameTest, ANewVariantWithTheSameFilesGoesStraightToEleven) {
  put_kind(3, {{10, 11, 12, 13}, {10, 11, 12, 13}}, 0x800000, 0x100000);
  sm::CharacterSlot& s = m().characters[1];
  s.state = 0xFF;
  s.descriptor = 0x52000000 + 0x300;  // variant 0 is loaded
  s.requested_asset = 3;
  s.requested_variant = 0;
  EXPECT_EQ(call(sub_8266C618, 1, 3, 0), 1u);  // the same request changes nothing
  EXPECT_EQ(s.state, 0xFF);
  EXPECT_EQ(call(sub_8266C618, 1, 3, 1), 1u);
  std::vector<uint32_t> states{s.state};
  for (int i = 0; i < 2; ++i) {
    call(sub_8266BFB0, 1);
    states.push_back(s.state);
  }
  EXPECT_EQ(states, (std::vector<uint32_t>{0, 11, 255}));
  EXPECT_EQ(s.current_variant, 1);
  EXPECT_EQ(queued(large(1)).first, 0xFFFFu);
}

TEST_F(AssetStreamFrameTest, AKindWithoutDescriptorsLoadsNothing) {
  put_u32(0x82B2AC04 + 8 * 5, 0);
  EXPECT_EQ(call(sub_8266C618, 2, 5, 0), 1u);
  call(sub_8266BFB0, 2);
  EXPECT_EQ(m().characters[2].state, 11);
  call(sub_8266BFB0, 2);
  EXPECT_EQ(m().characters[2].state, 0xFF);
  EXPECT_EQ(queued(large(2)).first, 0xFFFFu);
  EXPECT_EQ(queued(small(2)).first, 0xFFFFu);
}

TEST_F(AssetStreamFrameTest, PairAReloadedUnderAKeptPairBGetsTheKindsRooms) {
  // Variant 0 {1, 2 | 3, 4} is loaded; variant 1 {5, 6 | 3, 4} keeps pair B.
  put_kind(4, {{1, 2, 3, 4}, {5, 6, 3, 4}}, 0x900000, 0x180000);
  sm::CharacterSlot& s = m().characters[0];
  s.descriptor = 0x52000000 + 0x400;
  s.requested_asset = 4;
  s.requested_variant = 0;
  call(sub_8266C618, 0, 4, 1);
  call(sub_8266BFB0, 0);  // decide
  EXPECT_EQ(s.reload, 1);
  EXPECT_EQ(s.room_a, 0x900000u);
  EXPECT_EQ(s.room_b, 0x180000u);
  call(sub_8266BFB0, 0);  // 1 -> 2
  call(sub_8266BFB0, 0);  // 2 .. 5: queued, waits for A0
  EXPECT_EQ(s.state, 5);
  EXPECT_EQ(queued(large(0)), (std::pair<uint32_t, uint32_t>{5, 0x900000}));
  EXPECT_EQ(queued(small(0)), (std::pair<uint32_t, uint32_t>{6, 0x180000}));
  // A kind without pair B gives pair A the whole buffers.
  put_kind(6, {{7, 8, 0xFFFF, 0xFFFF}}, 0x900000, 0x180000);
  call(sub_8266C618, 3, 6, 0);
  call(sub_8266BFB0, 3);
  EXPECT_EQ(m().characters[3].room_a, 0xF00000u);
  EXPECT_EQ(m().characters[3].load_mask, 0u);
}

// A slot whose load was cut short holds cell A without registering it: the
// unload still destroys it, then empties the slot.
TEST_F(AssetStreamFrameTest, UnloadDestroysACellThatWasNeverRegistered) {
  sm::CharacterSlot& s = m().characters[2];
  const uint32_t cell = velra::crt::heap_allocate(base, 4);
  ASSERT_NE(cell, 0u);
  put_u32(cell, 0);  // no model in it yet
  s.cell_a = cell;
  s.state = 5;
  s.requested_asset = 4;
  s.requested_variant = 1;
  s.descriptor = 0x52000000 + 0x400 + 8;
  put_u8(0x833B8510 + 2, 1);
  call(sub_8266CA00, 2);
  EXPECT_EQ(velra::crt::heap_block_size(base, cell), 0u) << "cell A was destroyed";
  EXPECT_EQ(s.cell_a, 0u);
  EXPECT_EQ(s.state, 0xFF);
  EXPECT_EQ(s.requested_asset, 0xFF);
  EXPECT_EQ(s.descriptor, 0u);
  EXPECT_EQ(u8(0x833B8510 + 2), 0);
}

// Only slots 0 to 3 exist: a request for slot 4 is refused and writes
// nothing into the record behind the four.
TEST_F(AssetStreamFrameTest, ARequestForAFifthCharacterSlotIsRefused) {
  const uint32_t behind = sm::kAssetStreamManager + offsetof(sm::AssetStreamManager, motion);
  const std::vector<uint8_t> before = bytes(behind, sizeof(sm::MotionDataSlot));
  const uint8_t pending = m().work_pending;
  EXPECT_EQ(call(sub_8266C618, 4, 3, 0), 0u);
  EXPECT_EQ(bytes(behind, sizeof(sm::MotionDataSlot)), before);
  EXPECT_EQ(m().work_pending, pending);
}

TEST_F(AssetStreamFrameTest, SlotMotionSetsMatchClaimAndLookUpTheirIds) {
  sm::MotionDataSlot& busy = m().motion[1];
  busy.state = 1;
  busy.held = 1;
  busy.requested_asset = 7;
  busy.requested_variant = 3;
  EXPECT_EQ(call(sub_8266D150, 1, 7, 0xFF), 1u);  // any variant
  EXPECT_EQ(call(sub_8266D150, 1, 7, 2), 0u);
  EXPECT_EQ(call(sub_8266D3D0, 7, 3), 1u);  // the match, although slot 0 is free
  EXPECT_EQ(busy.held, 1);
  put_u32(sm::kBufferPlan + sm::kPlanCharacterCount, 0);
  EXPECT_EQ(static_cast<int32_t>(call(sub_8266D3D0, 7, 3)), -1);
  // Id pairs: kind 254 fixed; variants 0, 1 from the kind's array; later by column.
  put_u32(0x82B2AC00 + 8 * 9, 0x53000000);
  put_u32(0x82B2AC00 + 8 * 10, 0);
  put_u8(0x82C2911C + 9, 2);
  EXPECT_EQ(call(sub_8266D6F0, 254, 1), 0x82B2AE38u);
  EXPECT_EQ(call(sub_8266D6F0, 9, 1), 0x53000004u);
  EXPECT_EQ(call(sub_8266D6F0, 10, 0), 0u);
  EXPECT_EQ(call(sub_8266D6F0, 9, 3), 0x82B29FB8u + 4 * (2 + 4));
  call(sub_8266D1D8, 2);  // never requested: returns at once
}

TEST_F(AssetStreamFrameTest, ProgressIsTheWholeWithoutABatchElseTheDoneFraction) {
  put_f32(0x82063DE0, 1.0f);
  put_u32(0x8394720C, 0);
  m().locations[0].state = 3;  // 5 steps left
  call(sub_8266EC30);
  EXPECT_EQ(ctx.f1, 1.0);
  put_u32(0x8394720C, 20);
  m().sound_banks[4].state = 1;  // 3 more
  EXPECT_EQ(call(sub_8266EAD8), 8u);
  call(sub_8266EC30);
  EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), 0.6f);
}

}  // namespace
}  // namespace velra::test
