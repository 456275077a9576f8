// Stream facts of a movie's stream-header block, one accessor per fact. The
// block comes in two layouts, told apart by the layout version its probe entry
// holds: 100 with little-endian fields and 200 with big-endian ones. Each
// accessor is a row: for each layout either a field of the block that it reads
// itself or the decoder's reader it hands its arguments to unchanged. It
// answers 1 when it produced a value and 0 for any other layout (or when the
// reader found nothing), writing the value through its last argument; for an
// unknown layout nothing is written.
#include "sound/movie_player/header_version_switch.h"
#include "sound/movie_player/movie_header_info_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

enum class Read : uint8_t { kReader, kConstant, kU8, kU16Big, kU32Big, kU32Little, kS16Little };

// How one layout produces the value: a reader, a constant or a block field at
// `offset`, the last only when version A is at least `min_version`.
struct LayoutPath {
  Read read;
  PPCFunc* reader = nullptr;
  uint32_t offset = 0;  // field offset, or the constant
  int32_t min_version = 0;
};

struct AccessorRow {
  LayoutPath little, big;
};

constexpr LayoutPath reader(PPCFunc* fn) { return {Read::kReader, fn}; }
constexpr LayoutPath field(Read read, uint32_t offset, int32_t min_version = 0) {
  return {read, nullptr, offset, min_version};
}
constexpr LayoutPath constant(uint32_t value) { return {Read::kConstant, nullptr, value}; }

uint32_t read_field(const uint8_t* base, uint32_t block, const LayoutPath& path) {
  const uint32_t a = block + path.offset;
  const auto byte = [&](uint32_t i) { return uint32_t{guest::load_u8(base, a + i)}; };
  switch (path.read) {
    case Read::kConstant: return path.offset;
    case Read::kU8: return byte(0);
    case Read::kU16Big: return guest::load_u16(base, a);
    case Read::kU32Big: return guest::load_u32(base, a);
    case Read::kU32Little: return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    case Read::kS16Little:
      return static_cast<uint32_t>(int32_t{static_cast<int16_t>(byte(0) | byte(1) << 8)});
    case Read::kReader: break;
  }
  return 0;
}

// The dispatcher: r3 = probe entry, the result address the last argument (r4
// for a block fact, r5 for a stream fact after the stream id in r4).
void header_accessor(PPCContext& ctx, uint8_t* base, const AccessorRow& row, bool per_stream) {
  const uint32_t entry = r32(ctx.r3);
  const int32_t layout =
      static_cast<int32_t>(guest::load_u32(base, entry + MovieHeaderInfo::kFormatVersion));
  const LayoutPath* path = layout == kHeaderLayoutLittle ? &row.little
                           : layout == kHeaderLayoutBig  ? &row.big
                                                         : nullptr;
  if (path == nullptr) {
    ctx.r3 = 0;
    return;
  }
  if (path->read == Read::kReader) {
    path->reader(ctx, base);
    return;
  }
  if (path->min_version != 0 &&
      static_cast<int32_t>(guest::load_u32(base, entry + MovieHeaderInfo::kTextVersion)) <
          path->min_version) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t result = r32(per_stream ? ctx.r5 : ctx.r4);
  const uint32_t block = guest::load_u32(base, entry + MovieHeaderInfo::kBlock);
  guest::store_u32(base, result, read_field(base, block, *path));
  ctx.r3 = 1;
}

void block_fact(PPCContext& ctx, uint8_t* base, const AccessorRow& row) {
  header_accessor(ctx, base, row, false);
}
void stream_fact(PPCContext& ctx, uint8_t* base, const AccessorRow& row) {
  header_accessor(ctx, base, row, true);
}

}  // namespace

// A version switch is an accessor whose two layouts both hand over to their
// reader.
void velra::game::movie_player::header_version_switch(PPCContext& ctx, uint8_t* base,
                                                      const HeaderVersionSwitchRow& row) {
  header_accessor(ctx, base, {reader(row.version1), reader(row.version2)}, false);
}

// ---- Block facts: (entry r3, result address r4) ----------------------------------

// Block word: u32 little-endian at +128 / u16 big-endian at +18.
PPC_FUNC_IMPL(__imp__sub_829C4A90) {
  block_fact(ctx, base, {field(Read::kU32Little, 128), field(Read::kU16Big, 18)});
}
// Block byte +132 / 0.
PPC_FUNC_IMPL(__imp__sub_829C4AB8) { block_fact(ctx, base, {field(Read::kU8, 132), constant(0)}); }
// Signed 16-bit little-endian at +136 / 2.
PPC_FUNC_IMPL(__imp__sub_829C4AE0) {
  block_fact(ctx, base, {field(Read::kS16Little, 136), constant(2)});
}
// Block byte +176 / +192.
PPC_FUNC_IMPL(__imp__sub_829C4B30) {
  block_fact(ctx, base, {field(Read::kU8, 176), field(Read::kU8, 192)});
}
// Block byte +177 / +193, through the layouts' readers.
PPC_FUNC_IMPL(__imp__sub_829C4B58) {
  block_fact(ctx, base, {reader(sub_829D5290), reader(sub_829D4860)});
}
// Block byte +179 / +195 (the latter through its reader).
PPC_FUNC_IMPL(__imp__sub_829C4BA8) {
  block_fact(ctx, base, {field(Read::kU8, 179), reader(sub_829D4890)});
}
// Block word: u32 little-endian at +180 when version A is at least 110 / u32
// big-endian at +196.
PPC_FUNC_IMPL(__imp__sub_829C4BD0) {
  block_fact(ctx, base, {field(Read::kU32Little, 180, 110), field(Read::kU32Big, 196)});
}
// Block word: u32 little-endian at +192 (through its reader) / u32 big-endian
// at +208.
PPC_FUNC_IMPL(__imp__sub_829C4C48) {
  block_fact(ctx, base, {reader(sub_829D53B0), field(Read::kU32Big, 208)});
}

// ---- Stream facts: (entry r3, program-stream id r4, result address r5) ----------

// Presence of the stream: 1 with the result 1 when it has an entry.
PPC_FUNC_IMPL(__imp__sub_829C4A18) {
  stream_fact(ctx, base, {reader(sub_829D5BC0), reader(sub_829D4EB0)});
}
// Flag of a video or audio stream.
PPC_FUNC_IMPL(__imp__sub_829C4A40) {
  stream_fact(ctx, base, {reader(sub_829D5C60), reader(sub_829D4EF0)});
}
// Coding detail of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4C98) {
  stream_fact(ctx, base, {reader(sub_829D54F8), reader(sub_829D4A50)});
}
// Audio value of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4CC0) {
  stream_fact(ctx, base, {reader(sub_829D5560), reader(sub_829D4A88)});
}
// Audio sampling frequency of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4CE8) {
  stream_fact(ctx, base, {reader(sub_829D55B8), reader(sub_829D4AC0)});
}
// Coding class of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4D10) {
  stream_fact(ctx, base, {reader(sub_829D5640), reader(sub_829D4B10)});
}
// Descriptor value of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4D38) {
  stream_fact(ctx, base, {reader(sub_829D56E8), reader(sub_829D4B78)});
}
// Frame rate of the stream in thousandths.
PPC_FUNC_IMPL(__imp__sub_829C4D88) {
  stream_fact(ctx, base, {reader(sub_829D57F0), reader(sub_829D4C38)});
}
// Property byte of the stream (+33).
PPC_FUNC_IMPL(__imp__sub_829C4DB0) {
  stream_fact(ctx, base, {reader(sub_829D5850), reader(sub_829D4C80)});
}
// Byte +34 of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4DD8) {
  stream_fact(ctx, base, {reader(sub_829D58A8), reader(sub_829D4CB8)});
}
// Bit 0 of byte +35 of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4E00) {
  stream_fact(ctx, base, {reader(sub_829D5900), reader(sub_829D4CF0)});
}
// Byte +36 of the stream.
PPC_FUNC_IMPL(__imp__sub_829C4E50) {
  stream_fact(ctx, base, {reader(sub_829D59C0), reader(sub_829D4D60)});
}
// Byte +37 of the stream (64 and more give -1).
PPC_FUNC_IMPL(__imp__sub_829C4E78) {
  stream_fact(ctx, base, {reader(sub_829D5A18), reader(sub_829D4D98)});
}
// Byte +38 of the stream (64 and more give -1).
PPC_FUNC_IMPL(__imp__sub_829C4EA0) {
  stream_fact(ctx, base, {reader(sub_829D5A80), reader(sub_829D4DD8)});
}
// Class byte of the stream (+39).
PPC_FUNC_IMPL(__imp__sub_829C4EC8) {
  stream_fact(ctx, base, {reader(sub_829D5AE8), reader(sub_829D4E18)});
}
