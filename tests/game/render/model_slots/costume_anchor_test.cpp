// Costume anchor: the flag, the row of the character code, the item id by
// mode word and owner group, and the three costume groups' tables.
#include "model_slots_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPart = 0x40500000;
constexpr uint32_t kArrays = 0x40600000;  // vector arrays of (group, row)
constexpr uint32_t kModeWord = 0x83358654;
constexpr uint32_t kSecondBodyIds = 0x839473E4;
constexpr uint32_t kAssetIds = 0x83947744;
constexpr uint32_t kBodyShapes = 0x833B4330;
constexpr uint32_t kK = 0x820BD90C;
constexpr uint32_t kCharacter = 1;
constexpr uint32_t kBodySlot = 2;

struct Tables {
  uint32_t first, second, offsets;
};
constexpr Tables kGroups[3] = {{0x82C384D4, 0x82C3859C, 0x82D64DF0},
                               {0x82C38BAC, 0x82C38E24, 0x82D64E40},
                               {0x82C39F44, 0x82C3A014, 0x82D64E90}};
constexpr uint32_t kRows = 24;

// For group g and row r: A = (2 (100 g + r), 2, 4), B = (0, 2, 0) and
// V = (0, 1, 1), so with K = 0.5 the anchor is (100 g + r, 1, 1).
class CostumeAnchorTest : public ModelSlotTest {
 protected:
  void SetUp() override {
    ModelSlotTest::SetUp();
    put_f32(kK, 0.5f);
    put_f32(kBodyShapes + 48 * kBodySlot + 16, 1.0f);  // blend A: V[0] alone
    put_f32(kBodyShapes + 48 * kBodySlot + 32, 1.0f);  // blend B: V[0] alone
    for (uint32_t g = 0; g < 3; ++g) {
      for (uint32_t r = 0; r < kRows; ++r) {
        const uint32_t a = kArrays + 0x40 * (kRows * g + r);
        put_u32(kGroups[g].first + 4 * r, a);
        put_u32(kGroups[g].second + 4 * r, a + 0x20);
        put_f32(a, 2.0f * (100 * g + r));
        put_f32(a + 4, 2.0f);
        put_f32(a + 8, 4.0f);
        put_f32(a + 0x20 + 4, 2.0f);
        put_f32(kGroups[g].offsets + 16 * r + 4, 1.0f);
        put_f32(kGroups[g].offsets + 16 * r + 8, 1.0f);
      }
    }
    put_u8(slots::kCharacterStates + slots::kCharacterStateSize * kCharacter + 3, kBodySlot);
    code(2);
    // The owner: slot 5, the second body slot of index 1.
    slot(5).group = slots::kGroupSecondBody;
    slot(5).group_index = 1;
    auto& p = part();
    p.owner = slot_address(5);
    p.flags = slots::kPartCostumeAnchor;
    for (auto& a : p.anchor) a = 9.0f;
  }
  slots::ModelPart& part() { return guest::at<slots::ModelPart>(base, kPart); }
  void code(uint8_t c) {
    put_u8(slots::kCharacterStates + slots::kCharacterStateSize * kCharacter + 1, c);
  }
  std::vector<float> anchor() {
    run();
    return {part().anchor[0], part().anchor[1], part().anchor[2]};
  }
  void run() {
    ctx.r3 = kPart;
    ctx.r4 = kCharacter;
    sub_824788E8(ctx, base);
  }
  static std::vector<float> expected(uint32_t group, uint32_t row) {
    return {static_cast<float>(100 * group + row), 1.0f, 1.0f};
  }
  static inline const std::vector<float> kUnchanged{9.0f, 9.0f, 9.0f};
};

TEST_F(CostumeAnchorTest, FlagClearLeavesTheAnchorWhateverTheItem) {
  put_u16(kSecondBodyIds + 20, 143);
  part().flags = slots::kPartTiltOnly;
  EXPECT_EQ(anchor(), kUnchanged);
  part().flags = slots::kPartCostumeAnchor;
  EXPECT_EQ(anchor(), expected(0, 2));
}

TEST_F(CostumeAnchorTest, CharacterCodesMapToRows) {
  put_u16(kSecondBodyIds + 20, 16);
  const std::pair<uint8_t, uint32_t> rows[] = {{1, 1},   {5, 0},   {13, 0}, {7, 2},  {15, 2},
                                               {10, 3},  {12, 3},  {21, 3}, {20, 4}, {2, 2},
                                               {19, 19}, {22, 22}, {0, 0}};
  for (const auto& [c, row] : rows) {
    SCOPED_TRACE(static_cast<int>(c));
    code(c);
    EXPECT_EQ(anchor(), expected(2, row));
  }
}

TEST_F(CostumeAnchorTest, ItemIdsPickTheirGroupsTables) {
  const std::pair<uint16_t, int> items[] = {{142, 0}, {143, 0},  {144, 0}, {4, 1},
                                            {5, 1},   {6, 1},    {15, 2},  {19, 2},
                                            {7, -1},  {141, -1}, {20, -1}, {0xFFFF, -1}};
  for (const auto& [id, group] : items) {
    SCOPED_TRACE(id);
    for (auto& a : part().anchor) a = 9.0f;
    put_u16(kSecondBodyIds + 20, id);
    EXPECT_EQ(anchor(), group < 0 ? kUnchanged : expected(group, 2));
  }
}

TEST_F(CostumeAnchorTest, TheItemComesFromTheOwnersGroupOrTheAlternateSlot) {
  put_u16(kSecondBodyIds + 20, 5);       // second body slot 1
  put_u16(kSecondBodyIds + 20 * 3, 17);  // second body slot 3
  put_u16(kAssetIds + 20, 143);          // asset slot 1
  EXPECT_EQ(anchor(), expected(1, 2));

  slot(5).group = slots::kGroupAsset;
  EXPECT_EQ(anchor(), expected(0, 2));

  slot(5).group = slots::kGroupFirstBody;
  for (auto& a : part().anchor) a = 9.0f;
  EXPECT_EQ(anchor(), kUnchanged);

  // The mode word set: the character's alternate second body slot, whatever
  // the owner.
  put_u32(kModeWord, 1);
  put_u8(slots::kAlternateSecondBody + 6 * kCharacter + 1, 3);
  EXPECT_EQ(anchor(), expected(2, 2));
}

}  // namespace
}  // namespace velra::test
