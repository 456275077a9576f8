// The deformation pass builder of a character slot: which of its passes run
// for a mode word, what each pass's job makes of its parts, the slots that
// draw nothing, the worn items, and the out-of-range test of scene event 1.
#include "core/items/items.h"
#include "deform_draw_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
constexpr uint32_t kMeshDraw = 0x822A7930, kWorld = 0x822A79EC, kBegin = 0x822A7A10,
                   kThree = 0x822A799C;
constexpr uint32_t kState = 0x833B8520;  // CharacterState of slot 0
constexpr uint32_t kModelSlot = 1, kAccessory = 2, kCode = 1;
constexpr uint32_t kLists = 0x83E50000;  // part lists, 64 bytes apart
constexpr uint32_t kVariantTables = 0x83E51000;
constexpr uint32_t kBones0 = 0x833B5310;

class PassBuilderTest : public DeformDrawTest {
 protected:
  void SetUp() override {
    DeformDrawTest::SetUp();
    set_part_count(8);
    // Slot 0 shows character 1 on model slot 1 with accessory 2.
    put_u8(kState + 10, 1);
    put_u8(kState + 3, kModelSlot);
    put_u8(kState + 1, kCode);
    put_u8(kState + 5, kAccessory);
    put_u8(0x833B8510 + kModelSlot, 1);
    put_u32(0x834262C4 + 4 * kModelSlot, kDdModel);
    put_u32(0x834262D4 + 4 * kModelSlot, kDdModel);
    put_u32(0x8342632C + 4 * kAccessory, kDdModel);
    put_u32(0x82BE3020 + 4 * kCode, kDdSkeleton);
    put_u8(0x82BE4B58 + kCode, 0);       // girl 0
    put_u32(0x82289118 + 4 * kCode, 2);  // variant 2
    // Body, second model and accessory: one unattached part each, parts 1,
    // 2 and 3 on bones 1, 2 and 3; the tag-0x200 tables name them for variant 2.
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t list = kLists + 64 * k, table = kVariantTables + 32 * k;
      put_u32(list, k + 1);
      put_u32(list + 4, k + 1);
      put_u32(list + 8, 0xFFFFFFFFu);
      put_u32(table + 8, list);
    }
    put_u32(0x833A2350 + 184 * kModelSlot + 28, kVariantTables);
    put_u32(0x833A2350 + 184 * kModelSlot + 92 + 28, kVariantTables + 32);
    put_u32(0x833A1D4C + 92 * kAccessory, kVariantTables + 64);
    put_u16(0x839473E4 + 20 * kAccessory, 400);
    for (uint32_t b = 0; b < 32; ++b)
      engine::store_mat4(base, kBones0 + 64 * b, dd_translation(float(b), 0, 0));
    put_u32(0x83DC7510 + 4, 0);  // no shading snapshots: state index 0
  }
  void run(uint32_t word, uint32_t slot = 0) {
    built.clear();
    ctx.r3 = slot;
    ctx.r4 = word;
    sub_8248F500(ctx, base);
  }
  // The part (1 to 3) that each drawn list shows, in order, and whether it
  // carries a world-matrix command (queued, job mode 2) or a flag bracket.
  struct Drawn {
    uint32_t part;
    bool queued, bracket;
    bool operator==(const Drawn&) const = default;
  };
  std::vector<Drawn> drawn() const {
    std::vector<Drawn> out;
    for (const auto& list : built) {
      EXPECT_EQ(list.at(0).table, kMeshDraw);
      const uint32_t part = (u32(list[0].address + 8) - kDdParts) / 16;
      bool queued = false, bracket = false;
      for (const DdCommand& c : list) {
        queued |= c.table == kWorld;
        bracket |= c.table == kBegin;
      }
      out.push_back({part, queued, bracket});
    }
    return out;
  }
  Mat4 node_matrix(uint32_t part) const { return engine::load_mat4(base, kDdNodes + 256 * part); }
};

TEST_F(PassBuilderTest, ModeWordChoosesThePassesAndTheirJobs) {
  // The slot suppresses mode 1, which only the whole word 1 tests: 0x101
  // still sets the node matrices of the body and second model, as mode 1
  // does, and leaves the accessory (part 3) alone.
  struct Case {
    uint32_t word;
    std::vector<Drawn> expected;
    bool models_placed, accessory_placed, attached_placed;
  };
  const std::vector<Case> cases = {
      {0, {{1, false, false}, {2, false, false}, {3, false, false}}, true, true, true},
      {2, {{1, true, false}, {2, true, false}, {3, true, false}}, true, true, true},
      {3, {{1, false, false}, {2, false, false}, {3, false, false}}, true, true, false},
      {1, {}, false, false, false},
      {0x101, {}, true, false, false},
      {0x100, {{1, false, false}, {2, false, false}, {3, false, false}}, true, true, true},
  };
  // The body list also holds part 4 attached to bone 4: mode 3, like mode 1,
  // skips attached parts.
  uint32_t at = kLists + 8;
  for (const uint32_t w : {4u, 4u, 0xFFFFFFFCu, 0xFFFFFFFFu}) {
    put_u32(at, w);
    at += 4;
  }
  put_u8(kState + 75, 1);
  put_u8(0x833B4DA1, kAccessory);  // the alternate accessory of slot 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    for (uint32_t p = 1; p <= 4; ++p) engine::store_mat4(base, kDdNodes + 256 * p, dd_scale(5));
    run(c.word);
    EXPECT_EQ(drawn(), c.expected);
    for (uint32_t p = 1; p <= 2; ++p)
      EXPECT_EQ(dd_same(node_matrix(p), dd_translation(float(p), 0, 0)), c.models_placed) << p;
    EXPECT_EQ(!dd_same(node_matrix(3), dd_scale(5)), c.accessory_placed);
    EXPECT_EQ(!dd_same(node_matrix(4), dd_scale(5)), c.attached_placed);
  }
}

TEST_F(PassBuilderTest, AccessoryJobBracketsItsPartByTheAssetFlagOfItsItem) {
  // Flag words: bit 1 counts with a character, bit 0 without.
  struct Case {
    uint16_t item;
    uint32_t flags;
    bool bracket;
  };
  for (const Case& c :
       {Case{100, 2, true}, Case{100, 1, false}, Case{311, 2, true}, Case{312, 2, false}}) {
    SCOPED_TRACE(c.item);
    put_u16(0x839473E4 + 20 * kAccessory, c.item);
    put_u32(0x82288C38 + 4 * c.item, c.flags);
    run(0);
    EXPECT_EQ(drawn(),
              (std::vector<Drawn>{{1, false, false}, {2, false, false}, {3, false, c.bracket}}));
    put_u32(0x82288C38 + 4 * c.item, 0);
  }
  // Without a variant for the character the accessory has no part list.
  put_u32(0x82289118 + 4 * kCode, 5);
  put_u32(0x833A2350 + 184 * kModelSlot + 28, 0);
  put_u32(0x833A2350 + 184 * kModelSlot + 92 + 28, 0);
  run(0);
  EXPECT_TRUE(built.empty());
}

TEST_F(PassBuilderTest, SlotsThatDrawNothing) {
  struct Case {
    const char* what;
    uint32_t address;
    uint32_t value;  // written as a byte below 0x83000000 ... as the field needs
    bool word;
  };
  for (const Case& c : {Case{"inactive", kState + 10, 0, false},
                        Case{"model slot disabled", 0x833B8510 + kModelSlot, 0, false},
                        Case{"no body model", 0x834262C4 + 4 * kModelSlot, 0, true}}) {
    SCOPED_TRACE(c.what);
    const uint32_t saved = c.word ? u32(c.address) : u8(c.address);
    if (c.word) {
      put_u32(c.address, c.value);
    } else {
      put_u8(c.address, static_cast<uint8_t>(c.value));
    }
    run(0);
    EXPECT_TRUE(built.empty());
    if (c.word) {
      put_u32(c.address, saved);
    } else {
      put_u8(c.address, static_cast<uint8_t>(saved));
    }
  }
  // During scene event 1 a listed bone far along the camera's z axis keeps
  // the whole slot from being drawn.
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 1);
  engine::store_mat4(base, 0x839BC1D0, dd_identity());
  put_f32(0x820BD90C, 10.0f);
  put_u32(0x82E7198C, 3);
  put_u32(0x82E71990, 0xFFFFFFFFu);
  engine::store_mat4(base, kBones0 + 64 * 3, dd_translation(0, 0, -11));
  run(0);
  EXPECT_TRUE(built.empty());
}

TEST_F(PassBuilderTest, OutOfRangeTestReadsTheListedBonesThroughTheEventCamera) {
  struct Case {
    const char* what;
    uint32_t active, event;
    float z;  // of bone 7 before the camera
    uint32_t expected;
  };
  engine::store_mat4(base, 0x839BC1D0, dd_translation(0, 0, 4));
  put_f32(0x820BD90C, 10.0f);
  put_u32(0x82E7198C, 2);
  put_u32(0x82E71990, 7);
  put_u32(0x82E71994, 0xFFFFFFFFu);
  put_u32(0x82E71998, 9);  // after the end: never read
  engine::store_mat4(base, kBones0 + 2048 + 64 * 9, dd_translation(0, 0, 100));
  for (const Case& c :
       {Case{"beyond the limit", 1, 1, 6.5f, 1}, Case{"behind, beyond", 1, 1, -14.5f, 1},
        Case{"on the limit", 1, 1, 6.0f, 0}, Case{"near", 1, 1, 0.0f, 0},
        Case{"no event", 0, 1, 50.0f, 0}, Case{"another event", 1, 2, 50.0f, 0}}) {
    SCOPED_TRACE(c.what);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    engine::store_mat4(base, kBones0 + 2048 + 64 * 7, dd_translation(1, 2, c.z));
    ctx.r3 = 1;
    sub_82491B60(ctx, base);
    EXPECT_EQ(ctx.r3, c.expected);
  }
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 1);
  put_u32(0x82E7198C, 0xFFFFFFFFu);
  ctx.r3 = 1;
  sub_82491B60(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "an empty bone list";
}

TEST_F(PassBuilderTest, WornItemsGoToTheItemExecutorWhileTheirSlotHoldsThem) {
  // Girl 0 wears items 500 and 501 in asset slots 4 and 5; slot 5 holds
  // another item, so only item 500 is drawn, mesh by mesh with bone 0.
  namespace items = velra::game::items;
  constexpr uint32_t kDefinitions = 0x83E52000;
  put_u32(0x833B8D98, 17);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t entry = items::entry_address(0, k);
    put_u16(entry, static_cast<uint16_t>(500 + k));
    put_u8(entry + 3, static_cast<uint8_t>(4 + k));
    put_u8(entry + 4, items::kWornAccessory);
    put_u32(entry + 8, kDefinitions + 16 * k);
    const uint32_t slot = 0x83947740 + 20 * (4 + k);
    put_u8(slot, 0xFF);
    put_u16(slot + 4, static_cast<uint16_t>(k == 0 ? 500 : 777));
    put_u32(0x834262E8 + 4 * (4 + k), kDdModel);
  }
  set_part_count(2);
  // No part lists for the character's models: only the item draws.
  put_u32(0x833A2350 + 184 * kModelSlot + 28, 0);
  put_u32(0x833A2350 + 184 * kModelSlot + 92 + 28, 0);
  put_u32(0x833A1D4C + 92 * kAccessory, 0);
  run(0);
  ASSERT_EQ(built.size(), 2u) << "the two meshes of item 500";
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(u32(built[i][0].address + 8), kDdParts + 16 * i);
    EXPECT_TRUE(dd_same(engine::load_mat4(base, built[i][0].address + 32), dd_identity()));
    EXPECT_EQ(built[i].at(1).table, kThree);
  }
  // Mode 1 draws no items.
  run(1);
  EXPECT_TRUE(built.empty());
}

}  // namespace
}  // namespace velra::test
