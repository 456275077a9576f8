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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mpeg1_stream_driver.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"

namespace velra::test {
namespace {

using mpeg1_stream::DecodeResult;
using mpeg1_stream::Picture;
using mpeg1_stream::StreamDriver;
using VDI = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kStream = 0x40800000;

#ifndef _WIN32

// A folder of its own for the files of one test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velra_mpeg1_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs ffmpeg with arguments the test builds itself (fixed options, numbers
// and paths inside the scratch folder), each quoted for the shell.
bool run_ffmpeg(const std::vector<std::string>& arguments) {
  std::string command = "ffmpeg -hide_banner -loglevel error -nostdin";
  for (const std::string& a : arguments) command += " '" + a + "'";
  return std::system(command.c_str()) == 0;
}

bool ffmpeg_present() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 64-entry matrix as ffmpeg's option text.
std::string matrix_text(const std::vector<int>& m) {
  std::string text;
  for (size_t i = 0; i < m.size(); ++i) text += (i == 0 ? "" : ",") + std::to_string(m[i]);
  return text;
}

// Matrices that are neither the defaults nor symmetric, so that a matrix
// read in the wrong order or left at its default decodes differently.
std::vector<int> custom_intra() {
  std::vector<int> m(64);
  for (int i = 0; i < 64; ++i) m[i] = i == 0 ? 8 : 9 + (i * 7) % 40;
  return m;
}
std::vector<int> custom_non_intra() {
  std::vector<int> m(64);
  for (int i = 0; i < 64; ++i) m[i] = 12 + (i * 5) % 23;
  return m;
}

struct StreamCase {
  const char* name;
  uint32_t width, height, qscale, frames;
  bool custom_matrices;
};

// The encoder's arguments for one case: the moving test pattern, I, P and B
// pictures in groups of 6 with 2 B pictures between references, a fixed
// quantiser scale, one thread.
std::vector<std::string> encode_arguments(const StreamCase& c, const std::string& out,
                                          const char* codec, const char* format) {
  std::vector<std::string> a = {
      "-threads",
      "1",
      "-f",
      "lavfi",
      "-i",
      "testsrc2=size=" + std::to_string(c.width) + "x" + std::to_string(c.height) + ":rate=25",
      "-frames:v",
      std::to_string(c.frames),
      "-threads",
      "1",
      "-c:v",
      codec,
      "-bf",
      "2",
      "-g",
      "6",
      "-qscale:v",
      std::to_string(c.qscale)};
  if (c.custom_matrices) {
    a.insert(a.end(), {"-intra_matrix", matrix_text(custom_intra()), "-inter_matrix",
                       matrix_text(custom_non_intra())});
  }
  a.insert(a.end(), {"-f", format, "-y", out});
  return a;
}

// ffmpeg's decode of the stream: raw 4:2:0 pictures in display order, one
// output picture per coded picture. Its floating-point inverse DCT is asked
// for: ours works in single precision too, so the two reconstructions stay
// within 1 down a chain of predictions (with ffmpeg's default integer
// transform the two roundings add up along the chain, to 2 in a few samples).
std::vector<uint8_t> ffmpeg_decode(const std::string& stream, const std::string& raw) {
  if (!run_ffmpeg({"-threads", "1", "-idct", "faani", "-f", "mpegvideo", "-i", stream, "-threads",
                   "1", "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-y",
                   raw})) {
    return {};
  }
  return read_file(raw);
}

struct Differences {
  uint64_t samples = 0, off_by_one = 0, beyond = 0;
};

// Compares our pictures with ffmpeg's raw output; the first sample that
// differs by more than 1 is reported with its picture, plane and position.
Differences compare(const std::vector<Picture>& ours, const std::vector<uint8_t>& raw,
                    uint32_t width, uint32_t height) {
  Differences d;
  const uint32_t cw = (width + 1) / 2, ch = (height + 1) / 2;
  const size_t frame = static_cast<size_t>(width) * height + 2 * static_cast<size_t>(cw) * ch;
  EXPECT_EQ(raw.size() % frame, 0u);
  EXPECT_EQ(ours.size(), raw.size() / frame) << "pictures decoded";
  bool reported = false;
  for (size_t k = 0; k < ours.size() && (k + 1) * frame <= raw.size(); ++k) {
    const Picture& p = ours[k];
    const uint8_t* theirs = raw.data() + k * frame;
    const struct {
      const char* name;
      const std::vector<uint8_t>& samples;
      uint32_t w;
      size_t at;
    } planes[] = {{"Y", p.y, width, 0},
                  {"Cb", p.cb, cw, static_cast<size_t>(width) * height},
                  {"Cr", p.cr, cw, static_cast<size_t>(width) * height + cw * ch}};
    for (const auto& plane : planes) {
      for (size_t i = 0; i < plane.samples.size(); ++i) {
        const int ours_v = plane.samples[i], theirs_v = theirs[plane.at + i];
        const int diff = ours_v > theirs_v ? ours_v - theirs_v : theirs_v - ours_v;
        ++d.samples;
        if (diff == 1) ++d.off_by_one;
        if (diff > 1) {
          ++d.beyond;
          if (!reported) {
            reported = true;
            ADD_FAILURE() << "picture " << k << " (type " << p.type << ") " << plane.name << " ("
                          << i % plane.w << ", " << i / plane.w << "): ours " << ours_v
                          << ", ffmpeg " << theirs_v;
          }
        }
      }
    }
  }
  return d;
}

#endif  // _WIN32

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
