// The lobby particle draw pass: its states per variant, shaders, declaration
// and constants, the live count it hands on, the texture it binds (and the
// bundles it refuses), sampler 0's filters under the change list, its two
// routes and the restore at its end.
#include "lobby_particle_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCache = game::engine::kShaderStateCache;

// Runs the whole draw pass on a group that is ready to draw: one live particle, texture 1, and
// shaders and a declaration at known addresses. Each test changes only the words it is about, then
// compares the recorded render states, device calls, sampler calls and calls of the group's slot 0
// routine.
class LobbyParticlePassTest : public LobbyParticleTest {
 protected:
  static constexpr uint32_t kTable = 0x83102000;
  static constexpr uint32_t kSlotZero = 0x82410800;
  static constexpr uint32_t kVertexShader = 0x83400000, kPixelShader = 0x83400100;
  static constexpr uint32_t kDeclaration = 0x83500000;

  void SetUp() override {
    LobbyParticleTest::SetUp();
    put_u32(kGroup, kTable);
    put_u32(kTable, kSlotZero);
    // Besides the group and the live count, this keeps the length of the device log at the moment
    // of the call, which lets a test tell the calls made before slot 0 from those made after it.
    fake(kSlotZero, [this](PPCContext& c, uint8_t*) {
      slot_zero.push_back({guest::r32(c.r3), guest::r32(c.r4)});
      calls_before_slot_zero = platform::d3d::CallLog().size();
    });
    put_u32(kGroup + 20, 1);
    // The shader is found in two steps: this word holds a byte offset into the cache, and the
    // cache word at that offset holds the shader. The pixel shader below works the same way with
    // offset 200.
    put_u32(0x82AA5BD0, 100);
    put_u32(kCache + 100, kVertexShader);
    put_u32(0x82AA5CC8, 200);
    put_u32(kCache + 200, kPixelShader);
    put_u32(kCache + 2740, 1);
    put_u32(kCache + 2744, 1);
    put_u32(game::online::kLobbyParticleDeclaration, kDeclaration);
    put_camera(0, {0, 0, 5}, {0, 0, 1});
    put_particles({{}});
  }
  void pass(uint32_t bundle_ref = kBundleRef) {
    ctx.r3 = kGroup;
    ctx.r4 = bundle_ref;
    sub_82573870(ctx, base);
  }
  struct SlotZeroCall {
    uint32_t group, live;
    bool operator==(const SlotZeroCall&) const = default;
  };
  std::vector<SlotZeroCall> slot_zero;
  size_t calls_before_slot_zero = 0;
  std::vector<std::string> call_names() const {
    std::vector<std::string> out;
    for (const auto& r : platform::d3d::CallLog().records()) out.push_back(r.name);
    return out;
  }
};

TEST_F(LobbyParticlePassTest, EachVariantSetsItsStatesInOrder) {
  using States = std::vector<std::pair<uint32_t, uint32_t>>;
  const struct {
    uint32_t variant, blend;
    States want;
  } cases[] = {
      {0, 0, {{96, 0}, {40, 1}, {48, 1}, {108, 0}, {60, 1}, {56, 0}, {80, 0}, {72, 6}, {76, 7}}},
      {0, 9, {{96, 0}, {40, 1}, {48, 1}, {108, 0}, {60, 1}, {56, 0}, {80, 0}, {72, 6}, {76, 1}}},
      // Alpha-tested: the blend selector does not matter and no blend is set.
      {3, 9, {{96, 1}, {40, 1}, {48, 1}, {108, 1}, {60, 0}, {56, 0}}},
  };
  // The states are compared as a sequence, so a changed order fails too. In the blended cases only
  // the value of state 76 depends on the selector; the alpha-tested case stops after six states.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.blend);
    states.clear();
    put_u32(kGroup + 28, c.variant);
    put_u32(kGroup + 24, c.blend);
    pass();
    EXPECT_EQ(states, c.want);
    // The cache keeps the variant as a plain flag: variant 3 is stored as 1.
    EXPECT_EQ(u32(kCache + 2528), c.variant != 0 ? 1u : 0u);
  }
}

// The pass compares against a time T of 0 here. A particle drops out only if its start is above T
// or its end below T; both comparisons are false for NaN, so such a window stays in. Rewriting the
// test as "start <= T and T <= end" would turn those particles away.
TEST_F(LobbyParticlePassTest, ANaNWindowCountsAsLive) {
  const float nan = std::nanf("");
  const struct {
    float start, end;
    bool live;
  } cases[] = {
      {0, 0, true},          // start and end at T
      {1e-30f, 1, false},    // starts after T
      {-1, -1e-30f, false},  // ended before T
      {nan, 1, true},       {-1, nan, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
    slot_zero.clear();
    Particle p;
    p.start = c.start, p.end = c.end;
    // The tested particle sits between two live ones, so the count is 3 or 2, and a walk that
    // stopped at a sleeping particle would give 1.
    put_particles({{}, p, {}});
    pass();
    EXPECT_EQ(slot_zero, (std::vector<SlotZeroCall>{{kGroup, c.live ? 3u : 2u}}));
  }
}

TEST_F(LobbyParticlePassTest, ShadersDeclarationAndConstantsAreBoundOnce) {
  // Turns the matrix upload on; the second half of the test sets the same word to 0 and expects no
  // upload.
  put_u32(kCache + 2748, 1);
  for (uint32_t i = 0; i < 16; ++i) put_f32(0x839BC250 + 4 * i, 0.5f + i);
  auto& device = platform::d3d::device_record(base, kDevice);
  // Starts from a clean mask, so bit 51 can only come from the pass setting the declaration.
  device.dirty_mask = 0;
  pass();
  EXPECT_EQ(device.vertex_declaration, kDeclaration);
  EXPECT_NE(device.dirty_mask & (uint64_t{1} << 51), 0u);
  const auto vs = platform::d3d::CallLog().records("SetVertexShader");
  const auto ps = platform::d3d::CallLog().records("SetPixelShader");
  ASSERT_EQ(vs.size(), 1u);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(vs[0].args[1], kVertexShader);
  EXPECT_EQ(ps[0].args[1], kPixelShader);
  EXPECT_EQ(bytes(kCache + 1088, 64), bytes(0x839BC250, 64));
  const auto floats = platform::d3d::CallLog().records("SetVertexShaderConstantF");
  // Two uploads of four vectors each. The last argument has one bit per four registers, counted
  // from the top: registers 21 to 24 touch groups 5 and 6, which gives 0x06 in the top byte, and
  // registers 25 to 28 touch groups 6 and 7, which gives 0x03.
  ASSERT_EQ(floats.size(), 2u);
  EXPECT_EQ(floats[0].args,
            (std::vector<uint64_t>{kDevice, 21, kCache + 1088, 4, 0x0600000000000000ull}));
  EXPECT_EQ(floats[1].args,
            (std::vector<uint64_t>{kDevice, 25, kCache + 1216, 4, 0x0300000000000000ull}));
  // Both are vectors of four floats in the cache, and the pass fills their last two components
  // with 0 and 1.
  for (uint32_t v : {1328u, 1344u}) {
    EXPECT_EQ(f32(kCache + v + 8), 0.0f);
    EXPECT_EQ(f32(kCache + v + 12), 1.0f);
  }
  const auto booleans = platform::d3d::CallLog().records("SetVertexShaderConstantB");
  ASSERT_EQ(booleans.size(), 0u) << "boolean 1 already 0";

  // A second pass of the other variant with the shader lock on and the
  // matrix upload off: no shaders, no matrices, boolean 1 sent once.
  platform::d3d::CallLog().clear();
  put_u32(kCache + 2592, 1);
  put_u32(kCache + 2748, 0);
  put_u32(kGroup + 28, 1);
  pass();
  pass();
  EXPECT_TRUE(platform::d3d::CallLog().records("SetVertexShader").empty());
  EXPECT_TRUE(platform::d3d::CallLog().records("SetPixelShader").empty());
  EXPECT_TRUE(platform::d3d::CallLog().records("SetVertexShaderConstantF").empty());
  const auto sent = platform::d3d::CallLog().records("SetVertexShaderConstantB");
  // Two passes but one call: the second finds the boolean already at 1 and does not send it again.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, (std::vector<uint64_t>{kDevice, 1, 1, 1}));
}

TEST_F(LobbyParticlePassTest, TrackingEndsWithTheFiltersRecordedAndRestored) {
  auto& context = game::engine::render_context(base, kContext);
  // The pass must end with tracking off and an empty change list whether or not tracking was
  // already on when it began.
  for (uint8_t before : {0, 1}) {
    SCOPED_TRACE(int{before});
    platform::d3d::CallLog().clear();
    context_samplers.clear();
    context.tracking = before;
    pass();
    EXPECT_EQ(context.tracking, 0u);
    EXPECT_EQ(context.sampler_change_count, 0u);
    // Recorded 5, 6, 7; restored last first.
    EXPECT_EQ(context_samplers, (std::vector<SamplerCall>{{0, 7, 0}, {0, 6, 0}, {0, 5, 0}}));
    EXPECT_EQ(platform::d3d::CallLog().records("SetMagFilter").size(), 1u);
    EXPECT_EQ(platform::d3d::CallLog().records("SetMinFilter").size(), 1u);
    // The third filter shows up as a field in the sampler's fetch constant and not as a logged
    // call: bits 23 and 24 must read 2, since 0x01000000 >> 23 is 2.
    EXPECT_EQ(u32(platform::d3d::fetch_constant_word0(kDevice, 0) + 12) & 0x01800000u, 0x01000000u);
  }

  // A full change list leaves the three filter steps out altogether.
  platform::d3d::CallLog().clear();
  // Zeroed because the rounds above left the filter field set; only then does a 0 at the end prove
  // that the step was left out.
  guest::store_u32(base, platform::d3d::fetch_constant_word0(kDevice, 0) + 12, 0);
  context.tracking = 1;
  context.sampler_change_count = 84;
  pass();
  EXPECT_TRUE(platform::d3d::CallLog().records("SetMagFilter").empty());
  EXPECT_TRUE(platform::d3d::CallLog().records("SetMinFilter").empty());
  EXPECT_EQ(u32(platform::d3d::fetch_constant_word0(kDevice, 0) + 12), 0u);
  EXPECT_EQ(context.tracking, 0u);
}

TEST_F(LobbyParticlePassTest, AnEmptyListTouchesNothingAndNoLiveParticleDrawsNothing) {
  // With no list head the pass returns before it touches the device. A list whose particles are
  // all asleep gets further: its states are set before the live count is known to be 0.
  put_u32(kGroup + 4, 0);
  pass();
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(game::engine::render_context(base, kContext).tracking, 0u);

  Particle asleep;
  // Starts at 1, after the pass's time of 0, so it is listed but not live.
  asleep.start = 1;
  put_particles({asleep});
  // Streaks are asked for, so the missing vertex batch below is due to the live count and not to a
  // group without streaks.
  put_u32(kGroup + 60, 1);
  pass();
  EXPECT_FALSE(states.empty()) << "the states are still set";
  EXPECT_TRUE(slot_zero.empty());
  EXPECT_TRUE(bound_textures().empty());
  EXPECT_TRUE(begins().empty());
}

TEST_F(LobbyParticlePassTest, TheUntexturedRouteDrawsTheGroupThenItsStreaksWithTheGroupTexture) {
  put_particles({{.y = 1}, {.y = 1}});
  put_u32(kGroup + 60, 1);
  pass();
  EXPECT_EQ(slot_zero, (std::vector<SlotZeroCall>{{kGroup, 2}}));
  EXPECT_EQ(bound_textures(), (std::vector<uint32_t>{texture(1)}));
  const auto b = begins();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].primitive, 6u);
  // Eight vertices per streak, so two particles make 16 in a single batch.
  EXPECT_EQ(b[0].count, 16u);
  const auto names = call_names();
  // An index into the device log. If 20 calls were logged before slot 0 ran, the first batch must
  // be at index 20 or later.
  const auto begin_at = std::find(names.begin(), names.end(), "BeginVertices") - names.begin();
  EXPECT_GE(static_cast<size_t>(begin_at), calls_before_slot_zero) << "streaks after slot 0";
}

TEST_F(LobbyParticlePassTest, TheTexturedRouteDrawsQuadsThenStreaksPerTextureGroup) {
  // The group now points to a list of texture numbers with the single entry 2, which takes the
  // pass off the slot 0 route.
  put_u32(kGroup + 52, kTextureNumbers);
  put_u32(kGroup + 56, 1);
  put_u32(kTextureNumbers, 2);
  put_u32(kGroup + 60, 1);
  pass();
  EXPECT_TRUE(slot_zero.empty());
  // Texture 1, the group's own, is bound first; texture 2 is then bound twice, once for the quads
  // and once for the streaks.
  EXPECT_EQ(bound_textures(), (std::vector<uint32_t>{texture(1), texture(2), texture(2)}));
  const auto b = begins();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].primitive, 13u);
  EXPECT_EQ(b[0].count, 4u);
  EXPECT_EQ(b[1].primitive, 6u);
  EXPECT_EQ(b[1].count, 8u);
}

TEST_F(LobbyParticlePassTest, ANullBundleOrATextureOutsideItBindsNothing) {
  // The bundle is reached through two pointers, reference to holder to bundle, and each may be
  // null. The last three cases test the range: the highest valid number, the one after it, and
  // 0xFFFFFFFF, which wraps to kFirstTexture - 1 when the first texture's index is added, so a
  // check of the sum alone could accept it.
  const struct {
    const char* what;
    uint32_t ref, holder_word, bundle_word, number;
    bool bound;
  } cases[] = {
      {"no reference", 0, kBundleHolder, kBundle, 1, false},
      {"no holder", kBundleRef, 0, kBundle, 1, false},
      {"no bundle", kBundleRef, kBundleHolder, 0, 1, false},
      {"last texture", kBundleRef, kBundleHolder, kBundle, kResources - kFirstTexture - 1, true},
      {"past the last", kBundleRef, kBundleHolder, kBundle, kResources - kFirstTexture, false},
      {"wrapping", kBundleRef, kBundleHolder, kBundle, 0xFFFFFFFFu, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::d3d::CallLog().clear();
    slot_zero.clear();
    // Both links are written again for each case, so a null from the case before does not carry
    // over.
    put_u32(kBundleRef, c.holder_word);
    put_u32(kBundleHolder, c.bundle_word);
    put_u32(kGroup + 20, c.number);
    pass(c.ref);
    EXPECT_EQ(bound_textures(),
              c.bound ? std::vector<uint32_t>{texture(c.number)} : std::vector<uint32_t>{});
    EXPECT_EQ(slot_zero.size(), 1u) << "the group is drawn all the same";
  }
}

}  // namespace
}  // namespace velra::test
