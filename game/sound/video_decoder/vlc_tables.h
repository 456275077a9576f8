// The video decoder's variable-length-code tables: the directory of 22 table
// pointers every bit-stream reader goes through, the fast block that holds
// the thirteen tables read per macroblock and per block, the code lists the
// sixteen run-time tables are expanded from, and the row type of the table
// builders, their groups and the relocation steps (vlc_tables.csv).
#pragma once

#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::video_decoder {

// VlcTableDirectory: 22 consecutive guest pointers; entry n at +4n.
struct VlcTableDirectory {
  static constexpr uint32_t kAddress = 0x83DEE4F4;
  static constexpr uint32_t kEntryCount = 22;
  static constexpr uint32_t entry(uint32_t n) { return kAddress + 4 * n; }
};

// VlcFastBlock: 1,456 bytes in work area B (at B + 4656); the relocation
// fills it from its end downward.
struct VlcFastBlock {
  static constexpr uint32_t kSize = 1456;
};

// One code of a code list: the code's bits (most significant first), the bits
// the lookup examines, the bits consumed after them without being examined
// (a sign bit, the second bit of the intra-with-quant type) and its values.
struct VlcCode {
  uint16_t bits = 0;
  uint8_t length = 0;
  uint8_t unread = 0;
  int16_t value = 0;   // increment, type flags, motion code, size, pattern, run
  uint8_t value2 = 0;  // DCT level
};

// How a table entry is packed from its code.
enum class VlcLayout : uint8_t {
  type,      // 16-bit: type flags << 8 | length
  combined,  // 16-bit: type flags << 10 | increment << 4 | total length
  motion,    // 16-bit: length << 8 | signed motion code
  dc_size,   // 8-bit: size << 4 | length
  pattern,   // 16-bit: pattern byte << 8 | length
  dct,       // 32-bit: length with sign << 16 | level << 8 | run
};

// One run-time table: where it lies, how its index forms a window of the bit
// stream, its entry layout, its code list and the entry of a window no code
// resolves. A split table is indexed by the bits after four leading zeros of
// a window of `window` bits; a direct one by the window itself.
struct VlcTableShape {
  uint32_t address = 0;
  uint32_t entries = 0;
  uint8_t width = 0;  // bytes per entry
  uint8_t window = 0;
  bool after_zeros = false;
  VlcLayout layout = VlcLayout::type;
  std::span<const VlcCode> codes;
  std::span<const VlcCode> types;  // combined tables: the picture type's type codes
  uint16_t type_flag = 0;          // combined tables: flag of an included type
  uint32_t marker = 0;
};

// The shape of directory entry n, or null for the six long-code tables of the
// image (entries 0, 1, 11, 17, 19, 20), which are not built.
const VlcTableShape* vlc_table_shape(uint32_t entry);
// The static address and size in bytes of directory entry n.
uint32_t vlc_static_address(uint32_t entry);
uint32_t vlc_table_bytes(uint32_t entry);
// The packed entry of a window of window_length bits.
uint32_t vlc_entry(const VlcTableShape& shape, uint32_t window, uint32_t window_length);

// A row of vlc_tables.csv. build: expands tables t1 and t2 (entries `from`
// to `from + count` of t1 when count is non-zero; at r3 instead of its
// static address when at_r3 is 1). group: runs c1 to c4, with r3 = `r3`
// for c1 when it is given. relocate: lays t1 to t7 downward from r3, each
// copied from its static address and its directory entry repointed; r3 =
// the lowest address laid.
enum class VlcStep : uint8_t { build, group, relocate };

struct VlcTableRow {
  VlcStep step = VlcStep::build;
  int32_t t1 = -1, t2 = -1, t3 = -1, t4 = -1, t5 = -1, t6 = -1, t7 = -1;
  uint32_t from = 0;
  uint32_t count = 0;
  uint32_t at_r3 = 0;
  uint32_t r3 = 0;
  PPCFunc* c1 = nullptr;
  PPCFunc* c2 = nullptr;
  PPCFunc* c3 = nullptr;
  PPCFunc* c4 = nullptr;
};

void vlc_table_row(PPCContext& ctx, uint8_t* base, const VlcTableRow& row);

}  // namespace velra::game::video_decoder
