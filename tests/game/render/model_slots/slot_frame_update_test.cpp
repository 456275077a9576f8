// Slot frame update: only for a live character's slot prepared for the
// present counter, the sub-record arrays in their fixed order with the dirty
// bits choosing the rebuild paths, cleared afterwards with the stamp written;
// the character update walks its body slots and the asset slots it wears.
#include <string>
#include <vector>

#include "model_slots_test.h"
#include "ppc/unbuilt_routine.h"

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
  s.point_grid_count = 1;
  s.outline_part_count = 1;
  s.anchored_set_count = 1;
  s.bone_mesh_count = 2;

  update(9);

  // The anchored point set (between the outline part and the bone meshes)
  // is empty and leaves no trace.
  EXPECT_EQ(addresses(),
            (std::vector<uint32_t>{0x824817D0, 0x82482220, 0x82484140, 0x8247DD50, 0x82487860,
                                   0x82488788, 0x82483748, 0x824827D0, 0x824827D0}));
  EXPECT_FALSE(calls_[1].parts_rebuilt);
  EXPECT_TRUE(calls_[2].parts_rebuilt);
  EXPECT_EQ(calls_[0].r3, 9u);
  EXPECT_EQ(calls_[0].r4, e0);
  EXPECT_EQ(calls_[1].r4, e0 + 80);
  // The type-9 record was reset before its update.
  EXPECT_EQ(f32(e0 + 16), 0.25f);
  EXPECT_EQ(f32(e0 + 20), 0.25f);
  EXPECT_EQ(u8(e0 + 4), 0);
  EXPECT_EQ(u16(e0 + 12), 0);
  EXPECT_EQ(f32(kEffectElements + 32 * 31 + 20), 0.25f);
  // 240-byte records: character, hold, frame buffer word, bit 6.
  EXPECT_EQ(calls_[2].r3, slot_address(9) + 44896);
  EXPECT_EQ(calls_[2].r4, 1u);
  EXPECT_EQ(calls_[2].r6, 0x22u);
  EXPECT_EQ(calls_[2].r7, 0x40u);
  // The chain-set driver once, with the count.
  EXPECT_EQ(calls_[3].r3, slot_address(9) + 40976);
  EXPECT_EQ(calls_[3].r4, 2u);
  EXPECT_EQ(calls_[3].r7, 0x22u);
  EXPECT_EQ(calls_[8].r3, slot_address(9) + 43936 + 16);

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
  put_u8(slot_address(2) + 43536, 9);  // type 9 without bit 11: no reset
  put_f32(slot_address(2) + 43536 + 16, 3.0f);
  s.part_entry_count = 1;
  update(2);
  EXPECT_EQ(addresses(), (std::vector<uint32_t>{0x824817D0, 0x8247CC50, 0x8247CC50, 0x82487500,
                                                0x82488788, 0x824827D0}));
  EXPECT_EQ(f32(slot_address(2) + 43536 + 16), 3.0f);
  EXPECT_EQ(calls_[2].r3, slot_address(2) + 40976 + 208);
  EXPECT_EQ(calls_[2].r4, 0x11u);
}

TEST_F(SlotFrameUpdateTest, SecondUpdateInTheSameFrameRunsWithTheHoldFlag) {
  auto& s = ready(3, 2);
  update(3);
  EXPECT_EQ(uint32_t{s.hold}, 0u);
  calls_.clear();
  update(3);
  EXPECT_EQ(uint32_t{s.hold}, 1u);
  ASSERT_NE(first(0x8247DD50), nullptr);
  EXPECT_EQ(first(0x8247DD50)->r6, 1u);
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
  put_u8(0x833B74B1, 1);  // paused
  prepare();
  EXPECT_EQ(slot(2).held_dirty, 0x02);
  update(2);
  EXPECT_EQ(slot(2).dirty, 0);
  EXPECT_NE(first(0x82487500), nullptr);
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
  EXPECT_NE(first(0x82487500), nullptr);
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

}  // namespace
}  // namespace velra::test
