// The camera-target scene's off-screen camera pass: the camera slot it
// borrows and gives back, the viewport it restores, the flip-book prop's
// frame drawn at the prop's matrix, and the resolve into the render texture.
#include <vector>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

// Runs the pass routine sub_825DD008 on a hand-built object and checks the global state it leaves.
// The fixture links the chain the pass follows: the flip-book's current frame selects an entry of
// its frame table, the entry is a prop index, and that prop's method 8 receives a matrix built by
// another routine. Fakes at both ends of the last step carry a marker value through it. The tests
// then vary the camera slot and the render texture.
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kProps = 0x83E10000;
constexpr uint32_t kPropTable = 0x83E00100;
constexpr uint32_t kTracks = 0x83E50000;
constexpr uint32_t kFrameTable = 0x83E01000;
constexpr uint32_t kFlip = 0x83C54E40;
constexpr uint32_t kCameraSlot = 0x839BC4B8;
constexpr uint32_t kCameraDriven = 0x82E2DD24;
constexpr uint32_t kViewport = game::engine::kRenderContext + 16;

class CameraTargetPassTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kObject + 4, kProps);
    put_u32(0x839BC0F0 + 0x3A0, kTracks);
    put_u32(kFlip + 0xD0, kFrameTable);
    // Frame 2 reads the word at byte 8 of the frame table, which is 20; props are 40 bytes apart,
    // so the draw lands on kProps + 800.
    put_u32(kFlip + 0xD8, 2);
    put_u32(kFrameTable + 8, 20);
    put_u32(kProps + 40 * 20, kPropTable);
    put_u32(kPropTable + 32, 0x82500000);
    fake(0x82500000, [this](PPCContext& c, uint8_t* b) {
      matrix_props.push_back(guest::r32(c.r3));
      translation = game::engine::matrix_argument(c, b, 1).m[3][0];
    });
    fake(
        0x825DD160, +[](PPCContext& c, uint8_t* b) {
          // Element 12 is row 3, column 0, the x translation. The 7 there lets the draw fake
          // recognise this matrix.
          for (uint32_t i = 0; i < 16; ++i)
            guest::store_f32(b, guest::r32(c.r3) + 4 * i, i == 12 ? 7.0f : 0.0f);
        });
    // Six different values, so that a swapped or missed word shows up.
    for (uint32_t i = 0; i < 6; ++i) put_u32(kViewport + 4 * i, 100 + i);
  }
  void track(uint32_t k, bool active) { put_u32(kTracks + 4144 * k + 3620, active ? 1 : 0); }
  std::vector<uint32_t> matrix_props;
  float translation = 0;
};

TEST_F(CameraTargetPassTest, CameraSlotIsBorrowedOnlyWhileDrivenAndGivenBackBelowEight) {
  struct Case {
    const char* what;
    uint32_t driven;
    bool track6;
    uint32_t saved;
    bool saved_active;
    uint32_t after;
  };
  // A final 6 after another saved slot means that the pass switched to slot 6 and did not switch
  // back, because the saved slot was inactive or not below 8.
  const Case cases[] = {
      {"not driven: untouched", 0, true, 2, true, 2},
      {"track 6 active, saved slot active: given back", 1, true, 3, true, 3},
      {"saved slot inactive: stays 6", 1, true, 2, false, 6},
      {"saved slot 8 or more: not written back", 1, true, 9, false, 6},
      {"track 6 inactive: not changed", 1, false, 9, false, 9},
  };
  for (const auto& c : cases) {
    for (uint32_t k = 0; k < 8; ++k) track(k, false);
    track(6, c.track6);
    // Only tracks 0 to 7 are laid out here, so a saved slot of 9 has no flag to set.
    if (c.saved < 8) track(c.saved, c.saved_active);
    put_u32(kCameraDriven, c.driven);
    put_u32(kCameraSlot, c.saved);
    matrix_props.clear();
    ctx.r3 = kObject;
    sub_825DD008(ctx, base);
    EXPECT_EQ(u32(kCameraSlot), c.after) << c.what;
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(u32(kViewport + 4 * i), 100 + i) << c.what;
      EXPECT_EQ(u32(0x834BDA80 + 4 * i), 100 + i) << c.what;
    }
    // The flip-book frame 2 names prop 20, placed at the prop's matrix.
    EXPECT_EQ(matrix_props, std::vector<uint32_t>{kProps + 40 * 20}) << c.what;
    EXPECT_EQ(translation, 7.0f);
    EXPECT_EQ(u16(kProps + 40 * 20 + 8), 2u);
  }
}

TEST_F(CameraTargetPassTest, ResolvesOnlyIntoAnExistingRenderTexture) {
  for (const uint32_t texture : {0u, 0x83E60000u}) {
    SCOPED_TRACE(texture);
    platform::d3d::CallLog().clear();
    put_u32(0x8398518C, texture);
    ctx.r3 = kObject;
    sub_825DD008(ctx, base);
    const auto resolves = platform::d3d::CallLog().records("Resolve");
    // Must stop the test on a mismatch, since the check below reads the first entry.
    ASSERT_EQ(resolves.size(), texture != 0 ? 1u : 0u);
    if (texture != 0) {
      EXPECT_EQ(resolves[0].args[3], texture);
    }
  }
}

}  // namespace
}  // namespace velra::test
