// The compact off-screen target: surfaces of the texture's size placed one
// behind the other in frame memory, begin and end around the drawing, the
// resolve into the texture and a release that may run twice.
#include "render_pass_test.h"

namespace {

using namespace velra::platform::d3d;

// Runs the create, begin, end, resolve and release routines on one target object in guest memory
// and compares the logged device calls with the object's fields. Create has to come first, since
// the other routines work on the surfaces it stores at +16 and +20. Begin and end form a pair
// around the drawing, while resolve does its own binding and restoring. The frame's viewport and
// colour target, set before each test, are the state that has to come back.
constexpr uint32_t kTargetObject = 0x83238000;  // the caller's 48-byte target
constexpr uint32_t kFrameColour = 0x83229000;
// Two different bases, so that a surface given the wrong one shows up in the logged arguments.
constexpr uint32_t kEdramBase = 100, kHiZBase = 33;

class CompactTargetTest : public velra::test::RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(kContext + 44, kEdramBase);
    put_u32(kContext + 48, kHiZBase);
    put_u32(kTargetObject, 0x823BD4BC);
    put_viewport(10, 20, 640, 360, 0.25f, 0.75f);
    texture = make_texture(480, 272);
    // Drops the calls made while creating the texture, so the tests count just those of the
    // routine they run.
    CallLog().clear();
  }
  uint32_t make_texture(uint32_t width, uint32_t height) {
    ctx.r3 = width;
    ctx.r4 = height;
    ctx.r5 = 1;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0x18280186;
    ctx.r9 = 0;
    ctx.r10 = 0;
    sub_826F6B80(ctx, base);
    return guest::r32(ctx.r3);
  }
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t r4 = 0) {
    ctx.r3 = kTargetObject;
    ctx.r4 = r4;
    routine(ctx, base);
  }
  uint32_t colour() const { return u32(kTargetObject + 20); }
  uint32_t depth() const { return u32(kTargetObject + 16); }
  // Needs at least one logged SetRenderTarget, since back() on an empty list is undefined.
  uint32_t last_target() const { return CallLog().records("SetRenderTarget").back().args[2]; }

  uint32_t texture = 0;
  // The viewport of SetUp as raw words; the last two are the bits of 0.25f and 0.75f.
  const std::vector<uint32_t> before_{10, 20, 640, 360, 0x3E800000, 0x3F400000};
};

TEST_F(CompactTargetTest, CreatePlacesTheDepthSurfaceBehindTheColourTiles) {
  ASSERT_NE(texture, 0u);
  call(sub_8254D410, texture);
  EXPECT_EQ(u32(kTargetObject), 0x823BD4BCu) << "class word untouched";
  EXPECT_EQ(u32(kTargetObject + 4), texture);
  EXPECT_EQ(u32(kTargetObject + 8), 480u);
  EXPECT_EQ(u32(kTargetObject + 12), 272u);
  const auto created = CallLog().records("CreateRenderTarget");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].args,
            (std::vector<uint64_t>{480, 272, 0x18280186, 0, kEdramBase, 0, colour()}));
  // 480 / 80 = 6 tiles across, 272 / 16 = 17 down: 102 tiles.
  EXPECT_EQ(created[1].args,
            (std::vector<uint64_t>{480, 272, 0x2D200196, 0, kEdramBase + 102, kHiZBase, depth()}));
}

TEST_F(CompactTargetTest, BeginRedirectsAndEndRestoresTheFramesTargetsAndViewport) {
  call(sub_8254D410, texture);
  CallLog().clear();
  call(sub_8254D6A8);
  EXPECT_EQ(last_target(), colour());
  EXPECT_EQ(CallLog().records("SetDepthStencilSurface").back().args[1], depth());
  // The whole target with depth 0 to 1; 0x3F800000 is 1.0f.
  EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 480, 272, 0, 0x3F800000}));
  EXPECT_EQ(CallLog().records("SetViewport").back().args[4], 480u);

  put_viewport(1, 2, 3, 4, 0.5f, 0.5f);  // whatever the drawing set
  call(sub_8254D788);
  // The values come from what begin saved, not from the viewport in force when end is called,
  // which is why the test overwrites it in between.
  EXPECT_EQ(viewport(), before_);
  const auto set = CallLog().records("SetViewport").back().args;
  EXPECT_EQ(std::vector<uint32_t>(set.begin() + 2, set.end()), before_);
  EXPECT_EQ(last_target(), kFrameColour);

  // Resolve binds the target again, copies into the texture and restores.
  CallLog().clear();
  // The list is compared whole and in order, so states written by begin and end must not be left
  // in it.
  states.clear();
  call(sub_8254D7F8);
  EXPECT_EQ(CallLog().records("SetRenderTarget").front().args[2], colour());
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[1], 0x300u);
  EXPECT_EQ(resolves[0].args[3], texture);
  EXPECT_EQ(resolves[0].args[7], 0u) << "no clear colour";
  EXPECT_EQ(resolves[0].args[8], float_bits(1.0));
  EXPECT_EQ(resolves[0].args[9], 0u);
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{60, 0}, {40, 1}, {48, 1}}));
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(last_target(), kFrameColour);
}

TEST_F(CompactTargetTest, ResolveWithoutATextureCopiesNothing) {
  call(sub_8254D410, texture);
  // Takes the texture away after creation, so the surfaces exist and just the copy is skipped; the
  // frame's state must still be restored.
  put_u32(kTargetObject + 4, 0);
  CallLog().clear();
  call(sub_8254D7F8);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(last_target(), kFrameColour);
}

TEST_F(CompactTargetTest, ReleaseLeavesNoSurfaceAndASecondReleaseIsHarmless) {
  call(sub_8254D410, texture);
  // Copied now because the release zeroes both fields, and colour() and depth() read memory anew
  // at each call.
  const uint32_t c = colour(), d = depth();
  CallLog().clear();
  call(sub_8254D4F0);
  const auto released = CallLog().records("Release");
  // Colour goes first, then depth; the texture gets no release here.
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[0].args[0], c);
  EXPECT_EQ(released[1].args[0], d);
  EXPECT_EQ(colour(), 0u);
  EXPECT_EQ(depth(), 0u);
  CallLog().clear();
  // The zeroed fields are what make this second run release nothing.
  call(sub_8254D4F0);
  EXPECT_TRUE(CallLog().records("Release").empty());
}

}  // namespace
