// Per-character pre-steps of the deformation pass: current-frame buffers,
// secondary-motion stamp checks, restart marks, tint choice.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kFrameParity = 0x83C0A828;
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kBodyModels = 0x834262C4, kSecondModels = 0x834262D4;
constexpr uint32_t kOutfitModels = 0x8342632C, kAssetBuffers = 0x834262E8;
constexpr uint32_t kCharacterNumbers = 0x82BE4B58, kItemLists = 0x83421A58;
constexpr uint32_t kAssetSlotIds = 0x839472D8 + 0x46C, kSlot16AssetId = 0x839472D8 + 0x5AC;
constexpr uint32_t kFixture = 0x83E00000;

class PreStepsModelTest : public GameTest {
 protected:
  // A model at p with eight sections (section i at p + 0x200 + 0x40 i), the
  // frame table naming section 2 as the first buffer section, and one mesh of
  // two streams: a double-buffered one with elements of buffer 0 and 2, and
  // a single-buffered one with one element. Returns V, the model data value.
  uint32_t build_model(uint32_t p) {
    for (uint32_t i = 0; i < 8; ++i) put_u32(p + 16 * i + 20, 0x200 + 0x40 * i);
    put_u32(p + 0x200 + 32, 2);          // frame table: first buffer section
    put_u32(p + 0x240 + 32, 1);          // mesh header: one mesh
    put_u32(p + 0x240 + 44, p + 0x800);  // mesh table
    put_u32(p + 0x800, p + 0x810);
    put_u32(p + 0x810 + 40, p + 0x860);  // stream header
    put_u32(p + 0x860 + 20, 2);
    put_u32(p + 0x860 + 32, p + 0x8A0);
    put_u32(p + 0x8A0, p + 0x900);
    put_u32(p + 0x8A4, p + 0x940);
    put_u32(p + 0x900, p + 0xA00), put_u32(p + 0x904, 2), put_u32(p + 0x900 + 32, 1);
    put_u32(p + 0x940, p + 0xB00), put_u32(p + 0x944, 1);
    put_u32(p + 0xA00, 0), put_u32(p + 0xA10, 2), put_u32(p + 0xB00, 1);
    put_u32(p + 0xC00, p + 0xC04), put_u32(p + 0xC04, p);
    return p + 0xC00;
  }
  static uint32_t record_of_section(uint32_t p, uint32_t k) { return p + 0x200 + 0x40 * k + 12; }
  bool touched(uint32_t p) const { return u32(p + 0xA08) != 0; }
};

TEST_F(PreStepsModelTest, DoubleBufferedElementsFollowTheFrameParity) {
  const uint32_t p = kFixture;
  const uint32_t v = build_model(p);
  for (uint32_t parity : {0u, 1u, 0u}) {
    put_u32(kFrameParity, parity);
    ctx.r3 = v;
    sub_8248BD60(ctx, base);
    // Buffer b of the element names section 2 + b + parity, whose next
    // section holds the record.
    EXPECT_EQ(u32(p + 0xA08), record_of_section(p, 3 + parity)) << parity;
    EXPECT_EQ(u32(p + 0xA18), record_of_section(p, 5 + parity)) << parity;
    EXPECT_EQ(u32(p + 0xB08), 0u) << "single-buffered stream untouched";
  }
}

TEST_F(PreStepsModelTest, NoMeshesTouchesNothing) {
  const uint32_t p = kFixture;
  const uint32_t v = build_model(p);
  put_u32(p + 0x240 + 32, 0xFFFFFFFF);  // a negative mesh count
  ctx.r3 = v;
  sub_8248BD60(ctx, base);
  EXPECT_FALSE(touched(p));
}

class PreStepsCharacterTest : public PreStepsModelTest {
 protected:
  static constexpr uint32_t kC = 1, kSlot = 2, kOutfit = 3, kCode = 7, kNumber = 1;
  void SetUp() override {
    PreStepsModelTest::SetUp();
    const uint32_t state = kCharacterStates + 152 * kC;
    put_u8(state + 1, kCode), put_u8(state + 3, kSlot), put_u8(state + 5, kOutfit);
    put_u8(kCharacterNumbers + kCode, kNumber);
    for (uint32_t n = 0; n < 51; ++n) put_u16(entry(n), 0xFFFF);
  }
  static uint32_t entry(uint32_t n) { return kItemLists + 816 * kNumber + 16 * n; }
  static uint32_t model(uint32_t i) { return kFixture + 0x2000 * i; }
  void item(uint32_t n, uint16_t id, uint8_t kind, uint8_t slot, uint32_t description = 0) {
    put_u16(entry(n), id), put_u8(entry(n) + 4, kind), put_u8(entry(n) + 3, slot);
    put_u32(entry(n) + 8, description);
  }
};

TEST_F(PreStepsCharacterTest, SelectsModelsAndItemsFoundInAssetSlots) {
  put_u32(kBodyModels + 4 * kSlot, build_model(model(0)));
  put_u32(kOutfitModels + 4 * kOutfit, build_model(model(1)));
  // Kind 3 in slot 5 with its asset loaded.
  item(0, 0x100, 3, 5);
  put_u16(kAssetSlotIds + 20 * 5, 0x100), put_u32(kAssetBuffers + 4 * 5, build_model(model(2)));
  // Kind 3 naming slot 17: its word would be outfit model 0's.
  item(1, 0x101, 3, 17);
  put_u32(kOutfitModels, build_model(model(3)));
  // Kind 1 with a description of kind 9 whose asset is in slot 16.
  put_u16(model(7), 9);
  item(2, 0x102, 1, 0, model(7));
  put_u16(kSlot16AssetId, 0x102), put_u32(kAssetBuffers + 4 * 16, build_model(model(4)));
  // Kind 3 whose slot holds another asset, and a loaded slot with no model.
  item(3, 0x103, 3, 7);
  put_u16(kAssetSlotIds + 20 * 7, 0x999), put_u32(kAssetBuffers + 4 * 7, build_model(model(5)));
  item(4, 0x104, 3, 8);
  put_u16(kAssetSlotIds + 20 * 8, 0x104);
  // Another kind is skipped even when its slot matches.
  item(5, 0x105, 2, 9);
  put_u16(kAssetSlotIds + 20 * 9, 0x105), put_u32(kAssetBuffers + 4 * 9, build_model(model(6)));

  ctx.r3 = kC;
  sub_8248BC00(ctx, base);
  const bool expected[] = {true, true, true, false, true, false, false};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(touched(model(i)), expected[i]) << "model " << i;
}

TEST_F(PreStepsCharacterTest, EmptyCharacterTouchesNoBuffer) {
  put_u16(kAssetSlotIds, 0xFFFF), put_u32(kAssetBuffers, build_model(model(0)));
  put_u32(kSecondModels + 4 * (kSlot + 1), build_model(model(1)));
  ctx.r3 = kC;
  sub_8248BC00(ctx, base);
  EXPECT_FALSE(touched(model(0)));
  EXPECT_FALSE(touched(model(1)));
}

class PreStepsTest : public GameTest {};

class PreStepsStampTest : public GameTest {
 protected:
  static constexpr uint32_t kS = 2, kStamp = 0x1234;
  static constexpr uint32_t kR = 0x833A10D0 + 384 * kS;
};

TEST_F(PreStepsStampTest, StaleStampsEndTheirOverrides) {
  struct Case {
    uint32_t fresh_mask;  // bit per stamp +356, +360, +364, +368, +376
    bool points_kept, set_kept;
    uint32_t flags, slot_stamp;
  };
  const Case cases[] = {
      {0x1F, true, true, 3, kStamp},
      {0x00, false, false, 0, kStamp ^ 0x80000000u},
      {0x04, false, false, 1, kStamp ^ 0x80000000u},  // only the x stamp current
      {0x08, false, false, 2, kStamp ^ 0x80000000u},  // only the y stamp current
      {0x13, true, true, 0, kStamp},
  };
  const uint32_t stamps[] = {356, 360, 364, 368, 376};
  const uint32_t points[] = {100, 104, 212, 216, 324, 328};
  for (const Case& c : cases) {
    put_u32(0x833B8DE4, kStamp);
    for (uint32_t i = 0; i < 5; ++i)
      put_u32(kR + stamps[i], (c.fresh_mask >> i & 1) ? kStamp : 0x777);
    for (uint32_t f : points) put_u32(kR + f, 5);
    put_u32(kR + 344, 0), put_u32(kR + 348, 6), put_u32(kR + 352, 3);
    ctx.r3 = kS;
    sub_8248A770(ctx, base);
    SCOPED_TRACE(c.fresh_mask);
    EXPECT_EQ(u32(kR + 344), 2u);
    for (uint32_t f : points) EXPECT_EQ(u32(kR + f), c.points_kept ? 5u : 0u) << f;
    EXPECT_EQ(u32(kR + 348), c.set_kept ? 6u : 0u);
    EXPECT_EQ(u32(kR + 352), c.flags);
    EXPECT_EQ(u32(kR + 376), c.slot_stamp);
  }
}

TEST_F(PreStepsTest, RestartMarksOnlyInstancesWithABlock) {
  const uint32_t state = kCharacterStates + 152 * 3;
  put_u8(state + 3, 1), put_u8(state + 5, 2);
  auto instance = [](uint32_t h) { return 0x83C0B740 + 128 * h; };
  for (uint32_t h : {1u, 10u, 0u, 2u}) put_u32(instance(h) + 64, 0x83E00000);  // 5 has none
  ctx.r3 = 3;
  sub_8248A850(ctx, base);
  EXPECT_EQ(u32(instance(1) + 104), 1u);
  EXPECT_EQ(u32(instance(5) + 104), 0u);
  EXPECT_EQ(u32(instance(10) + 104), 1u);
  EXPECT_EQ(u32(instance(0) + 104), 0u);
  EXPECT_EQ(u32(instance(2) + 104), 0u);
}

// Handles past the 33 instances (slot 29 + 4, outfit 255 + 8) lie beyond the
// table: nothing there is marked, while the slot's own instance still is.
TEST_F(PreStepsTest, RestartMarksStopAtTheLastInstance) {
  const uint32_t state = kCharacterStates + 152 * 3;
  put_u8(state + 3, 29), put_u8(state + 5, 255);
  auto instance = [](uint32_t h) { return 0x83C0B740 + 128 * h; };
  for (uint32_t h : {29u, 33u, 263u}) put_u32(instance(h) + 64, 0x83E00000);
  ctx.r3 = 3;
  sub_8248A850(ctx, base);
  EXPECT_EQ(u32(instance(29) + 104), 1u);
  EXPECT_EQ(u32(instance(33) + 104), 0u);
  EXPECT_EQ(u32(instance(263) + 104), 0u);
}

class PreStepsTintTest : public GameTest {
 protected:
  static constexpr uint32_t kA = 0x83DC9180, kB = 0x83DC9160;
  void SetUp() override {
    GameTest::SetUp();
    const uint32_t constants[] = {0x8228BD04, 0x820BD90C, 0x82200800,
                                  0x821CE30C, 0x821CE308, 0x823EBA10};
    for (uint32_t i = 0; i < 6; ++i) put_f32(constants[i], 1.0f + static_cast<float>(i));
    put_f32(0x823E9434, 0.0f);
  }
  uint32_t choose() {
    ctx.r3 = 0, ctx.r4 = 0;
    sub_8248BEC8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(PreStepsTintTest, EventChoosesTheRecord) {
  struct Case {
    uint32_t active, event, w, w2, expected;
  };
  const Case cases[] = {
      {0, 1, 3, 0, 0}, {1, 1, 0, 0, kA}, {1, 4, 3, 4, kB}, {1, 4, 4, 0, kB},
      {1, 4, 4, 4, 0}, {1, 4, 2, 0, 0},  {1, 2, 3, 0, 0},  {1, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    put_u32(0x834204BC, c.active), put_u32(0x833B7454, c.event);
    put_u32(0x8395794C, c.w), put_u32(0x83957950, c.w2);
    EXPECT_EQ(choose(), c.expected) << c.active << " " << c.event << " " << c.w << " " << c.w2;
  }
}

TEST_F(PreStepsTintTest, RecordsAreBuiltOnce) {
  choose();
  // Ka..Kf = 1..6: A = (Kc, Kb, Kc, 0), (Ka, Kb, Ka, 0); B = (Kf, Ke, Kf, 0), (Kd, Ke, Kd, 0).
  const float a[8] = {3, 2, 3, 0, 1, 2, 1, 0}, b[8] = {6, 5, 6, 0, 4, 5, 4, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(f32(kA + 4 * i), a[i]) << i;
    EXPECT_EQ(f32(kB + 4 * i), b[i]) << i;
  }
  EXPECT_EQ(u32(0x83DC91A0), 3u);
  put_f32(0x82200800, 9.0f);
  choose();
  EXPECT_EQ(f32(kA), 3.0f);
}

TEST_F(PreStepsTest, AddsThirtyTwo) {
  ctx.r3 = 0xFFFFFFF0;
  sub_8248A848(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x10u);
}

}  // namespace
}  // namespace velra::test
