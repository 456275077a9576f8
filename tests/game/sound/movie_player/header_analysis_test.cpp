// Stream-header analysis: every block counts, only identified blocks of at
// least 2048 bytes reach the ring (the ninth accepted one in slot 0 again),
// the ring values follow the video stream's answers, the audio stream table
// is built from the first accepted block only, and the selection refresh
// rebinds the track slots and clears the options by its rules.
#include <algorithm>
#include <map>
#include <optional>

#include "frame_interface_fixture.h"
#include "movie_header_blocks.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/program_stream_demux.h"
#include "sound/movie_player/track_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using S = SequenceSettingsEntry;

constexpr uint32_t kEntries = 0x40470000;  // the probe pool's 32 entries
constexpr uint32_t kFrameHandle = movie_handle(2);
constexpr uint32_t block(uint32_t i) { return 0x40480000 + 0x1000 * i; }
constexpr uint32_t slot(uint32_t s) { return kFrameHandle + H::kHeaderRing + S::kSize * s; }

struct HeaderStream {
  std::optional<uint32_t> type, second, third, property, class_byte;
  std::optional<std::pair<uint32_t, uint32_t>> sizes;
};

class HeaderAnalysisTest : public FrameInterfaceTest {
 protected:
  void SetUp() override {
    FrameInterfaceTest::SetUp();
    static_assert(kFrameHandle == kHandle);
    play_probe_helpers();
    ctx.r3 = 32;
    ctx.r4 = kEntries;
    sub_829C4730(ctx, base);
    movie_header_blocks::put_constants(base);
    // Option writes reach the instance: it is live.
    put_u32(kInstance + game::movie_player::MoviePlayer::kState, 1);
  }
  // A version-1 block at `address` (text version 2.10, so every descriptor
  // field is readable) describing `streams`; its header word (+192) is
  // `header`. Without `recognised` the signature is missing.
  void write_block(uint32_t address, uint32_t header) {
    namespace mh = movie_header_blocks;
    mh::put_block(base, address, 1, "MVER2.10", 1, 0);
    if (!recognised) put_u8(address + game::movie_player::MovieFileHeader::kSignature, 0);
    mh::put_le32(base, address + 192, header);
    uint32_t i = 0;
    for (const auto& [id, s] : streams) {
      const uint32_t d = mh::descriptor1(address, i++);
      put_u8(d + 24, static_cast<uint8_t>(id));
      // Coding codes 1, 2, 6, 7, 8 are the bytes 0..4.
      const uint8_t codes[] = {1, 2, 6, 7, 8};
      const uint8_t* code = std::find(std::begin(codes), std::end(codes), s.type.value_or(0));
      put_u8(d + 25, code == std::end(codes) ? 0xFF : static_cast<uint8_t>(code - codes));
      put_u8(d + 27, static_cast<uint8_t>(s.second.value_or(0)));
      if (s.third) mh::put_le32(base, d + 28, *s.third);
      if (s.sizes) mh::put_packed_size(base, d + 28, s.sizes->first, s.sizes->second);
      put_u8(d + 33, static_cast<uint8_t>(s.property.value_or(0)));
      put_u8(d + 39, static_cast<uint8_t>(s.class_byte.value_or(0)));
    }
  }
  void deliver(uint32_t address, uint32_t length) {
    ctx.r3 = kHandle;
    ctx.r4 = address;
    ctx.r5 = length;
    sub_829BD000(ctx, base);
  }
  uint32_t option(uint32_t k) const { return u32(kInstance + MoviePlayer::kOptions + 4 * k); }

  std::map<uint32_t, HeaderStream> streams;
  bool recognised = true;
};

TEST_F(HeaderAnalysisTest, OnlyIdentifiedLongBlocksReachTheRingAndEveryBlockCounts) {
  for (uint32_t i = 0; i < 9; ++i) {
    write_block(block(i), 0x100 + i);
    deliver(block(i), 2048);
  }
  EXPECT_EQ(u32(kHandle + H::kHeaderCount), 9u);
  EXPECT_EQ(u32(kHandle + H::kRingWrite), 1u);
  EXPECT_EQ(u32(slot(0) + S::kValid), 1u);
  EXPECT_EQ(u32(slot(0) + S::kNumber), 8u) << "the ninth block, none rejected";
  EXPECT_EQ(u32(slot(0) + S::kHeaderWord), 0x108u);
  EXPECT_EQ(u32(slot(1) + S::kNumber), 1u);
  EXPECT_EQ(u32(slot(7) + S::kHeaderWord), 0x107u);
  EXPECT_EQ(u32(kProbeTakenCount), 0u) << "every entry given back";

  const std::vector<uint8_t> ring = bytes(slot(0), S::kSize * kRingSlots);
  struct Ignored {
    const char* name;
    uint32_t address, length;
    bool recognised, full_pool;
  } ignored[] = {
      {"2047 bytes", block(9), 2047, true, false},
      {"no address", 0, 4096, true, false},
      {"neither layout", block(9), 2048, false, false},
      {"no free probe entry", block(9), 2048, true, true},
  };
  uint32_t count = 9;
  for (const Ignored& c : ignored) {
    SCOPED_TRACE(c.name);
    neighbours.clear();
    recognised = c.recognised;
    write_block(block(9), 0x109);
    put_u32(kProbeTakenCount, c.full_pool ? 32 : 0);
    deliver(c.address, c.length);
    EXPECT_EQ(u32(kHandle + H::kHeaderCount), ++count);
    EXPECT_EQ(bytes(slot(0), S::kSize * kRingSlots), ring);
    EXPECT_EQ(u32(kHandle + H::kRingWrite), 1u);
    EXPECT_EQ(u32(kProbeTakenCount), c.full_pool ? 32u : 0u);
  }
  EXPECT_EQ(u32(kEntries), 0u) << "the rejected block's entry is free again";
  // The next accepted block is numbered by the count of every block.
  recognised = true;
  put_u32(kProbeTakenCount, 0);
  write_block(block(1), 0x101);
  deliver(block(1), 2048);
  EXPECT_EQ(u32(slot(1) + S::kNumber), 13u);
}

TEST_F(HeaderAnalysisTest, RingValuesFollowTheVideoStream) {
  const auto video = [](uint32_t property, uint32_t class_byte,
                        std::pair<uint32_t, uint32_t> sizes) {
    HeaderStream s;
    s.property = property;
    s.class_byte = class_byte;
    s.sizes = sizes;
    return s;
  };
  struct Case {
    const char* name;
    std::optional<HeaderStream> stream;
    const char* text;  // below 2.10 the class byte is not read
    uint32_t flag, class_code, size_a, size_b;
  } cases[] = {
      {"property 3, class 1", video(3, 1, {720, 480}), "MVER2.10", 1, 0x21, 720, 480},
      {"property 2, class 3", video(2, 3, {640, 360}), "MVER2.10", 0, 0x51, 640, 360},
      {"class 6", video(3, 6, {0, 0}), "MVER2.10", 1, 0x61, 0, 0},
      {"class 2", video(3, 2, {1920, 1080}), "MVER2.10", 1, 0x11, 1920, 1080},
      {"class byte below 2.10", video(3, 1, {352, 240}), "MVER2.09", 1, 0x11, 352, 240},
      {"no video stream", {}, "MVER2.10", 0, 0x11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    streams.clear();
    if (c.stream) streams[kVideoStreamId] = *c.stream;
    write_block(block(0), 0x4711);
    movie_header_blocks::put_text(base, block(0) + 96, c.text, 8);
    put_u32(kHandle + H::kRingWrite, 0);
    guest::fill_guest(base, slot(0), 0xEE, S::kSize);
    deliver(block(0), 2048);
    EXPECT_EQ(u32(slot(0) + S::kFlag), c.flag);
    EXPECT_EQ(u32(slot(0) + S::kHeaderWord), 0x4711u) << "little-endian at +192";
    EXPECT_EQ(u32(slot(0) + S::kClassCode), c.class_code);
    EXPECT_EQ(u32(slot(0) + S::kSizeA), c.size_a);
    EXPECT_EQ(u32(slot(0) + S::kSizeB), c.size_b);
  }
}

TEST_F(HeaderAnalysisTest, AudioStreamTableComesFromTheFirstAcceptedBlock) {
  HeaderStream first, second;
  first.type = 1, first.second = 2, first.third = 48000;
  second.type = 6, second.second = 1;  // no third word: it stays 0
  streams[0xC0] = first;
  streams[0xC1] = second;
  for (uint32_t k = 0; k < kAudioStreamCount; ++k) {
    guest::fill_guest(base, audio_stream_entry(kHandle, k), 0xEE, AudioStreamEntry::kSize);
  }
  write_block(block(0), 0);
  deliver(block(0), 2048);
  EXPECT_EQ(u32(kHandle + H::kStreamTableBuilt), 1u);
  const auto entry = [&](uint32_t k) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(u32(audio_stream_entry(kHandle, k) + 4 * i));
    return out;
  };
  EXPECT_EQ(entry(0), (std::vector<uint32_t>{1, 1, 2, 48000}));
  EXPECT_EQ(entry(1), (std::vector<uint32_t>{1, 3, 1, 0}));
  for (uint32_t k = 2; k < kAudioStreamCount; ++k) {
    EXPECT_EQ(entry(k), (std::vector<uint32_t>{0, 0, 0, 0})) << k;
  }
  // A later block with another stream leaves the table as it is.
  streams[0xC2] = first;
  write_block(block(1), 0);
  deliver(block(1), 2048);
  EXPECT_EQ(entry(2), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(u32(kHandle + H::kHeaderCount), 2u);

  const std::pair<uint32_t, uint32_t> classes[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2},         {6, 3},
                                                   {7, 4}, {8, 5}, {9, 0}, {0xFFFFFFFF, 0}};
  for (const auto& [code, cls] : classes) {
    ctx.r3 = code;
    sub_829BC888(ctx, base);
    EXPECT_EQ(ctx.r3, cls) << code;
  }
}

TEST_F(HeaderAnalysisTest, SelectionRefreshRebindsSlotsAndClearsOptions) {
  // Streams present: 0 (class 1) and 1 (class 3).
  struct Case {
    const char* name;
    bool open0;
    int32_t stream0;
    bool open1;
    int32_t stream1;
    bool rebind0, rebind1, option6_cleared;
  } cases[] = {
      {"slot 0 rebound", true, 1, false, 0, true, false, true},
      {"slot 1 rebound to the only class-1 stream", false, 0, true, 0, false, true, true},
      {"slot 1 rebound, another class-1 stream left", false, 0, true, 1, false, true, false},
      {"nothing open", false, 0, false, 0, false, false, false},
      {"selections outside the table", true, 40, true, -1, false, false, false},
  };
  put_u32(audio_stream_entry(kHandle, 0) + AudioStreamEntry::kPresent, 1);
  put_u32(audio_stream_entry(kHandle, 0) + AudioStreamEntry::kClass, 1);
  put_u32(audio_stream_entry(kHandle, 1) + AudioStreamEntry::kPresent, 1);
  put_u32(audio_stream_entry(kHandle, 1) + AudioStreamEntry::kClass, 3);
  // Words where entries 40 and -1 would lie say "present": a selection
  // outside the table must not read them.
  put_u32(audio_stream_entry(kHandle, 40), 1);
  put_u32(audio_stream_entry(kHandle, 0) - AudioStreamEntry::kSize, 1);
  // The bindings land in the stream-id table of the instance's
  // demultiplexer; every entry starts with a mark no binding writes, and
  // each slot has a buffer object of its own.
  constexpr uint32_t kUnbound = 0xBAD0BAD0;
  const uint32_t buffers[2] = {0x40490000, 0x404A0000};
  const uint32_t demux = kInstance + DemuxInstance::kDemuxRecord;
  const uint32_t table = demux + ProgramStreamDemux::kStreamTable;
  put_u32(kInstance + DemuxInstance::kDemux, demux);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t selected[2] = {c.stream0, c.stream1};
    const bool open[2] = {c.open0, c.open1};
    for (uint32_t kind = 0; kind < 2; ++kind) {
      const uint32_t s = track_slot(kHandle, kind);
      put_u32(s + AudioOutputSlot::kOpen, open[kind] ? 1 : 0);
      put_u32(s + AudioOutputSlot::kBinding, 1);
      put_u32(s + AudioOutputSlot::kStream, static_cast<uint32_t>(selected[kind]));
      put_u32(s + AudioOutputSlot::kBufferObject, buffers[kind]);
    }
    for (uint32_t id = kFirstStreamId; id <= kLastStreamId; ++id) {
      put_u32(table + 4 * (id - kFirstStreamId), kUnbound);
    }
    put_u32(kInstance + MoviePlayer::kOptions + 4 * 6, 1);
    put_u32(kInstance + MoviePlayer::kOptions + 4 * 67, 1);
    put_u32(kInstance + MoviePlayer::kOptions + 4 * 15, 9);
    neighbours.clear();
    ctx.r3 = kHandle;
    sub_829BC900(ctx, base);
    // The stream ends bound to its slot's buffer; no other entry is written.
    for (uint32_t id = kFirstStreamId; id <= kLastStreamId; ++id) {
      uint32_t want = kUnbound;
      if (c.rebind0 && id == 0xC0u + c.stream0) want = buffers[0];
      if (c.rebind1 && id == 0xC0u + c.stream1) want = buffers[1];
      EXPECT_EQ(u32(table + 4 * (id - kFirstStreamId)), want) << std::hex << id;
    }
    // A rebinding clears option 67; rebinding slot 0 also sets clock mode 4.
    EXPECT_EQ(option(67), c.rebind0 || c.rebind1 ? 0u : 1u);
    EXPECT_EQ(option(15), c.rebind0 ? 4u : 9u);
    EXPECT_EQ(option(6), c.option6_cleared ? 0u : 1u);
  }
}

TEST_F(HeaderAnalysisTest, HeaderWordOfTheHeldPicture) {
  put_u32(slot(2) + S::kValid, 1);
  put_u32(slot(2) + S::kHeaderWord, 0x2222);
  put_u32(slot(3) + S::kHeaderWord, 0x3333);  // not valid
  const std::pair<int32_t, uint32_t> cases[] = {{10, 0x2222}, {2, 0x2222}, {11, 0}, {-6, 0}};
  for (const auto& [number, answer] : cases) {
    put_u32(kHandle + H::kHeldHeader, static_cast<uint32_t>(number));
    ctx.r3 = kHandle;
    sub_829BCBE0(ctx, base);
    EXPECT_EQ(ctx.r3, answer) << number;
  }
  // The installation points the instance's header callback at the handle.
  ctx.r3 = kHandle;
  sub_829BD110(ctx, base);
  EXPECT_EQ(u32(kInstance + MoviePlayer::kHeaderCallback), 0x829BD000u);
  EXPECT_EQ(u32(kInstance + MoviePlayer::kHeaderCallbackUser), kHandle);
}

}  // namespace
}  // namespace velra::test
