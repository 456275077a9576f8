// The particle effect's scene start and its per-frame scene step.
#include <string>
#include <utility>
#include <vector>

#include "particle_effect_test.h"

namespace {

constexpr uint32_t kSmallSurface = 0x83230000, kTrailTextureObject = 0x83220000;

class ParticleSceneStartTest : public velra::test::ParticleEffectTest {
 protected:
  void SetUp() override {
    ParticleEffectTest::SetUp();
    put_u32(0x8343199C, 320);
    put_u32(0x834319A0, 180);
    put_u32(0x834319DC, kTrailTextureObject);
    put_u32(0x8398499C, kSmallSurface);
  }
  // The clears, resolves and shader creations of the Direct3D call log in
  // their order: {name, first argument that tells them apart}.
  static std::vector<std::pair<std::string, uint64_t>> clears_and_shaders() {
    std::vector<std::pair<std::string, uint64_t>> calls;
    for (const auto& r : velra::platform::d3d::CallLog().records()) {
      if (r.name == "Clear") calls.emplace_back(r.name, r.args[1]);
      if (r.name == "Resolve") calls.emplace_back(r.name, r.args[3]);
      if (r.name == "CreateVertexShader" || r.name == "CreatePixelShader")
        calls.emplace_back(r.name, r.args[0]);
    }
    return calls;
  }
  static size_t clears() { return velra::platform::d3d::CallLog().records("Clear").size(); }
  void fill_pools() {
    for (uint32_t pool : {kJointPool, kColouredPool})
      for (uint32_t i = 0; i < 100; ++i) put_particle(pool, i, 3, 10);
    start_effect(3, 2);
    put_u32(kCompanion, 1);
    put_u32(kJointLive, 100);
    put_u32(kColouredLive, 100);
  }
};

TEST_F(ParticleSceneStartTest, StartEmptiesBothPoolsAndSwitchesTheEffectOff) {
  for (int call = 1; call <= 2; ++call) {
    fill_pools();
    velra::platform::d3d::CallLog().clear();
    sub_82551830(ctx, base);
    EXPECT_EQ(active_count(kJointPool), 0u);
    EXPECT_EQ(active_count(kColouredPool), 0u);
    EXPECT_EQ(life(kJointPool, 99), 10) << "only the active words change";
    for (uint32_t word : {kMode, kEnable, kSelector, kCompanion}) EXPECT_EQ(u32(word), 0u);
    EXPECT_EQ(u32(kJointLive), 100u) << "the next step recounts";
    EXPECT_EQ(u32(kColouredLive), 100u);
    EXPECT_EQ(u32(0x834656AC), 320u);
    EXPECT_EQ(u32(0x83468274), 180u);
    EXPECT_EQ(u32(kTrailTexture), 0x83220000u);
    EXPECT_EQ(u32(0x834656A4), kSmallSurface);
    // The small target is cleared and resolved into the trail texture before
    // the shaders are made, on every call; the shader routine makes its set
    // only once itself.
    const auto targets = velra::platform::d3d::CallLog().records("SetRenderTarget");
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets[0].args[2], kSmallSurface);
    std::vector<std::pair<std::string, uint64_t>> expected{{"Clear", 15},
                                                           {"Resolve", kTrailTextureObject}};
    if (call == 1) {
      for (uint32_t microcode : {0x821FE068u, 0x821FE1D8u})
        expected.emplace_back("CreateVertexShader", microcode);
      for (uint32_t microcode : {0x821FE290u, 0x821FE470u})
        expected.emplace_back("CreatePixelShader", microcode);
    }
    EXPECT_EQ(clears_and_shaders(), expected) << "call " << call;
  }
}

TEST_F(ParticleSceneStartTest, TheSceneStepStartsOnFrameOneAndRunsBothPools) {
  fill_pools();
  put_f32(kSceneFrame, 1.0f);
  ctx.r3 = kActor;
  set_v(1, {1, 2, 3, 4});
  sub_825518F8(ctx, base);
  EXPECT_EQ(clears(), 1u) << "the effect started afresh";
  EXPECT_EQ(active_count(kJointPool), 0u);
  EXPECT_EQ(u32(kJointLive), 0u) << "recounted after the start";
  EXPECT_EQ(u32(kColouredLive), 0u);

  // Frame 3 in mode 1 with the effect on: the joint pool emits around the
  // centre handed over, the coloured pool only advances.
  start_effect(1, 0);
  put_particle(kColouredPool, 0, 4, 10);
  ctx.r3 = kActor;
  set_v(1, {1, 2, 3, 4});
  sub_825518F8(ctx, base);
  EXPECT_EQ(clears(), 1u) << "no new start on frame 3";
  EXPECT_EQ(active_count(kJointPool), 1u);
  EXPECT_FLOAT_EQ(f32(record(kJointPool, 0) + 4), 2.0f);
  EXPECT_FLOAT_EQ(f32(record(kJointPool, 0) + 12), 4.0f);
  EXPECT_EQ(active_count(kColouredPool), 1u);
  EXPECT_EQ(life(kColouredPool, 0), 9);
  EXPECT_EQ(u32(kColouredLive), 1u);

  // Mode 3: the coloured pool emits at the actor's joint too.
  start_effect(3);
  put_u32(kCompanion, 0);  // set by the landing above
  draws({kHeads, 0, 0, 0, 0, 0, kHeads});
  ctx.r3 = kActor;
  sub_825518F8(ctx, base);
  EXPECT_EQ(u32(record(kJointPool, 1) + 96), 11u);
  EXPECT_EQ(u32(record(kColouredPool, 1) + 96), 11u);
}

}  // namespace
