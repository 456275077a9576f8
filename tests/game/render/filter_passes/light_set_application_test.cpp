// Applying light sets and fog records to the engine's light block, and the
// light environment's set-up and per-frame selection.
#include "core/engine/shader_state.h"
#include "render/filter_passes/light_set_test.h"

namespace velra::test {
namespace {

namespace fp = game::filter_passes;
namespace env = game::filter_passes::environment;
namespace engine = game::engine;

// Builds light sets, fog records and place data in guest memory, runs the routines that apply them
// and checks the engine's light block and shader state cache. A light set is a 32-byte head
// followed by four 80-byte slots, and a slot's kind decides which vectors of the light block are
// written. Applying also keeps a copy of the set and rebuilds the lists of lit slots in the cache.
// The environment test runs set-up first, because the per-frame step works on the selection that
// set-up stored.
constexpr uint32_t kRecord = 0x82B8FF40;  // a light set in image memory
constexpr uint32_t kLights = engine::kLightSet;

class LightSetApplicationTest : public LightSetTest {
 protected:
  static uint32_t slot(uint32_t i) { return kRecord + 32 + 80 * i; }
  // Fills everything but the angles at +32 and +36: the kind at +0, the colour at +16, the point
  // parameters at +48 and the position at +64. A directional test adds the angles itself.
  void set_slot(uint32_t i, uint32_t kind) {
    put_u32(slot(i), kind);
    for (uint32_t n = 0; n < 4; ++n) {
      put_f32(slot(i) + 16 + 4 * n, 0.1f * static_cast<float>(n + 1));  // colour
      put_f32(slot(i) + 48 + 4 * n, 2.0f + static_cast<float>(n));      // point parameters
    }
    put_f32(slot(i) + 64, 7.0f);
    put_f32(slot(i) + 68, 8.0f);
    put_f32(slot(i) + 72, 9.0f);
  }
  void apply(uint32_t selector = 0) {
    ctx.r3 = kRecord;
    ctx.r4 = selector;
    sub_82545A68(ctx, base);
  }
  engine::Vec4 vec(uint32_t at) const { return engine::load_vec4(base, at); }
  engine::LightSet& lights() { return guest::at<engine::LightSet>(base, kLights); }
};

TEST_F(LightSetApplicationTest, EmptySlotsGiveZeroVectorsAndNoLitSlot) {
  put_f32(kRecord + 0, 0.5f);
  put_f32(kRecord + 20, 0.75f);
  // Leftover types and vectors are planted first, so the zeros expected below must have been
  // written by the routine.
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kLights + 48 + 4 * i, 1);
    put_u32(kLights + 192 + 4 * i, 2);
    put_f32(kLights + 64 + 16 * i, 3.0f);
  }
  put_u32(engine::kShaderStateCache + 1280, 4);
  apply();
  // 352 bytes is the whole set: 32 for the head plus 4 * 80 for the slots.
  EXPECT_EQ(bytes(fp::kAppliedLightSet, 352), bytes(kRecord, 352));
  EXPECT_EQ(vec(kLights + 16), (engine::Vec4{0.5f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(vec(kLights + 32), (engine::Vec4{0.0f, 0.75f, 0.0f, 1.0f}));
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u32(kLights + 48 + 4 * i), 0u);
    EXPECT_EQ(u32(kLights + 192 + 4 * i), 0u);
    EXPECT_EQ(vec(kLights + 64 + 16 * i), (engine::Vec4{0, 0, 0, 0.0f}));
    EXPECT_EQ(vec(kLights + 128 + 16 * i), (engine::Vec4{0, 0, 0, 0}));
  }
  EXPECT_EQ(u32(kLights + 540), 1u);
  EXPECT_EQ(u32(kLights + 544), 1u);
  // The count of directional slots at +1280 is followed by their indices from +1284; local slots
  // have their own count at +1300.
  EXPECT_EQ(u32(engine::kShaderStateCache + 1280), 0u) << "no directional slot listed";
  EXPECT_EQ(u32(engine::kShaderStateCache + 1300), 0u) << "no local slot listed";
}

TEST_F(LightSetApplicationTest, DirectionalSlotPointsAlongItsAngles) {
  set_slot(1, 1);
  put_f32(slot(1) + 32, 0.0f);
  put_f32(slot(1) + 36, 0.0f);
  put_f32(kZero, 0.0f);
  apply();
  const engine::Vec4 d = vec(kLights + 64 + 16);
  EXPECT_EQ(d, (engine::Vec4{-0.0f, -0.0f, -1.0f, 0.0f}));
  // Comparison treats -0 and 0 as equal, so the sign bits are tested separately to show that the
  // direction is negated as a whole.
  EXPECT_TRUE(std::signbit(d[0]) && std::signbit(d[1]));
  EXPECT_EQ(vec(kLights + 128 + 16), vec(slot(1) + 16)) << "its colour";
  EXPECT_EQ(u32(kLights + 48 + 4), 1u);
  EXPECT_EQ(u32(engine::kShaderStateCache + 1280), 1u);
  EXPECT_EQ(u32(engine::kShaderStateCache + 1284), 1u) << "slot 1 listed";

  put_f32(slot(1) + 32, 0.5f);  // elevation
  put_f32(slot(1) + 36, 1.0f);  // azimuth
  apply();
  // The direction is minus (cos e * sin a, sin e, cos e * cos a). For e = 0.5 and a = 1 that gives
  // x near -0.738 and y near -0.479.
  const float cp = static_cast<float>(std::cos(0.5)), sy = static_cast<float>(std::sin(1.0));
  EXPECT_NEAR(f32(kLights + 80), -(cp * sy), 1e-6f);
  EXPECT_NEAR(f32(kLights + 84), -static_cast<float>(std::sin(0.5)), 1e-6f);
}

TEST_F(LightSetApplicationTest, PointSlotsAndTheirScaleSelector) {
  set_slot(0, 2);
  for (uint32_t selector : {0u, 1u}) {
    SCOPED_TRACE(selector);
    apply(selector);
    EXPECT_EQ(u32(kLights + 192), 1u);
    EXPECT_EQ(vec(kLights + 272), vec(slot(0) + 16));
    // The selector changes just the first point parameter: 2 stays 2 for selector 0 and becomes 1
    // for selector 1. The other three pass through.
    EXPECT_EQ(vec(kLights + 208), (engine::Vec4{selector ? 1.0f : 2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(vec(kLights + 336), (engine::Vec4{7.0f, 8.0f, 9.0f, 1.0f}));
    // The position of slot 0 also goes to the shader state cache and has to match the one in the
    // light block.
    EXPECT_EQ(vec(engine::kShaderStateCache + 1616), (engine::Vec4{7.0f, 8.0f, 9.0f, 1.0f}));
  }
}

TEST_F(LightSetApplicationTest, SpotAndUnknownKindsKeepTheirVectors) {
  set_slot(2, 3);
  set_slot(3, 7);
  for (uint32_t i : {2u, 3u}) {
    // These are the vectors a directional or point slot would fill. The marker 42 shows that a
    // spot or unknown kind changes only the type words.
    for (uint32_t at : {64u, 128u, 208u, 272u, 336u}) put_f32(kLights + at + 16 * i, 42.0f);
  }
  apply();
  EXPECT_EQ(u32(kLights + 192 + 8), 2u) << "a spot slot";
  EXPECT_EQ(u32(kLights + 192 + 12), 0u) << "kind 7 is no light";
  EXPECT_EQ(u32(kLights + 48 + 12), 0u);
  for (uint32_t i : {2u, 3u}) {
    for (uint32_t at : {64u, 128u, 208u, 272u, 336u}) EXPECT_EQ(f32(kLights + at + 16 * i), 42.0f);
  }
}

TEST_F(LightSetApplicationTest, FogFactorIsTakenOnlyWithinItsBounds) {
  constexpr uint32_t kFog = 0x82B960E0;
  put_f32(kFog + 0, 3.0f);
  put_f32(kFog + 16, 2.0f);
  put_f32(kFog + 32, 1.0f);
  for (uint32_t n = 0; n < 3; ++n) {
    // The divisor is 4, so the second colour 4, 8, 12 arrives as 1, 2, 3 and the first colour 8,
    // 8, 8 as 2, 2, 2.
    put_f32(kFog + 4 + 4 * n, 4.0f * static_cast<float>(n + 1));  // second colour
    put_f32(kFog + 20 + 4 * n, 8.0f);                             // first colour
  }
  struct Case {
    float factor, expected;
  } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.01f, 1.0f}, {1.5f, 1.0f}};
  // This is the w lane of the vector at +944, where the factor lands. Both bounds count as inside:
  // 0 and 1 are stored unchanged.
  put_f32(kLights + 956, 0.75f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    put_f32(kFog + 36, c.factor);
    ctx.r3 = kFog;
    sub_82545E98(ctx, base);
    EXPECT_EQ(vec(kLights + 944), (engine::Vec4{1.0f, 2.0f, 3.0f, c.expected}));
  }
  EXPECT_EQ(vec(kLights + 960), (engine::Vec4{2.0f, 2.0f, 2.0f, 1.0f})) << "divisor 4";
  EXPECT_EQ(vec(kLights + 976), (engine::Vec4{1.0f, 2.0f, 3.0f, 1.0f}));
}

TEST_F(LightSetApplicationTest, EnvironmentSetUpAndSelectionFollowTheSlot) {
  constexpr uint32_t kEnv = fp::kLightEnvironment;
  constexpr uint32_t kSlotByte = 0x833B745F, kViewMode = 0x82E2DDD8;
  constexpr uint32_t kOther = 0x82B9A100;
  // An odd value in the zero constant shows which floats are copied from the image word; the word
  // after each of them is a plain integer 0.
  put_f32(kZero, 0.125f);
  put_u8(kSlotByte, 4);
  put_u8(fp::kPlaceCodes + 4, 50);  // no presets of its own: descriptor by the slot alone
  put_u32(kPlaceDescriptors + 4 * 4, kOther);
  put_u32(kOther + 72, 9);
  put_u32(kViewMode, 6);
  // The 0xEE fill makes a field that set-up skips differ from the zeros and indices expected
  // below.
  guest::fill_guest(base, kEnv, 0xEE, 2736);
  ctx.r3 = kEnv;
  sub_825460A0(ctx, base);
  EXPECT_EQ(u32(kEnv + env::kMode), 2u);
  EXPECT_EQ(u32(kEnv + env::kGroup), 50u) << "not limited at set-up";
  EXPECT_EQ(u32(kEnv + env::kSlot), 4u);
  EXPECT_EQ(u32(kEnv + env::kViewMode), 3u);
  EXPECT_EQ(u32(kEnv + env::kPosition), 9u);
  EXPECT_EQ(u32(kEnv + env::kBlockChoice), 0u);
  EXPECT_EQ(u32(kEnv + env::kSelectionCount), 0u);
  for (uint32_t at : {64u, 768u, 1120u, 1472u, 2688u}) {
    EXPECT_EQ(f32(kEnv + at), 0.125f) << at;
    EXPECT_EQ(u32(kEnv + at + 4), 0u) << at;
  }
  EXPECT_EQ(bytes(kEnv + env::kBlockA, 864), std::vector<uint8_t>(864, 0));

  // The per-frame step follows a change of slot (code 10 below 44: slot +
  // 2 x code picks the descriptor) and switches vertex boolean 1 on once.
  put_u8(kSlotByte, 5);
  put_u8(fp::kPlaceCodes + 5, 10);
  // Slot 5 with code 10 reads descriptor 5 + 2 * 10 = 25.
  put_u32(kPlaceDescriptors + 4 * 25, kOther);
  put_u32(kViewMode, 2);
  ctx.r3 = kEnv;
  sub_82546280(ctx, base);
  EXPECT_EQ(u32(kEnv + env::kGroup), 10u);
  EXPECT_EQ(u32(kEnv + env::kSlot), 5u);
  EXPECT_EQ(u32(kEnv + env::kViewMode), 2u);
  EXPECT_EQ(u32(kEnv + env::kPosition), 9u);
  EXPECT_EQ(u32(engine::kShaderStateCache + 2528), 1u);
  EXPECT_EQ(platform::d3d::CallLog().records("SetVertexShaderConstantB").size(), 1u);
  // Nothing has changed since the last step and the cache already holds the boolean as 1, so the
  // call count must stay at one.
  ctx.r3 = kEnv;
  sub_82546280(ctx, base);
  EXPECT_EQ(platform::d3d::CallLog().records("SetVertexShaderConstantB").size(), 1u);
}

}  // namespace
}  // namespace velra::test
