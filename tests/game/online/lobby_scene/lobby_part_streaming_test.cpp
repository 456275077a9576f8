// Part streaming and appearance assembly of the lobby characters: the
// delayed switch of a changed part request, the streaming of requested parts
// into the hidden slots (eviction, queueing, completion), the part memory
// cut, and the assembly that resets the look once every item's data is in
// and skips the records of items others cover.
#include "lobby_loading_fixture.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

namespace sm = velra::game::sound_manager;

constexpr uint32_t kSlot = 4;
constexpr uint32_t kBuffer = 0x83EB0000;  // hidden slot buffer of part 0
constexpr uint16_t kNone = 0xFFFF;

class LobbyPartStreamingTest : public LobbyLoadingFixture {
 protected:
  void SetUp() override {
    LobbyLoadingFixture::SetUp();
    for (auto& r : sm::load_queue(base).requests) {
      r.state = sm::kRequestFree;
      r.resource_id = kNone;
      r.buffer = sm::kNoBuffer;
    }
    for (uint32_t i = 0; i < sm::kLoadedResourceCount; ++i) {
      sm::loaded_resource(base, i).resource_id = kNone;
      sm::loaded_resource(base, i).buffer = sm::kNoBuffer;
    }
    LobbyActor& a = actor();
    for (uint32_t k = 0; k < 5; ++k) {
      a.group_a_requests[k] = a.group_b_requests[k] = kNone;
      a.group_a_held[2 * k] = a.group_a_held[2 * k + 1] = kNone;
      a.group_b_held[2 * k] = a.group_b_held[2 * k + 1] = kNone;
    }
    a.group_b_buffers[1] = kBuffer;  // slot 1 of part 0: hidden while slot 0 is on show
  }
  LobbyActor& actor() { return lobby_actor(base, kSlot); }
  uint32_t run(void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = kLobbySceneBlock;
    ctx.r4 = lobby_actor_address(kSlot);
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  void loaded(uint16_t id, uint32_t buffer, uint32_t size) {
    auto& r = sm::loaded_resource(base, 0);
    r.resource_id = id;
    r.buffer = buffer;
    r.byte_size = size;
  }
  bool queued(uint16_t id, uint32_t buffer) {
    for (const auto& r : sm::load_queue(base).requests)
      if (r.state == sm::kRequestQueued && r.resource_id == id && r.buffer == buffer) return true;
    return false;
  }
};

TEST_F(LobbyPartStreamingTest, ChangedRequestEmptiesTheHiddenSlotThenSwitchesAfterTheDelay) {
  LobbyActor& a = actor();
  a.group_a_selectors[2] = 1;  // slot 0 hidden
  a.group_a_held[4] = 3;
  a.group_a_held[5] = 5;  // on show
  a.group_a_requests[2] = 8;
  a.group_a_delays[2] = 2;
  a.group_a_requests[3] = 5;  // already held: settled, untouched
  a.group_a_held[7] = 5;
  struct Step {
    uint32_t result;
    uint16_t hidden;
    uint8_t flag, delay;
  } steps[] = {{0, 3, 0, 1}, {0, kNone, 0, 0}, {0, kNone, 1, 0}, {1, 8, 0, 1}, {1, 8, 0, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(&s - steps);
    EXPECT_EQ(run(sub_825691D8), s.result);
    EXPECT_EQ(ctx.r4, lobby_actor_address(kSlot)) << "kept for the streaming";
    EXPECT_EQ(a.group_a_held[4], s.hidden);
    EXPECT_EQ(a.group_a_held[5], 5);
    EXPECT_EQ(a.group_a_flags[2], s.flag);
    EXPECT_EQ(a.group_a_delays[2], s.delay);
  }
  EXPECT_EQ(a.group_a_held[6], kNone);
}

TEST_F(LobbyPartStreamingTest, RequestedPartsStreamIntoTheHiddenSlot) {
  LobbyActor& a = actor();
  a.group_b_held[0] = 2;  // on show
  a.group_b_held[1] = 6;  // the hidden slot's old part, loaded
  a.group_b_requests[0] = 9;
  loaded(6 + 3665, kBuffer, 0x800);
  EXPECT_EQ(run(sub_825692E0), 0u);
  EXPECT_EQ(a.group_b_held[1], kNone) << "evicted";
  EXPECT_EQ(sm::loaded_resource(base, 0).buffer.get(), sm::kNoBuffer) << "forgotten";
  EXPECT_TRUE(queued(9 + 3665, kBuffer));
  EXPECT_EQ(a.group_b_pending[0], 1);
  EXPECT_EQ(run(sub_825692E0), 0u) << "still loading";
  loaded(9 + 3665, kBuffer, 0x40);
  EXPECT_EQ(run(sub_825692E0), 1u) << "finished: nothing pending any more";
  EXPECT_EQ(a.group_b_pending[0], 0);
  EXPECT_EQ(a.group_b_held[1], 9);
  EXPECT_EQ(run(sub_825692E0), 1u) << "settled";

  // A refused request stays unmarked and is asked again; an old part whose
  // buffer holds nothing loaded is only dropped.
  a.group_b_requests[0] = 11;
  a.group_b_held[1] = 7;
  loaded(7 + 3665, kBuffer, 0);
  sm::load_queue(base).requests[sm::kLoadRequestCount - 1].state = sm::kRequestQueued;
  EXPECT_EQ(run(sub_825692E0), 0u);
  EXPECT_EQ(a.group_b_held[1], kNone);
  EXPECT_EQ(a.group_b_pending[0], 0);
  EXPECT_EQ(sm::loaded_resource(base, 0).resource_id.get(), 7u + 3665) << "not forgotten";
  EXPECT_EQ(run(sub_825692E0), 0u);
  EXPECT_EQ(a.group_b_pending[0], 0) << "asked again, refused again";
}

TEST_F(LobbyPartStreamingTest, PartMemoryIsCutByTheSizeTableOrTheBodyFlag) {
  constexpr uint32_t kBodyFile = 0x83EC0000, kBlock = 0x83ED0000;
  struct Case {
    uint32_t table_offset;
    uint8_t flag;
    uint32_t cuts[5];
  } cases[] = {
      {0x100, 2, {0, 0x100, 0x300, 0x700, 0xF00}},
      {0, 0, {0, 0x11000, 0x22000, 0x2B000, 0x34000}},
      {0, 1, {0, 0x29000, 0x3A000, 0x3F000, 0x3F000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    actor_asset_slot(base, kSlot).body_file = kBodyFile;
    put_u32(kBodyFile + 24, c.table_offset);
    for (uint32_t k = 0; k < 4; ++k) put_u32(kBodyFile + 0x100 + 20 + 4 * k, 0x100u << k);
    actor().body_flag = c.flag;
    actor().group_b_block = kBlock;
    ctx.r4 = kSlot;
    sub_825695C0(ctx, base);
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(actor().group_b_buffers[2 * k], kBlock + c.cuts[k]);
  }
}

// ---- Appearance assembly ----

class LobbyAppearanceAssemblyTest : public LobbyPartStreamingTest {
 protected:
  static constexpr uint32_t kCatalogue = 0x83EE0000;
  // Body 0 with ten kinds; part 0 of kind c is list c. Lists are placed by
  // the test (an empty list until then).
  void SetUp() override {
    LobbyPartStreamingTest::SetUp();
    put_u32(kCharacterCatalogueWord, kCatalogue);
    put_u32(kCatalogue + 4, 0x10);
    put_words(kCatalogue + 0x10, {1, 0x40});
    put_u32(kCatalogue + 0x40 + 52, 0x100);
    put_u32(kCatalogue + 0x40 + 56, 0x200);
    put_u32(kCatalogue + 0x100, 10);
    put_u32(kCatalogue + 0x200, 10);
    for (uint32_t c = 0; c < 10; ++c) {
      put_u32(kCatalogue + 0x104 + 4 * c, 0x300 + 8 * c);
      put_words(kCatalogue + 0x300 + 8 * c, {1, c});
      put_u32(kCatalogue + 0x204 + 4 * c, list_offset(c));
    }
    LobbyActor& a = actor();
    a.body_id = 0;
    for (auto& p : a.part_ids) p = 0;
    for (auto& d : a.kinds_done) d = 0;
    a.part_value = 5.0f;
    a.joint_scales[10] = 7.0f;
    put_f32(kJointScaleUnit, 0.25f);
  }
  static uint32_t list_offset(uint32_t c) { return 0x400 + 0x20 * c; }
  void list(uint32_t c, std::initializer_list<uint8_t> bytes) {
    put_bytes(kCatalogue + list_offset(c), bytes);
  }
};

TEST_F(LobbyAppearanceAssemblyTest, CoveredItemsHaveTheirRecordsSkippedAndTheLookIsReset) {
  list(2, {6, 3, 7, 6, 3, 9, 0});  // item 2 covers 7 and 9
  list(7, {6, 3, 8, 0});           // never walked: 8 stays uncovered
  list(8, {9, 5, 3, 0, 12, 0});    // scales joint 3 by 12 units
  EXPECT_EQ(run(sub_82568850), 1u) << "the queries that delivered answer 1";
  const LobbyActor& a = actor();
  EXPECT_EQ(a.part_value, kZero) << "reset";
  EXPECT_EQ(a.joint_scales[10], 1.0f);
  EXPECT_EQ(a.adjusted_joints[0], -1);
  EXPECT_EQ(a.joint_scales[3], 3.0f) << "item 8 applied";
}

TEST_F(LobbyAppearanceAssemblyTest, NothingHappensWhileAnItemIsStillLoading) {
  put_u32(kCatalogue + 0x100, 9);  // item 9 lies beyond the kinds: still loading
  EXPECT_EQ(run(sub_82568850), 1u);
  EXPECT_EQ(actor().part_value, 5.0f);
  EXPECT_EQ(actor().joint_scales[10], 7.0f);
  // No item delivers data: nothing either, loading or not.
  put_u32(kCharacterCatalogueWord, 0);
  EXPECT_EQ(run(sub_82568850), 0u);
  EXPECT_EQ(actor().part_value, 5.0f);
}

TEST_F(LobbyAppearanceAssemblyTest, AZeroLengthRecordEndsTheWalkAndItemsPastNineAreIgnored) {
  // Item 1: a record naming item 12 (outside the ten flags), then one of
  // length 0 naming item 8, which is taken once and ends the list.
  list(1, {6, 3, 12, 6, 0, 8, 6, 3, 9, 0});
  list(8, {9, 5, 3, 0, 12, 0});
  actor().joint_count = 0x01020304;  // the bytes behind the ten flags
  EXPECT_EQ(run(sub_82568850), 1u);
  EXPECT_EQ(actor().joint_count, 0x01020304);
  EXPECT_EQ(actor().joint_scales[3], 1.0f) << "item 8 covered: not applied";
  EXPECT_EQ(actor().pad1538[0], 0);
}

}  // namespace
}  // namespace velra::test
