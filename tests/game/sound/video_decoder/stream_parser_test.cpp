// The program stream parser over streams the test assembles bit by bit:
// a pack, system header and packet in one call, the end code, padding and
// private_stream_2 packets, the time-stamp forms and both length widths, the
// system header slots, the 48-entry summary, headers that run past the data,
// the handle pool and its error reports, the callbacks, and a small stream
// read back unit by unit the way the demultiplexer walks it.
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "game_test.h"
#include "sound/video_decoder/error_records.h"
#include "sound/video_decoder/stream_parser_records.h"

namespace velra::test {
namespace {

namespace vd = game::video_decoder;
using H = vd::ParserHandle;
using P = vd::PesInfo;
using R = vd::ParserStreamRecord;
using S = vd::SystemHeaderSummary;
// All ones stands for a time stamp the packet did not carry. A real stamp has 33 bits and cannot
// reach this value.
constexpr uint64_t kNone = ~uint64_t{0};

// Bits appended most significant first.
class StreamBits {
 public:
  // Takes the low n bits of value, highest first, and ignores the bits above them. A zero byte is
  // added whenever the bit count reaches a multiple of 8, so fields may straddle bytes and an
  // unfinished last byte is padded with zeros.
  StreamBits& put(uint64_t value, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bit_ % 8));
      ++bit_;
    }
    return *this;
  }
  StreamBits& code(uint8_t id) { return put(0x000001, 24).put(id, 8); }
  // Four prefix bits, then a 33-bit stamp with its three markers.
  StreamBits& stamp(uint32_t prefix, uint64_t t) {
    // The stamp is split 3 + 15 + 15 bits with a 1 after each part, which makes 40 bits or 5 bytes
    // with the prefix. For 0x123456789 the top part, t >> 30, is 4.
    put(prefix, 4).put(t >> 30, 3).put(1, 1).put((t >> 15) & 0x7FFF, 15).put(1, 1);
    return put(t & 0x7FFF, 15).put(1, 1);
  }
  StreamBits& append(const std::vector<uint8_t>& more) {
    for (const uint8_t b : more) put(b, 8);
    return *this;
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t bit_ = 0;
};

// The result is 12 bytes long: 4 of start code, 5 of stamp and 3 holding the 22-bit rate between
// two marker bits. The consumed counts in the tests rely on this size.
std::vector<uint8_t> pack(uint64_t scr, uint32_t mux_rate, uint32_t lead = 0b0010) {
  StreamBits b;
  b.code(0xBA).stamp(lead, scr).put(1, 1).put(mux_rate, 22).put(1, 1);
  return b.bytes();
}

struct SysEntry {
  uint8_t id, scale;
  uint16_t size;
};
struct SysFields {
  uint32_t rate, audio, fixed, csps, audio_lock, video_lock, video, reserved;
  std::vector<SysEntry> entries;
};
std::vector<uint8_t> system_header(const SysFields& f) {
  StreamBits b;
  // The length counts what follows the length field: 3 bytes of rate, 2 of bounds and flags, 1
  // reserved, then 3 per entry. Two entries give a length of 12 and a header of 18 bytes in all.
  b.code(0xBB).put(6 + 3 * f.entries.size(), 16).put(1, 1).put(f.rate, 22).put(1, 1);
  b.put(f.audio, 6).put(f.fixed, 1).put(f.csps, 1).put(f.audio_lock, 1).put(f.video_lock, 1);
  b.put(1, 1).put(f.video, 5).put(f.reserved, 8);
  for (const SysEntry& e : f.entries) b.put(e.id, 8).put(0b11, 2).put(e.scale, 1).put(e.size, 13);
  return b.bytes();
}

// A packet: start code, 16-bit length, the header bytes after it, payload.
std::vector<uint8_t> packet(uint8_t id, const std::vector<uint8_t>& header,
                            const std::vector<uint8_t>& payload) {
  StreamBits b;
  // The length covers header and payload but not the 6 bytes before them. A 14-byte header with 37
  // bytes of payload is written as 51.
  b.code(id).put(header.size() + payload.size(), 16).append(header).append(payload);
  return b.bytes();
}
std::vector<uint8_t> stamps(uint64_t pts, uint64_t dts) {
  StreamBits b;
  // The prefix 0011 announces that a second stamp follows, and that one carries 0001. The pair
  // takes 10 bytes; pts_only() uses 0010 for a single stamp of 5 bytes.
  b.stamp(0b0011, pts).stamp(0b0001, dts);
  return b.bytes();
}
std::vector<uint8_t> pts_only(uint64_t pts) {
  StreamBits b;
  b.stamp(0b0010, pts);
  return b.bytes();
}
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::vector<uint8_t> counting(uint32_t n, uint8_t from) {
  std::vector<uint8_t> out(n);
  // Steps of 3 modulo 256 keep neighbouring bytes different, so a payload read from a shifted
  // offset would not compare equal.
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(from + 3 * i);
  return out;
}

struct ParseResult {
  uint32_t result, consumed, kinds;
};

// Each test starts with a pool of two handles, the first of them open in handle. parse() copies a
// stream to guest memory and parse_at() runs the parser on it. The values found are then read
// straight from the handle through packet_word(), packet_time() and slot(), or copied out by the
// getters.
class StreamParserTest : public GameTest {
 protected:
  static constexpr uint32_t kPool = 0x40200000;
  static constexpr uint32_t kData = 0x40300000;
  static constexpr uint32_t kOut = 0x40310000;
  static constexpr uint32_t kCopy = 0x40320000;
  static constexpr uint32_t kPoolSize = 2;
  static constexpr uint32_t kNoticeFunction = 0x82A796A0;

  void SetUp() override {
    GameTest::SetUp();
    call(sub_829D9CF0, {kPoolSize, kPool});
    handle = call(sub_829D9CB0, {});
    // Reports on a bad handle go to the pool's record; its function notes
    // (user word, code), the user word being the pool.
    fake(kNoticeFunction, [this](PPCContext& c, uint8_t*) {
      notices.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    });
    put_u32(kPool + vd::ParserPool::kErrorRecord + vd::ErrorCallbackRecord::kFunction,
            kNoticeFunction);
    put_u32(kPool + vd::ParserPool::kErrorRecord + vd::ErrorCallbackRecord::kUserWord, kPool);
  }
  uint32_t call(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    // Arguments go into r3 to r8 in order, so a call can have at most six. Registers without an
    // argument keep what the previous call left in them.
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
    size_t i = 0;
    for (const uint64_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  ParseResult parse(const std::vector<uint8_t>& data, uint32_t offset = 0) {
    put_bytes(kData, data.data(), data.size());
    return parse_at(kData + offset, static_cast<uint32_t>(data.size()) - offset);
  }
  ParseResult parse_at(uint32_t address, uint32_t length) {
    // Both outputs are spoiled first, so a count left by an earlier call cannot pass for a result
    // of this one.
    put_u32(kOut, 0xEEEE);
    put_u32(kOut + 4, 0xEEEE);
    const uint32_t result = call(sub_829D9DE0, {handle, address, length, kOut, kOut + 4});
    return {result, u32(kOut), u32(kOut + 4)};
  }
  uint32_t packet_word(uint32_t offset) const { return u32(handle + H::kPacket + offset); }
  uint64_t packet_time(uint32_t offset) const { return u64(handle + H::kPacket + offset); }
  // A slot is eight words, 32 bytes, and the slots lie one after another. One that holds no header
  // reads as all ones.
  std::array<uint32_t, 8> slot(uint32_t k) const {
    std::array<uint32_t, 8> out{};
    for (uint32_t i = 0; i < 8; ++i) out[i] = u32(handle + H::kSystemHeaderSlots + 32 * k + 4 * i);
    return out;
  }

  uint32_t handle = 0;
  std::vector<std::pair<uint32_t, uint32_t>> notices;  // (record, code)
};

// The flags alternate and the reserved byte 0xA5 has its top bit set, so swapped or shifted fields
// show up in the comparisons.
const SysFields kSys{0x2A5A5A, 3, 1, 0, 1, 0, 1, 0xA5, {{0xE0, 1, 0x123}, {0xC0, 0, 0x0456}}};

TEST_F(StreamParserTest, PackSystemHeaderAndPacketInOneCall) {
  // Two stuffing bytes come first, then the buffer size: bits 01, scale 1 and the 13-bit size
  // 0x123. With the two stamps the header has 2 + 2 + 10 = 14 bytes.
  const auto header =
      concat({{0xFF, 0xFF}, {0x40 | 0x20 | 0x01, 0x23}, stamps(0x123456789, 0x0DEADBEEF)});
  const auto stream = concat(
      {pack(0x1ABCDE123, 0x2D5A3), system_header(kSys), packet(0xE3, header, counting(37, 1))});
  const ParseResult r = parse(stream);
  EXPECT_EQ(r.result, 0u);
  // The kinds are flags joined in one word: 0x10000 for the pack, 0x20000 for the system header
  // and 0x40000 for the packet.
  EXPECT_EQ(r.kinds, 0x70000u);
  // The packet counts for 20 bytes, 6 up to the end of its length and 14 of header. The 37 payload
  // bytes are not consumed; the caller has to step over them.
  EXPECT_EQ(r.consumed, 12u + 18u + 20u);
  // Pack values.
  EXPECT_EQ(u64(handle + H::kPackClock), 0x1ABCDE123u);
  EXPECT_EQ(u32(handle + H::kPackMpeg1), 1u);
  EXPECT_EQ(u32(handle + H::kPackMuxRate), 0x2D5A3u);
  // System header block, kept in slot 0 (audio_bound is not 0).
  const std::array<uint32_t, 8> block{12, 0x2A5A5A, 3, 1, 1, 0, 1, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(handle + H::kSystemHeader + 4 * i), block[i]);
  EXPECT_EQ(slot(0), block);
  EXPECT_EQ(slot(1)[0], 0xFFFFFFFFu);
  // Packet values.
  EXPECT_EQ(packet_time(P::kTime), 0x123456789u);
  EXPECT_EQ(packet_time(P::kDecodingTime), 0x0DEADBEEFu);
  EXPECT_EQ(packet_word(P::kStreamId), 0xE3u);
  EXPECT_EQ(packet_word(P::kStreamType), vd::kStreamVideo);
  EXPECT_EQ(packet_word(P::kSubStream), 3u);
  EXPECT_EQ(packet_word(P::kPacketLength), 14u + 37u);
  // Scale 1 counts the buffer size in units of 1,024 bytes, scale 0 in units of 128.
  EXPECT_EQ(packet_word(P::kStdBufferSize), 0x123u * 1024);
  EXPECT_EQ(packet_word(P::kPayloadLength), 37u);
  // The getters copy the same blocks.
  EXPECT_EQ(call(sub_829DB140, {handle, kCopy}), 0u);
  EXPECT_EQ(bytes(kCopy, P::kSize), bytes(handle + H::kPacket, P::kSize));
  EXPECT_EQ(call(sub_829DAFE0, {handle, kCopy}), 0u);
  EXPECT_EQ(bytes(kCopy, 16), bytes(handle + H::kPackClock, 16));
  EXPECT_EQ(call(sub_829DB048, {handle, 0, kCopy}), 0u);
  EXPECT_EQ(bytes(kCopy, 32), bytes(handle + H::kSystemHeader, 32));
}

TEST_F(StreamParserTest, EndCodeShortDataAndNonStartCodesConsumeNothing) {
  struct Row {
    std::vector<uint8_t> data;
    uint32_t consumed, kinds;
  };
  // An end code is reported as 0x80000 but its four bytes are not consumed, even after a pack in
  // the same call. A reader therefore has to stop on the flag, since the position does not move.
  const Row rows[] = {
      {{0, 0, 1, 0xB9, 0, 0, 1, 0xBA}, 0, 0x80000},
      {concat({pack(5, 7), {0, 0, 1, 0xB9}}), 12, 0x90000},
      {{0, 0, 1}, 0, 0},
      {{0, 0, 1, 0xB3, 0, 0, 0, 0}, 0, 0},  // a code below 0xB9
      {{0, 1, 0, 0xBA, 0, 0, 0, 0}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.data.size() << " " << row.kinds);
    const ParseResult r = parse(row.data);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.consumed, row.consumed);
    EXPECT_EQ(r.kinds, row.kinds);
  }
  // No row held a packet, so the stream id still has its unset value.
  EXPECT_EQ(packet_word(P::kStreamId), 0xFFFFFFFFu);
}

TEST_F(StreamParserTest, PacketHeaderForms) {
  struct Row {
    const char* name;
    uint8_t id;
    std::vector<uint8_t> header;
    uint32_t width;
    uint32_t consumed, kind, number;
    uint64_t pts, dts;
    uint32_t std_size;
  };
  const std::vector<uint8_t> ff(5, 0xFF);
  // A lone 0x0F is the form without stamps. The number is the low five bits of an audio id, so
  // 0xC5 gives 5 and 0xDF gives 31. The rows without stamps that follow stamped ones also show
  // that such a packet sets both times back to all ones.
  const Row rows[] = {
      {"no stamps", 0xC5, {0x0F}, 2, 7, vd::kStreamAudio, 5, kNone, kNone, 0xFFFFFFFF},
      {"pts only", 0xDF, pts_only(0x100000001), 2, 11, vd::kStreamAudio, 31, 0x100000001, kNone,
       0xFFFFFFFF},
      {"std scale 0", 0xBD, concat({{0x40, 0x10}, {0x0F}}), 2, 9, vd::kStreamPrivate, 1, kNone,
       kNone, 0x10 * 128},
      {"stuffing and 32-bit length", 0xE0, concat({ff, pts_only(77)}), 4, 18, vd::kStreamVideo, 0,
       77, kNone, 0xFFFFFFFF},
      {"other id", 0xF0, {0x0F}, 2, 7, vd::kStreamOther, 0, kNone, kNone, 0xFFFFFFFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    put_u32(handle + H::kLengthWidth, row.width);
    std::vector<uint8_t> data = packet(row.id, row.header, counting(10, 9));
    if (row.width != 2) {  // a 32-bit length: two more length bytes
      const uint32_t n = static_cast<uint32_t>(row.header.size() + 10);
      // The two zeros become the high half of a big-endian 32-bit length. Ten header and ten
      // payload bytes make it 00 00 00 14, and the header then ends at 4 + 4 + 10 = 18.
      data.insert(data.begin() + 4, {0, 0});
      data[6] = static_cast<uint8_t>(n >> 8);
      data[7] = static_cast<uint8_t>(n);
    }
    const ParseResult r = parse(data);
    EXPECT_EQ(r.kinds, 0x40000u);
    EXPECT_EQ(r.consumed, row.consumed);
    EXPECT_EQ(packet_word(P::kStreamId), row.id);
    EXPECT_EQ(packet_word(P::kStreamType), row.kind);
    EXPECT_EQ(packet_word(P::kSubStream), row.number);
    EXPECT_EQ(packet_time(P::kTime), row.pts);
    EXPECT_EQ(packet_time(P::kDecodingTime), row.dts);
    EXPECT_EQ(packet_word(P::kStdBufferSize), row.std_size);
    EXPECT_EQ(packet_word(P::kPayloadLength), 10u);
    // Put back by hand, so the 2,048 of the third row cannot reach the rows after it, which expect
    // no buffer size.
    put_u32(handle + H::kPacket + P::kStdBufferSize, 0xFFFFFFFF);
  }
}

TEST_F(StreamParserTest, PaddingAndPrivateStream2CarryNothingAfterTheirLength) {
  parse(packet(0xE1, stamps(1000, 900), {}));  // stamps the next two must keep
  for (const auto& [id, kind, number] :
       {std::tuple{0xBE, vd::kStreamPadding, 0u}, std::tuple{0xBF, vd::kStreamPrivate, 2u}}) {
    SCOPED_TRACE(id);
    // Bytes that would read as stuffing and a time stamp.
    const auto data =
        packet(static_cast<uint8_t>(id), {},
               concat({std::vector<uint8_t>(50, 0xFF), stamps(5, 6), std::vector<uint8_t>(40, 0)}));
    ASSERT_EQ(data.size(), 106u);
    const ParseResult r = parse(data);
    EXPECT_EQ(r.consumed, 6u);
    EXPECT_EQ(r.kinds, 0x40000u);
    EXPECT_EQ(packet_word(P::kStreamType), kind);
    EXPECT_EQ(packet_word(P::kSubStream), number);
    EXPECT_EQ(packet_word(P::kPacketLength), 100u);
    EXPECT_EQ(packet_word(P::kPayloadLength), 100u);
    EXPECT_EQ(packet_time(P::kTime), 1000u);
    EXPECT_EQ(packet_time(P::kDecodingTime), 900u);
  }
}

TEST_F(StreamParserTest, SystemHeaderGoesToTheSlotOfItsBounds) {
  struct Row {
    uint32_t audio, video, slot;
  };
  for (const Row& row : {Row{0, 1, 1}, Row{2, 0, 0}, Row{0, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << row.audio << " " << row.video);
    // The reset sets the slots back to all ones, so a header kept for the previous row cannot
    // satisfy this one.
    call(sub_829D9AB0, {handle});
    SysFields f = kSys;
    f.audio = row.audio;
    f.video = row.video;
    EXPECT_EQ(parse(system_header(f)).kinds, 0x20000u);
    for (uint32_t k = 0; k < 3; ++k) {
      // A non-zero audio bound selects slot 0 whatever the video bound is, as the header with
      // bounds 3 and 1 showed above. Without audio, a non-zero video bound selects slot 1, and
      // with neither the header goes to slot 2.
      EXPECT_EQ(slot(k)[2], k == row.slot ? row.audio : 0xFFFFFFFF) << k;
      EXPECT_EQ(slot(k)[3], k == row.slot ? row.video : 0xFFFFFFFF) << k;
    }
  }
}

TEST_F(StreamParserTest, SystemHeaderCallbackGetsTheSummaryOfAtMost48Entries) {
  constexpr uint32_t kHook = 0x82A79690;
  std::vector<uint8_t> summary, after;
  fake(kHook, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0x5E5Eu);
    // The summary is copied inside the callback because it lies in the stack area below the
    // caller, which later calls may overwrite.
    summary = bytes(guest::r32(c.r4), S::kSize);
    after = bytes(guest::r32(c.r4) + S::kSize, 8);
  });
  call(sub_829D9D38, {handle, kHook, 0x5E5E});
  SysFields f = kSys;
  f.entries.clear();
  for (uint32_t i = 0; i < 50; ++i) {
    f.entries.push_back({static_cast<uint8_t>(0xC0 + i), static_cast<uint8_t>(i & 1),
                         static_cast<uint16_t>(0x400 + 97 * i)});
  }
  // The guest stack below the caller reads 0xEE: nothing is written past
  // the summary.
  guest::fill_guest(base, guest::r32(ctx.r1) - 0x1000, 0xEE, 0x1000);
  const ParseResult r = parse(concat({system_header(f), {0, 0, 1, 0xB9}}));
  EXPECT_EQ(r.consumed, 12u + 3 * 50);  // every entry is read over
  ASSERT_EQ(summary.size(), S::kSize);
  const auto word = [&](uint32_t at) {
    return uint32_t{summary[at]} << 24 | uint32_t{summary[at + 1]} << 16 |
           uint32_t{summary[at + 2]} << 8 | summary[at + 3];
  };
  EXPECT_EQ(word(S::kRateBound), 0x2A5A5Au);
  // These are audio bound 3, fixed 1, CSPS 0, audio lock 1, video lock 0 and video bound 1. The
  // reserved byte 0xA5 is split into its top bit, 1, and the other seven, 0x25.
  EXPECT_EQ(std::vector<uint8_t>(summary.begin() + 4, summary.begin() + 12),
            (std::vector<uint8_t>{3, 1, 0, 1, 0, 1, 1, 0x25}));
  EXPECT_EQ(word(S::kEntryCount), 48u);
  for (const uint32_t i : {0u, 47u}) {
    // An entry is packed as id, scale and 16-bit size. Entry 47 has id 0xEF, scale 1 and size
    // 5,583, so its word is 0xEF0115CF.
    EXPECT_EQ(word(S::kEntries + 4 * i), (0xC0 + i) << 24 | (i & 1) << 16 | (0x400 + 97 * i));
  }
  EXPECT_EQ(after, std::vector<uint8_t>(8, 0xEE));
}

TEST_F(StreamParserTest, StrayByteBeforeAPacketGoesWithTheSystemHeader) {
  const auto header = system_header(kSys);
  const auto tail = packet(0xC0, {0x0F}, counting(4, 1));
  // The extra zero moves the packet's prefix one byte on. It is counted as consumed together with
  // the 7 header bytes of the packet behind it.
  EXPECT_EQ(parse(concat({header, {0x00}, tail})).consumed, 18u + 1 + 7);
  // Not before a pack, and not when the packet follows at once.
  EXPECT_EQ(parse(concat({header, {0x00}, pack(1, 1)})).consumed, 18u);
  EXPECT_EQ(parse(concat({header, tail})).consumed, 18u + 7);
}

TEST_F(StreamParserTest, HeaderPastTheDataIsHeldBack) {
  const auto full_pack = pack(0x12345, 99);
  const auto full_packet = packet(0xE0, concat({{0xFF, 0xFF}, stamps(10, 9)}), counting(4, 1));
  const auto full_sys = system_header(kSys);
  struct Row {
    const char* name;
    std::vector<uint8_t> data;
    uint32_t consumed, kinds;
  };
  const Row rows[] = {
      {"pack of 11 bytes", {full_pack.begin(), full_pack.begin() + 11}, 0, 0},
      {"system header cut in an entry", {full_sys.begin(), full_sys.begin() + 16}, 0, 0},
      {"packet cut in its stamps", {full_packet.begin(), full_packet.begin() + 14}, 0, 0},
      {"packet of stuffing only", {0, 0, 1, 0xE0, 0, 20, 0xFF, 0xFF, 0xFF}, 0, 0},
      {"pack, then a cut packet", concat({full_pack, {0, 0, 1, 0xE0, 0}}), 12, 0x10000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    call(sub_829D9AB0, {handle});
    const auto before = bytes(handle + H::kSystemHeader, 168);
    guest::fill_guest(base, kData, 0xFF, 64);  // bytes past the data would read as stuffing
    const ParseResult r = parse(row.data);
    EXPECT_EQ(r.consumed, row.consumed);
    EXPECT_EQ(r.kinds, row.kinds);
    // A header that is held back must leave no half-read values, so this block compares equal to
    // its state after the reset.
    EXPECT_EQ(bytes(handle + H::kSystemHeader, 168), before);
  }
}

TEST_F(StreamParserTest, PacketCallbackGetsStreamIdAndPresentationStamp) {
  constexpr uint32_t kHook = 0x82A79694;
  std::vector<std::array<uint64_t, 3>> told;
  // The stamp arrives whole in r5, as 0x1FFFFFFFF needs 33 bits; only the user word is cut to 32.
  // The decoding stamp, 3 in the first packet, is not passed.
  fake(kHook, [&](PPCContext& c, uint8_t*) { told.push_back({c.r3 & 0xFFFFFFFF, c.r4, c.r5}); });
  call(sub_829D9DA8, {handle, kHook, 0x77});
  parse(packet(0xE2, stamps(0x1FFFFFFFF, 3), {}));
  parse(packet(0xC1, {0x0F}, {}));
  EXPECT_EQ(told,
            (std::vector<std::array<uint64_t, 3>>{{0x77, 0xE2, 0x1FFFFFFFF}, {0x77, 0xC1, kNone}}));
}

TEST_F(StreamParserTest, PoolHandlesAndErrorReports) {
  const uint32_t second = call(sub_829D9CB0, {});
  // Handles lie next to each other in the pool's memory and are given out in order.
  EXPECT_EQ(second, handle + H::kSize);
  EXPECT_EQ(call(sub_829D9CB0, {}), 0u);  // the pool holds two
  EXPECT_EQ(u32(handle + H::kLengthWidth), 2u);
  EXPECT_EQ(u32(handle + H::kParseRoutine), vd::kParseRoutineAddress);
  EXPECT_EQ(u64(handle + H::kPacket), kNone);
  EXPECT_EQ(u32(vd::kParserIdentWord), vd::kParserIdentText);

  EXPECT_EQ(call(sub_829D9B58, {second}), 0u);
  // Closing a handle twice is an error: the second call returns the close code and reports it
  // through the pool's record.
  EXPECT_EQ(call(sub_829D9B58, {second}), vd::kErrParserClose);
  EXPECT_EQ(u32(vd::kCheckedParserWord), second);
  EXPECT_EQ(notices, (std::vector<std::pair<uint32_t, uint32_t>>{{kPool, vd::kErrParserClose}}));
  // Every entry point refuses a closed handle with its own code.
  struct Row {
    PPCFunc* fn;
    std::vector<uint64_t> args;
    uint32_t code;
  };
  const Row rows[] = {
      {sub_829D9DE0, {second, kData, 16, kOut, kOut + 4}, vd::kErrParserParse},
      {sub_829DAFE0, {second, kCopy}, vd::kErrParserPackValues},
      {sub_829DB0C0, {second, kCopy}, vd::kErrParserSystemHeader},
      {sub_829DB048, {second, 1, kCopy}, vd::kErrParserSystemHeader},
      {sub_829DB140, {second, kCopy}, vd::kErrParserPacketValues},
      {sub_829D9A40, {second, 0x82A79698, 1}, vd::kErrParserSetCallback},
      {sub_829DB048, {handle, 3, kCopy}, vd::kErrParserSystemHeader},  // no slot 3
  };
  guest::fill_guest(base, kCopy, 0xEE, 64);
  for (const Row& row : rows) {
    notices.clear();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    for (size_t i = 0; i < row.args.size(); ++i) *regs[i] = row.args[i];
    row.fn(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), row.code);
    EXPECT_EQ(notices, (std::vector<std::pair<uint32_t, uint32_t>>{{kPool, row.code}}));
    EXPECT_EQ(u32(kPool + vd::ParserPool::kErrorRecord + vd::ErrorCallbackRecord::kLastCode),
              row.code);
  }
  // The refused getters have written nothing to the caller's buffer.
  EXPECT_EQ(bytes(kCopy, 64), std::vector<uint8_t>(64, 0xEE));
  // A bad handle's callbacks are ignored.
  call(sub_829D9DA8, {second, 0x82A7969C, 9});
  EXPECT_EQ(u32(second + H::kPacketHook), 0u);
  // Destroying the pool closes what is open.
  call(sub_829D9C40, {});
  EXPECT_EQ(u32(handle + H::kState), vd::kHandleFree);
  // The first handle is given out again although the pool was not created anew.
  EXPECT_EQ(call(sub_829D9CB0, {}), handle);
}

// A stream assembled from packs and packets, read the way the
// demultiplexer does: parse, read the packet values, pass the payload.
TEST_F(StreamParserTest, AssembledStreamReadsBackUnitByUnit) {
  const auto video = counting(40, 2), audio = counting(24, 7);
  const auto first_pack = pack(0x0000ABCDE, 0x1770);
  const auto stream = concat({first_pack,
                              system_header(kSys),
                              packet(0xE0, concat({{0x61, 0x00}, stamps(0x1000, 0xC00)}), video),
                              pack(0x1000, 0x1770),
                              packet(0xC1, pts_only(0x1200), audio),
                              {0, 0, 1, 0xB9}});
  put_bytes(kData, stream.data(), stream.size());
  struct Unit {
    uint32_t kinds, id, payload_offset, payload_count;
    uint64_t pts, dts;
  };
  std::vector<Unit> units;
  uint32_t position = 0;
  for (int guard = 0; guard < 8 && position < stream.size(); ++guard) {
    const ParseResult r =
        parse_at(kData + position, static_cast<uint32_t>(stream.size()) - position);
    ASSERT_EQ(r.result, 0u);
    // The end code consumes nothing, so without this break the loop would read it again until the
    // guard ran out.
    if (r.consumed == 0) {
      units.push_back({r.kinds, 0, position, 0, 0, 0});
      break;
    }
    ASSERT_EQ(call(sub_829DB140, {handle, kCopy}), 0u);
    const uint32_t count = u32(kCopy + P::kPayloadLength);
    units.push_back({r.kinds, u32(kCopy + P::kStreamId), position + r.consumed, count,
                     u64(kCopy + P::kTime), u64(kCopy + P::kDecodingTime)});
    // The parser stops at the payload, so its length is added here. This relies on the call having
    // ended with a packet: 0 + 48 + 40 = 88 for the first unit, then 88 + 23 + 24 = 135, where the
    // end code starts.
    position += r.consumed + count;
  }
  const uint32_t video_at = 12 + 18 + 6 + 12;
  const uint32_t audio_at = video_at + 40 + 12 + 6 + 5;
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].kinds, 0x70000u);
  EXPECT_EQ(units[0].id, 0xE0u);
  EXPECT_EQ(units[0].payload_offset, video_at);
  EXPECT_EQ(units[0].payload_count, 40u);
  EXPECT_EQ(units[0].pts, 0x1000u);
  EXPECT_EQ(units[0].dts, 0xC00u);
  EXPECT_EQ(units[1].kinds, 0x50000u);
  EXPECT_EQ(units[1].id, 0xC1u);
  EXPECT_EQ(units[1].payload_offset, audio_at);
  EXPECT_EQ(units[1].payload_count, 24u);
  EXPECT_EQ(units[1].pts, 0x1200u);
  // The 0xC00 of the video packet does not carry over to an audio packet that has one stamp.
  EXPECT_EQ(units[1].dts, kNone);
  EXPECT_EQ(units[2].kinds, 0x80000u);
  EXPECT_EQ(units[2].payload_offset, stream.size() - 4);
  EXPECT_EQ(bytes(kData + video_at, 40), video);
  EXPECT_EQ(bytes(kData + audio_at, 24), audio);
  EXPECT_EQ(u64(handle + H::kPackClock), 0x1000u);  // the last pack's
  EXPECT_EQ(u32(handle + H::kPackMuxRate), 0x1770u);
}

}  // namespace
}  // namespace velra::test
