// The decoder against an independent one: Debian's ffmpeg encodes short
// progressive MPEG-1 video streams (I, P and B pictures, several quantiser
// scales, the default and custom matrices, sizes that are not multiples of
// 32) from a synthetic source and decodes them to raw 4:2:0 pictures; our
// decoder decodes the same streams held in guest memory through its header
// driver and decode entry. Every sample of every picture (display order)
// agrees within 1; the count of samples that differ by 1 is printed and
// recorded. An MPEG-2 stream is recognised and refused. Native only: the
// Windows build has no ffmpeg to run.
#include <cstdio>
#include <string>
#include <vector>

#include "mpeg1_stream_driver.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "sound/pixel_kernels/ffmpeg_reference.h"

namespace velra::test {
namespace {

using mpeg1_stream::DecodeResult;
using mpeg1_stream::Picture;
using mpeg1_stream::StreamDriver;
using VDI = game::movie_player::VideoDecoderInstance;
#ifndef _WIN32
using namespace ffmpeg_reference;
#endif

constexpr uint32_t kStream = 0x40800000;

// The decoder library over the image's constants with one instance, the
// memory stream ports ready.
class IndependentDecoderTest : public decoder_image::DecoderImageTest {
 protected:
  void SetUp() override {
    DecoderImageTest::SetUp();
    if (HasFatalFailure()) return;
#ifdef _WIN32
    GTEST_SKIP() << "ffmpeg is run on the native build only";
#else
    ASSERT_TRUE(ffmpeg_present())
        << "ffmpeg is not installed: scripts/setup.sh installs it (the comparison needs it)";
    ASSERT_TRUE(folder.ok()) << "no scratch folder";
    mpeg1_stream::place_memory_ports(ctx, base);
#endif
  }

  DecodeResult decode(const std::vector<uint8_t>& stream) {
    put_bytes(kStream, stream.data(), stream.size());
    StreamDriver driver(ctx, base, kDecoder);
    return driver.decode(kStream, static_cast<uint32_t>(stream.size()));
  }

#ifndef _WIN32
  ScratchFolder folder;
#endif
};

#ifndef _WIN32

TEST_F(IndependentDecoderTest, Mpeg1PicturesEqualFfmpegsWithinOne) {
  const StreamCase cases[] = {
      {"176x120, scale 8", 176, 120, 8, 12, false},
      {"80x48, scale 2", 80, 48, 2, 9, false},
      {"100x60, scale 20, custom matrices", 100, 60, 20, 10, true},
      {"144x80, scale 4, custom matrices", 144, 80, 4, 8, true},
  };
  Differences total;
  int k = 0;
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stream_path = folder.file("s" + std::to_string(k) + ".m1v");
    const std::string raw_path = folder.file("s" + std::to_string(k) + ".yuv");
    ++k;
    ASSERT_TRUE(run_ffmpeg(encode_arguments(c, stream_path, "mpeg1video", "mpeg1video")));
    const std::vector<uint8_t> stream = read_file(stream_path);
    const std::vector<uint8_t> raw = ffmpeg_decode(stream_path, raw_path);
    ASSERT_FALSE(stream.empty());
    ASSERT_FALSE(raw.empty()) << "ffmpeg did not decode its stream";

    const DecodeResult ours = decode(stream);
    EXPECT_EQ(ours.header_result, -2) << "the stream ends at its sequence end";
    EXPECT_EQ(ours.decode_result, 0);
    EXPECT_EQ(ours.stream_kind, 1u);
    ASSERT_EQ(ours.pictures.size(), c.frames);
    uint32_t b_pictures = 0;
    for (const Picture& p : ours.pictures) b_pictures += p.type == 3 ? 1 : 0;
    EXPECT_GT(b_pictures, 0u) << "the stream has B pictures";
    const Differences d = compare(ours.pictures, raw, c.width, c.height);
    EXPECT_EQ(d.beyond, 0u);
    std::printf("[ ffmpeg   ] %s: %zu pictures, %llu samples, %llu off by 1, %llu by more\n",
                c.name, ours.pictures.size(), static_cast<unsigned long long>(d.samples),
                static_cast<unsigned long long>(d.off_by_one),
                static_cast<unsigned long long>(d.beyond));
    total.samples += d.samples;
    total.off_by_one += d.off_by_one;
    total.beyond += d.beyond;
  }
  std::printf("[ ffmpeg   ] all streams: %llu samples, %llu off by 1, %llu by more\n",
              static_cast<unsigned long long>(total.samples),
              static_cast<unsigned long long>(total.off_by_one),
              static_cast<unsigned long long>(total.beyond));
  RecordProperty("samples", std::to_string(total.samples));
  RecordProperty("samples_off_by_one", std::to_string(total.off_by_one));
  RecordProperty("samples_off_by_more", std::to_string(total.beyond));
}

// An MPEG-2 stream (a sequence extension after the sequence header) is
// recognised by the header driver and refused: -1, stream kind 2, nothing
// decoded; the decode entry refuses it too and leaves the request alone.
TEST_F(IndependentDecoderTest, Mpeg2StreamIsRecognisedAndRefused) {
  const StreamCase c = {"MPEG-2", 176, 120, 8, 8, false};
  const std::string stream_path = folder.file("s.m2v");
  ASSERT_TRUE(run_ffmpeg(encode_arguments(c, stream_path, "mpeg2video", "mpeg2video")));
  const std::vector<uint8_t> stream = read_file(stream_path);
  ASSERT_GT(stream.size(), 16u);
  ASSERT_EQ(guest::load_u32(stream.data(), 0), 0x000001B3u);

  const DecodeResult ours = decode(stream);
  EXPECT_EQ(ours.header_result, -1);
  EXPECT_EQ(ours.stream_kind, 2u);
  EXPECT_TRUE(ours.pictures.empty());

  constexpr uint32_t kRequest = 0x40610000;
  for (uint32_t i = 0; i < 16; ++i) put_u32(kRequest + 4 * i, 0xC0DE0000 + i);
  const std::vector<uint8_t> before = bytes(kRequest, 64);
  ctx.r3 = kDecoder;
  ctx.r4 = 0;
  ctx.r5 = kRequest;
  sub_829D95E0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0xFFFFFFFFu);
  EXPECT_EQ(bytes(kRequest, 64), before);
}

#else

TEST_F(IndependentDecoderTest, Mpeg1PicturesEqualFfmpegsWithinOne) {}

#endif  // _WIN32

}  // namespace
}  // namespace velra::test
