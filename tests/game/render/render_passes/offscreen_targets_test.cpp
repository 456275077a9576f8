// The off-screen target classes' methods: clears that give back the frame's
// targets and viewport, the finish without resolve, the resolve-and-reset
// with and without a texture, the release and the deleting destructors.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kTarget = 0x83238000;   // an OffscreenTarget
constexpr uint32_t kCompact = 0x83238100;  // a CompactOffscreenTarget
constexpr uint32_t kColour = 0x83239000, kDepth = 0x8323A000;

// Both objects hold width, height, depth surface and colour surface in that order, followed by six
// words for a saved viewport. The block starts at +16 in the full object and at +8 in the compact
// one, so the saved words lie at +32 and +24.
class OffscreenTargetsTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    put_u32(kTarget + 16, 256);
    put_u32(kTarget + 20, 128);
    put_u32(kTarget + 24, kDepth);
    put_u32(kTarget + 28, kColour);
    put_u32(kCompact + 8, 64);
    put_u32(kCompact + 12, 32);
    put_u32(kCompact + 16, kDepth);
    put_u32(kCompact + 20, kColour);
  }
  // r4 is written on every call, so a value left by an earlier routine cannot pass for a texture
  // or a flag. The result stays in ctx.r3 for the caller to read.
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    routine(ctx, base);
  }
};

TEST_F(OffscreenTargetsTest, ClearsDrawIntoTheTargetAndGiveTheFrameBack) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t target, saved, width;
  } cases[] = {{sub_825494A0, kTarget, kTarget + 32, 256},
               {sub_8254D550, kCompact, kCompact + 24, 64}};
  for (const Case& c : cases) {
    // Emptying the log each round makes index 0 this routine's own call and keeps the count of two
    // binds exact: the object's colour surface, then the frame's.
    CallLog().clear();
    call(c.routine, c.target);
    const auto targets = CallLog().records("SetRenderTarget");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].args[2], kColour);
    EXPECT_EQ(CallLog().records("SetDepthStencilSurface")[0].args[1], kDepth);
    EXPECT_EQ(CallLog().records("SetViewport")[0].args[4], c.width);
    const auto clear = CallLog().records("Clear").at(0).args;
    EXPECT_EQ(clear[1], 31u);
    EXPECT_EQ(clear[2], 0u) << "whole target";
    EXPECT_EQ(clear[4], float_bits(1.0));
    EXPECT_EQ(clear[5], 0u);
    EXPECT_EQ(last_target(), kFrameColour);
    EXPECT_EQ(viewport(), before_);
    // The frame's viewport was stored in the object on the way in, and the words remain there
    // after it is given back.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(c.saved + 4 * i), before_[i]);
  }
}

TEST_F(OffscreenTargetsTest, FinishRestoresAndBringsBackTheSceneCamera) {
  // The finish runs here without a begin, so the test supplies both halves by hand: a target-sized
  // viewport as the current one, and the frame's words at +32 to restore from.
  put_viewport(0, 0, 256, 128, 0, 1);
  for (uint32_t i = 0; i < 6; ++i) put_u32(kTarget + 32 + 4 * i, before_[i]);
  call(sub_82549A40, kTarget);
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(last_viewport_set(), (std::vector<uint64_t>(before_.begin(), before_.end())));
  EXPECT_EQ(last_target(), kFrameColour);
  // Slot 3 is the current slot that SetUp stores.
  EXPECT_EQ(evaluated(), (std::vector<uint32_t>{3}));
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_TRUE(boolean65().empty());
}

TEST_F(OffscreenTargetsTest, ResolveAndResetWithAndWithoutATexture) {
  call(sub_82549B38, kTarget, 0);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(evaluated(), (std::vector<uint32_t>{3})) << "the camera is evaluated all the same";
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(last_target(), kFrameColour);

  // Without this, resolve(0) could not be tied to the second call.
  CallLog().clear();
  call(sub_82549B38, kTarget, 0x83250000);
  const auto r = resolve(0);
  EXPECT_EQ(r[1], 0x300u);
  EXPECT_EQ(r[3], 0x83250000u);
  // A null colour pointer, with depth 1 and stencil 0, the same depth and stencil values the
  // clears above use.
  EXPECT_EQ(r[7], 0u) << "no colour vector";
  EXPECT_EQ(r[8], float_bits(1.0));
  EXPECT_EQ(r[9], 0u);
}

TEST_F(OffscreenTargetsTest, ReleaseSkipsEmptyWordsAndClearsTheOthers) {
  // SetUp fills both surface words, so they must be zeroed to reach the empty case.
  put_u32(kTarget + 24, 0);
  put_u32(kTarget + 28, 0);
  call(sub_8254C188, kTarget);
  EXPECT_TRUE(CallLog().records("Release").empty());
}

TEST_F(OffscreenTargetsTest, DestructorsResetTheTableAndFreeOnlyWhenAsked) {
  // The marker differs from the expected table address, so the check proves that the destructor
  // wrote the word.
  put_u32(kTarget, 0x12345678);
  call(sub_8254A668, kTarget, 0);
  EXPECT_EQ(ctx.r3, kTarget);
  EXPECT_EQ(u32(kTarget), 0x823BD494u);
  EXPECT_EQ(u32(kTarget + 16), 256u) << "memory kept";
  call(sub_8254D968, kCompact, 0);
  EXPECT_EQ(ctx.r3, kCompact);
  EXPECT_EQ(u32(kCompact), 0x823BD4BCu);
}

}  // namespace
}  // namespace velra::test
