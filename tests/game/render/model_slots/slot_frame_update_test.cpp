// Slot frame update: only for a live character's slot prepared for the
// present counter, the sub-record arrays in their fixed order with the dirty
// bits choosing the rebuild paths, cleared afterwards with the stamp written;
// the character update walks its body slots and the asset slots it wears.
#include <string>
#include <vector>

#include "model_slots_test.h"
#include "ppc/unbuilt_routine.h"
#include "render/models/dynamic_chain_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPresent = 0x834A391C;
constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kEffectElements = 0x40300000;
constexpr uint32_t kNodes = 0x40310000;
constexpr uint32_t kCharacterStates = 0x833B8520;

struct Call {
  uint32_t address;
  uint64_t r3, r4, r5, r6, r7;
  bool parts_rebuilt;  // the hidden part's nodes were already cleared
};

class SlotFrameUpdateTest : public ModelSlotTest {
 protected:
  void SetUp() override {
    ModelSlotTest::SetUp();
    put_u32(kPresent, 41);
    put_f32(kK0, 0.25f);
    // Routines of this layer that are built elsewhere are not watched.
    previous_ = velra::game::set_unbuilt_observer([this](uint32_t a, PPCContext& c, uint8_t*) {
      if (a == 0x824784B8 || a == 0x82470AA8 || a == 0x824788E8 || a == 0x8247BC88 ||
          a == 0x8247AFC0 || a == 0x82479F98 || a == 0x82478C28)
        return;
      calls_.push_back({a, c.r3, c.r4, c.r5, c.r6, c.r7, u32(kNodes) == 0});
    });
    // The scene force is seen in the same call list.
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
      calls_.push_back({0x825C9D08, c.r3, c.r4, c.r5, c.r6, c.r7, u32(kNodes) == 0});
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer(previous_);
    ModelSlotTest::TearDown();
  }

  // Slot n of live character c, prepared for the present counter.
  slots::ModelSlot& ready(uint32_t n, uint8_t c) {
    put_u8(kCharacterStates + 152 * c + 10, 1);
    auto& s = slot(n);
    s.character = c;
    s.slot_number = static_cast<uint8_t>(n);
    s.model_data[0] = 0x4A000000;
    s.frame_stamp = 41;
    s.buffer_words[0] = 0x11;
    s.buffer_words[1] = 0x22;
    return s;
  }
  // A one-point grid in the slot's first grid record: the grid step shows
  // itself by asking the scene force at the grid's base bone, and the restart
  // by leaving the point's previous position on its new one (a plain step
  // leaves it one step behind).
  static constexpr uint32_t kGridPoint = 0x83EF0000, kGridRow = 0x83EF0040;
  static constexpr uint32_t kGridBones = 0x83EF0100, kFloorTable = 0x83EF0200;
  void one_point_grid(uint32_t n) {
    auto& s = slot(n);
    s.point_grid_count = 1;
    s.step_factor = 1.0f;
    s.bone_matrices = kGridBones;
    guest::fill_guest(base, kGridBones, 0, 64);
    const uint32_t g = slot_address(n) + offsetof(slots::ModelSlot, point_grids);
    guest::fill_guest(base, g, 0, 208);
    put_u8(g + 6, 1);  // one row of one point
    put_u8(g + 7, 1);
    put_f32(g + 20, 1.0f);  // gravity
    put_u32(g + 72, kGridRow);
    put_u32(g + 76, kGridRow + 32);
    put_u32(g + 112, kGridPoint);
    put_u32(g + 124, slot_address(n));
    guest::fill_guest(base, kGridRow, 0, 48);
    put_u32(kGridRow + 20, kGridPoint);
    guest::fill_guest(base, kGridPoint, 0, 64);
    put_f32(kGridPoint + 4, 10.0f);
    put_f32(kGridPoint + 48 + 4, 10.0f);
    put_f32(0x823EBBB0, 1000.0f);  // the fixed marker: the point is free
    put_f32(0x823EBBB4, 2000.0f);  // the follow and bone markers: simulated
    put_f32(0x823EBBB8, 3000.0f);
    put_f32(0x833B84CC, 1.0f);  // the step factor a preparation takes
    put_f32(0x820BD90C, 1.0f);  // step scale
    put_u32(0x82E2DC90 + 20, 0);
    put_u32(0x82E2DB50, kFloorTable);
    put_u32(kFloorTable + 44, kCodeBase + 0x200);
    fake(kCodeBase + 0x200, std::function<void(PPCContext&, uint8_t*)>(
                                [](PPCContext& c, uint8_t*) { c.f1 = -100.0; }));
  }
  float grid_point_y() const { return f32(kGridPoint + 4); }
  float grid_previous_y() const { return f32(kGridPoint + 48 + 4); }
  float grid_velocity_y() const { return f32(kGridPoint + 32 + 4); }

  void update(uint32_t n, uint32_t draw_word = 0x20) {
    ctx.r3 = slot_address(n);
    ctx.r4 = draw_word;
    sub_82474A20(ctx, base);
  }
  std::vector<uint32_t> addresses() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_) out.push_back(c.address);
    return out;
  }
  const Call* first(uint32_t address) const {
    for (const auto& c : calls_)
      if (c.address == address) return &c;
    return nullptr;
  }

  velra::game::UnbuiltObserver previous_;
  std::vector<Call> calls_;
};

TEST_F(SlotFrameUpdateTest, WalksTheArraysInTheirFixedOrderAndClearsTheDirtyBits) {
  auto& s = ready(9, 1);
  s.dirty = 0x0100 | 0x0800 | 0x1000 | 0x2000 | 0x0040;
  s.requested_variant = 3;
  s.buffer_index_word = 0x40320000;
  put_u32(0x40320000, 1);  // the second per-buffer word is this frame's
  // Two effect records: a type 9 (reset by bit 11) and a type 14.
  s.part_entry_count = 2;
  const uint32_t e0 = slot_address(9) + 43536;
  put_u8(e0, 9);
  put_u8(e0 + 4, 7);
  put_u16(e0 + 12, 5);
  put_u32(e0 + 24, kEffectElements);
  put_u8(e0 + 80, 14);
  // The type-14 record belongs to a slot whose draw word draws nothing.
  put_u32(e0 + 80 + 72, slot_address(10));
  slot(10).draw_word = 4;
  // A part on bone 128 of a slot that is not visible: its rebuild clears its
  // one node, which shows where the part step ran.
  s.part_count = 1;
  s.parts[0].node_count = 1;
  s.parts[0].bone = 128;
  s.parts[0].nodes = kNodes;
  s.parts[0].owner = slot_address(9);
  put_u32(kNodes, 0xABCD);
  s.rope_chain_count = 1;
  s.dynamic_chain_count = 2;
  one_point_grid(9);
  s.outline_part_count = 1;
  s.anchored_set_count = 1;
  s.bone_mesh_count = 2;

  update(9);

  EXPECT_EQ(addresses(), (std::vector<uint32_t>{0x825C9D08}));
  // The type-9 record was reset before its update: the update then marked
  // it (state 1) and aged it from 0 to 1; the entry's floats and the fade of
  // its oldest element stay at the filler.
  EXPECT_EQ(f32(e0 + 16), 0.25f);
  EXPECT_EQ(f32(e0 + 20), 0.25f);
  EXPECT_EQ(u8(e0 + 4), 1);
  EXPECT_EQ(u16(e0 + 12), 1);
  EXPECT_EQ(f32(kEffectElements + 32 * 31 + 20), 0.25f);
  // The grid took a plain step.
  EXPECT_EQ(grid_point_y(), 9.0f);
  EXPECT_EQ(grid_previous_y(), 10.0f);

  EXPECT_EQ(s.dirty, 0);
  EXPECT_EQ(s.variant, 3);
  EXPECT_EQ(uint32_t{s.update_stamp}, 41u);
  EXPECT_EQ(uint32_t{s.draw_word}, 0x20u);
  EXPECT_EQ(uint32_t{s.hold}, 0u);
}

TEST_F(SlotFrameUpdateTest, RebuildBitsSwitchTheChainPathsAndClearBitsSkipRecords) {
  auto& s = ready(2, 0);
  s.dirty = 0x0200 | 0x0002;
  s.dynamic_chain_count = 2;
  s.outline_part_count = 1;
  s.anchored_set_count = 1;
  s.bone_mesh_count = 1;
  one_point_grid(2);
  put_u8(slot_address(2) + 43536, 9);  // type 9 without bit 11: no reset
  put_f32(slot_address(2) + 43536 + 16, 3.0f);
  put_u32(slot_address(2) + 43536 + 24, kEffectElements);
  s.part_entry_count = 1;
  update(2);
  EXPECT_EQ(addresses(), (std::vector<uint32_t>{0x825C9D08}));
  EXPECT_EQ(f32(slot_address(2) + 43536 + 16), 3.0f);
  EXPECT_EQ(u8(slot_address(2) + 43536 + 4), 1);  // updated, not reset
  // The grids were restarted: no correction left to carry over.
  EXPECT_EQ(grid_point_y(), 9.0f);
  EXPECT_EQ(grid_previous_y(), 9.0f);
}

TEST_F(SlotFrameUpdateTest, SecondUpdateInTheSameFrameRunsWithTheHoldFlag) {
  auto& s = ready(3, 2);
  update(3);
  EXPECT_EQ(uint32_t{s.hold}, 0u);
  calls_.clear();
  update(3);
  EXPECT_EQ(uint32_t{s.hold}, 1u);
}

TEST_F(SlotFrameUpdateTest, SlotsThatAreNotReadyAreLeftUntouched) {
  struct Case {
    std::string name;
    uint8_t character;
    uint8_t live;
    uint32_t model_data;
    uint32_t stamp;
  };
  for (const Case& k :
       {Case{"character 4", 4, 1, 0x4A000000, 41}, Case{"model not live", 1, 0, 0x4A000000, 41},
        Case{"no model data", 1, 1, 0, 41}, Case{"stale stamp", 1, 1, 0x4A000000, 40}}) {
    SCOPED_TRACE(k.name);
    calls_.clear();
    auto& s = ready(5, 1);
    put_u8(kCharacterStates + 152 * 1 + 10, k.live);
    s.character = k.character;
    s.model_data[0] = k.model_data;
    s.frame_stamp = k.stamp;
    s.dirty = 0x3F00;
    s.update_stamp = 7;
    s.draw_word = 9;
    s.requested_variant = 2;
    s.variant = 1;
    s.bone_mesh_count = 1;
    update(5);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(s.dirty, 0x3F00);
    EXPECT_EQ(uint32_t{s.update_stamp}, 7u);
    EXPECT_EQ(uint32_t{s.draw_word}, 9u);
    EXPECT_EQ(s.variant, 1);
  }
}

TEST_F(SlotFrameUpdateTest, OncePerPresentCounterAndHeldDirtyBitsActAgainAfterThePause) {
  // The preparation stamps the slot; a pause collects the low dirty byte,
  // the update clears the bits, the first preparation after the pause
  // merges them back, and the next update acts on them once more.
  for (uint32_t i = 0; i < slots::kHandOffEntries; ++i)
    put_u32(slots::kHandOffQueue + 20 * i, 0xFFFFFFFF);
  put_u8(kCharacterStates + 152 + 10, 1);
  const auto prepare = [&] {
    ctx.r3 = 2;
    ctx.r4 = 1;
    ctx.r5 = 0;
    ctx.r6 = 2;
    ctx.r7 = 0;
    ctx.r8 = 0x4A000000;
    ctx.r9 = 0;
    ctx.r10 = 0x20;
    sub_82473BA0(ctx, base);
  };
  slot(2).dirty = 0x0202;
  one_point_grid(2);
  put_u8(0x833B74B1, 1);  // paused
  prepare();
  EXPECT_EQ(slot(2).held_dirty, 0x02);
  update(2);
  EXPECT_EQ(slot(2).dirty, 0);
  // Restarted while the slot is held: the start velocity, no step.
  EXPECT_EQ(grid_velocity_y(), -1.0f);
  EXPECT_EQ(grid_point_y(), 10.0f);
  EXPECT_EQ(grid_previous_y(), 10.0f);
  // Not prepared again for this counter: a further update is a second one.
  put_u32(kPresent, 42);
  calls_.clear();
  update(2);
  EXPECT_TRUE(calls_.empty());

  put_u8(0x833B74B1, 0);
  prepare();
  EXPECT_EQ(slot(2).dirty, 0x02);
  EXPECT_EQ(slot(2).held_dirty, 0);
  update(2);
  EXPECT_EQ(grid_point_y(), 9.0f);  // restarted again, and stepped
  EXPECT_EQ(grid_previous_y(), 9.0f);
  EXPECT_EQ(slot(2).dirty, 0);
  EXPECT_EQ(uint32_t{slot(2).update_stamp}, 42u);
}

TEST_F(SlotFrameUpdateTest, CharacterUpdateCoversBodySlotsAndEachWornAssetSlotOnce) {
  constexpr uint32_t kItemList = 0x83421A58, kHeldIds = 0x839472D8 + 1132;
  constexpr uint32_t kItemData = 0x40330000;
  const auto setup = [&](uint8_t c) {
    put_u8(kCharacterStates + 152 * c + 1, 0);  // code 0 -> list 0
    put_u8(kCharacterStates + 152 * c + 3, c);  // first body slot
    for (uint32_t i = 0; i < 51; ++i) put_u16(kItemList + 16 * i, 0xFFFF);
    // Two worn items in asset slot 3, one held item of class 9 in slot 16.
    for (uint32_t i : {0u, 1u}) {
      put_u16(kItemList + 16 * i, 0x0500);
      put_u8(kItemList + 16 * i + 3, 3);
      put_u8(kItemList + 16 * i + 4, 3);
    }
    put_u16(kHeldIds + 20 * 3, 0x0500);
    put_u16(kItemList + 32, 0x0600);
    put_u8(kItemList + 32 + 4, 1);
    put_u32(kItemList + 32 + 8, kItemData);
    put_u16(kItemData, 9);
    put_u16(kHeldIds + 20 * 16, 0x0600);
    put_u32(0x834204BC, 1);  // event 0 running
    put_u32(0x833B7454, 0);
    put_u8(0x8394E878 + 7403, 1);
    for (uint32_t n = 0; n < slots::kSlotCount; ++n) ready(n, c).update_stamp = 0;
  };
  const auto updated = [&] {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < slots::kSlotCount; ++n)
      if (uint32_t{slot(n).update_stamp} == 41) out.push_back(n);
    return out;
  };
  for (uint8_t c : {0, 1}) {
    SCOPED_TRACE(c);
    setup(c);
    ctx.r3 = c;
    ctx.r4 = 2;
    ctx.r5 = 0x24;
    ctx.r6 = 0x77;
    sub_82474F28(ctx, base);
    if (c == 0)
      EXPECT_EQ(updated(), (std::vector<uint32_t>{0, 6, 11, 24}));
    else
      EXPECT_EQ(updated(), (std::vector<uint32_t>{1, 6, 11}));
    EXPECT_EQ(u32(0x833A0C6C), 2u);
    EXPECT_EQ(u32(0x83358648), c);
    EXPECT_EQ(u32(0x83358654), 0x77u);
    EXPECT_EQ(uint32_t{slot(6).draw_word}, 0x24u);
  }
}

// The frame buffer word is the per-buffer word of the buffer the index word
// names; it reaches the chain sets' rebuild as the pass word, which builds
// the chain's geometry only when it is set. An index other than 0 or 1 names
// no buffer: the word is 0, never the stamp that follows the two words.
class SlotFrameBufferTest : public DynamicChainTest {
 protected:
  static constexpr uint32_t kIndexWord = 0x40320000;
  static constexpr uint32_t kBuilt = kBank0 + 0x2D00;  // the geometry builder's cursor
};

TEST_F(SlotFrameBufferTest, OnlyBuffersZeroAndOneGiveAFrameBufferWord) {
  const struct {
    uint32_t index;
    bool built;
  } rows[] = {{0, true}, {1, false}, {2, false}, {3, false}, {0xFFFFFFFF, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    SetUp();
    put_u32(kPresent, 41);
    put_u8(kCharacterStates + 152 * 1 + 10, 1);
    put_chain(0, 3, 2);
    auto& s = slot(0);
    s.character = 1;
    s.model_data[0] = kModel;
    s.frame_stamp = 41;
    s.update_stamp = 40;
    s.dirty = slots::kDirtyChainSets;
    s.buffer_words[0] = 1;  // buffer 0 is to be rebuilt, buffer 1 is not
    s.buffer_words[1] = 0;
    s.buffer_index_word = kIndexWord;
    put_u32(kIndexWord, row.index);
    ctx.r3 = slot_address(0);
    ctx.r4 = 0x20;
    sub_82474A20(ctx, base);
    EXPECT_EQ(u32(kCursor0) == kBuilt, row.built) << std::hex << u32(kCursor0);
    EXPECT_EQ(uint32_t{s.update_stamp}, 41u) << "the update ran";
  }
}

}  // namespace
}  // namespace velra::test
