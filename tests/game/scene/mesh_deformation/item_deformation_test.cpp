// The item executor: the asset slots it refuses, the matrix list, part list
// or mesh-by-mesh drawing it picks, its job, and the stand-alone drawing of
// an item without a character in the rest pose of its skeleton, with the
// temporary character of a type-2 item and everything borrowed given back.
#include "deform_draw_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
constexpr uint32_t kMeshDraw = 0x822A7930, kThree = 0x822A799C, kBegin = 0x822A7A10;
constexpr uint32_t kAsset = 6;
constexpr uint32_t kSlot = 1;
constexpr uint32_t kBones = 0x833B5310 + 2048 * kSlot;
constexpr uint32_t kPackage = 0x833A16F0 + 92 * kAsset;
constexpr uint32_t kLists = 0x83E50000;
constexpr uint32_t kMatrixLists = 0x83E51000, kVariants = 0x83E51100;
constexpr uint32_t kItemRecord = 0x83E51200;
constexpr uint32_t kState = 0x833B8520 + 152 * kSlot;

class ItemExecutorTest : public DeformDrawTest {
 protected:
  void SetUp() override {
    DeformDrawTest::SetUp();
    set_part_count(3);
    put_u32(0x833B8D98, 17);
    put_u8(0x83947740 + 20 * kAsset, 0xFF);
    set_item(400);
    put_u32(0x834262E8 + 4 * kAsset, kDdModel);
    put_u32(0x83DC7510 + 4, 0);  // no shading snapshots: state index 0
    for (uint32_t b = 0; b < 32; ++b)
      engine::store_mat4(base, kBones + 64 * b, dd_translation(float(b), 0, 0));
    put_u32(0x8224426C, 7);  // variant 0: skeleton 7
    put_u32(0x82BE3020 + 4 * 7, kDdSkeleton);
    for (uint32_t c = 0; c < 25; ++c) put_u32(0x82289118 + 4 * c, 0);
    put_u8(0x82BDDF6C, 0xFF);  // the rest-pose program places no bone
    put_f32(0x82289490, 0.5f);
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
  }
  void set_item(uint16_t item) {
    put_u16(0x83947740 + 20 * kAsset + 4, item);
    put_u32(0x82BEB0F0 + 4 * item, kItemRecord);
  }
  // Part list of the variant table entry 0: part 1 on bone 5.
  void give_part_list() {
    put_u32(kPackage + 28, kVariants);
    put_u32(kVariants, kLists);
    put_u32(kLists, 5);
    put_u32(kLists + 4, 1);
    put_u32(kLists + 8, 0xFFFFFFFFu);
  }
  void run(uint32_t code, uint32_t word = 0, const Mat4& m = dd_identity(),
           uint32_t asset = kAsset) {
    built.clear();
    const uint32_t sp = guest::r32(ctx.r1);
    ctx.r3 = kSlot;
    ctx.r4 = asset;
    ctx.r5 = code;
    md::matrix_to_slots(ctx, base, sp, 3, m);
    guest::set_stack_arg(base, sp, 12, word);
    sub_8248FB60(ctx, base);
  }
  uint32_t drawn_part(size_t i) const {
    return (u32(built.at(i).at(0).address + 8) - kDdParts) / 16;
  }
  Mat4 drawn_world(size_t i) const {
    return engine::load_mat4(base, built.at(i).at(0).address + 32);
  }
};

TEST_F(ItemExecutorTest, AssetSlotsWithoutALoadedItemDrawNothing) {
  struct Case {
    const char* what;
    uint32_t asset;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"at the slot count", 17, [] {}},
      {"negative", 0xFFFFFFFFu, [] {}},
      {"not loaded", kAsset, [this] { put_u8(0x83947740 + 20 * kAsset, 3); }},
      {"no item", kAsset, [this] { put_u16(0x83947740 + 20 * kAsset + 4, 0xFFFF); }},
      {"no model", kAsset, [this] { put_u32(0x834262E8 + 4 * kAsset, 0); }},
  };
  const std::vector<uint8_t> slot = bytes(0x83947740 + 20 * kAsset, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    run(1, 0, dd_identity(), c.asset);
    EXPECT_TRUE(built.empty());
    put_bytes(0x83947740 + 20 * kAsset, slot.data(), slot.size());
    put_u32(0x834262E8 + 4 * kAsset, kDdModel);
  }
  run(1);
  EXPECT_FALSE(built.empty()) << "the slot as set up draws";
}

TEST_F(ItemExecutorTest, MatrixListOfTheGirlThenPartListThenMeshByMesh) {
  // Without lists every mesh is drawn with bone 0 of the slot.
  run(1);
  ASSERT_EQ(built.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn_part(i), i);
    EXPECT_TRUE(dd_same(drawn_world(i), dd_identity()));
    EXPECT_EQ(built[i].at(1).table, kThree);
  }
  // The part list of the variant: part 1 on bone 5.
  give_part_list();
  run(1);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(drawn_part(0), 1u);
  EXPECT_TRUE(dd_same(drawn_world(0), dd_translation(5, 0, 0)));
  // A matrix list by girl number wins: code 10 is girl 8, codes from 25 on
  // are girl 9; each girl's list draws part 2 + girl on bone 3.
  set_part_count(12);
  put_u32(kPackage + 84, kMatrixLists);
  for (uint32_t g = 0; g < 10; ++g) {
    const uint32_t list = kLists + 0x400 + 0x100 * g;
    put_u32(kMatrixLists + 4 * g, list);
    put_u32(list, 2 + g);
    put_u32(list + 4, 3);
    engine::store_mat4(base, list + 8, dd_identity());
    put_u32(list + 72, 0xFFFFFFFFu);
  }
  struct Case {
    uint32_t code, girl;
  };
  for (const Case& c : {Case{1, 0}, Case{10, 8}, Case{21, 5}, Case{3, 9}, Case{30, 9}}) {
    SCOPED_TRACE(c.code);
    run(c.code);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(drawn_part(0), 2 + c.girl);
  }
}

TEST_F(ItemExecutorTest, JobFollowsTheModeWordAndTheItem) {
  give_part_list();
  // Attached parts are drawn only outside modes 1 and 3; items below 312 take
  // the asset flag bracket by bit 1 with a character.
  put_u32(kLists + 8, 0xFFFFFFFCu);  // part 1 attached to bone 5
  put_u32(kLists + 12, 0xFFFFFFFFu);
  struct Case {
    uint32_t word;
    bool attached_placed;
  };
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{1, false}}) {
    SCOPED_TRACE(c.word);
    engine::store_mat4(base, kDdNodes + 256, dd_scale(5));
    run(1, c.word);
    EXPECT_EQ(!dd_same(engine::load_mat4(base, kDdNodes + 256), dd_scale(5)), c.attached_placed);
  }
  put_u32(kLists + 8, 0xFFFFFFFFu);
  set_item(100);
  put_u32(0x82288C38 + 4 * 100, 2);
  run(1);
  ASSERT_EQ(built.size(), 1u);
  bool bracket = false;
  for (const DdCommand& c : built[0]) bracket |= c.table == kBegin;
  EXPECT_TRUE(bracket);
}

TEST_F(ItemExecutorTest, WithoutACharacterTheItemStandsInTheLiftedRestPose) {
  give_part_list();
  const Mat4 m = dd_translation(0, 0, 3);
  const std::vector<uint8_t> before = bytes(kBones, 2048);
  run(255, 0, m);
  ASSERT_EQ(built.size(), 1u);
  // Bone 5 is lifted by the constant, then carried by M.
  EXPECT_TRUE(dd_same(drawn_world(0), dd_translation(5, 0.5f, 3)));
  EXPECT_EQ(bytes(kBones, 2048), before) << "the slot's bones are given back";
}

TEST_F(ItemExecutorTest, TypeTwoItemRunsAsATemporaryCharacterAndGivesEverythingBack) {
  put_u16(kItemRecord, 2);
  put_u8(kState + 1, 12);
  put_u8(kState + 3, 2);
  put_u16(kState + 6, 77);
  put_u8(kState + 10, 0);
  put_u8(0x833B8513, 0);
  put_u8(0x833B74B1, 1);
  // Two listed records with their flags.
  put_u32(0x83985110, 2);
  put_u32(0x839850D0, 0x83E53000);
  put_u32(0x839850D4, 0x83E53100);
  put_u32(0x83E53008, 5);
  put_u32(0x83E53108, 0);
  engine::store_mat4(base, 0x833B7340 + 64 * kSlot, dd_scale(4));
  run(255);
  EXPECT_EQ(u8(kState + 1), 12);
  EXPECT_EQ(u8(kState + 3), 2);
  EXPECT_EQ(u16(kState + 6), 77);
  EXPECT_EQ(u8(kState + 10), 0);
  EXPECT_EQ(u8(0x833B8513), 0);
  EXPECT_EQ(u8(0x833B74B1), 1);
  EXPECT_EQ(u32(0x83E53008), 5u);
  EXPECT_EQ(u32(0x83E53108), 0u);
  EXPECT_TRUE(dd_same(engine::load_mat4(base, 0x833B7340 + 64 * kSlot), dd_identity()))
      << "the root matrix keeps its template";
  EXPECT_EQ(built.size(), 3u) << "then drawn mesh by mesh";
}

}  // namespace
}  // namespace velra::test
