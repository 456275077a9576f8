// The work memory of a movie's creation parameters: the game's parameters
// through every area and the size query, the stream areas by rate, seconds
// and layout, the picture rounding of the frame buffers, external frame
// buffers, the source area by source kind and the parameter checks.
#include <array>
#include <tuple>

#include "movie_module_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using P = MovieCreateParams;

class MovieWorkSizeTest : public MovieModuleTest {
 protected:
  static constexpr uint32_t kOut = 0x83E00100;

  std::array<uint32_t, 6> stream_areas() {
    guest::fill_guest(base, kOut, 0xAA, 24);
    ctx.r3 = kParams;
    ctx.r4 = kOut, ctx.r5 = kOut + 4, ctx.r6 = kOut + 8;
    ctx.r7 = kOut + 12, ctx.r8 = kOut + 16, ctx.r9 = kOut + 20;
    sub_829BF338(ctx, base);
    std::array<uint32_t, 6> out{};
    for (uint32_t i = 0; i < 6; ++i) out[i] = u32(kOut + 4 * i);
    return out;
  }
  std::pair<uint32_t, uint32_t> frame_memory() {
    put_u32(kOut, 0xAAAAAAAA);
    put_u32(kOut + 4, 0xAAAAAAAA);
    run(sub_829BFB68, kParams, kOut, kOut + 4);
    return {u32(kOut), u32(kOut + 4)};
  }
};

TEST_F(MovieWorkSizeTest, TheGamesParametersGiveEveryAreaAndTheSizeQuery) {
  game_params();
  EXPECT_EQ(frame_memory(), (std::pair<uint32_t, uint32_t>{2765056u, 6912640u}));
  EXPECT_EQ(stream_areas(), (std::array<uint32_t, 6>{3932160, 0, 1968128, 24012, 24332, 33216}));
  EXPECT_EQ(run(sub_829BFC48, kParams), 15680216u);
  EXPECT_EQ(run(sub_829BFD00, kParams), 15819511u);
  EXPECT_TRUE(hook_texts.empty());
}

TEST_F(MovieWorkSizeTest, StreamAreasFollowTheRateTheSecondsAndTheLayout) {
  struct Case {
    uint32_t rate;
    int32_t seconds, mode;
    std::array<uint32_t, 6> areas;
  } cases[] = {
      {16383, 1, 1, {0, 0, 2048, 24012, 24332, 33216}},  // no whole sector a second
      {16384, 1, 1, {2048, 0, 3072, 24012, 24332, 33216}},
      {0x01E00000, 0, 0, {3932160, 0, 1968128, 24012, 24332, 33216}},  // 0 s counts as 1
      {0x01E00000, 2, 3, {7864320, 0, 1968128, 0, 0, 0}},              // half second, no work
      {0x01E00000, 3, 2, {11796480, 0, 0, 0, 0, 0}},                   // stream buffer only
  };
  game_params();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate + c.seconds);
    param(P::kDataRate, c.rate);
    param(P::kSeconds, static_cast<uint32_t>(c.seconds));
    param(P::kLayoutMode, static_cast<uint32_t>(c.mode));
    EXPECT_EQ(stream_areas(), c.areas);
  }
}

TEST_F(MovieWorkSizeTest, FrameBuffersRoundEachPlaneAndExternalBuffersNeedNone) {
  game_params();
  // 1025 x 500: luma pitch 9 blocks of the width rounded to 1040, chroma pitch
  // 5 blocks of half that (not of half the width), 512 lines and half of them.
  param(P::kWidth, 1025);
  param(P::kHeight, 500);
  param(P::kFrameCount, 3);
  EXPECT_EQ(frame_memory(), (std::pair<uint32_t, uint32_t>{2 * 917632u, 3 * 917632u}));

  param(P::kWidth, 1000);
  param(P::kHeight, 501);
  ctx.r3 = kParams;
  ctx.r4 = kOut, ctx.r5 = kOut + 4, ctx.r6 = kOut + 8, ctx.r7 = kOut + 12;
  sub_829BF440(ctx, base);
  EXPECT_EQ(u32(kOut), 1000u);
  EXPECT_EQ(u32(kOut + 4), 501u);
  EXPECT_EQ(u32(kOut + 8), 512u) << "half the width raised to a multiple of 32";
  EXPECT_EQ(u32(kOut + 12), 250u);

  put_u32(kExternalCount, 1);  // any count: the list holds the buffers
  EXPECT_EQ(frame_memory(), (std::pair<uint32_t, uint32_t>{0, 0}));
}

TEST_F(MovieWorkSizeTest, OnlySourceKinds0And0x101NeedTheSourceArea) {
  game_params();
  for (const auto& [kind, size] :
       {std::pair{0u, 139295u}, {0x101u, 139295u}, {0x102u, 8223u}, {1u, 8223u}, {0x100u, 8223u}}) {
    SCOPED_TRACE(kind);
    param(P::kSourceKind, kind);
    EXPECT_EQ(run(sub_829BF530, kParams), size);
  }
}

TEST_F(MovieWorkSizeTest, ChecksReportEachFailingRule) {
  struct Case {
    uint32_t audio;
    int32_t frames;
    uint32_t accepted;
    size_t refused, too_many;
  } cases[] = {
      {0, 14, 1, 0, 0}, {3, 14, 1, 0, 0}, {0, 15, 0, 0, 1},
      {1, 5, 0, 1, 0},  {2, 5, 0, 1, 0},  {4, 15, 0, 1, 1},
  };
  game_params();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.audio * 100 + static_cast<uint32_t>(c.frames));
    hook_texts.clear();
    param(P::kAudioMode, c.audio);
    param(P::kFrameCount, static_cast<uint32_t>(c.frames));
    EXPECT_EQ(run(sub_829BFA08, kParams), c.accepted);
    EXPECT_EQ(reported("audio mode refused"), c.refused);
    EXPECT_EQ(reported("too many frames"), c.too_many);
  }
  // The audio class: modes 1 and 2 pass it quietly; 4 and up (unsigned) are
  // reported and give 3.
  for (const auto& [mode, audio_class, reports] : {std::tuple{0u, 3u, 0u},
                                                   {1u, 1u, 0u},
                                                   {2u, 2u, 0u},
                                                   {3u, 3u, 0u},
                                                   {4u, 3u, 1u},
                                                   {0xFFFFFFFFu, 3u, 1u}}) {
    SCOPED_TRACE(mode);
    hook_texts.clear();
    EXPECT_EQ(run(sub_829BF480, mode), audio_class);
    EXPECT_EQ(reported("audio mode range"), reports);
  }
  hook_texts.clear();
  EXPECT_EQ(run(sub_829BFD00, 0), 0u);
  EXPECT_EQ(reported("null size params"), 1u);
}

TEST_F(MovieWorkSizeTest, WithoutWorkMemoryBothHooksMustBeInstalled) {
  game_params();
  const uint32_t hooks = MovieModuleBlock::kAddress + MovieModuleBlock::kAllocHook;
  struct Case {
    uint32_t memory, alloc, release, answer;
  } cases[] = {
      {0x40000000, 0, 0, 0},
      {0, 0x82A70100, 0x82A70104, 0},
      {0, 0x82A70100, 0, 0xFFFFFFFF},
      {0, 0, 0x82A70104, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    param(P::kWorkMemory, c.memory);
    put_u32(hooks, c.alloc);
    put_u32(hooks + 4, c.release);
    EXPECT_EQ(run(sub_829BF968, kParams), c.answer);
  }
}

}  // namespace
}  // namespace velra::test
