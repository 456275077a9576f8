// A small movie stream assembled bit by bit in guest memory (a pack, a system
// header and packets whose video payload is an elementary stream of sequence,
// group, picture and slice headers) read back through the program stream
// parser, the video node's unit reader and the header driver: every value
// written into the stream comes back out of them.
#include <utility>
#include <vector>

#include "sound/movie_player/video_step_fixture.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/video_decoder/header_layer.h"
#include "sound/video_decoder/header_layer_fixture.h"
#include "sound/video_decoder/stream_parser_records.h"

namespace velra::test {
namespace {

namespace vd = game::video_decoder;
using header_layer::StreamBits;
using Info = game::movie_player::VideoPictureInfo;
using Core = game::movie_player::VideoDecoderInstance;
using Pes = vd::PesInfo;
using Parser = vd::ParserHandle;
constexpr uint64_t kNoStamp = ~uint64_t{0};

// A 33-bit time stamp after four prefix bits, with its three markers.
StreamBits& put_stamp(StreamBits& s, uint32_t prefix, uint64_t t) {
  s.put(prefix, 4).put(static_cast<uint32_t>(t >> 30), 3).put(1, 1);
  s.put(static_cast<uint32_t>(t >> 15) & 0x7FFF, 15).put(1, 1);
  return s.put(static_cast<uint32_t>(t) & 0x7FFF, 15).put(1, 1);
}

// The values written into the stream.
constexpr uint64_t kClock = 0x1A5F0C3D7;  // system clock reference, 33 bits
constexpr uint32_t kMuxRate = 0x2C6B1;
constexpr uint32_t kRateBound = 0x3A1D5;
constexpr uint64_t kPts = 0x1C0FFEE11, kDts = 0x1C0FF0A03;
constexpr uint32_t kBitRate = 0x2B5C7, kVbv = 0x1D3, kRate = 3;
constexpr uint32_t kTemporal0 = 0x2E9, kTemporal1 = 0x13A;

class MovieStreamReadBackTest : public VideoStepTest {
 protected:
  static constexpr uint32_t kPool = 0x40700000;
  static constexpr uint32_t kStream = 0x40800000;
  static constexpr uint32_t kParseOut = 0x40810000;  // consumed, kinds
  static constexpr uint32_t kPacketCopy = 0x40820000;
  static constexpr uint32_t kUnitOut = 0x40830000;  // length, class, skip
  static constexpr uint32_t kRegion = 0x40840000;   // {address, length}, consumed
  static constexpr uint32_t kScan = 0x40850000;
  static constexpr uint32_t kIntraDefault = 0x40850100;

  void SetUp() override {
    VideoStepTest::SetUp();
    // Memory ports for the header driver: the file-system lock and the
    // memory source's interface table.
    sub_829B5250(ctx, base);
    const std::pair<uint32_t, uint32_t> source[] = {{12, 0x829B3AA0}, {16, 0x829B3B28},
                                                    {24, 0x829B3D50}, {28, 0x829B3F00},
                                                    {32, 0x829B3E48}, {36, 0x829B3C98}};
    for (const auto& [entry, routine] : source) {
      put_u32(game::stream_layer::kMemorySourceTable + entry, routine);
    }
    for (uint32_t i = 0; i < 64; ++i) put_u8(kScan + i, static_cast<uint8_t>(i));
    for (uint32_t i = 0; i < 64; ++i) put_f32(kIntraDefault + 4 * i, 16.0f);
    put_u32(vd::kScanTableWord, kScan);
    put_u32(vd::kIntraDefaultWord, kIntraDefault);
    put_f32(vd::kMatrixScale, 1.0f);
    run(sub_829D9CF0, {1, kPool});
    handle = run(sub_829D9CB0, {});
  }

  // The elementary stream: sequence, group, an I picture and its slice, a
  // P picture, the sequence end.
  static StreamBits elementary_stream(uint32_t* second_picture_at) {
    header_layer::SequenceFields f;
    f.horizontal = 352, f.vertical = 240, f.aspect = 2, f.rate = kRate, f.bit_rate = kBitRate;
    f.vbv = kVbv, f.constrained = 0;
    StreamBits es;
    header_layer::sequence_header(es, f);
    header_layer::group_header(es, {1, 7, 33, 41, 12}, 1, 0);
    header_layer::picture_header(es, kTemporal0, 1, 0x8421);
    es.code(0x01).raw({0x0A, 0x5C, 0xE3, 0x71, 0x9B});
    *second_picture_at = es.size();
    header_layer::picture_header(es, kTemporal1, 2, 0x1248, 5);
    return es.code(0xB7);
  }

  // The program stream carrying the elementary stream: a pack, a system
  // header, then its first `split` bytes in a video packet with both time
  // stamps, an audio packet, the rest in a video packet without stamps, and
  // the end code.
  static std::vector<uint8_t> program_stream(const std::vector<uint8_t>& es, uint32_t split,
                                             const std::vector<uint8_t>& audio) {
    StreamBits s;
    put_stamp(s.code(0xBA), 0b0010, kClock).put(1, 1).put(kMuxRate, 22).put(1, 1);
    s.code(0xBB).put(6 + 3, 16).put(1, 1).put(kRateBound, 22).put(1, 1);
    // audio bound 3, fixed 0, csps 1, audio lock 0, video lock 1, video bound 2
    s.put(3, 6).put(0, 1).put(1, 1).put(0, 1).put(1, 1).put(1, 1).put(2, 5).put(0xFF, 8);
    s.put(0xE0, 8).put(0b11, 2).put(1, 1).put(46, 13);
    s.code(0xE0).put(10 + split, 16);
    put_stamp(s, 0b0011, kPts);
    put_stamp(s, 0b0001, kDts);
    for (uint32_t i = 0; i < split; ++i) s.put(es[i], 8);
    s.code(0xC0).put(1 + static_cast<uint32_t>(audio.size()), 16).put(0x0F, 8);
    for (uint8_t b : audio) s.put(b, 8);
    s.code(0xE0).put(1 + static_cast<uint32_t>(es.size()) - split, 16).put(0x0F, 8);
    for (uint32_t i = split; i < es.size(); ++i) s.put(es[i], 8);
    s.code(0xB9);
    return s.bytes();
  }

  struct ParsedUnit {
    uint32_t kinds, consumed, id;
    uint64_t pts, dts;
    uint32_t payload_at, payload_length;
  };
  // Parses the stream at kStream unit by unit until a call consumes nothing.
  std::vector<ParsedUnit> parse_all(uint32_t size) {
    std::vector<ParsedUnit> units;
    uint32_t position = 0;
    for (int guard = 0; guard < 16 && position < size; ++guard) {
      EXPECT_EQ(run(sub_829D9DE0,
                    {handle, kStream + position, size - position, kParseOut, kParseOut + 4}),
                0u);
      ParsedUnit u{u32(kParseOut + 4), u32(kParseOut), 0, 0, 0, 0, 0};
      if (u.consumed != 0) {
        EXPECT_EQ(run(sub_829DB140, {handle, kPacketCopy}), 0u);
        u.id = u32(kPacketCopy + Pes::kStreamId);
        u.pts = u64(kPacketCopy + Pes::kTime);
        u.dts = u64(kPacketCopy + Pes::kDecodingTime);
        u.payload_at = kStream + position + u.consumed;
        u.payload_length = u32(kPacketCopy + Pes::kPayloadLength);
        position += u.consumed + u.payload_length;
      }
      units.push_back(u);
      if (u.consumed == 0) break;
    }
    return units;
  }

  struct Unit {
    uint32_t length, cls, skip;
    bool operator==(const Unit&) const = default;
  };
  Unit read_unit() {
    for (uint32_t i = 0; i < 3; ++i) put_u32(kUnitOut + 4 * i, 0xAAAAAAAA);
    EXPECT_EQ(run(sub_829C9E48, {kInstance, kUnitOut, kUnitOut + 4, kUnitOut + 8}), 0u);
    return {u32(kUnitOut), u32(kUnitOut + 4), u32(kUnitOut + 8)};
  }
  // The header driver over [address, address + length).
  int32_t drive(uint32_t address, uint32_t length, uint32_t* consumed) {
    put_u32(kRegion, address);
    put_u32(kRegion + 4, length);
    put_u32(kRegion + 8, 0xEEEEEEEE);
    const int32_t result = static_cast<int32_t>(run(sub_829D8728, {kCore, kRegion, kRegion + 8}));
    *consumed = u32(kRegion + 8);
    return result;
  }
  // The unit's bytes are used up: counted by the node, taken from the ring.
  void use_up(uint32_t length) {
    run(sub_829C7648, {kInstance, length});
    consume(length);
  }
  uint32_t info(uint32_t field) const { return u32(kCore + Core::kPictureInfo + field); }

  uint32_t handle = 0;
};

TEST_F(MovieStreamReadBackTest, AnAssembledStreamGivesBackTheValuesWrittenIntoIt) {
  uint32_t second_picture_at = 0;
  const StreamBits es = elementary_stream(&second_picture_at);
  const std::vector<uint8_t>& es_bytes = es.bytes();
  ASSERT_EQ(second_picture_at, 12u + 8 + 8 + 9);
  ASSERT_EQ(es.size(), second_picture_at + 9 + 4);
  const std::vector<uint8_t> audio = {0xFF, 0xFB, 0x92, 0x64, 0x31, 0x07};
  const uint32_t split = 17;  // inside the group header
  const std::vector<uint8_t> stream = program_stream(es_bytes, split, audio);
  put_bytes(kStream, stream.data(), stream.size());

  // The parser: the pack, system header and first packet in one call, then
  // one packet a call, then the end code with nothing consumed.
  const std::vector<ParsedUnit> units = parse_all(static_cast<uint32_t>(stream.size()));
  ASSERT_EQ(units.size(), 4u);
  const uint32_t first_payload = 12 + 15 + 6 + 10;
  EXPECT_EQ(units[0].kinds, 0x70000u);
  EXPECT_EQ(units[0].consumed, first_payload);
  EXPECT_EQ(units[0].id, 0xE0u);
  EXPECT_EQ(units[0].pts, kPts);
  EXPECT_EQ(units[0].dts, kDts);
  EXPECT_EQ(units[0].payload_length, split);
  EXPECT_EQ(units[1].kinds, 0x40000u);
  EXPECT_EQ(units[1].consumed, 7u);
  EXPECT_EQ(units[1].id, 0xC0u);
  EXPECT_EQ(units[1].pts, kNoStamp);
  EXPECT_EQ(units[1].payload_length, audio.size());
  EXPECT_EQ(bytes(units[1].payload_at, audio.size()), audio);
  EXPECT_EQ(units[2].kinds, 0x40000u);
  EXPECT_EQ(units[2].id, 0xE0u);
  EXPECT_EQ(units[2].pts, kNoStamp);
  EXPECT_EQ(units[2].dts, kNoStamp);
  EXPECT_EQ(units[2].payload_length, es.size() - split);
  EXPECT_EQ(units[3].kinds, 0x80000u);
  EXPECT_EQ(units[3].consumed, 0u);
  EXPECT_EQ(u64(handle + Parser::kPackClock), kClock);
  EXPECT_EQ(u32(handle + Parser::kPackMpeg1), 1u);
  EXPECT_EQ(u32(handle + Parser::kPackMuxRate), kMuxRate);
  using Sys = vd::ParserStreamRecord;
  const std::pair<uint32_t, uint32_t> system_fields[] = {
      {Sys::kHeaderLength, 9}, {Sys::kRateBound, kRateBound}, {Sys::kAudioBound, 3},
      {Sys::kVideoBound, 2},   {Sys::kFixedFlag, 0},          {Sys::kCspsFlag, 1},
      {Sys::kAudioLock, 0},    {Sys::kVideoLock, 1},
  };
  for (const auto& [field, value] : system_fields) {
    EXPECT_EQ(u32(handle + Parser::kSystemHeader + field), value) << field;
  }
  // The video payloads, joined the way the demultiplexer delivers them, are
  // the elementary stream.
  std::vector<uint8_t> video;
  for (const ParsedUnit& u : units) {
    if (u.id != 0xE0) continue;
    const std::vector<uint8_t> payload = bytes(u.payload_at, u.payload_length);
    video.insert(video.end(), payload.begin(), payload.end());
  }
  ASSERT_EQ(video, es_bytes);

  // The unit reader over the delivered video: a unit ends at the last
  // boundary buffered, so the headers and both pictures form one unit up to
  // the sequence end, which is then a unit of its own.
  input(video);
  set_amount(kInput, static_cast<uint32_t>(video.size()));
  const Unit first = read_unit();
  EXPECT_EQ(first, (Unit{es.size() - 4, 64, 0}));

  // The header driver over the unit: every header up to the slice.
  uint32_t consumed = 0;
  ASSERT_EQ(drive(address0, first.length, &consumed), 0);
  EXPECT_EQ(consumed, second_picture_at - 9);  // the port stands on the slice code
  EXPECT_EQ(u32(kCore + Core::kStreamKind), 1u);
  const std::pair<uint32_t, uint32_t> fields[] = {
      {Info::kHorizontalSize, 352},
      {Info::kVerticalSize, 240},
      {Info::kWidthMacroblocks, 22},
      {Info::kHeightMacroblocks, 15},
      {Info::kPictureRate, kRate},
      {Info::kBitRate, kBitRate},
      {Info::kVbvBufferSize, kVbv},
      {Info::kDropFrame, 1},
      {Info::kHours, 7},
      {Info::kMinutes, 33},
      {Info::kSeconds, 41},
      {Info::kPictures, 12},
      {Info::kTemporalReference, kTemporal0},
      {Info::kCodingType, 1},
      {Info::kSequenceCount, 1},
      {Info::kGroupCount, 1},
  };
  for (const auto& [field, value] : fields) EXPECT_EQ(info(field), value) << field;
  EXPECT_EQ(u8(kCore + Core::kPictureInfo + Info::kPelAspectRatio), 2u);
  EXPECT_EQ(u8(kCore + Core::kPictureInfo + Info::kConstrained), 0u);
  EXPECT_EQ(u32(kCore + Core::kClosedGop), 1u);
  EXPECT_EQ(u32(kCore + Core::kBrokenLink), 0u);
  EXPECT_EQ(u32(kCore + Core::kVbvDelay), 0x8421u);
  EXPECT_EQ(static_cast<int32_t>(u32(kCore + Core::kLastMacroblock)), 329);

  // From the second picture code on: its header, then the sequence end.
  ASSERT_EQ(drive(address0 + second_picture_at, first.length - second_picture_at + 4, &consumed),
            -2);
  EXPECT_EQ(consumed, 9u);  // the port stands on the sequence end
  EXPECT_EQ(info(Info::kTemporalReference), kTemporal1);
  EXPECT_EQ(info(Info::kCodingType), 2u);
  EXPECT_EQ(static_cast<int32_t>(u32(kCore + Core::kForwardMotion + 4)), 4);
  EXPECT_EQ(info(Info::kHorizontalSize), 352u);

  use_up(first.length);
  EXPECT_EQ(read_unit(), (Unit{4, 128, 0}));
}

}  // namespace
}  // namespace velra::test
