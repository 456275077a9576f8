// Camera publish, object matrix constants, object-space lights and the light
// and constant set-ups built on them.
#include "shader_state_test.h"

namespace velra::test {
namespace {

// Publishes matrices into the transform slots and checks what reaches the constant shadow, the
// device and the call log. Slots 0, 1 and 2 are view, projection and world, 3 to 5 are further
// palette matrices, and 6 and 7 hold the inverse world and the inverse view.
class CameraPublishTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    // Identity in all eight slots means that a test publishing one matrix sees it unchanged in the
    // products.
    for (uint32_t s = 0; s < 8; ++s) put_matrix(kTransformSlots + 64 * s, identity());
    cache().publish_gate = 1;
  }
  void publish(uint32_t slot, const Mat4& m) {
    const uint32_t source = 0x40008000;
    put_matrix(source, m);
    ctx.r3 = kTransformSlots;
    ctx.r4 = slot;
    // The matrix is passed by value as eight doublewords. After r3 and r4 there is room for six,
    // in r5 to r10, and the last two go to the stack at r1 + 80 and r1 + 88. The indexing needs
    // those registers to lie next to each other in the context.
    for (int k = 0; k < 6; ++k) (&ctx.r5)[k] = u64(source + 8 * k);
    put_u64(static_cast<uint32_t>(ctx.r1) + 80, u64(source + 48));
    put_u64(static_cast<uint32_t>(ctx.r1) + 88, u64(source + 56));
    call(sub_82740E08);
  }
  d3d::CallRecord last_upload() const {
    // Needs at least one upload in the log, since back() on an empty list is undefined.
    return d3d::CallLog().records("SetVertexShaderConstantF").back();
  }
};

TEST_F(CameraPublishTest, ProjectionAloneUploadsFromC21) {
  const Vec4 before = shadow(17);
  Mat4 p = identity();
  p.m[0][0] = 2.0f;
  publish(1, p);
  const auto up = last_upload();
  EXPECT_EQ(up.args[1], 21u);
  EXPECT_EQ(up.args[3], 20u);
  // The mask has one bit for four constants, counted from the top. c21 to c40 touch groups 5 to
  // 10, which gives 0x07E0 in the upper 16 bits.
  EXPECT_EQ(up.args[4], 0x07E0000000000000ull);
  EXPECT_EQ(shadow(29)[0], 2.0f);  // V x P
  EXPECT_EQ(shadow(21)[0], 2.0f);  // W x V x P with the gate on
  // c17 to c20 hold W x V, which a new projection does not affect.
  EXPECT_EQ(shadow(17), before);
}

TEST_F(CameraPublishTest, ViewPublishesTheEyeAndUploadsFromC16) {
  // A view that moves the world by -(1, 2, 3): the camera stands at (1, 2, 3).
  publish(0, translation(-1, -2, -3));
  const auto up = last_upload();
  EXPECT_EQ(up.args[1], 16u);
  EXPECT_EQ(up.args[3], 25u);
  EXPECT_EQ(up.args[4], 0x0FE0000000000000ull);
  EXPECT_EQ(shadow(16), (Vec4{1, 2, 3, 1}));
  EXPECT_EQ(pixel_constant(11), (Vec4{1, 2, 3, 1}));
  // The same grouping for pixel constants: c11 is in group 2, the third bit from the top.
  EXPECT_NE(u64(kDevice + 8) & 0x2000000000000000ull, 0u);
  // Row 3 of the inverse view is the camera position; the eye constants c16 and pixel c11 carry
  // the same value.
  EXPECT_EQ(vec(kTransformSlots + 448 + 48), (Vec4{1, 2, 3, 1}));
  EXPECT_EQ(shadow(20), (Vec4{-1, -2, -3, 1}));  // W x V, row 3
}

TEST_F(CameraPublishTest, GateOffKeepsC21ToC28) {
  cache().publish_gate = 0;
  // The nines mark the shadow of c21. With the gate off the product is not written there, but the
  // upload still covers the same 20 constants.
  put_vec(kShaderStateCache + 1808 + 16 * 21, {9, 9, 9, 9});
  publish(1, identity());
  EXPECT_EQ(shadow(21), (Vec4{9, 9, 9, 9}));
  EXPECT_EQ(last_upload().args[3], 20u);
}

TEST_F(CameraPublishTest, WorldRunsLightsProjectorsAndPalette) {
  cache().palette_count = 1;
  auto& lights = guest::at<LightSet>(base, kLightSet);
  // Light 1 is a spot at (1, 2, 3) with 10 in lane 3, pointing along z with length 2. The inverse
  // world moves it to (0, 1, 2), keeps the 10 and brings the direction to length 1.
  lights.local_type[1] = 2;
  put_vec(kLightSet + 208 + 16, {1, 2, 3, 10});
  put_vec(kLightSet + 400 + 16, {0, 0, 2, 0});
  // Light 0: directional, and an old position left behind without a type.
  lights.directional[0] = 1;
  put_vec(kLightSet + 64, {2, 0, 0, 0});
  put_vec(kLightSet + 208, {4, 0, 0, 0});
  // Guards: the arrays right after the four directions and the four positions.
  put_vec(kShaderStateCache + 1424, {0.25f, 0.5f, 0.75f, 1});
  put_vec(kShaderStateCache + 1552, {0.25f, 0.5f, 0.75f, 1});
  cache().local_count = 1;
  cache().local_list[0] = 1;
  // The world moves by (1, 1, 1) and this matrix by (5, 0, 0), so row 3 of the product is (6, 1,
  // 1, 1).
  put_matrix(kShaderStateCache + 2608, translation(5, 0, 0));
  publish(2, translation(1, 1, 1));
  // The 41 constants from c0 must be the last upload, after whatever the lights and the palette
  // sent.
  const auto up = last_upload();
  EXPECT_EQ(up.args[1], 0u);
  EXPECT_EQ(up.args[3], 41u);
  EXPECT_EQ(up.args[4], 0xFFE0000000000000ull);
  EXPECT_EQ(shadow(3), (Vec4{1, 1, 1, 1}));
  EXPECT_EQ(shadow(7), (Vec4{0, 0, 0, 1}));                           // row 3 replaced
  EXPECT_EQ(shadow(11), (Vec4{6, 1, 1, 1}));                          // W x T1
  EXPECT_EQ(vec(kTransformSlots + 384 + 48), (Vec4{-1, -1, -1, 1}));  // inverse world
  // Object-space light from the inverse world: position moved, spot normalised.
  EXPECT_EQ(vec(kShaderStateCache + 1488 + 16), (Vec4{0, 1, 2, 10}));
  EXPECT_EQ(vec(kShaderStateCache + 1680 + 16), (Vec4{0, 0, 1, 0}));
  EXPECT_EQ(vec(kShaderStateCache + 1360), (Vec4{1, 0, 0, 0}));  // translation ignored
  EXPECT_EQ(vec(kShaderStateCache + 1424), (Vec4{0.25f, 0.5f, 0.75f, 1})) << "four lights only";
  EXPECT_EQ(vec(kShaderStateCache + 1552), (Vec4{0.25f, 0.5f, 0.75f, 1})) << "four lights only";
  // Palette matrix 0 went to c50..c53 and its inverse was kept.
  EXPECT_EQ(vertex_constant(53), (Vec4{1, 1, 1, 1}));
  EXPECT_EQ(vec(kShaderStateCache + 2752 + 48), (Vec4{-1, -1, -1, 1}));
  // The view is still identity, so the eye stands at the origin and the inverse world takes it to
  // (-1, -1, -1).
  EXPECT_EQ(shadow(16), (Vec4{-1, -1, -1, 1}));  // eye in object space
}

TEST_F(CameraPublishTest, PaletteMatricesFollowTheCount) {
  publish(3, translation(1, 0, 0));  // count 0: only stored
  EXPECT_EQ(vec(kTransformSlots + 192 + 48), (Vec4{1, 0, 0, 1}));
  EXPECT_EQ(calls("SetVertexShaderConstantF"), 0u);
  cache().palette_count = 1;
  // The world is palette matrix 0. It has to be published first, because the matrices after it are
  // sent relative to its kept inverse.
  publish(2, translation(2, 0, 0));
  d3d::CallLog().clear();
  publish(3, translation(2, 0, 0));  // same as palette 0: relative is identity
  const auto sent = d3d::CallLog().records("SetVertexShaderConstantF");
  ASSERT_EQ(sent.size(), 2u);
  // Slot 3 is palette matrix 1. The matrix itself goes to c54, four constants after c50, and the
  // relative one to c84.
  EXPECT_EQ(sent[0].args[1], 54u);
  EXPECT_EQ(sent[0].args[4], 0x0006000000000000ull);
  EXPECT_EQ(sent[1].args[1], 84u);
  EXPECT_EQ(sent[1].args[4], 0x0000040000000000ull);
  EXPECT_EQ(vertex_constant(87), (Vec4{0, 0, 0, 1}));
  d3d::CallLog().clear();
  // Slot 4 gives k = 2 against a count of 1: nothing is sent, whereas k = 1 was still accepted
  // above.
  publish(4, identity());  // k = 2 above the count
  EXPECT_EQ(calls("SetVertexShaderConstantF"), 0u);
}

TEST_F(CameraPublishTest, IndexAboveFiveIsRefused) {
  publish(6, translation(7, 7, 7));
  // A sixth index would land on the inverse world, 6 x 64 = 384 bytes in, so the slot must still
  // be identity after the trap.
  EXPECT_EQ(vec(kTransformSlots + 384 + 48), (Vec4{0, 0, 0, 1}));
  EXPECT_TRUE(logged("cpu", "trap"));
}

TEST_F(ShaderStateTest, LightListsAndColours) {
  const uint32_t flags = 0x40000100, types = 0x40000110;
  // Light 0 is directional; lights 1, 2 and 3 are local, with types 2, 5 and 2.
  const uint32_t flag_words[4] = {1, 0, 0, 0}, type_words[4] = {0, 2, 5, 2};
  for (uint32_t i = 0; i < 4; ++i)
    put_u32(flags + 4 * i, flag_words[i]), put_u32(types + 4 * i, type_words[i]);
  for (uint32_t i = 0; i < 4; ++i) put_vec(kShaderStateCache + 1616 + 16 * i, {float(i), 0, 0, 0});
  ctx.r3 = kShaderStateCache, ctx.r4 = flags, ctx.r5 = types;
  call(sub_8273E778);
  const auto sent = booleans("SetVertexShaderConstantB");
  ASSERT_EQ(sent.size(), 2u);
  // Eight booleans from b5: four for the directional lights, then four that are set for each local
  // light with a type other than 0.
  EXPECT_EQ(sent[0], (std::vector<uint64_t>{kDevice, 5, 8, 1, 0, 0, 0, 1, 1, 1, 0}));
  // The four booleans from b24 are set for type 2 alone, so light 2 with type 5 stays 0 here.
  EXPECT_EQ(sent[1], (std::vector<uint64_t>{kDevice, 24, 4, 0, 1, 0, 1}));
  // The vectors are packed in list order without a gap for light 0: c104 takes light 1 and c106
  // takes light 3.
  EXPECT_EQ(vertex_constant(104)[0], 1.0f);
  EXPECT_EQ(vertex_constant(106)[0], 3.0f);
  put_vec(kShaderStateCache + 1424, {0.5f, 0.5f, 0.5f, 1});
  ctx.r3 = kShaderStateCache;
  call(sub_8273E390);
  const auto up = d3d::CallLog().records("SetVertexShaderConstantF");
  EXPECT_EQ(up[0].args[1], 75u);
  EXPECT_EQ(up[0].args[3], 1u);
  EXPECT_EQ(pixel_constant(10), (Vec4{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(pixel_constant(12), (Vec4{0, 0, 0, 0}));
}

TEST_F(ShaderStateTest, PixelMaterialColourOnlyOnChange) {
  cache().material_scale = 2.0f;
  auto material = [&](float a) {
    ctx.r3 = kShaderStateCache;
    // Lane 3 is ignored; the last component comes from f1. With scale 2 the colour becomes (1,
    // 0.5, 2) and the 0.5 in f1 is not scaled.
    set_vreg(ctx, 1, {0.5f, 0.25f, 1.0f, 9.0f});
    ctx.f1 = a;
    call(sub_8273F4B8);
  };
  material(0.5f);
  EXPECT_EQ(pixel_constant(8), (Vec4{1.0f, 0.5f, 2.0f, 0.5f}));
  // Clearing the device's copy of c8 makes a second write visible. The check compares the inputs
  // and not the product, so a new scale alone does not send the colour again.
  put_vec(kDevice + 5888 + 128, {0, 0, 0, 0});
  cache().material_scale = 4.0f;
  material(0.5f);
  EXPECT_EQ(pixel_constant(8), (Vec4{0, 0, 0, 0}));
}

class LightSetTest : public ShaderStateTest {
 protected:
  void SetUp() override {
    ShaderStateTest::SetUp();
    // Puts the light set's defaults in place; the base set-up has to come first.
    call(sub_827455A0);
  }
  void lights(float x, float y, float z, float w = 0.0f) {
    ctx.r3 = kLightSet;
    set_vreg(ctx, 1, {x, y, z, w});
    call(sub_827458E0);
  }
};

TEST_F(LightSetTest, DefaultsMakeTheFirstSetUpsSend) {
  auto& set = guest::at<LightSet>(base, kLightSet);
  EXPECT_EQ(set.ambient_changed, 1u);
  EXPECT_EQ(set.entries, 0u);
  EXPECT_EQ(get(set.ambient_a), (Vec4{0.5f, 0.5f, 0.5f, 1}));
  ctx.r3 = kLightSet;
  set_vreg(ctx, 1, {-1, -1, -1, 0});
  // The default ambient 0.5 times -1 gives -0.5 in c68, while f1 goes to lane 3 as it is.
  ctx.f1 = -1.0;  // equal to the remembered tint, sent because of the changed word
  call(sub_827457E0);
  EXPECT_EQ(vertex_constant(68), (Vec4{-0.5f, -0.5f, -0.5f, -1}));
  EXPECT_EQ(set.ambient_changed, 0u);
}

TEST_F(LightSetTest, LightTintIsCachedOnThreeLanes) {
  auto& set = guest::at<LightSet>(base, kLightSet);
  set.directional[0] = 1;
  // The light lists are filled by hand, because this call reads them and does not build them from
  // the set.
  cache().directional_count = 1;
  cache().directional_list[0] = 0;
  lights(2, 2, 2);
  // The default light colour 0.5 times the tint 2 gives 1. Local light 0 has no type, so its
  // colour is 0.
  EXPECT_EQ(get(cache().directional_colours[0]), (Vec4{1, 1, 1, 1}));
  EXPECT_EQ(get(cache().local_colours[0]), (Vec4{0, 0, 0, 0}));
  const size_t sent = calls("SetVertexShaderConstantF");
  lights(2, 2, 2, 7);  // differs only in lane 3
  EXPECT_EQ(calls("SetVertexShaderConstantF"), sent);
  // The changed word forces a send even for an equal tint. One directional light and no local one
  // make exactly one more upload, and the word is cleared afterwards.
  set.lights_changed = 1;
  lights(2, 2, 2);
  EXPECT_EQ(calls("SetVertexShaderConstantF"), sent + 1);
  EXPECT_EQ(set.lights_changed, 0u);
}

TEST_F(LightSetTest, ResetTurnsEveryLightOffAndAllocatesTheEntries) {
  auto& set = guest::at<LightSet>(base, kLightSet);
  // One light of each kind is switched on first, so that the zeros below come from the reset.
  set.directional[2] = 1;
  set.local_type[3] = 2;
  ctx.r3 = kLightSet;
  call(sub_82745710);
  EXPECT_EQ(set.directional[2], 0u);
  EXPECT_EQ(cache().directional_count, 0u);
  EXPECT_EQ(cache().local_count, 0u);
  EXPECT_EQ(set.entries_requested, 32u);
  EXPECT_EQ(booleans("SetVertexShaderConstantB").front(),
            (std::vector<uint64_t>{kDevice, 5, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The count is halved only while the allocation fails.
  EXPECT_EQ(set.entries != 0, set.entries_allocated != 0);
}

TEST_F(LightSetTest, MaterialColourWritesC67OnlyOnChange) {
  ctx.r3 = kLightSet;
  set_vreg(ctx, 1, {0.5f, 0.5f, 0.5f, 0});
  ctx.f1 = 1.0;
  call(sub_82745A38);
  EXPECT_EQ(vertex_constant(67), (Vec4{0.5f, 0.5f, 0.5f, 1}));
  // c67 falls in group 67 / 4 = 16, so its bit is the seventeenth from the top of the device's
  // first mask.
  EXPECT_NE(u64(kDevice) & (0x8000000000000000ull >> 16), 0u);
  // Clears the stored constant, so that an unneeded second write would show.
  put_vec(kDevice + 1792 + 16 * 67, {0, 0, 0, 0});
  ctx.r3 = kLightSet;
  set_vreg(ctx, 1, {0.5f, 0.5f, 0.5f, 0});
  ctx.f1 = 1.0;
  call(sub_82745A38);
  EXPECT_EQ(vertex_constant(67), (Vec4{0, 0, 0, 0}));
}

}  // namespace
}  // namespace velra::test
