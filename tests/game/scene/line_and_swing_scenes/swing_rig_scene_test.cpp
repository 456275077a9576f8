// The 131-element scene: its load's steps, the texture step's order, the
// element pass (flags around every element, kinds reset, a failed pass
// drawing nothing) and the projection pass's view by sequence.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The tests put the elements in different places: the load test at a fixed global array, the
// element pass at the address held in the scene's +4 word. In both cases an element is 40 bytes
// and its first word points at kSwElementTable.
constexpr uint32_t kSwScene = 0x83E00000;
constexpr uint32_t kSwTable = 0x83E01000;
constexpr uint32_t kSwElementTable = 0x83E01100;
constexpr uint32_t kSwSetMatrix = 0x825000B0;
constexpr uint32_t kSwView = 0x82E50E70;

void sw_nothing(PPCContext&, uint8_t*) {}

class SwingRigSceneTest : public GameTest {
 protected:
  // Each line holds the target and r3 in hex. The fake leaves the registers alone, so the caller
  // gets its own r3 back as the result.
  void log(uint32_t target) {
    fake(target, [this, target](PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X} {:X}", target, r32(c.r3)));
    });
  }
  std::vector<std::string> trace;
};

TEST_F(SwingRigSceneTest, LoadBindsTheElementsAndTheSharedItemsThenTheTexture) {
  for (uint32_t t : {0x82626548u, 0x825A4210u, 0x8261D6A0u}) log(t);
  int loads = 0;
  // Counts a load only when r4 carries the word from scene + 40, so 131 proves both the number of
  // calls and their argument.
  fake(0x825000C0, [&](PPCContext& c, uint8_t*) { loads += r32(c.r4) == 0x4444; });
  put_u32(kSwElementTable + 12, 0x825000C0);
  for (uint32_t i = 0; i < 131; ++i) put_u32(0x82E4F9F0 + 40 * i, kSwElementTable);
  put_u32(kSwScene + 40, 0x4444);
  put_u32(0x839850C8, 0x83E20000);
  // The list holds element numbers, not addresses: number 100 becomes the shared base + 40 * 100 =
  // base + 4000.
  for (uint32_t i = 0; i < 39; ++i) put_u32(0x82B78308 + 4 * i, 100 + i);
  ctx.r3 = kSwScene;
  sub_8261C078(ctx, base);
  EXPECT_EQ(loads, 131);
  EXPECT_EQ(trace, (std::vector<std::string>{"82626548 83E00050", "825A4210 82E50F80",
                                             "8261D6A0 83E00000"}));
  EXPECT_EQ(u32(0x834BF498), 0x83E20000u + 40 * 100) << "into the shared array";
  EXPECT_EQ(u32(0x834BF498 + 4 * 38), 0x83E20000u + 40 * 138);
  // The word after the 39th pointer must stay clear.
  EXPECT_EQ(u32(0x834BF498 + 4 * 39), 0u);
  EXPECT_EQ(u32(0x82E50F8C), 39u);
  EXPECT_EQ(u32(0x83C87860), 0x82B78480u);
}

TEST_F(SwingRigSceneTest, TextureStepPlacesTheTextureBeforeTheEffectSurfaces) {
  for (uint32_t t : {0x82629760u, 0x825000D0u}) log(t);
  // The kind's own scene serves the memory (code byte 44).
  put_u32(kSwScene + 36, 1);
  // These writes lead to an object whose class has the logged 0x825000D0 as its +8 method. The
  // expected trace shows two calls on that object before the surface call.
  put_u8(0x833B745F, 0);
  put_u8(0x833B851C + 1, 44);
  put_u32(0x82B82CF8 + 4, 0x83E03000);
  put_u32(0x83E03000, 0x83E03100);
  put_u32(0x83E03100 + 8, 0x825000D0);
  ctx.r3 = kSwScene;
  sub_8261D6A0(ctx, base);
  EXPECT_EQ(u32(0x83986228), 0x834BF3C4u);
  EXPECT_EQ(trace, (std::vector<std::string>{"825000D0 83E03000", "825000D0 83E03000",
                                             "82629760 83C8C060"}));
}

TEST_F(SwingRigSceneTest, ElementPassSetsTheFlagsAroundEveryElementAndResetsItsKind) {
  std::vector<std::string> draws;
  // Kind and flags are read inside the draw, since both have changed again by the time the pass
  // returns.
  fake(0x825B4458, [&](PPCContext& c, uint8_t* b) {
    const uint32_t e = r32(c.r3);
    draws.push_back(fmt::format("{:X} kind {} flags {:X}", e, guest::load_u16(b, e + 8),
                                guest::load_u32(b, 0x8398509C)));
    guest::store_u32(b, 0x8398509C, 0);  // the draw clears the flags
  });
  // Captured by reference, so changing it later makes the second pass fail to begin without a new
  // fake.
  uint32_t second_result = 1;
  fake(0x8254C590, [&](PPCContext& c, uint8_t*) { c.r3 = second_result; });
  for (uint32_t t : {0x825463F0u, 0x8254C438u, 0x8254C988u}) log(t);
  int matrices = 0;
  fake(kSwSetMatrix, [&](PPCContext&, uint8_t*) { ++matrices; });
  put_u32(kSwElementTable + 32, kSwSetMatrix);
  put_u32(kSwScene + 4, 0x83E10000);
  // Element 5 appears twice in a row, so the pass must draw by list position and not skip repeats:
  // seven draws from six elements.
  const uint32_t indices[7] = {3, 5, 5, 0, 1, 2, 4};  // 5 twice
  for (uint32_t i = 0; i < 7; ++i) put_u32(0x82B78154 + 4 * i, indices[i]);
  for (uint32_t v = 0; v < 6; ++v) {
    put_u32(0x83E10000 + 40 * v, kSwElementTable);
    put_u16(0x83E10000 + 40 * v + 8, 7);
    put_u32(0x83E10000 + 40 * v + 12, 9);
  }
  put_u32(0x83986228, 0x834BF3C4);
  // The pass adds its flags to those already set: 0x101 with 0xA gives 0x10B at the first draw.
  // That draw clears the word, so later draws see 0xA alone.
  put_u32(0x8398509C, 0x101);
  ctx.r3 = kSwScene;
  sub_8261DA28(ctx, base);
  ASSERT_EQ(draws.size(), 7u);
  EXPECT_EQ(draws[0], "83E10078 kind 2 flags 10B");
  EXPECT_EQ(draws[2], "83E100C8 kind 2 flags A") << "set again for the next element";
  EXPECT_EQ(matrices, 7);
  EXPECT_EQ(u16(0x83E10000 + 40 * 5 + 8), 0u);
  EXPECT_EQ(u32(0x83E10000 + 40 * 5 + 12), 0u);
  EXPECT_EQ(u32(0x8398509C), 0u);
  EXPECT_EQ(trace, (std::vector<std::string>{"825463F0 83C21AF0", "8254C438 82E28180",
                                             "8254C988 82E28180"}));
  // A pass that cannot begin draws nothing and resolves nothing.
  draws.clear();
  trace.clear();
  second_result = 0;
  // The first pass left this kind at 0, so it is set to 7 again to show that a failed pass does
  // not touch the element.
  put_u16(0x83E10000 + 40 * 3 + 8, 7);
  ctx.r3 = kSwScene;
  sub_8261DA28(ctx, base);
  EXPECT_TRUE(draws.empty());
  EXPECT_EQ(u16(0x83E10000 + 40 * 3 + 8), 7u);
  EXPECT_EQ(trace.size(), 2u);
}

TEST_F(SwingRigSceneTest, ProjectionViewFollowsTheSequenceAndItsFrameWindow) {
  for (uint32_t t :
       {0x8254F040u, 0x8254F378u, 0x8248F500u, 0x827571F8u, 0x8254FBF0u, 0x8254FD08u, 0x825463F0u})
    fake(t, sw_nothing);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x82064494, 500.0f);
  put_f32(0x821CE424, 10.0f);  // the distance of sequence 1
  // Only the sign of these direction values shows in the result. The eye ends 10 from the focus
  // whether the value is 2, -3 or -4, because the direction is brought to unit length.
  put_f32(0x821E277C, 2.0f);   // inside the window: along x
  put_f32(0x823EC9CC, 0.0f);   // outside: along z
  put_f32(0x82194E70, -3.0f);
  put_f32(0x823EC9D4, -4.0f);  // sub-sequence 3: along -x
  put_f32(0x823EC9C4, 0.25f);
  put_f32(0x823EC9C8, 0.75f);
  for (uint32_t k = 0; k < 3; ++k) {
    put_f32(0x833B53C0 + 4 * k, 1.0f + k);   // P0
    put_f32(0x833B5380 + 4 * k, 10.0f + k);  // P2
  }
  // The expected direction is the unit vector from focus to eye. For frame 321 the eye (11, 2, 3)
  // less the focus (1, 2, 3) is (10, 0, 0), giving (1, 0, 0). Frames 320 and 521 lie just outside
  // the window and 321 and 520 just inside. Sub-sequence 3 moves the focus to P2 only within the
  // window, as the last two rows show.
  struct Case {
    const char* name;
    uint8_t state;
    uint16_t number, sub;
    float frame;
    float eye[3], focus[3], first_scalar, direction[3];
  } cases[] = {
      {"no sequence", 0, 1, 0, 400, {1, 1, 1}, {0, 0, 0}, 9.0f, {0.57735f, 0.57735f, 0.57735f}},
      {"sequence 0", 1, 0, 0, 400, {1, 1, 1}, {0, 0, 0}, 9.0f, {0.57735f, 0.57735f, 0.57735f}},
      {"sequence 31", 1, 31, 0, 400, {1, 1, 1}, {0, 0, 0}, 9.0f, {0.57735f, 0.57735f, 0.57735f}},
      {"frame 320 outside", 1, 1, 0, 320, {1, 2, -7}, {1, 2, 3}, 0.25f, {0, 0, -1}},
      {"frame 321 inside", 1, 1, 0, 321, {11, 2, 3}, {1, 2, 3}, 0.25f, {1, 0, 0}},
      {"frame 520 inside, sub 3", 1, 1, 3, 520, {0, 11, 12}, {10, 11, 12}, 0.75f, {-1, 0, 0}},
      {"frame 521 outside, sub 3", 1, 1, 3, 521, {1, 2, -7}, {1, 2, 3}, 0.25f, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh for each case, since a sequence case overwrites it and the others must leave
    // the 9.
    put_f32(kSwView + 40, 9.0f);
    put_u8(0x833B4C68, c.state);
    put_u16(0x833B4C6C, c.sub);
    put_u16(0x833B4C6E, c.number);
    put_f32(0x833B4C84, c.frame);
    ctx.r3 = kSwScene;
    sub_8261C770(ctx, base);
    EXPECT_EQ(u32(kSwView + 12), 1u);
    EXPECT_EQ(f32(kSwView + 256), 500.0f);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(f32(kSwView + 16 + 4 * k), c.eye[k], 1e-4f) << k;
      EXPECT_NEAR(f32(kSwView + 28 + 4 * k), c.focus[k], 1e-4f) << k;
      EXPECT_NEAR(f32(0x833B43F0 + 4 * k), c.direction[k], 1e-3f) << k;
    }
    EXPECT_EQ(f32(kSwView + 40), c.first_scalar) << "kept without a sequence case";
  }
}

}  // namespace
}  // namespace velra::test
