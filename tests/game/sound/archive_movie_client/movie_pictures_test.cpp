// The movie picture presentation: the quad's size by aspect and fit mode,
// the plane upload bounded by the texture, the draw's filters, and the fatal
// stop of failed textures.
#include <cmath>
#include <string>

#include "movie_client_fixture.h"
#include "player_graph_rig.h"
#include "platform/crt/crt.h"
#include "sound/video_decoder/audio_node_records.h"

namespace velra::test {
namespace {

using namespace velra::game::movie_client;

struct TitleEnded {
  int code;
};

class MoviePicturesTest : public MovieClientTest {
 protected:
  void SetUp() override {
    MovieClientTest::SetUp();
    put_f32(0x820BD90C, 0.5f);   // c
    put_f32(0x823E9434, 0.0f);   // z0
    put_f32(0x82063DE0, 1.0f);   // t1
    put_f32(0x82E71AB4, 0.75f);  // k
    previous_ = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
  }
  void TearDown() override {
    crt::set_end_title_handler(previous_);
    MovieClientTest::TearDown();
  }
  void screen(uint32_t w, uint32_t h) {
    put_u32(0x834A3244, w);
    put_u32(0x834A324C, h);
  }
  float quad(uint32_t vertex, uint32_t field) const {
    return f32(kFrameSet + 20 * vertex + 4 * field);
  }
  // The player kPlayer live, with a decoder instance that passes its check
  // and whose picture output (component 6, operation 11) hands out a
  // picture of the given size at frame 0x77.
  void serve_picture(uint32_t width, uint32_t height) {
    put_u32(kPlayer, 1);
    put_u32(kPlayer + 60, kInstance);
    node_class_rig::install(base, kInstance, [this](uint32_t a, PPCFunc* f) { fake(a, f); });
    put_u32(kInfo + 0, width);
    put_u32(kInfo + 4, height);
    put_u32(kInfo + 32, 0x77);
    put_u32(kInstance + 72, 1);  // the instance is live, so it passes its check
    // Its audio chain is on: the volume reaches the level setter of the
    // audio output's control record.
    namespace vd = game::video_decoder;
    put_u32(kInstance + vd::MoviePlayer::kOptions + 4 * vd::kParamAudioEnable, 1);
    const uint32_t control = kInstance + vd::PlayerAudioFields::kAudioControl;
    put_u32(vd::node_address(kInstance, vd::kAudioOutputNode) + vd::kNodeContext, control);
    put_u32(control + vd::AudioControlRecord::kLevelSetter, kLevelSetter);
    fake(kLevelSetter, [this](PPCContext& c, uint8_t*) { levels.push_back(guest::r32(c.r3)); });
    hooks[kComponentCall] = [](PPCContext& c, uint8_t* b) {
      if (guest::r32(c.r4) == 6 && guest::r32(c.r5) == 11) {
        guest::store_u32(b, guest::r32(c.r6), kInfo);
      }
    };
  }
  // Pictures given back to the picture output (component 6, operation 12).
  std::vector<uint32_t> given_back() const {
    std::vector<uint32_t> out;
    for (const PlayerCall& c : calls_to(kComponentCall)) {
      if (c.r4 == 6 && c.r5 == 12) out.push_back(c.r6);
    }
    return out;
  }
  static constexpr uint32_t kComponentCall = 0x829D1760;
  static constexpr uint32_t kLevelSetter = 0x82A71400;
  std::vector<uint32_t> levels;  // the players the level setter was given
  static constexpr uint32_t kInstance = 0x40A10000, kInfo = 0x40A20000;
  crt::EndTitleHandler previous_;
};

TEST_F(MoviePicturesTest, QuadSizeFollowsAspectAndFitModes) {
  struct Case {
    uint32_t aspect, fit, w, h, display;
    float scale;
    int32_t w3, h3;
  } cases[] = {
      {1, 0, 720, 480, 0, 1.0f, 640, 480},  // 720 in aspect 1 is 640
      {1, 0, 960, 540, 0, 1.0f, 853, 540},  {1, 0, 704, 480, 0, 1.0f, 704, 480},
      {2, 0, 1280, 720, 0, 1.0f, 960, 720},  // w x k
      {0, 1, 640, 480, 0, 1.0f, 960, 720},   // screen height, proportions kept
      {0, 2, 640, 480, 0, 1.0f, 1280, 960},  // screen width, proportions kept
      {0, 3, 320, 200, 0, 1.0f, 1280, 720}, {0, 4, 320, 200, 0, 1.0f, 960, 720},
      {0, 2, 0, 480, 0, 1.0f, 1280, 0},      // zero divisor: 0
      {0, 3, 320, 200, 1, 0.5f, 640, 360},   // the scale with the display word
      {0, 3, 320, 200, 0, 0.5f, 1280, 720},  // and without
  };
  screen(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aspect << "/" << c.fit << " " << c.w);
    auto& state = render_state(base);
    state.aspect_mode = c.aspect;
    state.fit_mode = c.fit;
    state.scale = c.scale;
    put_u32(kDisplayWord, c.display);
    ctx.r3 = kFrameSet;
    ctx.r4 = c.w;
    ctx.r5 = c.h;
    sub_826B1268(ctx, base);
    const int32_t x = (1280 - c.w3) / 2, y = (720 - c.h3) / 2;
    auto to_x = [](int32_t p) { return (static_cast<float>(p) - 0.5f - 640.0f) / 640.0f; };
    auto to_y = [](int32_t p) { return (static_cast<float>(p) - 0.5f - 360.0f) / 360.0f; };
    EXPECT_EQ(quad(0, 0), to_x(x));
    EXPECT_EQ(quad(0, 1), to_y(y + c.h3));
    EXPECT_EQ(quad(2, 0), to_x(x + c.w3));
    EXPECT_EQ(quad(2, 1), to_y(y));
    EXPECT_EQ(quad(1, 3), 1.0f);
    EXPECT_EQ(quad(3, 4), 1.0f);
    EXPECT_EQ(quad(0, 3), 0.0f);
  }
}

// The textures of a 128 x 8 picture (rows of 128 bytes) and uploads of
// pictures whose planes the player lays out in rows of 256 bytes (a picture
// 256 wide: wider than the textures' rows) or of 128 (128 wide: the same),
// with 8 rows or 16 (taller than the textures).
TEST_F(MoviePicturesTest, UploadStaysInsideTheTextures) {
  ctx.r3 = kFrameSet;
  ctx.r4 = 128;
  ctx.r5 = 8;
  sub_826B1568(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const auto& frames = frame_set(base, kFrameSet);
  ASSERT_NE(frames.third_plane[1].get(), 0u);
  // The platform makes headers only: each texture gets a page of its own.
  uint32_t page = 0x83E60000;
  for (uint32_t b = 0; b < 2; ++b) {
    for (const uint32_t t :
         {frames.first_plane[b].get(), frames.second_plane[b].get(), frames.third_plane[b].get()}) {
      auto& header = guest::at<platform::d3d::TextureHeader>(base, t);
      header.fetch[1] = page | (header.fetch[1] & 0x3F);
      page += 0x1000;
    }
  }

  // The picture's block: the player's plane layout puts the luminance plane
  // at its start, in rows of the picture width rounded up to 128 bytes.
  constexpr uint32_t kPlanes = 0x83E40000;
  const std::pair<uint32_t, uint32_t> cases[] = {{256, 8}, {256, 16}, {128, 8}, {128, 16}};
  for (const auto& [width, rows] : cases) {
    SCOPED_TRACE(testing::Message() << width << " x " << rows);
    const uint32_t source_pitch = width;
    for (uint32_t i = 0; i < 16 * source_pitch; ++i) {
      put_u8(kPlanes + i, static_cast<uint8_t>(1 + i / source_pitch));
    }
    const uint32_t buffer = frames.current == 0 ? 1 : 0;
    const uint32_t texture = frames.first_plane[buffer];
    const uint32_t lock = 0x83E50000;
    ctx.r3 = texture, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = lock, ctx.r8 = 0;
    sub_826F60D0(ctx, base);
    const uint32_t pitch = u32(lock), data = u32(lock + 4);
    ASSERT_EQ(pitch, 128u);
    const std::vector<uint8_t> past = bytes(data + 8 * pitch, 64);

    const uint32_t picture = kClient + kPicture;
    put_u32(picture + kPictureWord, kPlanes);
    put_u32(picture + kPictureWidth, width);
    put_u32(picture + kPictureHeight, rows);
    put_u32(picture + kPictureKind, 2);
    ctx.r3 = kPlayer;
    ctx.r4 = picture;
    ctx.r5 = kFrameSet;
    sub_826B1798(ctx, base);
    EXPECT_EQ(frames.current.get(), buffer);
    EXPECT_EQ(frames.kind[buffer].get(), 1u);
    for (uint32_t r = 0; r < 8; ++r) {
      EXPECT_EQ(u8(data + r * pitch), r + 1);
      EXPECT_EQ(u8(data + r * pitch + pitch - 1), r + 1) << "a whole texture row";
    }
    EXPECT_EQ(bytes(data + 8 * pitch, 64), past) << "nothing past the last row";
  }
}

TEST_F(MoviePicturesTest, DrawFiltersFollowTheFilterWord) {
  put_u32(0x83DC4EE8 + 72, kDevice);
  auto& frames = frame_set(base, kFrameSet);
  frames.current = 1;
  frames.first_plane[1] = 0x11, frames.second_plane[1] = 0x12, frames.third_plane[1] = 0x13;
  for (const uint32_t filter : {0u, 2u}) {
    SCOPED_TRACE(filter);
    platform::d3d::CallLog().clear();
    render_state(base).filter = filter;
    ctx.r3 = kFrameSet;
    sub_826B19D8(ctx, base);
    const auto mins = platform::d3d::CallLog().records("SetMinFilter");
    const auto mags = platform::d3d::CallLog().records("SetMagFilter");
    ASSERT_EQ(mins.size(), 3u);
    ASSERT_EQ(mags.size(), 3u);
    for (uint32_t s = 0; s < 3; ++s) {
      const uint64_t expected = filter != 0 ? filter : (s == 0 ? 0 : 1);
      EXPECT_EQ(mins[s].args[2], expected);
      EXPECT_EQ(mags[s].args[2], expected);
    }
    const auto textures = platform::d3d::CallLog().records("SetTexture");
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_EQ(textures[2].args[2], 0x13u);
    EXPECT_EQ(textures[3].args[2], 0u) << "sampler 0 unbound after the draw";
    const auto draws = platform::d3d::CallLog().records("DrawVerticesFromMemory");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, (std::vector<uint64_t>{kDevice, 13, 4, kFrameSet, 20}));
  }
}

TEST_F(MoviePicturesTest, FailedTexturesStopWithTheirTextLogged) {
  put_string(0x823E6D60, "movie textures could not be made");
  put_u32(kClient + kHandle, kPlayer);
  serve_picture(0, 8);  // no texture of width 0: the first plane fails
  ctx.r3 = kClient;
  try {
    sub_826B2600(ctx, base);
    ADD_FAILURE() << "the service returned";
  } catch (const TitleEnded& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_TRUE(logged("crt", "movie textures could not be made"));
  EXPECT_EQ(platform::d3d::CallLog().records("Clear").size(), 1u);
  EXPECT_TRUE(given_back().empty()) << "the picture is not given back";
}

TEST_F(MoviePicturesTest, ServiceUploadsEveryPictureAndDrawsFromStatusTwo) {
  put_u32(kClient + kHandle, kPlayer);
  serve_picture(64, 8);
  auto& frames = frame_set(base, kFrameSet);
  frames.first_plane[0] = 0x11;  // textures exist
  for (const auto& [status, draws] : {std::pair{1u, 0u}, {2u, 1u}}) {
    calls.clear();
    platform::d3d::CallLog().clear();
    fake(0x829BD948, [status](PPCContext& c, uint8_t*) { c.r3 = status; });
    ctx.r3 = kClient;
    sub_826B2600(ctx, base);
    EXPECT_EQ(given_back(), std::vector<uint32_t>{kInfo}) << "picture given back";
    EXPECT_EQ(platform::d3d::CallLog().records("DrawVerticesFromMemory").size(), draws);
    EXPECT_EQ(client(kQueryAnswer), 0u) << "the player has no header block to look up";
    // The live player passes the volume on to its decoder instance's output.
    ASSERT_EQ(levels.size(), 1u) << "volume handed over to the player";
    EXPECT_EQ(levels[0], kInstance);
    levels.clear();
  }
}

}  // namespace
}  // namespace velra::test
