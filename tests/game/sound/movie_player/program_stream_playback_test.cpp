// A movie in a program stream end to end: Debian's ffmpeg muxes a short
// MPEG-1 video into packs and packets; the real demultiplexer and the real
// program-stream parser split it into the instance's video channel; the
// bytes that arrive there are exactly the elementary stream ffmpeg itself
// takes out of the program stream, and the video decoder decodes them to
// ffmpeg's own pictures, every sample within 1. Native only: the Windows
// build has no ffmpeg to run.
#include <set>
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
// routine) and whose video and audio channels are rings large enough for a
// whole short movie, the video one with a time-stamp queue to match.
class RealParserDemuxTest : public DemuxTest {
 protected:
  static constexpr uint32_t kVideoRing = 0x48000000, kAudioRing = 0x48400000;
  static constexpr uint32_t kOutputRingSize = 0x00100000;
  static constexpr uint32_t kTimeQueue = 0x48200000, kTimeQueueSize = 0x10000;

  void SetUp() override {
    DemuxTest::SetUp();
    if (HasFatalFailure()) return;
    // The handle at kParser initialised as the pool hands one out.
    run(sub_829D9AB0, kParser);
    ASSERT_EQ(u32(kParser + game::video_decoder::ParserHandle::kParseRoutine),
              game::video_decoder::kParseRoutineAddress);
    use_output_ring(1, kVideoRing, kOutputRingSize);
    use_output_ring(2, kAudioRing, kOutputRingSize);
    ctx.r3 = channel(1) + StreamSlot::kTimestamps;
    ctx.r4 = kTimeQueue;
    ctx.r5 = kTimeQueueSize;
    sub_829D4040(ctx, base);
  }
};

// ---- A program stream of our own ----------------------------------------------

void put_be(std::vector<uint8_t>& out, uint64_t bits, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
void start_code(std::vector<uint8_t>& out, uint8_t id) { out.insert(out.end(), {0, 0, 1, id}); }
// A 33-bit clock in the 5-byte form 'pppp' t[32..30] 1 t[29..15] 1 t[14..0] 1.
void put_clock(std::vector<uint8_t>& out, uint32_t prefix, uint64_t t) {
  put_be(out,
         uint64_t{prefix} << 36 | (t >> 30 & 7) << 33 | uint64_t{1} << 32 |
             (t >> 15 & 0x7FFF) << 17 | uint64_t{1} << 16 | (t & 0x7FFF) << 1 | 1,
         5);
}

struct ProgramStream {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> video, audio;  // the payloads, in order
  // Where the units lie: [start, start + length) and their kind.
  struct Unit {
    size_t start, length;
    char kind;  // 'k' pack, 's' system header, 'v' / 'a' packet header, 'p' payload, 'x' padding
  };
  std::vector<Unit> units;

  void add(char kind, const std::vector<uint8_t>& b) {
    units.push_back({bytes.size(), b.size(), kind});
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  void pack(uint64_t scr) {
    std::vector<uint8_t> b;
    start_code(b, 0xBA);
    put_clock(b, 0x2, scr);
    put_be(b, 1u << 23 | 2500u << 1 | 1, 3);
    add('k', b);
  }
  void system_header(uint32_t rate_bound) {
    std::vector<uint8_t> b;
    start_code(b, 0xBB);
    put_be(b, 6 + 40 * 3, 2);
    put_be(b,
           uint64_t{1} << 47 | uint64_t{rate_bound} << 25 | uint64_t{1} << 24 | uint64_t{1} << 18 |
               uint64_t{0x3} << 16 | uint64_t{1} << 13 | uint64_t{1} << 8 | 0xFF,
           6);
    // 40 stream entries (ids 0xC0..0xE7), so that the header is longer than
    // the 64 bytes a unit is parsed from.
    for (uint32_t id = 0xC0; id < 0xE8; ++id) put_be(b, id << 16 | 0xE000 | 46, 3);
    add('s', b);
  }
  // A packet of `id` with an STD field and a time stamp, its payload made of
  // bytes that never form a start code.
  void packet(uint8_t id, uint32_t n, uint64_t pts) {
    std::vector<uint8_t> payload(n);
    for (uint32_t i = 0; i < n; ++i)
      payload[i] = static_cast<uint8_t>(0x40 + (bytes.size() + 3 * i) % 0xB0);
    std::vector<uint8_t> b;
    start_code(b, id);
    put_be(b, 2 + 5 + n, 2);
    put_be(b, 0x4000 | 46, 2);
    put_clock(b, 0x2, pts);
    add(id == 0xE0 ? 'v' : 'a', b);
    add('p', payload);
    (id == 0xE0 ? video : audio)
        .insert((id == 0xE0 ? video : audio).end(), payload.begin(), payload.end());
  }
  void padding(uint32_t n) {
    std::vector<uint8_t> b;
    start_code(b, 0xBE);
    put_be(b, n, 2);
    b.insert(b.end(), n, 0xFF);
    add('x', b);
  }
  void end() {
    std::vector<uint8_t> b;
    start_code(b, 0xB9);
    add('e', b);
  }
  // The kinds of the units the offset falls strictly inside (not at their
  // start).
  char straddled(size_t offset) const {
    for (const Unit& u : units) {
      if (offset > u.start && offset < u.start + u.length) return u.kind;
    }
    return 0;
  }
};

#ifndef _WIN32

// The decoder library over the image's constants with one instance beside
// the demultiplexer, and ffmpeg to encode and to decode.
class ProgramStreamPlaybackTest : public RealParserDemuxTest {
 protected:
  static constexpr uint32_t kLibraryBlock = 0x40200000;
  static constexpr uint32_t kDecoder = kLibraryBlock;
  static constexpr uint32_t kStream = 0x40800000;

  void SetUp() override {
    RealParserDemuxTest::SetUp();
    if (HasFatalFailure()) return;
    decoder_image::put_decoder_image(base);
    ctx.r3 = 1;
    ctx.r4 = kLibraryBlock;
    sub_829D6490(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 0u) << "decoder library set-up";
    sub_829D6640(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), kDecoder) << "decoder instance creation";
    if (!ffmpeg_reference::ffmpeg_present()) {
      GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it): the program "
                      "stream comparison is skipped";
    }
    ASSERT_TRUE(folder.ok()) << "no scratch folder";
    mpeg1_stream::place_memory_ports(ctx, base);
  }

  // Runs demultiplexer steps until the input is read (at most `steps` of
  // them).
  void demultiplex(int steps) {
    for (int k = 0; k < steps && in_pos < in_end; ++k) {
      ASSERT_EQ(call(sub_829CCEB0, {instance}), 0u) << "step " << k;
    }
  }

  ffmpeg_reference::ScratchFolder folder;
};

TEST_F(ProgramStreamPlaybackTest, Mpeg1ProgramStreamPlaysFfmpegsPicturesWithinOne) {
  using namespace ffmpeg_reference;
  const StreamCase c = {"176x120 in a program stream", 176, 120, 6, 12, false};
  const std::string program = folder.file("movie.mpg");
  const std::string elementary = folder.file("movie.m1v");
  const std::string raw = folder.file("movie.yuv");
  ASSERT_TRUE(run_ffmpeg(encode_arguments(c, program, "mpeg1video", "mpeg")));
  ASSERT_TRUE(run_ffmpeg(
      {"-f", "mpeg", "-i", program, "-c:v", "copy", "-f", "mpeg1video", "-y", elementary}));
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

#endif  // _WIN32

// A program stream of packs, system headers, video and audio packets and
// padding fed through an input ring of 266 bytes without a tail margin: at
// its wraps the readable data is split, and the stream is laid out so that
// the splits fall inside pack headers, system headers, packet headers,
// start codes and payloads. The ring is filled across its wrap at each step,
// or only up to its end (then a unit may end there for a step, with the
// rest still to come). Either way every payload arrives whole and in order,
// byte for byte, in its channel, nothing else does, and every system header
// is parsed.
TEST_F(RealParserDemuxTest, PacketsSplitByTheInputRingsWrapArriveWhole) {
  constexpr uint32_t kRing = 0x40310000, kRingSize = 266;
  ProgramStream ps;
  uint64_t clock = 3600;
  for (uint32_t k = 0; k < 48; ++k) {
    ps.pack(clock);
    if (k % 8 == 0) ps.system_header(2500 + k);
    ps.packet(0xE0, 23 + (k * 37) % 71, clock + 9000);
    if (k % 3 == 1) ps.packet(0xC0, 11 + (k * 5) % 17, clock + 4500);
    if (k % 5 == 2) ps.padding(3 + k % 7);
    clock += 3003;
  }
  ps.padding(80);  // the last packet is followed by more than 64 bytes
  ps.end();
  // The splits of the stream fall where the ring wraps: at every multiple of
  // its size.
  std::string kinds, start_codes;
  for (size_t at = kRingSize; at < ps.bytes.size(); at += kRingSize) {
    for (const auto& u : ps.units) {
      if (at <= u.start || at >= u.start + u.length) continue;
      if (kinds.find(u.kind) == std::string::npos) kinds += u.kind;
      if (u.kind != 'p' && at < u.start + 4 && start_codes.find(u.kind) == std::string::npos) {
        start_codes += u.kind;
      }
    }
  }
  for (const char kind : {'k', 's', 'v', 'a', 'p', 'x'}) {
    EXPECT_NE(kinds.find(kind), std::string::npos) << "no split inside a unit of kind " << kind;
  }
  EXPECT_GE(start_codes.size(), 3u) << "splits inside the start codes of " << start_codes;

  // The system header hook notes the rate bound of each system header
  // parsed (a unit that waits is parsed again at the next step).
  constexpr uint32_t kSystemHeaderHook = 0x82A78F40;
  std::set<uint32_t> system_headers;
  fake(kSystemHeaderHook, [&](PPCContext& c, uint8_t*) {
    system_headers.insert(
        u32(guest::r32(c.r4) + game::video_decoder::SystemHeaderSummary::kRateBound));
  });
  const std::set<uint32_t> every_system_header = {2500, 2508, 2516, 2524, 2532, 2540};
  put_u32(instance + DemuxInstance::kHookA, kSystemHeaderHook);
  for (const bool up_to_end : {false, true}) {
    SCOPED_TRACE(up_to_end ? "filled up to the ring's end" : "filled across the wrap");
    rings[1] = Ring{kVideoRing, kOutputRingSize};
    rings[2] = Ring{kAudioRing, kOutputRingSize};
    taken.clear();
    for (const uint32_t c : {1u, 2u}) put_u32(channel(c) + StreamSlot::kFinished, 0);
    ctx.r3 = channel(1) + StreamSlot::kTimestamps;
    sub_829D4028(ctx, base);
    run(sub_829CBD48, demux);
    put_u32(demux + ProgramStreamDemux::kParser, kParser);
    use_input_ring(kRing, kRingSize, ps.bytes);
    system_headers.clear();
    uint32_t idle = 0;
    for (int step = 0; step < 4000 && idle < 3; ++step) {
      const uint32_t before = in_pos;
      feed(up_to_end);
      ASSERT_EQ(call(sub_829CCEB0, {instance}), 0u) << "step " << step;
      idle = in_pos == before ? idle + 1 : 0;
    }
    EXPECT_EQ(in_pos, in_end - 4) << "everything up to the final program end was read";
    EXPECT_EQ(system_headers, every_system_header) << "every system header was parsed whole";
    EXPECT_EQ(rings[1].held, ps.video.size());
    EXPECT_TRUE(ring_bytes(1, 0, rings[1].held) == ps.video) << "the video payloads, whole";
    EXPECT_EQ(rings[2].held, ps.audio.size());
    EXPECT_TRUE(ring_bytes(2, 0, rings[2].held) == ps.audio) << "the audio payloads, whole";
    EXPECT_TRUE(errors.empty());
  }
}

// A packet longer than the window a split unit is put together in cannot be
// seen whole where the ring's wrap splits it: it is passed over, and the
// demultiplexer goes on with the next pack rather than waiting for good. A
// packet as long that the wrap does not split arrives whole.
TEST_F(RealParserDemuxTest, APacketTooLongForTheWindowAtTheWrapIsPassedOver) {
  constexpr uint32_t kRing = 0x40310000, kRingSize = 5000;
  ProgramStream ps;
  ps.pack(3600);
  ps.packet(0xE0, 4090, 9000);  // bytes 0..4114, a packet of 4103 bytes inside the ring
  ps.pack(6603);
  ps.packet(0xE0, 500, 12003);  // up to 4640
  const std::vector<uint8_t> before_wrap = ps.video;
  ps.pack(9606);
  ps.packet(0xE0, 4090, 15006);  // 4652..8754: split at 5000
  ps.video = before_wrap;
  ps.pack(12609);
  ps.packet(0xE0, 60, 18009);
  ps.padding(80);
  ps.end();
  use_input_ring(kRing, kRingSize, ps.bytes);
  uint32_t idle = 0;
  for (int step = 0; step < 200 && idle < 3; ++step) {
    const uint32_t before = in_pos;
    feed();
    ASSERT_EQ(call(sub_829CCEB0, {instance}), 0u) << "step " << step;
    idle = in_pos == before ? idle + 1 : 0;
  }
  EXPECT_EQ(in_pos, in_end - 4) << "everything up to the final program end was read";
  EXPECT_EQ(rings[1].held, ps.video.size());
  EXPECT_TRUE(ring_bytes(1, 0, rings[1].held) == ps.video);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace velra::test
