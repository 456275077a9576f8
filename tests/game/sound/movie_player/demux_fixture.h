// DemuxTest: DecoderInstanceTest with a playing instance whose demultiplexer
// record is set up over a parser handle whose parse routine the fixture
// plays, and data channels played by the fixture: the input channel (index
// 0) reads the bytes the test puts at kInput, the video (1) and audio (2)
// channels are rings in guest memory with their free regions and commits,
// the channel flag words live in the instance's StreamSlot records, and the
// parse routine classifies units by their start codes (a pack of kPackUnit
// bytes, a system header and a PES packet of 6 header bytes with the
// big-endian length at +4).
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/program_stream_demux.h"
#include "sound/video_decoder/stream_parser_records.h"

namespace velra::test {

class DemuxTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kParser = 0x83E03000;
  static constexpr uint32_t kInput = 0x40300000;
  static constexpr uint32_t kPackUnit = 14;
  static constexpr uint32_t kSavedBlock = 0x40500000;

  struct Ring {
    uint32_t address = 0, size = 0, write = 0, held = 0;
  };
  struct TimeRecord {
    int64_t time;
    uint32_t address, length;
    bool operator==(const TimeRecord&) const = default;
  };

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    using namespace game::movie_player;
    instance = live_instance(0, 2);
    demux = instance + DemuxInstance::kDemuxRecord;
    put_u32(instance + DemuxInstance::kDemux, demux);
    run(sub_829CBD48, demux);
    put_u32(demux + ProgramStreamDemux::kParser, kParser);
    put_u32(instance + DemuxInstance::kInputChannel, 0);
    put_u32(instance + DemuxInstance::kVideoChannel, 1);
    put_u32(instance + DemuxInstance::kAudioChannel, 2);
    put_u32(instance + DemuxInstance::kPrivateChannel, kNoChannel);
    set_option(5, 1);
    set_option(6, 1);
    set_option(29, -1);
    set_option(30, -1);
    // One handler per stream kind of the parser: audio, video, private.
    put_u32(kStreamTypeHandlers + 4 * game::video_decoder::kStreamAudio, 0x829CBF68);
    put_u32(kStreamTypeHandlers + 4 * game::video_decoder::kStreamVideo, 0x829CC568);
    put_u32(kStreamTypeHandlers + 4 * game::video_decoder::kStreamPrivate, 0x829CCA78);
    rings[1] = Ring{0x40400000, 256};
    rings[2] = Ring{0x40480000, 256};
    install_channels();
    install_parser();
  }

  // Calls fn with r3, r4, ... = args; answers r3.
  uint32_t call(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    size_t i = 0;
    for (const uint64_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  void set_option(uint32_t k, int32_t v) {
    put_u32(instance + game::movie_player::MoviePlayer::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  uint32_t channel(uint32_t c) const {
    using game::movie_player::StreamSlot;
    return instance + game::movie_player::MoviePlayer::kChannels + StreamSlot::kSize * c;
  }
  int32_t demux_s32(uint32_t offset) const { return static_cast<int32_t>(u32(demux + offset)); }

  // The input channel reads these bytes from kInput on.
  void input(std::initializer_list<uint8_t> data) { input(std::vector<uint8_t>(data)); }
  void input(const std::vector<uint8_t>& data) {
    put_bytes(kInput, data.data(), data.size());
    in_pos = 0;
    in_end = static_cast<uint32_t>(data.size());
  }
  static std::vector<uint8_t> pes(uint8_t id, std::vector<uint8_t> payload) {
    std::vector<uint8_t> out{0,
                             0,
                             1,
                             id,
                             static_cast<uint8_t>(payload.size() >> 8),
                             static_cast<uint8_t>(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  }
  // The input channel becomes a ring of `size` bytes at `address` (no tail
  // margin, its reader the slot's own) that holds `data` as it is fed.
  void use_input_ring(uint32_t address, uint32_t size, std::vector<uint8_t> data) {
    using game::movie_player::StreamSlot;
    input_is_ring = true;
    rings[0] = Ring{address, size};
    put_u32(channel(0) + StreamSlot::kStart, address);
    put_u32(channel(0) + StreamSlot::kCapacity, size);
    in_data = std::move(data);
    in_pos = in_fed = 0;
    in_end = static_cast<uint32_t>(in_data.size());
  }
  // Writes as much of the rest of `in_data` as the ring's free space takes:
  // across its wrap, or (up_to_end) only up to the ring's end, as a reader
  // that fills one span at a time does.
  void feed(bool up_to_end = false) {
    Ring& r = rings.at(0);
    while (in_fed < in_end && r.held < r.size) {
      put_u8(r.address + r.write, in_data[in_fed++]);
      r.write = (r.write + 1) % r.size;
      ++r.held;
      if (up_to_end && r.write == 0) break;
    }
  }
  // Makes channel c a ring of `size` bytes at `address`.
  void use_output_ring(uint32_t c, uint32_t address, uint32_t size) {
    using game::movie_player::StreamSlot;
    rings[c] = Ring{address, size};
    put_u32(channel(c) + StreamSlot::kStart, address);
    put_u32(channel(c) + StreamSlot::kCapacity, size);
  }
  std::vector<uint8_t> ring_bytes(uint32_t c, uint32_t offset, uint32_t n) const {
    return bytes(rings.at(c).address + offset, n);
  }

  // The bytes delivered into channel c (its written total).
  void set_amount(uint32_t c, int32_t held) {
    put_u32(channel(c) + game::movie_player::StreamSlot::kWritten, static_cast<uint32_t>(held));
  }
  // The time records queued for the video and the audio channel, oldest first.
  std::vector<TimeRecord> times() const {
    std::vector<TimeRecord> out;
    for (const uint32_t c : {1u, 2u}) {
      const uint32_t q = channel(c) + game::movie_player::StreamSlot::kTimestamps;
      const uint32_t count = u32(q + 8), capacity = u32(q + 4);
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t e = u32(q) + 16 * ((u32(q + 16) + i) % capacity);
        out.push_back({static_cast<int64_t>(u64(e)), u32(e + 8), u32(e + 12)});
      }
    }
    return out;
  }
  // Fills the video channel's time list: the next record finds no room.
  void fill_time_list() {
    const uint32_t q = channel(1) + game::movie_player::StreamSlot::kTimestamps;
    put_u32(q + 8, u32(q + 4));
  }

  uint32_t instance = 0, demux = 0;
  uint32_t in_pos = 0, in_end = 0;  // bytes of the input read, and its size
  // With input_is_ring the input channel is the ring rings[0] (see
  // use_input_ring), which `feed` fills from `in_data`; in_pos counts the
  // bytes the demultiplexer has read out of it.
  bool input_is_ring = false;
  std::vector<uint8_t> in_data;
  uint32_t in_fed = 0;
  std::map<uint32_t, Ring> rings;
  uint32_t parse_result = 0;
  int32_t pack_unit = kPackUnit;
  int64_t pes_time = -1;
  std::optional<uint32_t> forced_payload;  // the payload count of every packet, when set
  std::map<uint32_t, uint32_t> taken;      // bytes of a channel taken and not yet settled
  std::map<uint32_t, uint32_t> statuses;   // component status words
  std::vector<std::pair<uint32_t, uint32_t>> parsed;  // (address, length) handed to the parser

 private:
  static uint32_t classify(const uint8_t* b, uint32_t address) {
    const uint32_t code = guest::load_u32(b, address);
    if ((code >> 8) != 1) return 0;
    const uint32_t x = code & 0xFF;
    if (x == 0xB9) return game::movie_player::kClassProgramEnd;
    if (x == 0xBA) return game::movie_player::kClassPack;
    if (x == 0xBB) return game::movie_player::kClassSystemHeader;
    if (x >= 0xBC) return game::movie_player::kClassPes;
    return 0;
  }

  // The channels' readers: one fake reader object per channel over the
  // fixture's model (the input's bytes for channel 0, the rings for 1 and
  // 2), reached through the slot routines as their interface calls; the
  // video and audio channels get time-stamp queues of 16 entries.
  static constexpr uint32_t kReaders = 0x40780000;  // 64 bytes per channel
  static constexpr uint32_t kReaderTable = 0x40780400;
  static constexpr uint32_t kQueueMemory = 0x40790000;  // 256 bytes per channel
  static constexpr uint32_t kReaderSize = 0x82A78F00, kReaderTake = 0x82A78F04,
                            kReaderGiveBack = 0x82A78F08, kReaderCommit = 0x82A78F0C;

  // The bytes of a side the model holds, and where its next ones lie.
  std::pair<uint32_t, uint32_t> side(uint32_t c, uint32_t kind) const {
    if (c == 0 && !input_is_ring) {
      return kind == 1 ? std::pair{kInput + in_pos, in_end - in_pos} : std::pair{0u, 0u};
    }
    const Ring& r = rings.at(c);
    if (kind == 0) return {r.address + r.write, r.size - r.held};
    return {r.address + (r.write + r.size - r.held) % r.size, r.held};
  }
  uint32_t reader_channel(uint32_t object) const { return (object - kReaders) / 64; }

  void install_channels() {
    using game::movie_player::StreamSlot;
    put_u32(kReaderTable + 24, kReaderTake);
    put_u32(kReaderTable + 28, kReaderGiveBack);
    put_u32(kReaderTable + 32, kReaderCommit);
    put_u32(kReaderTable + 36, kReaderSize);
    for (uint32_t c = 0; c < 3; ++c) {
      const uint32_t slot = channel(c), object = kReaders + 64 * c;
      put_u32(object, kReaderTable);
      put_u32(slot + StreamSlot::kType, 5);
      put_u32(slot + StreamSlot::kHasStorage, 1);
      put_u32(slot + StreamSlot::kBuffer, object);
      put_u32(slot + StreamSlot::kStart, c == 0 ? kInput : rings.at(c).address);
      put_u32(slot + StreamSlot::kCapacity, c == 0 ? 0x10000 : rings.at(c).size);
      if (c != 0) {
        ctx.r3 = slot + StreamSlot::kTimestamps;
        ctx.r4 = kQueueMemory + 256 * c;
        ctx.r5 = 256;
        sub_829D4040(ctx, base);
      }
    }
    // Take hands out the contiguous bytes after those already taken; give
    // back and commit settle what was taken.
    fake(kReaderSize, [this](PPCContext& c, uint8_t*) {
      c.r3 = side(reader_channel(guest::r32(c.r3)), guest::r32(c.r4)).second;
    });
    fake(kReaderTake, [this](PPCContext& c, uint8_t*) {
      const uint32_t ch = reader_channel(guest::r32(c.r3)), kind = guest::r32(c.r4);
      const auto [address, held] = side(ch, kind);
      uint32_t& out = taken[ch];
      uint32_t at = address + out, n = held - std::min(held, out);
      if (ch != 0 || input_is_ring) {
        const Ring& r = rings.at(ch);
        const uint32_t offset = (address - r.address + out) % r.size;
        at = r.address + offset;
        n = std::min(n, r.size - offset);
      }
      n = std::min(n, guest::r32(c.r5));
      put_u32(guest::r32(c.r6), at);
      put_u32(guest::r32(c.r6) + 4, n);
      out += n;
    });
    fake(kReaderGiveBack, [this](PPCContext& c, uint8_t*) {
      uint32_t& out = taken[reader_channel(guest::r32(c.r3))];
      out -= std::min(out, u32(guest::r32(c.r5) + 4));
    });
    fake(kReaderCommit, [this](PPCContext& c, uint8_t*) {
      const uint32_t ch = reader_channel(guest::r32(c.r3)), kind = guest::r32(c.r4);
      const uint32_t n = u32(guest::r32(c.r5) + 4);
      uint32_t& out = taken[ch];
      out -= std::min(out, n);
      if (ch == 0 && kind == 0) in_pos += n;
      if (ch == 0 && !input_is_ring) return;
      Ring& r = rings.at(ch);
      if (kind == 1) {
        r.write = (r.write + n) % r.size;
        r.held += n;
      } else {
        r.held -= std::min(r.held, n);
      }
    });
    actions[0x829D17B0] = [this](PPCContext& c, uint8_t*) {
      const auto it = statuses.find(guest::r32(c.r4));
      c.r3 = it != statuses.end() ? it->second : 0;
    };
  }

  // The parser handle at kParser is the video decoder's own (a zeroed handle
  // passes its check), with the fixture's parse routine in place of the
  // real one: it reports each unit's kind by its start code and the unit
  // length of the fixture's model, and leaves the packet values where the
  // parser's getters find them.
  static constexpr uint32_t kFakeParse = 0x82A78F20;
  void install_parser() {
    using namespace game::movie_player;
    using game::video_decoder::ParserHandle;
    put_u32(kParser + ParserHandle::kParseRoutine, kFakeParse);
    fake(kFakeParse, [this](PPCContext& c, uint8_t* b) {
      const uint32_t data = guest::r32(c.r4), length = guest::r32(c.r5);
      parsed.emplace_back(data, length);
      const uint32_t cls = length >= 4 ? classify(b, data) : 0;
      uint32_t unit = 0;
      if (cls == kClassProgramEnd) unit = 4;
      if (cls == kClassPack) unit = static_cast<uint32_t>(pack_unit);
      if (cls == kClassSystemHeader) unit = 6 + u16(data + 4);
      if (cls == kClassPes) {
        unit = 6;
        put_packet(u8(data + 3), u16(data + 4));
      }
      put_u32(guest::r32(c.r6), unit);
      put_u32(guest::r32(c.r7), cls);
      c.r3 = parse_result;
    });
  }
  void put_packet(uint32_t id, uint32_t length) {
    using game::movie_player::PesInfo;
    const uint32_t info = kParser + game::video_decoder::ParserHandle::kPacket;
    namespace vd = game::video_decoder;
    const uint32_t type = id >= 0xE0 && id <= 0xEF   ? vd::kStreamVideo
                          : id >= 0xC0 && id <= 0xDF ? vd::kStreamAudio
                          : id == 0xBD               ? vd::kStreamPrivate
                          : id == 0xBE               ? vd::kStreamPadding
                                                     : vd::kStreamOther;
    put_u64(info + PesInfo::kTime, static_cast<uint64_t>(pes_time));
    put_u32(info + PesInfo::kStreamId, id);
    put_u32(info + PesInfo::kStreamType, type);
    put_u32(info + PesInfo::kSubStream, id & 0x0F);
    put_u32(info + PesInfo::kPayloadLength, forced_payload.value_or(length));
  }

 protected:
  // Word i of the parser's system header slot k, and of its current system
  // header block.
  void stream_record(uint32_t k, uint32_t i, uint32_t v) {
    put_u32(kParser + game::video_decoder::ParserHandle::kSystemHeaderSlots + 32 * k + 4 * i, v);
  }
  void system_word(uint32_t i, uint32_t v) {
    put_u32(kParser + game::video_decoder::ParserHandle::kSystemHeader + 4 * i, v);
  }
};

}  // namespace velra::test
