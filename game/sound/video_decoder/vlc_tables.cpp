// The variable-length-code tables of the video decoder. Sixteen tables are
// expanded at library set-up from the code lists of the video syntax below:
// for every index the window of bits it stands for, the code that is a prefix
// of the window and its packed entry, or the table's marker where no code
// applies. The builders, their groups and the relocation into the fast block
// are the rows of vlc_tables.csv over one engine; the build entry, the
// directory fill, the relocation and the word copy are written here.
#include "sound/video_decoder/vlc_tables.h"

#include <array>

#include "guest.h"
#include "sound/pixel_kernels/coefficient_codes.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {
namespace {

using guest::r32;

// A code from its text ("0000 0011 001"; blanks are ignored).
consteval VlcCode code(const char* text, int16_t value, uint8_t unread = 0, uint8_t value2 = 0) {
  VlcCode c{};
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') continue;
    c.bits = static_cast<uint16_t>(c.bits << 1 | (*p == '1'));
    ++c.length;
  }
  c.value = value;
  c.unread = unread;
  c.value2 = value2;
  return c;
}

// macroblock_address_increment, with 34 = stuffing and 35 = escape.
constexpr VlcCode kIncrements[] = {
    code("1", 1),
    code("011", 2),
    code("010", 3),
    code("0011", 4),
    code("0010", 5),
    code("0001 1", 6),
    code("0001 0", 7),
    code("0000 111", 8),
    code("0000 110", 9),
    code("0000 1011", 10),
    code("0000 1010", 11),
    code("0000 1001", 12),
    code("0000 1000", 13),
    code("0000 0111", 14),
    code("0000 0110", 15),
    code("0000 0101 11", 16),
    code("0000 0101 10", 17),
    code("0000 0101 01", 18),
    code("0000 0101 00", 19),
    code("0000 0100 11", 20),
    code("0000 0100 10", 21),
    code("0000 0100 011", 22),
    code("0000 0100 010", 23),
    code("0000 0100 001", 24),
    code("0000 0100 000", 25),
    code("0000 0011 111", 26),
    code("0000 0011 110", 27),
    code("0000 0011 101", 28),
    code("0000 0011 100", 29),
    code("0000 0011 011", 30),
    code("0000 0011 010", 31),
    code("0000 0011 001", 32),
    code("0000 0011 000", 33),
    code("0000 0001 111", 34),
    code("0000 0001 000", 35),
};
constexpr int16_t kStuffing = 34;

// macroblock_type flags: 1 intra, 2 pattern, 4 backward, 8 forward, 16 quant.
// In I pictures one bit decides; the second bit of intra-with-quant is
// consumed without being examined.
constexpr VlcCode kITypes[] = {code("1", 0x01), code("0", 0x11, 1)};
constexpr VlcCode kPTypes[] = {
    code("1", 0x0A),      code("01", 0x02),     code("001", 0x08),     code("0001 1", 0x01),
    code("0001 0", 0x1A), code("0000 1", 0x12), code("0000 01", 0x11),
};
constexpr VlcCode kBTypes[] = {
    code("10", 0x0C),      code("11", 0x0E),      code("010", 0x04),     code("011", 0x06),
    code("0010", 0x08),    code("0011", 0x0A),    code("0001 1", 0x01),  code("0001 0", 0x1E),
    code("0000 11", 0x1A), code("0000 10", 0x16), code("0000 01", 0x11),
};

constexpr VlcCode kMotionCodes[] = {
    code("0000 0011 001", -16),
    code("0000 0011 011", -15),
    code("0000 0011 101", -14),
    code("0000 0011 111", -13),
    code("0000 0100 001", -12),
    code("0000 0100 011", -11),
    code("0000 0100 11", -10),
    code("0000 0101 01", -9),
    code("0000 0101 11", -8),
    code("0000 0111", -7),
    code("0000 1001", -6),
    code("0000 1011", -5),
    code("0000 111", -4),
    code("0001 1", -3),
    code("0011", -2),
    code("011", -1),
    code("1", 0),
    code("010", 1),
    code("0010", 2),
    code("0001 0", 3),
    code("0000 110", 4),
    code("0000 1010", 5),
    code("0000 1000", 6),
    code("0000 0110", 7),
    code("0000 0101 10", 8),
    code("0000 0101 00", 9),
    code("0000 0100 10", 10),
    code("0000 0100 010", 11),
    code("0000 0100 000", 12),
    code("0000 0011 110", 13),
    code("0000 0011 100", 14),
    code("0000 0011 010", 15),
    code("0000 0011 000", 16),
};

constexpr VlcCode kLumaSizes[] = {
    code("100", 0),      code("00", 1),        code("01", 2),           code("101", 3),
    code("110", 4),      code("1110", 5),      code("1111 0", 6),       code("1111 10", 7),
    code("1111 110", 8), code("1111 1110", 9), code("1111 1111 0", 10), code("1111 1111 1", 11),
};
constexpr VlcCode kChromaSizes[] = {
    code("00", 0),
    code("01", 1),
    code("10", 2),
    code("110", 3),
    code("1110", 4),
    code("1111 0", 5),
    code("1111 10", 6),
    code("1111 110", 7),
    code("1111 1110", 8),
    code("1111 1111 0", 9),
    code("1111 1111 10", 10),
    code("1111 1111 11", 11),
};

// coded_block_pattern, values 1 to 63.
constexpr VlcCode kPatterns[] = {
    code("111", 60),         code("1101", 4),         code("1100", 8),
    code("1011", 16),        code("1010", 32),        code("1001 1", 12),
    code("1001 0", 48),      code("1000 1", 20),      code("1000 0", 40),
    code("0111 1", 28),      code("0111 0", 44),      code("0110 1", 52),
    code("0110 0", 56),      code("0101 1", 1),       code("0101 0", 61),
    code("0100 1", 2),       code("0100 0", 62),      code("0011 11", 24),
    code("0011 10", 36),     code("0011 01", 3),      code("0011 00", 63),
    code("0010 111", 5),     code("0010 110", 9),     code("0010 101", 17),
    code("0010 100", 33),    code("0010 011", 6),     code("0010 010", 10),
    code("0010 001", 18),    code("0010 000", 34),    code("0001 1111", 7),
    code("0001 1110", 11),   code("0001 1101", 19),   code("0001 1100", 35),
    code("0001 1011", 13),   code("0001 1010", 49),   code("0001 1001", 21),
    code("0001 1000", 41),   code("0001 0111", 14),   code("0001 0110", 50),
    code("0001 0101", 22),   code("0001 0100", 42),   code("0001 0011", 15),
    code("0001 0010", 51),   code("0001 0001", 23),   code("0001 0000", 43),
    code("0000 1111", 25),   code("0000 1110", 37),   code("0000 1101", 26),
    code("0000 1100", 38),   code("0000 1011", 29),   code("0000 1010", 45),
    code("0000 1001", 53),   code("0000 1000", 57),   code("0000 0111", 30),
    code("0000 0110", 46),   code("0000 0101", 54),   code("0000 0100", 58),
    code("0000 0011 1", 31), code("0000 0011 0", 47), code("0000 0010 1", 55),
    code("0000 0010 0", 59), code("0000 0001 1", 27), code("0000 0001 0", 39),
};

// The DCT coefficient codes that begin with 0 and are at most 8 bits long
// without their sign (the block decoders' short codes), each read with its
// sign bit; the escape code has no sign and marks run and level 64.
constexpr auto kDctCodes = [] {
  using pixel_kernels::kFirstZeroShortCode;
  using pixel_kernels::kShortCoefficientCodes;
  constexpr size_t kCount = std::size(kShortCoefficientCodes) - kFirstZeroShortCode;
  std::array<VlcCode, kCount + 1> codes{};
  for (size_t i = 0; i < kCount; ++i) {
    const auto& c = kShortCoefficientCodes[kFirstZeroShortCode + i];
    codes[i] = VlcCode{c.bits, c.length, 1, c.run, c.level};
  }
  codes[kCount] = code("0000 01", 64, 0, 64);
  return codes;
}();

constexpr uint32_t kUnresolved = 0x0240;  // increment 36, length 0
constexpr uint32_t kNoMotionCode = 0x007F;

using L = VlcLayout;
constexpr VlcTableShape combined(uint32_t address, uint32_t entries, uint8_t window, bool split,
                                 std::span<const VlcCode> types, uint16_t flag) {
  return {address, entries, 2, window, split, L::combined, kIncrements, types, flag, kUnresolved};
}
constexpr VlcTableShape plain(uint32_t address, uint32_t entries, uint8_t width, uint8_t window,
                              bool split, L layout, std::span<const VlcCode> codes,
                              uint32_t marker) {
  return {address, entries, width, window, split, layout, codes, {}, 0, marker};
}

// The sixteen run-time tables by directory entry (address 0: a long-code
// table of the image).
const std::array<VlcTableShape, VlcTableDirectory::kEntryCount> kShapes = {
    VlcTableShape{},
    VlcTableShape{},
    plain(0x82E92B90, 32, 2, 5, false, L::motion, kMotionCodes, kNoMotionCode),
    plain(0x82E92BD0, 32, 2, 5, false, L::type, kPTypes, 0x1106),
    combined(0x82E92C90, 32, 5, false, kBTypes, 32),
    combined(0x82E92850, 128, 11, true, kBTypes, 32),
    plain(0x82E92C10, 128, 1, 7, false, L::dc_size, kLumaSizes, 0x87),
    combined(0x82E92B10, 64, 6, false, kITypes, 0),
    combined(0x82E92AD0, 32, 5, false, kPTypes, 32),
    combined(0x82E93350, 128, 11, true, kPTypes, 32),
    plain(0x82E92950, 64, 2, 6, false, L::type, kBTypes, 0x1F00),
    VlcTableShape{},
    plain(0x82E91E50, 1024, 1, 10, false, L::dc_size, kChromaSizes, 0),
    plain(0x82E92250, 512, 2, 9, false, L::pattern, kPatterns, 0),
    plain(0x82E92CD0, 128, 1, 7, false, L::dc_size, kChromaSizes, 0x88),
    combined(0x82E93150, 256, 12, true, kITypes, 0),
    plain(0x82E929D0, 128, 2, 11, true, L::motion, kMotionCodes, kNoMotionCode),
    VlcTableShape{},
    plain(0x82E92D50, 1024, 1, 10, false, L::dc_size, kLumaSizes, 0),
    VlcTableShape{},
    VlcTableShape{},
    plain(0x82E92650, 128, 4, 8, false, L::dct, kDctCodes, 0),
};

// The long-code tables of the image: {entry, address, bytes}.
struct StaticTable {
  uint32_t entry, address, bytes;
};
constexpr StaticTable kLongCodeTables[] = {
    {0, 0x8204D840, 32},  {1, 0x8204D820, 32},  {11, 0x8204D880, 32},
    {17, 0x8204D8A0, 16}, {19, 0x8204D800, 32}, {20, 0x8204D860, 32},
};

// The code of the list that is a prefix of the window, or null.
const VlcCode* match(std::span<const VlcCode> codes, uint32_t window, uint32_t length) {
  for (const VlcCode& c : codes) {
    if (c.length <= length && (window >> (length - c.length)) == c.bits) return &c;
  }
  return nullptr;
}

void build_table(uint8_t* base, const VlcTableShape& shape, uint32_t at, uint32_t from,
                 uint32_t count) {
  for (uint32_t i = from; i < from + count && i < shape.entries; ++i) {
    const uint32_t entry = vlc_entry(shape, i, shape.window);
    const uint32_t address = at + shape.width * i;
    if (shape.width == 1) guest::store_u8(base, address, static_cast<uint8_t>(entry));
    if (shape.width == 2) guest::store_u16(base, address, static_cast<uint16_t>(entry));
    if (shape.width == 4) guest::store_u32(base, address, entry);
  }
}

void build_row(PPCContext& ctx, uint8_t* base, const VlcTableRow& row) {
  for (const int32_t t : {row.t1, row.t2}) {
    if (t < 0) continue;
    const VlcTableShape& shape = kShapes[t];
    const bool first = t == row.t1;
    const uint32_t at = first && row.at_r3 ? r32(ctx.r3) - shape.width * row.from : shape.address;
    const uint32_t from = first ? row.from : 0;
    const uint32_t count = first && row.count ? row.count : shape.entries;
    build_table(base, shape, at, from, count);
  }
}

void relocate_row(PPCContext& ctx, uint8_t* base, const VlcTableRow& row) {
  uint32_t dest = r32(ctx.r3);
  for (const int32_t t : {row.t1, row.t2, row.t3, row.t4, row.t5, row.t6, row.t7}) {
    if (t < 0) continue;
    const uint32_t bytes = vlc_table_bytes(t);
    dest -= bytes;
    ctx.r3 = dest;
    ctx.r4 = vlc_static_address(t);
    ctx.r5 = bytes / 4;
    sub_829DDA58(ctx, base);
    guest::store_u32(base, VlcTableDirectory::entry(t), dest);
  }
  ctx.r3 = dest;
}

}  // namespace

const VlcTableShape* vlc_table_shape(uint32_t entry) {
  if (entry >= kShapes.size() || kShapes[entry].address == 0) return nullptr;
  return &kShapes[entry];
}

uint32_t vlc_static_address(uint32_t entry) {
  if (const VlcTableShape* shape = vlc_table_shape(entry)) return shape->address;
  for (const StaticTable& t : kLongCodeTables) {
    if (t.entry == entry) return t.address;
  }
  return 0;
}

uint32_t vlc_table_bytes(uint32_t entry) {
  if (const VlcTableShape* shape = vlc_table_shape(entry)) return shape->entries * shape->width;
  for (const StaticTable& t : kLongCodeTables) {
    if (t.entry == entry) return t.bytes;
  }
  return 0;
}

uint32_t vlc_entry(const VlcTableShape& shape, uint32_t window, uint32_t length) {
  const VlcCode* c = match(shape.codes, window, length);
  if (!c) return shape.marker;
  const uint32_t value = static_cast<uint32_t>(c->value);
  switch (shape.layout) {
    case L::type: return value << 8 | c->length;
    case L::combined: {
      uint32_t flags = 0, total = c->length;
      if (c->value < kStuffing) {
        const uint32_t rest = length - c->length;
        const uint32_t bits = window & ((1u << rest) - 1);
        if (const VlcCode* type = match(shape.types, bits, rest)) {
          flags = static_cast<uint32_t>(type->value) | shape.type_flag;
          total += type->length + type->unread;
        }
      }
      return flags << 10 | value << 4 | total;
    }
    case L::motion: return uint32_t{c->length} << 8 | (value & 0xFF);
    case L::dc_size: return value << 4 | c->length;
    case L::pattern: return ((value | (value & 3) << 6) & 0xFF) << 8 | c->length;
    case L::dct: return uint32_t(c->length + c->unread) << 16 | uint32_t{c->value2} << 8 | value;
  }
  return shape.marker;
}

void vlc_table_row(PPCContext& ctx, uint8_t* base, const VlcTableRow& row) {
  switch (row.step) {
    case VlcStep::build: build_row(ctx, base, row); return;
    case VlcStep::group:
      if (row.r3) ctx.r3 = row.r3;
      for (PPCFunc* call : {row.c1, row.c2, row.c3, row.c4}) {
        if (call) call(ctx, base);
      }
      return;
    case VlcStep::relocate: relocate_row(ctx, base, row); return;
  }
}

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;

// Builds every run-time variable-length-code table and fills the directory;
// r3 = the fast block in work area B or 0. With a block the thirteen tables
// read per macroblock and per block are copied into it and their directory
// entries repointed; without one the directory keeps the static addresses.
PPC_FUNC_IMPL(__imp__sub_829DDA00) {
  const uint32_t block = guest::r32(ctx.r3);
  sub_829DD920(ctx, base);
  sub_829DD948(ctx, base);
  sub_829DC788(ctx, base);
  sub_829DD970(ctx, base);
  sub_829DD9A0(ctx, base);
  sub_829DD5A8(ctx, base);
  sub_829DD5B0(ctx, base);
  if (block != 0) {
    ctx.r3 = block;
    sub_829DD9D0(ctx, base);
  }
}

// Fills the 22 directory entries with the tables' static addresses.
PPC_FUNC_IMPL(__imp__sub_829DD5B0) {
  for (uint32_t n = 0; n < VlcTableDirectory::kEntryCount; ++n) {
    guest::store_u32(base, VlcTableDirectory::entry(n), vlc_static_address(n));
  }
}

// Relocates the fast tables into the block at r3, from its end downward:
// the DCT and long-code tables, the two short DC-size tables, the motion
// tables, then the two macroblock_type tables, which end at the block start.
PPC_FUNC_IMPL(__imp__sub_829DD9D0) {
  ctx.r3 = guest::r32(ctx.r3) + VlcFastBlock::kSize;
  sub_829DD6D0(ctx, base);
  sub_829DD7D0(ctx, base);
  sub_829DD840(ctx, base);
  sub_829DD8B0(ctx, base);
}

// Copies r5 words from r4 to r3: the odd words first, then blocks of 16.
// r3 and r4 are left past the copied data.
PPC_FUNC_IMPL(__imp__sub_829DDA58) {
  uint32_t dest = guest::r32(ctx.r3), src = guest::r32(ctx.r4);
  const uint32_t count = guest::r32(ctx.r5);
  for (uint32_t i = 0; i < count; ++i, dest += 4, src += 4) {
    guest::store_u32(base, dest, guest::load_u32(base, src));
  }
  ctx.r3 = dest;
  ctx.r4 = src;
}
