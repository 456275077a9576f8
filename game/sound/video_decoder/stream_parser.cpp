// The program stream parser: splits a multiplexed movie stream into pack
// headers, system headers, packet headers and the end code. Handles live in
// a pool the caller provides (its address in 0x83DEE694); each keeps the
// values of the last pack, system header and packet header it read, which
// the getters copy out, and calls its callbacks after every system header
// and packet header. The caller moves packet payloads on itself.
//
// A unit is parsed only when it lies whole within the bytes handed in: a
// header that would run past them is held back (nothing consumed, no kind
// reported, no value changed), so no byte beyond the data is read. A system
// header summary keeps the first 48 stream entries of its header; further
// entries are read over and dropped.
#include <array>
#include <optional>

#include "sound/video_decoder/guest_bits.h"
#include "sound/video_decoder/stream_parser_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using H = ParserHandle;

uint32_t classify(const uint8_t* base, uint32_t address) {
  const uint32_t code = guest::load_u32(base, address);
  if ((code >> 8) != 1) return 0;
  const uint32_t id = code & 0xFF;
  if (id == 0xB9) return kClassProgramEnd;
  if (id == 0xBA) return kClassPack;
  if (id == 0xBB) return kClassSystemHeader;
  return id >= 0xBC ? kClassPes : 0;
}

uint32_t pool_of(const uint8_t* base) { return guest::load_u32(base, kParserPoolWord); }
uint32_t handle_at(uint32_t pool, int32_t i) {
  return pool + ParserPool::kHandles + ParserHandle::kSize * static_cast<uint32_t>(i);
}

bool good_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829D9918(ctx, base);
  return r32(ctx.r3) == 0;
}

// Reports code for a bad handle (through the pool's record); r3 = code.
void refuse(PPCContext& ctx, uint8_t* base, uint32_t code) {
  ctx.r3 = 0;
  ctx.r4 = code;
  sub_829D99F8(ctx, base);
}

void clear_record(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = record;
  sub_829D98F0(ctx, base);
}

void set_record(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t fn, uint32_t user) {
  ctx.r3 = record;
  ctx.r4 = fn;
  ctx.r5 = user;
  sub_829D9908(ctx, base);
}

void word_fill(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t value, int64_t words) {
  if (words <= 0 || words > INT32_MAX) return;
  ctx.r3 = address;
  ctx.r4 = value;
  ctx.r5 = static_cast<uint32_t>(words);
  sub_829D33D0(ctx, base);
}

// ---- Getters and setters: rows over one engine each -----------------------

struct GetterRow {
  uint32_t routine;
  uint32_t error;
  uint32_t offset;
  uint32_t size;
  bool slotted;  // r4 = system header slot 0..2, r5 = destination
};
constexpr GetterRow kGetters[] = {
    {0x829DAFE0, kErrParserPackValues, H::kPackClock, kPackFieldsSize, false},
    {0x829DB0C0, kErrParserSystemHeader, H::kSystemHeader, ParserStreamRecord::kSize, false},
    {0x829DB048, kErrParserSystemHeader, H::kSystemHeaderSlots, ParserStreamRecord::kSize, true},
    {0x829DB140, kErrParserPacketValues, H::kPacket, PesInfo::kSize, false},
};

struct SetterRow {
  uint32_t routine;
  uint32_t offset;  // function word, then the user word
};
constexpr SetterRow kSetters[] = {
    {0x829D9D38, H::kSystemHeaderHook},
    {0x829D9D70, H::kSecondHook},
    {0x829D9DA8, H::kPacketHook},
};

template <typename Row, size_t N>
constexpr const Row& row_of(const Row (&rows)[N], uint32_t routine) {
  for (const Row& row : rows) {
    if (row.routine == routine) return row;
  }
  return rows[N];  // not a constant expression: a routine without a row fails to build
}

// Copies the handle's values of the row into the caller's record. A slot
// outside 0..2 is refused like a bad handle, with nothing copied.
template <uint32_t Routine>
void get_values(PPCContext& ctx, uint8_t* base) {
  static constexpr const GetterRow& row = row_of(kGetters, Routine);
  const uint32_t handle = r32(ctx.r3);
  const uint32_t slot = row.slotted ? r32(ctx.r4) : 0;
  const uint32_t destination = row.slotted ? r32(ctx.r5) : r32(ctx.r4);
  if (!good_handle(ctx, base, handle) || slot >= kParserStreams)
    return refuse(ctx, base, row.error);
  guest::copy_guest(base, destination, handle + row.offset + row.size * slot, row.size);
  ctx.r3 = 0;
}

// Stores the callback pair of the row; a bad handle is passed over silently.
template <uint32_t Routine>
void set_pair(PPCContext& ctx, uint8_t* base) {
  static constexpr const SetterRow& row = row_of(kSetters, Routine);
  const uint32_t handle = r32(ctx.r3), fn = r32(ctx.r4), user = r32(ctx.r5);
  if (!good_handle(ctx, base, handle)) return;
  guest::store_u32(base, handle + row.offset, fn);
  guest::store_u32(base, handle + row.offset + 4, user);
}

// ---- Header layouts -----------------------------------------------------------

struct StreamEntry {
  uint8_t id, scale;
  uint16_t size_bound;
};

struct SystemHeader {
  uint32_t header_length, rate_bound, audio_bound, fixed, csps, audio_lock, video_lock;
  uint32_t video_bound, restriction;
  std::array<StreamEntry, SystemHeaderSummary::kMaxEntries> entries;
  uint32_t kept = 0;
  uint32_t consumed = 0;
};

std::optional<SystemHeader> read_system_header(const uint8_t* base, uint32_t data,
                                               uint32_t length) {
  GuestBits bits(base, data, length, 4 * 8);
  SystemHeader h{};
  h.header_length = bits.read(16);
  bits.skip(1);
  h.rate_bound = bits.read(22);
  bits.skip(1);
  h.audio_bound = bits.read(6);
  h.fixed = bits.read(1);
  h.csps = bits.read(1);
  h.audio_lock = bits.read(1);
  h.video_lock = bits.read(1);
  bits.skip(1);
  h.video_bound = bits.read(5);
  h.restriction = bits.read(8);
  // The entry list ends at a 0 bit, or where the data ends.
  while (!bits.overrun() && bits.peek_within(1).value_or(0) == 1) {
    StreamEntry e{};
    e.id = static_cast<uint8_t>(bits.read(8));
    bits.skip(2);
    e.scale = static_cast<uint8_t>(bits.read(1));
    e.size_bound = static_cast<uint16_t>(bits.read(13));
    if (h.kept < h.entries.size()) h.entries[h.kept++] = e;
  }
  if (bits.overrun()) return std::nullopt;
  h.consumed = bits.bytes_used();
  // A stray byte between the header and a packet start code goes with it.
  const uint64_t end = h.consumed;
  if (end + 5 <= length && classify(base, data + h.consumed) == 0 &&
      classify(base, data + h.consumed + 1) == kClassPes) {
    ++h.consumed;
  }
  return h;
}

struct PacketHeader {
  uint32_t id, kind, number, packet_length;
  bool timed;  // not private_stream_2 or padding: stamps (and STD size) were read
  uint64_t pts = ~uint64_t{0}, dts = ~uint64_t{0};
  std::optional<uint32_t> std_size;
  uint32_t consumed, payload;
};

std::optional<PacketHeader> read_packet_header(const uint8_t* base, uint32_t data, uint32_t width,
                                               uint32_t length) {
  GuestBits bits(base, data, length, 3 * 8);
  PacketHeader p{};
  p.id = bits.read(8);
  if (p.id >= 0xC0 && p.id <= 0xDF) {
    p.kind = kStreamAudio;
    p.number = p.id - 0xC0;
  } else if (p.id >= 0xE0 && p.id <= 0xEF) {
    p.kind = kStreamVideo;
    p.number = p.id - 0xE0;
  } else if (p.id == 0xBD || p.id == 0xBF) {
    p.kind = kStreamPrivate;
    p.number = p.id == 0xBD ? 1 : 2;
  } else {
    p.kind = p.id == 0xBE ? kStreamPadding : kStreamOther;
    p.number = 0;
  }
  const uint32_t header_base = width == 2 ? 6 : 8;
  p.packet_length = bits.read(width == 2 ? 16 : 32);
  p.timed = p.id != 0xBF && p.id != 0xBE;
  if (p.timed) {
    while (!bits.overrun() && bits.peek_within(8).value_or(0) == 0xFF) bits.skip(8);
    if (bits.peek_within(2).value_or(0) == 1) {
      bits.skip(2);
      const uint32_t scale = bits.read(1);
      p.std_size = bits.read(13) * (scale != 0 ? 1024 : 128);
    }
    const uint32_t flags = bits.peek_within(4).value_or(0);
    if (flags == 0x2 || flags == 0x3) {
      bits.skip(4);
      p.pts = bits.time_stamp();
      if (flags == 0x3) {
        bits.skip(4);
        p.dts = bits.time_stamp();
      }
    } else {
      bits.skip(8);
    }
  }
  if (bits.overrun()) return std::nullopt;
  p.consumed = p.timed ? bits.bytes_used() : header_base;
  p.payload = p.packet_length + header_base - p.consumed;
  return p;
}

}  // namespace

// ---- Pool and handles -------------------------------------------------------

// Pool set-up: r3 handles in the memory r4 (r3 x 256 + 16 bytes); the
// parser's identification text is published first. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829D9CF0) {
  guest::store_u32(base, kParserIdentWord, kParserIdentText);
  sub_829D9BB0(ctx, base);
  ctx.r3 = 0;
}

// Lays out the pool of r3 handles at r4: cleared, its error record empty,
// every handle free.
PPC_FUNC_IMPL(__imp__sub_829D9BB0) {
  const auto count = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t pool = r32(ctx.r4);
  guest::store_u32(base, kParserPoolWord, pool);
  word_fill(ctx, base, pool, 0, (int64_t{count} * ParserHandle::kSize + ParserPool::kHandles) / 4);
  clear_record(ctx, base, pool + ParserPool::kErrorRecord);
  guest::store_u32(base, pool + ParserPool::kCount, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) guest::store_u32(base, handle_at(pool, i), kHandleFree);
}

// Pool shutdown: every handle still open is closed.
PPC_FUNC_IMPL(__imp__sub_829D9C40) {
  const uint32_t pool = pool_of(base);
  if (pool == 0) return;
  const auto count = static_cast<int32_t>(guest::load_u32(base, pool + ParserPool::kCount));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t handle = handle_at(pool, i);
    if (guest::load_u32(base, handle + H::kState) == kHandleFree) continue;
    ctx.r3 = handle;
    sub_829D9B58(ctx, base);
  }
}

// r3 = the first free handle of the pool, 0 when none is (or no pool).
PPC_FUNC_IMPL(__imp__sub_829D9948) {
  const uint32_t pool = pool_of(base);
  ctx.r3 = 0;
  if (pool == 0) return;
  const auto count = static_cast<int32_t>(guest::load_u32(base, pool + ParserPool::kCount));
  for (int32_t i = 0; i < count; ++i) {
    if (guest::load_u32(base, handle_at(pool, i) + H::kState) == kHandleFree) {
      ctx.r3 = handle_at(pool, i);
      return;
    }
  }
}

// Opens a parser: r3 = a free handle, initialised, or 0 when all are in use.
PPC_FUNC_IMPL(__imp__sub_829D9CB0) {
  sub_829D9948(ctx, base);
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0) return;
  sub_829D9AB0(ctx, base);
  ctx.r3 = handle;
}

// Initialises the handle r3: open, no error, 16-bit packet lengths, every
// header value unknown (all ones), the standard parse routine, no callback.
PPC_FUNC_IMPL(__imp__sub_829D9AB0) {
  const uint32_t handle = r32(ctx.r3);
  word_fill(ctx, base, handle, 0, ParserHandle::kSize / 4);
  guest::store_u32(base, handle + H::kState, kHandleOpen);
  clear_record(ctx, base, handle + H::kErrorRecord);
  guest::store_u32(base, handle + H::kLengthWidth, 2);
  guest::fill_guest(base, handle + H::kPackClock, 0xFF, H::kWord208 - H::kPackClock);
  guest::store_u32(base, handle + H::kWord208, 0);
  guest::store_u32(base, handle + H::kParseRoutine, kParseRoutineAddress);
  guest::fill_guest(base, handle + H::kParseRoutine + 4, 0, H::kSecondHook - H::kParseRoutine - 4);
}

// Closes the handle r3: r3 = 0, or 0xFF020103 for a bad handle.
PPC_FUNC_IMPL(__imp__sub_829D9B58) {
  const uint32_t handle = r32(ctx.r3);
  if (!good_handle(ctx, base, handle)) return refuse(ctx, base, kErrParserClose);
  guest::store_u32(base, handle + H::kState, kHandleFree);
  ctx.r3 = 0;
}

// Error callback r4 with the user word r5 of the handle r3, or of the pool
// for r3 = 0. r3 = 0, or 0xFF020101 for a bad handle (or no pool).
PPC_FUNC_IMPL(__imp__sub_829D9A40) {
  const uint32_t handle = r32(ctx.r3), fn = r32(ctx.r4), user = r32(ctx.r5);
  if (handle == 0) {
    const uint32_t pool = pool_of(base);
    if (pool == 0) return refuse(ctx, base, kErrParserSetCallback);
    set_record(ctx, base, pool + ParserPool::kErrorRecord, fn, user);
    ctx.r3 = 0;
    return;
  }
  if (!good_handle(ctx, base, handle)) return refuse(ctx, base, kErrParserSetCallback);
  set_record(ctx, base, handle + H::kErrorRecord, fn, user);
  ctx.r3 = 0;
}

// Callback pairs r4, r5 of the handle r3: after each system header, the
// second pair (kept for callers, never called here), after each packet header.
PPC_FUNC_IMPL(__imp__sub_829D9D38) { set_pair<0x829D9D38>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829D9D70) { set_pair<0x829D9D70>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829D9DA8) { set_pair<0x829D9DA8>(ctx, base); }

// Reports the code r4 to the record of the handle r3, or of the pool for 0
// (nothing to tell without a pool). r3 = the code.
PPC_FUNC_IMPL(__imp__sub_829D99F8) {
  const uint32_t handle = r32(ctx.r3), code = r32(ctx.r4);
  const uint32_t pool = pool_of(base);
  const uint32_t record = handle != 0 ? handle + H::kErrorRecord
                          : pool != 0 ? pool + ParserPool::kErrorRecord
                                      : 0;
  if (record != 0) {
    ctx.r3 = record;
    ctx.r4 = code;
    sub_829D97F8(ctx, base);
  }
  ctx.r3 = code;
}

// Handle check of r3 (kept in 0x82E91E34): r3 = 0 good, -1 when it is 0 or free.
PPC_FUNC_IMPL(__imp__sub_829D9918) {
  const uint32_t handle = r32(ctx.r3);
  guest::store_u32(base, kCheckedParserWord, handle);
  const bool bad = handle == 0 || guest::load_u32(base, handle + H::kState) == kHandleFree;
  ctx.r3 = bad ? guest::sign_extend(-1) : 0;
}

// ---- Parsing ---------------------------------------------------------------------

// Parse entry: the r5 bytes at r4 with the handle r3; the bytes consumed into
// the word r6 and the unit kinds met into r7 (both zeroed first). r3 = the
// parse routine's result, or 0xFF020301 for a bad handle.
PPC_FUNC_IMPL(__imp__sub_829D9DE0) {
  const uint32_t handle = r32(ctx.r3);
  guest::store_u32(base, r32(ctx.r6), 0);
  guest::store_u32(base, r32(ctx.r7), 0);
  const uint64_t args[] = {ctx.r4, ctx.r5, ctx.r6, ctx.r7};
  if (!good_handle(ctx, base, handle)) return refuse(ctx, base, kErrParserParse);
  ctx.r3 = handle;
  ctx.r4 = args[0];
  ctx.r5 = args[1];
  ctx.r6 = args[2];
  ctx.r7 = args[3];
  guest::call_indirect(ctx, base, guest::load_u32(base, handle + H::kParseRoutine));
}

// Parse routine (handle r3, data r4, r5 bytes, consumed word r6, kind word
// r7): any run of pack and system headers and at most one packet header, up
// to the first unit that stops the run; a system header met is also kept in
// its slot (0 with audio, 1 with video only, 2 with neither). r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829DAEF8) {
  const uint32_t handle = r32(ctx.r3);
  uint32_t position = r32(ctx.r4);
  auto remaining = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t consumed_out = r32(ctx.r6), kinds_out = r32(ctx.r7);
  guest::Frame frame(ctx, base, 96);
  const uint32_t consumed = frame.local(80), kind = frame.local(84);
  while (remaining >= 4) {
    ctx.r3 = handle;
    ctx.r4 = position;
    ctx.r5 = static_cast<uint32_t>(remaining);
    ctx.r6 = consumed;
    ctx.r7 = kind;
    sub_829DAE28(ctx, base);
    const bool more = r32(ctx.r3) != 0;
    const uint32_t n = guest::load_u32(base, consumed);
    position += n;
    remaining -= static_cast<int32_t>(n);
    guest::store_u32(base, consumed_out, guest::load_u32(base, consumed_out) + n);
    guest::store_u32(base, kinds_out,
                     guest::load_u32(base, kinds_out) | guest::load_u32(base, kind));
    if (!more || n == 0) break;
  }
  if (guest::load_u32(base, kinds_out) & kClassSystemHeader) {
    const uint32_t block = handle + H::kSystemHeader;
    const uint32_t slot = guest::load_u32(base, block + ParserStreamRecord::kAudioBound) != 0   ? 0
                          : guest::load_u32(base, block + ParserStreamRecord::kVideoBound) != 0 ? 1
                                                                                                : 2;
    guest::copy_guest(base, handle + H::kSystemHeaderSlots + ParserStreamRecord::kSize * slot,
                      block, ParserStreamRecord::kSize);
  }
  ctx.r3 = 0;
}

// One unit (handle r3, data r4, r5 bytes): its bytes into the word r6, its
// kind into r7. r3 = 1 after a pack or system header (the run goes on), 0
// after a packet header, an end code, bytes that are no start code or a
// header held back for lack of data (kind 0, nothing consumed).
PPC_FUNC_IMPL(__imp__sub_829DAE28) {
  const uint32_t handle = r32(ctx.r3), data = r32(ctx.r4), length = r32(ctx.r5);
  const uint32_t consumed = r32(ctx.r6), kind_out = r32(ctx.r7);
  guest::store_u32(base, consumed, 0);
  const uint32_t kind = static_cast<int32_t>(length) >= 4 ? classify(base, data) : 0;
  guest::store_u32(base, kind_out, kind);
  const auto held_back = [&] {
    guest::store_u32(base, kind_out, 0);
    ctx.r3 = 0;
  };
  ctx.r3 = handle;
  ctx.r4 = data;
  ctx.r5 = consumed;
  if (kind == kClassPack || kind == kClassSystemHeader) {
    ctx.r6 = length;
    kind == kClassPack ? sub_829D9E58(ctx, base) : sub_829DA0E8(ctx, base);
    if (r32(ctx.r3) == 0) return held_back();
    ctx.r3 = 1;
    return;
  }
  if (kind == kClassPes) {
    ctx.r6 = guest::load_u32(base, handle + H::kLengthWidth);
    ctx.r7 = length;
    sub_829DA630(ctx, base);
    if (r32(ctx.r3) == 0) return held_back();
    if (const uint32_t fn = guest::load_u32(base, handle + H::kPacketHook)) {
      ctx.r3 = guest::load_u32(base, handle + H::kPacketHook + 4);
      ctx.r4 = guest::load_u32(base, handle + H::kPacket + PesInfo::kStreamId);
      ctx.r5 = guest::load_u64(base, handle + H::kPacket + PesInfo::kTime);
      guest::call_indirect(ctx, base, fn);
    }
  }
  ctx.r3 = 0;
}

// Pack header at r4 for the handle r3 (r6 bytes there): the clock reference,
// the MPEG-1 mark and the mux rate are kept; 12 bytes into the word r5.
// r3 = 1, or 0 when the 12 bytes are not all there.
PPC_FUNC_IMPL(__imp__sub_829D9E58) {
  const uint32_t handle = r32(ctx.r3), data = r32(ctx.r4), consumed = r32(ctx.r5);
  constexpr uint32_t kPackSize = 12;
  if (r32(ctx.r6) < kPackSize) {
    ctx.r3 = 0;
    return;
  }
  GuestBits bits(base, data, kPackSize, 4 * 8);
  const uint32_t lead = bits.read(2);
  bits.skip(2);
  const uint64_t clock = bits.time_stamp();
  bits.skip(1);
  const uint32_t mux_rate = bits.read(22);
  guest::store_u64(base, handle + H::kPackClock, clock);
  guest::store_u32(base, handle + H::kPackMpeg1, lead == 0 ? 1 : 0);
  guest::store_u32(base, handle + H::kPackMuxRate, mux_rate);
  guest::store_u32(base, consumed, kPackSize);
  ctx.r3 = 1;
}

// System header at r4 for the handle r3 (r6 bytes there): its values into
// the block +40, its bytes into the word r5, then the system header callback
// with its summary. r3 = 1, or 0 when the header runs past the data.
PPC_FUNC_IMPL(__imp__sub_829DA0E8) {
  const uint32_t handle = r32(ctx.r3), data = r32(ctx.r4), consumed = r32(ctx.r5);
  const std::optional<SystemHeader> h = read_system_header(base, data, r32(ctx.r6));
  if (!h) {
    ctx.r3 = 0;
    return;
  }
  using R = ParserStreamRecord;
  const uint32_t block = handle + H::kSystemHeader;
  for (const auto& [offset, value] :
       {std::pair{R::kHeaderLength, h->header_length}, std::pair{R::kRateBound, h->rate_bound},
        std::pair{R::kAudioBound, h->audio_bound}, std::pair{R::kVideoBound, h->video_bound},
        std::pair{R::kFixedFlag, h->fixed}, std::pair{R::kCspsFlag, h->csps},
        std::pair{R::kAudioLock, h->audio_lock}, std::pair{R::kVideoLock, h->video_lock}}) {
    guest::store_u32(base, block + offset, value);
  }
  guest::store_u32(base, consumed, h->consumed);
  if (const uint32_t fn = guest::load_u32(base, handle + H::kSystemHeaderHook)) {
    using S = SystemHeaderSummary;
    guest::Frame frame(ctx, base, 80 + S::kSize + 16);
    const uint32_t summary = frame.local(80);
    guest::store_u32(base, summary + S::kRateBound, h->rate_bound);
    for (const auto& [offset, value] :
         {std::pair{S::kAudioBound, h->audio_bound}, std::pair{S::kFixedFlag, h->fixed},
          std::pair{S::kCspsFlag, h->csps}, std::pair{S::kAudioLock, h->audio_lock},
          std::pair{S::kVideoLock, h->video_lock}, std::pair{S::kVideoBound, h->video_bound},
          std::pair{S::kRestrictionFlag, h->restriction >> 7},
          std::pair{S::kReserved, h->restriction & 0x7F}}) {
      guest::store_u8(base, summary + offset, static_cast<uint8_t>(value));
    }
    guest::store_u32(base, summary + S::kEntryCount, h->kept);
    for (uint32_t i = 0; i < h->kept; ++i) {
      const uint32_t entry = summary + S::kEntries + S::kEntrySize * i;
      guest::store_u8(base, entry, h->entries[i].id);
      guest::store_u8(base, entry + 1, h->entries[i].scale);
      guest::store_u16(base, entry + 2, h->entries[i].size_bound);
    }
    ctx.r3 = guest::load_u32(base, handle + H::kSystemHeaderHook + 4);
    ctx.r4 = summary;
    guest::call_indirect(ctx, base, fn);
  }
  ctx.r3 = 1;
}

// Packet header at r4 for the handle r3 (packet_length width r6, r7 bytes
// there): stream id, kind, number, length, time stamps, STD size and payload
// count into the block +168, its bytes into the word r5. private_stream_2
// and padding carry nothing after their length. r3 = 1, or 0 when the header
// runs past the data.
PPC_FUNC_IMPL(__imp__sub_829DA630) {
  const uint32_t handle = r32(ctx.r3), data = r32(ctx.r4), consumed = r32(ctx.r5);
  const std::optional<PacketHeader> p = read_packet_header(base, data, r32(ctx.r6), r32(ctx.r7));
  if (!p) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t block = handle + H::kPacket;
  guest::store_u32(base, block + PesInfo::kStreamId, p->id);
  guest::store_u32(base, block + PesInfo::kStreamType, p->kind);
  guest::store_u32(base, block + PesInfo::kSubStream, p->number);
  guest::store_u32(base, block + PesInfo::kPacketLength, p->packet_length);
  if (p->timed) {
    guest::store_u64(base, block + PesInfo::kTime, p->pts);
    guest::store_u64(base, block + PesInfo::kDecodingTime, p->dts);
    if (p->std_size) guest::store_u32(base, block + PesInfo::kStdBufferSize, *p->std_size);
  }
  guest::store_u32(base, block + PesInfo::kPayloadLength, p->payload);
  guest::store_u32(base, consumed, p->consumed);
  ctx.r3 = 1;
}

// Unit kind of the four bytes at r3.
PPC_FUNC_IMPL(__imp__sub_829DB1C0) { ctx.r3 = classify(base, r32(ctx.r3)); }

// Copies of the handle r3's last values: pack (16 bytes into r4), current
// system header (32 bytes into r4), system header slot r4 (32 bytes into
// r5), packet (40 bytes into r4). r3 = 0 or the getter's code.
PPC_FUNC_IMPL(__imp__sub_829DAFE0) { get_values<0x829DAFE0>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DB0C0) { get_values<0x829DB0C0>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DB048) { get_values<0x829DB048>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829DB140) { get_values<0x829DB140>(ctx, base); }
