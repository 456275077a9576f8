// The dial panel of the second camera: its two fixed sprites, the pointer
// turned by the setting table (wrapping past 11), the turning picture drawn
// off screen and resolved, the squeeze on a 4:3 display, the clear record and
// render targets put back, a failed vertex block, and the one-time creation.
#include <cmath>
#include <numbers>

#include "photo_overlay_fixture.h"
#include "platform/d3d/d3d.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;
using velra::platform::d3d::CallRecord;

// These tests run the panel's two guest routines against a device, command buffer and texture
// tables laid out by hand in guest memory. SetUp writes the constants and object words the drawing
// reads, run() empties the call log and draws once, and quads() follows the logged BeginVertices
// calls back to the vertices in guest memory. A full draw gives four quads in a fixed order: the
// pointer, the off-screen picture, then two that share one rectangle on the screen. Results must
// be copied out before the next run(), which empties the log.
constexpr uint32_t kDevice = 0x83E40000, kCommands = 0x83E50000;
constexpr uint32_t kSlotTable = 0x83E21000, kTextures = 0x83E22000;
constexpr uint32_t kClearRecord = 0x83DC4EE8 + 1236;
constexpr uint32_t kSurface = 0x8341FA78, kOffscreenHeader = 0x8341F9FC;

// Gives each frame an address of its own, 0x40 apart, so that the texture bindings tell which
// frame was used.
uint32_t frame_texture(uint32_t frame) { return kTextures + 0x40 * frame; }

// Five floats make 20 bytes, the same size as the vertex stride that quads() checks.
struct Vertex {
  float x, y, z, u, v;
};

class DialPanelTest : public PhotoOverlayFixture {
 protected:
  void SetUp() override {
    PhotoOverlayFixture::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(kDevice + 13184, kCommands);
    put_u32(kDevice + 40, kCommands);
    put_u32(kDevice + 48, kCommands + 0x10000);
    put_u32(0x82BFC920 + 4, kSlotTable);
    // Frames 50 to 53 are the ones the full draw binds as textures. The low half of each sheet
    // word is the frame's index in the slot table.
    for (uint32_t f = 48; f < 54; ++f) {
      put_u32(kSheet24 + 12 * f + 8, 0x00010000 | f);
      put_u32(kSlotTable + 8 * f, frame_texture(f));
    }
    // The tests repeat many of these values as literals, so a change here has to be made there
    // too. The left edge 900, for example, becomes (900 - 640) / 640 = 0.40625 in clip space.
    const std::pair<uint32_t, float> floats[] = {
        {0x823EB8F8, std::numbers::pi_v<float> / 180.0f},
        {0x823EC844, -10.0f},  // pointer corners
        {0x82200E58, 10.0f},
        {0x823EC840, 600.0f},  // pointer centre
        {0x823EC83C, 300.0f},
        {0x8219441C, 640.0f},  // squeeze about x = 640 by 0.75
        {0x82E71AB4, 0.75f},
        {0x823EC838, 0.5f},    // pointer's high texture coordinate
        {0x823EC834, 90.0f},   // degrees per shot
        {0x823EC830, -32.0f},  // picture corners, centre 32
        {0x823EC82C, 32.0f},
        {0x823EB8B8, 128.0f},
        {0x823EB868, 0.0078125f},
        {0x823EC828, 0.015625f},
        {0x823EC824, 0.75f},
        {0x823EBBB4, 900.0f},  // L, T, B, R
        {0x823EC820, 100.0f},
        {0x821947EC, 200.0f},
        {0x823EC81C, 1000.0f},
        {0x823EC010, 40.0f},  // sprite y
    };
    for (auto [address, value] : floats) put_f32(address, value);
    place_scalar_sine_cosine(base);
    put_u32(0x834A3250, 1);  // widescreen
    put_u32(game::photo_mode::kCameraKind, 1);
    setting(0);
    // Shaders made already, unless a test asks for the creation.
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x839848C8 + 4 * i, 0x50000000 + i);
    // Nonzero words count as objects that exist already, so the drawing does not create them. The
    // creation test sets them back to 0.
    put_u32(0x8341FA74, kOffscreenHeader);
    put_u32(kSurface, 0x83E30000);
    // The colour 0x80402010 differs from the 0xFF000000 that the picture pass clears with, so a
    // record that is not put back can be noticed.
    const uint32_t clear[6] = {0, 0x83E31000, 0x31, 0x80402010, 0x3F800000, 7};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearRecord + 4 * i, clear[i]);
  }
  void setting(int32_t v) {
    // The second word belongs to camera kind 1, which SetUp selects.
    put_u32(game::photo_mode::kShutterSetting + 4, static_cast<uint32_t>(v));
  }
  void run() {
    CallLog().clear();
    ctx.r3 = 0;
    sub_824F7A70(ctx, base);
  }
  static std::vector<CallRecord> calls(std::string_view name) { return CallLog().records(name); }
  // The quads drawn, in order: four vertices of 20 bytes each.
  std::vector<std::array<Vertex, 4>> quads() {
    std::vector<std::array<Vertex, 4>> out;
    // Argument 4 is the guest address of the vertex block. It is read here after the run, when the
    // vertices have been written.
    for (const CallRecord& call : calls("BeginVertices")) {
      EXPECT_EQ(call.args[1], 13u);
      EXPECT_EQ(call.args[2], 4u);
      EXPECT_EQ(call.args[3], 20u);
      std::array<Vertex, 4> q{};
      for (uint32_t i = 0; i < 4; ++i) {
        const auto at = static_cast<uint32_t>(call.args[4]) + 20 * i;
        q[i] = {f32(at), f32(at + 4), f32(at + 8), f32(at + 12), f32(at + 16)};
      }
      out.push_back(q);
    }
    return out;
  }
  // Returns a copy, so that the record before a run can be compared with the one after it.
  std::array<uint32_t, 6> clear_record() {
    std::array<uint32_t, 6> out{};
    for (uint32_t i = 0; i < 6; ++i) out[i] = u32(kClearRecord + 4 * i);
    return out;
  }
};

TEST_F(DialPanelTest, FixedSpritesStandAt946PlusTheOffset) {
  for (auto [offset, x] : {std::pair{0, 946.0f}, std::pair{-160, 786.0f}}) {
    // Set up anew for each offset, since the count of two sprites has to hold in both rounds.
    set_up_item_quad_probe_list(base);
    ctx.r3 = kOverlay;
    ctx.r4 = static_cast<uint32_t>(offset);
    sub_824F7970(ctx, base);
    const auto drawn = sprites();
    ASSERT_EQ(drawn.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      // The low half is the frame: 0x30 is 48, and the second sprite is 49.
      EXPECT_EQ(drawn[i].frame, 0x00180030u + i);
      EXPECT_EQ(drawn[i].x, x);
      EXPECT_EQ(drawn[i].y, 40.0f);
      EXPECT_EQ(drawn[i].layer, 5u);
      EXPECT_EQ(drawn[i].colour, 0xFFFFFFFFu);
    }
  }
}

TEST_F(DialPanelTest, PointerTurnsByTheSettingTableAndWrapsPastEleven) {
  struct Case {
    int32_t setting;
    double degrees;
  };
  // The angle is 30 degrees times 12 less the wrapped setting: 3 gives 9 * 30 = 270. 12 wraps to
  // 0, and both 23 and -1 wrap to 11, which gives 30.
  const Case cases[] = {{0, 360}, {11, 30}, {3, 270}, {12, 360}, {23, 30}, {-1, 30}};
  for (const Case& c : cases) {
    setting(c.setting);
    run();
    const auto q = quads();
    ASSERT_EQ(q.size(), 4u) << c.setting;
    // Corner 0 (-10, -10) turned as a row vector, moved to (600, 300), then
    // to clip space over the half sizes 640 and 360.
    const double a = c.degrees * std::numbers::pi / 180.0;
    // At 360 degrees the corner is at (590, 290), which gives a clip x of -50 / 640 = -0.078125.
    const double x = -10 * std::cos(a) + 10 * std::sin(a) + 600;
    const double y = -10 * std::sin(a) - 10 * std::cos(a) + 300;
    EXPECT_NEAR(q[0][0].x, (x - 640) / 640, 1e-5) << c.setting;
    // The sign is turned because y grows downwards in pixels and upwards in clip space.
    EXPECT_NEAR(q[0][0].y, -(y - 360) / 360, 1e-5) << c.setting;
    EXPECT_EQ(q[0][0].u, 0.0f);
    EXPECT_EQ(q[0][1].v, 0.5f);
    EXPECT_EQ(q[0][2].u, 0.5f);
  }
}

TEST_F(DialPanelTest, PicturePassDrawsOffScreenAndEverythingIsPutBack) {
  put_u32(game::photo_mode::kPhotoController + 152, 1);  // one shot left: 90 degrees
  const auto before = clear_record();
  run();
  const auto q = quads();
  ASSERT_EQ(q.size(), 4u);
  // Picture corner 0 (-32, -32) turned by 90 degrees: (32, -32), plus 32.
  EXPECT_NEAR(q[1][0].x, (64 - 128) * 0.0078125, 1e-5);
  // The picture uses its own scale and keeps the sign of y, unlike the quads in screen pixels.
  // With these constants the corner comes to (-0.5, -2).
  EXPECT_NEAR(q[1][0].y, (0 - 128) * 0.015625, 1e-5);
  EXPECT_EQ(q[1][2].u, 0.75f);
  // Passes 3 and 4 share the rectangle (L, T), (L, B), (R, B), (R, T).
  for (uint32_t p : {2u, 3u}) {
    EXPECT_EQ(q[p][0].x, (900.0f - 640) / 640);
    EXPECT_FLOAT_EQ(q[p][0].y, -((100.0f - 360) / 360));
    EXPECT_FLOAT_EQ(q[p][1].y, -((200.0f - 360) / 360));
    EXPECT_EQ(q[p][2].x, (1000.0f - 640) / 640);
  }
  // Only the first call is checked, the one that sends the drawing to the off-screen surface; the
  // number of later calls is left open.
  const auto targets = calls("SetRenderTarget");
  ASSERT_GE(targets.size(), 1u);
  EXPECT_EQ(targets[0].args[1], 0u);
  EXPECT_EQ(targets[0].args[2], 0x83E30000u);
  const auto clears = calls("ClearPacked");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 1u);
  EXPECT_EQ(clears[0].args[3], 15u);
  // The pass uses its own clear colour here and not the record's, while the stencil below does
  // come from the record.
  EXPECT_EQ(clears[0].args[4], 0xFF000000u);
  EXPECT_EQ(clears[0].args[6], 7u) << "the record's stencil";
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  // The resolve writes to the same header that the third pass binds as a texture, and this is how
  // the picture gets to the screen.
  EXPECT_EQ(resolves[0].args[3], kOffscreenHeader);
  EXPECT_EQ(clear_record(), before);
  // Textures: pass 3 combines the off-screen texture with frame 51's.
  std::vector<std::pair<uint64_t, uint64_t>> bound;
  for (const CallRecord& call : calls("SetTexture")) bound.emplace_back(call.args[1], call.args[2]);
  // The order counts: the pointer uses frame 50, the picture 52, the third pass two samplers, and
  // the last pass 53.
  const std::vector<std::pair<uint64_t, uint64_t>> expected{{0, frame_texture(50)},
                                                            {0, frame_texture(52)},
                                                            {0, kOffscreenHeader},
                                                            {1, frame_texture(51)},
                                                            {0, frame_texture(53)}};
  EXPECT_EQ(bound, expected);
}

TEST_F(DialPanelTest, FourByThreeDisplaySqueezesAllButThePicture) {
  run();
  // Taken before the second run, which empties the log that quads() reads.
  const auto wide = quads();
  put_u32(0x834A3250, 0);
  run();
  const auto narrow = quads();
  ASSERT_EQ(wide.size(), 4u);
  ASSERT_EQ(narrow.size(), 4u);
  for (uint32_t p : {0u, 2u, 3u}) {
    for (uint32_t i = 0; i < 4; ++i) {
      // Undoes the clip transform to get the pixel column back. The left edge 900 is squeezed to
      // 260 * 0.75 + 640 = 835, so the narrow quad has 195 / 640 there.
      const float pixel = wide[p][i].x * 640 + 640;
      EXPECT_NEAR(narrow[p][i].x, ((pixel - 640) * 0.75f + 640 - 640) / 640, 1e-5);
    }
  }
  // The picture is drawn into its own target, so the display's shape must not change it at all;
  // the comparison is exact.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(narrow[1][i].x, wide[1][i].x);
}

TEST_F(DialPanelTest, SamplerFiltersFollowTheChangeListRule) {
  constexpr uint32_t kContext = 0x83DC4EE8, kMipWord = kDevice + 1024 + 12;
  put_u8(kContext + 76, 1);  // tracking
  // Bit 23 starts out set, so the check below shows that it is cleared as well as that bit 24 is
  // set.
  put_u32(kMipWord, 0x00800000);
  run();
  // Three filters per sampler, five samplers bound over the four passes.
  EXPECT_EQ(u32(kContext + 1184), 15u);
  // The entries are 8 bytes each from offset 512: 84 of them end at 1184, where the count is kept.
  // The checks read both words of entry 0 and the second word of entry 2.
  EXPECT_EQ(u32(kContext + 512), 0u);
  EXPECT_EQ(u32(kContext + 512 + 4), 5u);
  EXPECT_EQ(u32(kContext + 512 + 16 + 4), 7u);
  EXPECT_EQ(u32(kMipWord) & 0x01800000, 0x01000000u) << "mip filter: bit 24 set, bit 23 clear";
  EXPECT_EQ(calls("SetMagFilter").size(), 5u);

  put_u32(kContext + 1184, 84);  // full: nothing recorded and nothing changed
  // The first run changed this word, so it is put back to let the second run show that a full list
  // leaves it alone.
  put_u32(kMipWord, 0x00800000);
  run();
  EXPECT_EQ(u32(kContext + 1184), 84u);
  EXPECT_TRUE(calls("SetMagFilter").empty());
  EXPECT_TRUE(calls("SetMinFilter").empty());
  EXPECT_EQ(u32(kMipWord), 0x00800000u);
  EXPECT_EQ(quads().size(), 4u) << "the passes are drawn all the same";
}

TEST_F(DialPanelTest, NoVertexBlockEndsTheDrawingWithNothingLeftChanged) {
  // This one word makes the vertex block fail. The drawing must then stop before it sets a render
  // target, clears or resolves.
  put_u32(kDevice + 13184, 0);  // no command buffer
  const auto before = clear_record();
  run();
  EXPECT_TRUE(calls("SetRenderTarget").empty());
  EXPECT_TRUE(calls("ClearPacked").empty());
  EXPECT_TRUE(calls("Resolve").empty());
  EXPECT_EQ(clear_record(), before);
}

TEST_F(DialPanelTest, ObjectsAreMadeOnceOnTheFirstCall) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x839848C8 + 4 * i, 0);
  put_u32(0x8341FA74, 0);
  put_u32(kSurface, 0);
  put_u32(0x833B89A0, 0x83E80000);
  run();
  for (uint32_t i = 0; i < 4; ++i) EXPECT_NE(u32(0x839848C8 + 4 * i), 0u) << i;
  EXPECT_NE(u32(kSurface), 0u);
  // The header has a fixed address, while the surface and the shaders are only required to be
  // nonzero.
  EXPECT_EQ(u32(0x8341FA74), kOffscreenHeader);
  const uint32_t surface = u32(kSurface), shader = u32(0x839848C8);
  // Taken before the second run empties the log. This count covers both creation and drawing, so a
  // run that only draws must log fewer calls.
  const size_t made = CallLog().size();
  run();
  EXPECT_EQ(u32(kSurface), surface);
  EXPECT_EQ(u32(0x839848C8), shader);
  EXPECT_LT(CallLog().size(), made) << "the second call makes nothing";
}

}  // namespace
}  // namespace velra::test
