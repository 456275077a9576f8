// A movie in a program stream end to end: Debian's ffmpeg muxes a short
// MPEG-1 video into packs and packets; the real demultiplexer and the real
// program-stream parser split it into the instance's video channel; the
// bytes that arrive there are exactly the elementary stream ffmpeg itself
// takes out of the program stream, and the video decoder decodes them to
// ffmpeg's own pictures, every sample within 1. Native only: the Windows
// build has no ffmpeg to run.
#include <string>
#include <vector>

#include "demux_fixture.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "sound/pixel_kernels/ffmpeg_reference.h"
#include "sound/pixel_kernels/mpeg1_stream_driver.h"
#include "sound/video_decoder/stream_parser_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

// DemuxTest whose parser handle is a real one (the parser's own parse
// routine), whose video channel is a ring large enough for a whole short
// movie with a time-stamp queue to match, and beside which the video
// decoder library runs over the image's constants with one instance.
class ProgramStreamPlaybackTest : public DemuxTest {
 protected:
  static constexpr uint32_t kLibraryBlock = 0x40200000;
  static constexpr uint32_t kDecoder = kLibraryBlock;
  static constexpr uint32_t kVideoRing = 0x48000000, kVideoRingSize = 0x00100000;
  static constexpr uint32_t kTimeQueue = 0x48200000, kTimeQueueSize = 0x10000;
  static constexpr uint32_t kStream = 0x40800000;

  void SetUp() override {
    DemuxTest::SetUp();
    if (HasFatalFailure()) return;
    // The handle at kParser initialised as the pool hands one out.
    run(sub_829D9AB0, kParser);
    ASSERT_EQ(u32(kParser + game::video_decoder::ParserHandle::kParseRoutine),
              game::video_decoder::kParseRoutineAddress);
    rings[1] = Ring{kVideoRing, kVideoRingSize};
    put_u32(channel(1) + StreamSlot::kStart, kVideoRing);
    put_u32(channel(1) + StreamSlot::kCapacity, kVideoRingSize);
    ctx.r3 = channel(1) + StreamSlot::kTimestamps;
    ctx.r4 = kTimeQueue;
    ctx.r5 = kTimeQueueSize;
    sub_829D4040(ctx, base);

    decoder_image::put_decoder_image(base);
    ctx.r3 = 1;
    ctx.r4 = kLibraryBlock;
    sub_829D6490(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 0u) << "decoder library set-up";
    sub_829D6640(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), kDecoder) << "decoder instance creation";
#ifdef _WIN32
    GTEST_SKIP() << "ffmpeg is run on the native build only";
#else
    if (!ffmpeg_reference::ffmpeg_present()) {
      GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it): the program "
                      "stream comparison is skipped";
    }
    ASSERT_TRUE(folder.ok()) << "no scratch folder";
    mpeg1_stream::place_memory_ports(ctx, base);
#endif
  }

  // Runs demultiplexer steps until the input is read (at most `steps` of
  // them).
  void demultiplex(int steps) {
    for (int k = 0; k < steps && in_pos < in_end; ++k) {
      ASSERT_EQ(call(sub_829CCEB0, {instance}), 0u) << "step " << k;
    }
  }

#ifndef _WIN32
  ffmpeg_reference::ScratchFolder folder;
#endif
};

#ifndef _WIN32

TEST_F(ProgramStreamPlaybackTest, Mpeg1ProgramStreamPlaysFfmpegsPicturesWithinOne) {
  using namespace ffmpeg_reference;
  const StreamCase c = {"176x120 in a program stream", 176, 120, 6, 12, false};
  const std::string program = folder.file("movie.mpg");
  const std::string elementary = folder.file("movie.m1v");
  const std::string raw = folder.file("movie.yuv");
  ASSERT_TRUE(run_ffmpeg(encode_arguments(c, program, "mpeg1video", "mpeg")));
  ASSERT_TRUE(run_ffmpeg({"-f", "mpeg", "-i", program, "-c:v", "copy", "-f", "mpeg1video", "-y",
                          elementary}));
  const std::vector<uint8_t> stream = read_file(program);
  const std::vector<uint8_t> expected = read_file(elementary);
  const std::vector<uint8_t> pictures = ffmpeg_decode(program, raw, "mpeg");
  ASSERT_GT(stream.size(), 4096u) << "several packets";
  ASSERT_LT(stream.size(), 0x80000u) << "the input fits its memory";
  ASSERT_EQ(guest::load_u32(stream.data(), 0), 0x000001BAu) << "a pack comes first";
  ASSERT_FALSE(expected.empty());
  ASSERT_FALSE(pictures.empty()) << "ffmpeg did not decode its stream";

  input(stream);
  put_u32(channel(0) + StreamSlot::kFinished, 1);  // the whole file is there
  demultiplex(64);
  EXPECT_EQ(in_pos, in_end) << "the whole program stream was taken";
  EXPECT_TRUE(errors.empty()) << "first error " << std::hex
                              << (errors.empty() ? 0u : errors.front().second);
  ASSERT_EQ(rings[1].held, expected.size());
  const std::vector<uint8_t> delivered = ring_bytes(1, 0, rings[1].held);
  EXPECT_TRUE(delivered == expected) << "the video channel holds ffmpeg's elementary stream";

  put_bytes(kStream, delivered.data(), delivered.size());
  mpeg1_stream::StreamDriver driver(ctx, base, kDecoder);
  const mpeg1_stream::DecodeResult ours =
      driver.decode(kStream, static_cast<uint32_t>(delivered.size()));
  EXPECT_EQ(ours.header_result, -2) << "the stream ends at its sequence end";
  EXPECT_EQ(ours.decode_result, 0);
  ASSERT_EQ(ours.pictures.size(), c.frames);
  const Differences d = compare(ours.pictures, pictures, c.width, c.height);
  EXPECT_EQ(d.beyond, 0u);
  std::printf("[ ffmpeg   ] %s: %zu pictures, %llu samples, %llu off by 1\n", c.name,
              ours.pictures.size(), static_cast<unsigned long long>(d.samples),
              static_cast<unsigned long long>(d.off_by_one));
}

#else

TEST_F(ProgramStreamPlaybackTest, Mpeg1ProgramStreamPlaysFfmpegsPicturesWithinOne) {}

#endif  // _WIN32

}  // namespace
}  // namespace velra::test
