// Character shading set-up: the shader table, the draw-mode selector and the
// shading constants written into the device shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kDevice = 0x83E50000;
constexpr uint32_t kCache = 0x83DC5D40;

// Points the device global at plain test memory, so the constants the code sets can be read back
// from the device's shadow.
class CharacterShadingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
  }
  // A register is four floats, 16 bytes, and the registers start at +1792: register 100, lane 2 is
  // at 1792 + 1600 + 8 = 3400.
  float vc(uint32_t reg, uint32_t lane) const { return f32(kDevice + 1792 + 16 * reg + 4 * lane); }
  // One dirty bit covers four registers, counted down from the top bit: register 100 is in group
  // 25, which is bit 38.
  bool vertex_dirty(uint32_t reg) const { return (u64(kDevice) >> (63 - reg / 4)) & 1; }
};

TEST_F(CharacterShadingTest, TheTableIsCreatedOnceWhileItsFirstSlotHoldsAShader) {
  sub_824B6D90(ctx, base);
  // 35 vertex and 8 pixel shaders make 43 words, which run from 0x83984058 to 0x83984100; the
  // nonzero checks below look at the first and the last of them.
  EXPECT_EQ(CallLog().records("CreateVertexShader").size(), 35u);
  EXPECT_EQ(CallLog().records("CreatePixelShader").size(), 8u);
  EXPECT_NE(u32(0x83984058), 0u);
  EXPECT_NE(u32(0x83984100), 0u);
  sub_824B6D90(ctx, base);
  EXPECT_EQ(CallLog().records("CreateVertexShader").size(), 35u);
  // A first slot left at 0 makes the next call create the whole table again.
  put_u32(0x83984058, 0);
  sub_824B6D90(ctx, base);
  EXPECT_EQ(CallLog().records("CreateVertexShader").size(), 70u);
}

TEST_F(CharacterShadingTest, DrawModesBindTheirPairAndModeSeventeenFollowsTheLayout) {
  // Gives each slot a fake shader made from its own address: 0x83984058 holds 0x10058, so the
  // cache shows which slot was bound.
  for (uint32_t a = 0x83984058; a <= 0x83984100; a += 4) put_u32(a, 0x10000 + (a & 0xFFF));
  const uint32_t record = 0x83E10000, result = 0x83E10100;
  // The vertex and pixel columns are the low bytes of slot addresses; 0 means that nothing is
  // bound.
  struct Case {
    uint32_t mode, layout, r3, result, vertex, pixel;
  };
  // Mode 17 reports the mode it settles on but has vertex shaders of its own: layout 2 gives mode
  // 14 with slot 0x90, where mode 14 itself binds 0x94. Layout 7 matches nothing, so the call
  // returns 0, stores -1 and binds no shader.
  for (const Case& c : {Case{0, 0, 1, 0, 0x58, 0xE4}, Case{5, 0, 1, 5, 0x70, 0xE4},
                        Case{13, 0, 1, 13, 0x98, 0xF8}, Case{14, 0, 1, 14, 0x94, 0xE8},
                        Case{15, 0, 1, 15, 0x64, 0xF0}, Case{16, 0, 1, 16, 0x80, 0xEC},
                        Case{17, 2, 1, 14, 0x90, 0xE8}, Case{17, 12, 1, 16, 0x94, 0xEC},
                        Case{17, 59, 1, 6, 0x74, 0xF8}, Case{17, 7, 0, 0xFFFFFFFF, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.layout);
    // Cleared so that a binding left by the case before cannot pass for this one's.
    put_u32(kCache + 2540, 0);
    put_u32(kCache + 2544, 0);
    put_u32(record + 48, c.layout);
    ctx.r3 = c.mode, ctx.r4 = record, ctx.r5 = result;
    sub_824B7550(ctx, base);
    EXPECT_EQ(ctx.r3, c.r3);
    EXPECT_EQ(u32(result), c.result);
    EXPECT_EQ(u32(kCache + 2540), c.vertex ? 0x10000 + c.vertex : 0u);
    EXPECT_EQ(u32(kCache + 2544), c.pixel ? 0x10000 + c.pixel : 0u);
  }
}

TEST_F(CharacterShadingTest, RectangleAndRangeConstants) {
  // The vector holds two corners. Constant 100 takes the first corner and the reciprocals of the
  // extents: 1 / (5 - 1) = 0.25 and 1 / (10 - 2) = 1/8.
  game::engine::set_vreg(ctx, 1, {1, 2, 5, 10});
  sub_824B72C0(ctx, base);
  EXPECT_EQ(vc(100, 0), 1.0f);
  EXPECT_EQ(vc(100, 1), 2.0f);
  EXPECT_EQ(vc(100, 2), 0.25f);
  EXPECT_EQ(vc(100, 3), 1.0f / 8.0f);
  EXPECT_TRUE(vertex_dirty(100));
  // An empty rectangle is not checked: the quotient by zero.
  game::engine::set_vreg(ctx, 1, {3, 3, 3, 3});
  sub_824B72C0(ctx, base);
  EXPECT_EQ(vc(100, 2), std::numeric_limits<float>::infinity());

  put_f32(0x820BD90C, 0.5f);
  put_f32(0x821CE4B8, 4.0f);
  ctx.f1 = 2.0, ctx.f2 = 6.0;
  sub_824B7378(ctx, base);
  EXPECT_EQ(vc(102, 2), 2.0f);
  EXPECT_EQ(vc(104, 0), 4.0f);
  // The vector of constant 104 is formed once and reused.
  put_f32(0x821CE4B8, 9.0f);
  sub_824B7378(ctx, base);
  EXPECT_EQ(vc(104, 0), 4.0f);
  EXPECT_EQ(vc(104, 1), 4.0f);
  EXPECT_TRUE(vertex_dirty(104));
}

TEST_F(CharacterShadingTest, TheResetClearsTheModeAndSetsTheDefaultConstants) {
  // Nonzero beforehand, so the 0 below proves that the reset writes this word.
  put_u32(0x83984108, 0x1234);
  // An unusual value, to show that lane 0 of constant 101 is loaded from this address.
  put_f32(0x82064494, 0.75f);
  sub_824B7098(ctx, base);
  EXPECT_EQ(u32(0x83984104), 0u);
  EXPECT_EQ(u32(0x83984108), 0u);
  EXPECT_EQ(vc(100, 2), 1.0f);
  EXPECT_EQ(vc(101, 0), 0.75f);
  for (const char* name : {"SetVertexShaderConstantB", "SetPixelShaderConstantB"}) {
    const auto calls = CallLog().records(name);
    ASSERT_EQ(calls.size(), 1u) << name;
    EXPECT_EQ(calls[0].args[1], 64u);
    EXPECT_EQ(calls[0].args[2], 1u);  // one constant, sent from the flag word: 0
    EXPECT_EQ(calls[0].args[3], 0u);
  }
}

TEST_F(CharacterShadingTest, ImagesAAndBFillTheirTexturesRowByRow) {
  // The pitch exceeds the 256 texels of a row by 32 bytes, so a copy that ignored it would drift
  // further with each row.
  constexpr uint32_t kTexelsA = 0x83E00000, kTexelsB = 0x83E40000, kPitch = 288;
  for (uint32_t y = 0; y < 512; ++y) {
    // Marks column 7 in image A and the last column in image B with the row number. An image is
    // 256 x 512 = 0x20000 bytes, so B starts right behind A; the y + 1 keeps their rows apart.
    put_u8(0x82248710 + 256 * y + 7, static_cast<uint8_t>(y));
    put_u8(0x82268710 + 256 * y + 255, static_cast<uint8_t>(y + 1));
  }
  put_u32(0x833B4324, kPitch);
  put_u32(0x833B4328, kTexelsA);
  put_u32(0x833B42EC, kPitch);
  put_u32(0x833B42F0, kTexelsB);
  // Fills the whole texture, so the 32 bytes behind each row show 0x5A unless the copy runs over
  // them.
  guest::fill_guest(base, kTexelsA, 0x5A, kPitch * 512);
  sub_824B5E40(ctx, base);
  for (uint32_t y = 0; y < 512; y += 37) {
    EXPECT_EQ(u8(kTexelsA + kPitch * y + 7), static_cast<uint8_t>(y));
    EXPECT_EQ(u8(kTexelsA + kPitch * y + 256), 0x5A);  // past the row's 256 texels
    EXPECT_EQ(u8(kTexelsB + kPitch * y + 255), static_cast<uint8_t>(y + 1));
  }
}

}  // namespace
}  // namespace velra::test
