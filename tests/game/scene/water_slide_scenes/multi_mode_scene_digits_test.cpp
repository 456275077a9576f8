// The multi-mode scene's number display: digits on their character
// positions, the sign's pattern in the digit models, the camera override.
#include <cstdio>
#include <vector>

#include "multi_mode_scene_draw_test.h"

namespace velra::test {
namespace {

// Runs sub_825FEC10 on a number and checks both what it draws and what it writes to guest memory.
// SetUp lays out the digit models, character positions and colours and puts fakes in place of the
// formatter and camera calls; run then passes the value, row 2 and a style. Matrix and draw calls
// gather in the inherited calls list and camera colours in cameras, while the sign pattern is read
// straight from the digit model's block.
constexpr uint32_t kDigitPreset = 0x83E3A000;
constexpr uint32_t kDigitPositions = 0x83E3A200;
constexpr uint32_t kDigitMesh = 0x83E3A400;   // mesh record R1
constexpr uint32_t kDigitCount = 0x83E3A480;  // part-count record R2
constexpr uint32_t kDigitPart = 0x83E3A500;   // its block at +0x40
constexpr uint32_t kDigitBare = 0x83E3A600;   // a part without a block

class MultiModeDigitsTest : public MultiModeDrawTest {
 protected:
  void SetUp() override {
    MultiModeDrawTest::SetUp();
    // Replaces the 0.0 that the base SetUp stores here, so it must come after that call. 0.5 can
    // be told apart from both zeroed memory and the unit 1.0.
    put_f32(0x823E9434, 0.5f);  // B
    for (uint32_t d = 0; d < 10; ++d) put_u32(0x821DEE14 + 4 * d, 150 + d);
    // The digits' shared model: both directories with two entries, the
    // mesh record with parts {with block, without}, a part count of 3.
    put_u32(kModeHandle, kModeHandle + 8);
    put_u32(kModeHandle + 8, kModeResource);
    // Each directory is found by an offset from the resource start, kept at +36 or +52, and holds
    // its entry count at +32 and its entry pointer at +44. Entry 0 alone is filled, which is the
    // one a zero mesh index selects.
    for (uint32_t table : {36u, 52u}) {
      const uint32_t dir = kModeResource + (table == 36 ? 0x40 : 0x80);
      put_u32(kModeResource + table, dir - kModeResource);
      put_u32(dir + 32, 2);
      put_u32(dir + 44, dir + 0x20);
      put_u32(dir + 0x20, table == 36 ? kDigitMesh : kDigitCount);
    }
    put_u32(kDigitMesh + 20, 2);
    put_u32(kDigitMesh + 32, kDigitMesh + 0x40);
    put_u32(kDigitMesh + 0x40, kDigitPart);
    put_u32(kDigitMesh + 0x44, kDigitBare);
    put_u32(kDigitPart + 32, 0x40);
    put_u32(kDigitCount + 20, 3);
    put_u32(sub(159) + 20, 2);  // digit 9's mesh index lies outside both directories

    for (uint32_t style = 0; style < 3; ++style) {
      put_u32(0x821E01B0 + 4 * style, style == 0 ? 2 : 4);
      put_u32(0x82B7CBB4 + 4 * style, kDigitPositions);
    }
    for (uint32_t i = 0; i < 4; ++i) put_f32(kDigitPositions + 32 * i, 10.0f * float(i));
    // Rows are 240 bytes apart and run asks for row 2, so digits are expected at y = 100.
    put_f32(0x82B7C190 + 240 * 2 + 4, 100.0f);  // row 2's offset

    put_vector(kDigitPreset, 1, 2, 3, 9);
    put_vector(kDigitPreset + 16, 4, 5, 6, 9);
    fake(0x82546BA0, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(uint32_t(c.r3), 0x83C21AF0u);
      c.r3 = kDigitPreset;
    });
    // Copies the eight floats during the call, so later writes to the same memory cannot change
    // what was logged.
    fake(0x82545A68, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(uint32_t(c.r4), 0u);
      std::vector<float> seen;
      for (uint32_t i = 0; i < 8; ++i) seen.push_back(guest::load_f32(b, uint32_t(c.r3) + 4 * i));
      cameras.push_back(seen);
    });
    fake(0x825B4CA0, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(uint32_t(c.r4), 1u);
      EXPECT_EQ(int32_t(c.r5), -1);
    });
    fake(0x82525488, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(uint32_t(c.r4), 0x823C0BC4u);
      char text[16];
      // The width pads but never cuts: 305 in width 4 gives " 305", while 1234 in width 2 stays
      // whole. The value has to arrive as a magnitude, since -77 read as unsigned would print
      // 4294967219.
      std::snprintf(text, sizeof text, "%*u", int(c.r5), uint32_t(c.r6));
      for (uint32_t i = 0; i < 16; ++i) guest::store_u8(b, uint32_t(c.r3) + i, uint8_t(text[i]));
    });
  }
  void put_vector(uint32_t at, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    for (uint32_t i = 0; i < 4; ++i) put_f32(at + 4 * i, v[i]);
  }
  void run(int32_t value, uint32_t style) {
    calls.clear();
    cameras.clear();
    ctx.r3 = kModeScene;
    ctx.r4 = static_cast<uint32_t>(value);
    ctx.r5 = 2;
    ctx.r6 = style;
    sub_825FEC10(ctx, base);
  }
  std::vector<std::vector<float>> cameras;
};

TEST_F(MultiModeDigitsTest, DigitsLandOnTheirCharacterPositions) {
  struct Case {
    const char* name;
    int32_t value;
    uint32_t style;
    std::vector<uint32_t> digits, positions;
  };
  const Case cases[] = {
      {"leading blank is skipped", 305, 1, {3, 0, 5}, {1, 2, 3}},
      {"negative: no sign, digits of |value|", -77, 2, {7, 7}, {2, 3}},
      {"only the first N characters", 1234, 0, {1, 2}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.value, c.style);
    // A shown digit makes two calls, matrix then draw, and a blank makes none: 305 in four
    // characters gives 6 calls.
    ASSERT_EQ(calls.size(), 2 * c.digits.size());
    for (size_t i = 0; i < c.digits.size(); ++i) {
      const ModeCall& set = calls[2 * i];
      EXPECT_EQ(set.what, "matrix");
      EXPECT_EQ(set.sub_object, sub(150 + c.digits[i]));
      EXPECT_EQ(set.m.m[3][0], 10.0f * float(c.positions[i]));
      EXPECT_EQ(set.m.m[3][1], 100.0f);
      EXPECT_EQ(calls[2 * i + 1].what, "draw");
      EXPECT_EQ(calls[2 * i + 1].f1, 1.0f);
    }
  }
}

TEST_F(MultiModeDigitsTest, SignPatternAndCameraOverrideThenRestore) {
  struct Case {
    int32_t value;
    float pattern[4];
  };
  // The sign swaps the first two floats of a group of four and leaves the last two as they are.
  const Case cases[] = {{5, {0.5f, 1.0f, 0.5f, 1.0f}}, {-5, {1.0f, 0.5f, 0.5f, 1.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Marks the place where the bare part's block would lie, so a write that ignores its zero
    // offset at +32 shows up.
    put_f32(kDigitBare + 0x40, 42.0f);
    run(c.value, 1);
    for (uint32_t i = 0; i < 12; ++i) {
      EXPECT_EQ(guest::load_f32(base, kDigitPart + 0x40 + 4 * i), c.pattern[i % 4]);
    }
    EXPECT_EQ(u32(kDigitBare + 32), 0u);
    EXPECT_EQ(guest::load_f32(base, kDigitBare + 0x40), 42.0f);  // no block: untouched
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], (std::vector<float>{1, 1, 1, 0.5f, 1, 1, 1, 0.5f}));
    EXPECT_EQ(cameras[1], (std::vector<float>{1, 2, 3, 1, 4, 5, 6, 1}));
    // Puts 9 back into both fourth floats, so the next case again proves that the restore passes 1
    // there.
    put_vector(kDigitPreset, 1, 2, 3, 9);
    put_vector(kDigitPreset + 16, 4, 5, 6, 9);
  }
}

TEST_F(MultiModeDigitsTest, AMeshIndexOutsideTheDirectoriesLeavesTheModelAlone) {
  // Every digit shows through sub-object 159, whose mesh index is outside.
  put_f32(kDigitPart + 0x40, 42.0f);
  // Digit 9 already maps to 159 (150 + 9), so redirecting 0 to 8 leaves no digit with a valid mesh
  // index.
  for (uint32_t d = 0; d < 9; ++d) put_u32(0x821DEE14 + 4 * d, 159);
  run(99, 1);
  EXPECT_EQ(guest::load_f32(base, kDigitPart + 0x40), 42.0f);
  EXPECT_EQ(calls.size(), 4u);  // the two 9s are still drawn
}

}  // namespace
}  // namespace velra::test
