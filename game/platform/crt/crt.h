// Shared pieces of the guest C runtime: guest ranges and strings, the
// runtime's own data page, the guest heap, the argument readers of the
// formatting family and the way the title ends.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "velra_pch.h"

namespace velra::crt {

// The runtime's allocation-failure exception: its base and final class tables
// and the throw descriptor its throws pass. Guest code that raises the failure
// itself (the scratch ring, the instance containers) uses the same ones.
constexpr uint32_t kFailureBaseClassTable = 0x823BD3C4;
constexpr uint32_t kFailureClassTable = 0x823BD3D0;
constexpr uint32_t kFailureThrowInfo = 0x823F2A38;

using guest::be;

// ---- Guest ranges and strings ----

// Copies and fills of guest ranges are guest::copy_guest and guest::fill_guest.

// The bytes from address to the end of the host range it lies in without a
// break: up to 0xE0000000 below that line, up to the end of the guest space
// above it. A host routine may run over that many bytes at host_ptr(address).
inline uint64_t contiguous_bytes(uint32_t address) {
  const uint64_t end = address < guest::kHighRegionStart ? guest::kHighRegionStart : 1ull << 32;
  return end - address;
}

// The last byte of that range: guest 0xDFFFFFFF or 0xFFFFFFFF. While it is
// zero, every text that starts in the range ends inside it, so a host routine
// that stops at a text's end never runs past the range.
inline uint32_t last_byte_of_range(uint32_t address) {
  return address < guest::kHighRegionStart ? guest::kHighRegionStart - 1 : 0xFFFFFFFFu;
}

uint32_t narrow_length(const uint8_t* base, uint32_t text);
// Length in 16-bit units of a zero-terminated UTF-16BE text.
uint32_t wide_length(const uint8_t* base, uint32_t text);
// The index of the first zero 16-bit unit among the first limit units at a
// host address, or limit; the units must lie in one contiguous range.
uint32_t first_zero_unit(const uint8_t* host, uint32_t limit);
// iswdigit of the runtime's default locale: '0' to '9' only.
inline bool wide_is_digit(uint16_t unit) { return unit >= '0' && unit <= '9'; }
// wcstol on a UTF-16BE guest text: leading white space, an optional sign, a
// "0x" prefix for radix 16 (or 0, which also takes a leading 0 as octal),
// then digits; the result saturates at the 32-bit limits. *end (when given)
// receives the address of the first unit not read, or the text itself when
// no digit was read. A radix other than 0 or 2 to 36 reads nothing.
int32_t wide_to_integer(const uint8_t* base, uint32_t text, uint32_t* end, int radix);
// strtoul on a narrow guest text: leading white space, an optional sign (a
// '-' negates the result as an unsigned value), a "0x" prefix for radix 16 (or
// 0, which also takes a leading 0 as octal), then digits; a value past 32 bits
// gives 0xFFFFFFFF. *end (when given) receives the address of the first byte
// not read, or the text itself when no digit was read. A radix other than 0 or
// 2 to 36 reads nothing.
uint32_t narrow_to_unsigned(const uint8_t* base, uint32_t text, uint32_t* end, int radix);
// strtol on a narrow guest text that reads at most limit bytes: leading white
// space, an optional sign, a "0x" prefix for radix 16 (or 0, which also takes
// a leading 0 as octal), then digits; the result saturates at the 32-bit
// limits. *end (when given) receives the address of the first byte not read,
// or the text itself when no digit was read. A radix other than 0 or 2 to 36
// reads nothing.
int32_t narrow_to_integer(const uint8_t* base, uint32_t text, uint32_t* end, int radix,
                          uint32_t limit = 0xFFFFFFFFu);
inline uint16_t wide_at(const uint8_t* base, uint32_t text, uint32_t index) {
  return guest::load_u16(base, text + 2 * index);
}
inline void set_wide_at(uint8_t* base, uint32_t text, uint32_t index, uint16_t unit) {
  guest::store_u16(base, text + 2 * index, unit);
}

// The error numbers of the bounds-checked routines.
constexpr uint32_t kEinval = 22;
constexpr uint32_t kErange = 34;
constexpr uint32_t kStruncate = 80;
// The count that asks the bounds-checked copies and formatters to truncate.
constexpr uint32_t kTruncate = 0xFFFFFFFFu;

// The runtime's no-throw tag object: operator new given it returns 0 instead
// of throwing when no memory is left.
constexpr uint32_t kNoThrowTag = 0x82E73848;

// ---- The runtime's data page ----
//
// The first page of the runtime's heap region holds the runtime's own words:
// the heap's bookkeeping, the exit list and the new handler. The page carries a
// mark; when the mark is missing (the first call, or guest memory that was
// reset) the page and the heap are set up afresh, so every fresh guest image
// starts with a fresh runtime.
struct DataPage {
  be<uint32_t> mark;
  be<uint32_t> generation;     // counts set-ups in this process (per-thread state)
  be<uint32_t> heap_begin;     // first block
  be<uint32_t> heap_end;       // end of the committed part (grows)
  be<uint32_t> heap_limit;     // end of the reserved region
  be<uint32_t> heap_last;      // the block that ends at heap_end, 0 for none
  be<uint32_t> free_list;      // first free block, 0 for none
  be<uint32_t> exit_begin;     // exit list: first entry, 0 before it exists
  be<uint32_t> exit_end;       // one past the last entry
  be<uint32_t> exit_capacity;  // one past the last slot of the storage
  be<uint32_t> new_handler;    // guest routine called when new fails, 0 for none
};
static_assert(sizeof(DataPage) == 44);

// The data page, set up on first use. Also sets up the heap region.
DataPage& data_page(uint8_t* base);

// ---- The guest heap ----

// A block of at least size bytes, 16-byte aligned; 0 when the heap is full.
uint32_t heap_allocate(uint8_t* base, uint32_t size);
// Gives a block back; 0 is ignored; an address the heap never gave out is
// refused with a logged error and changes nothing.
void heap_free(uint8_t* base, uint32_t block);
// The usable size of a live block, 0 for anything else.
uint32_t heap_block_size(uint8_t* base, uint32_t block);

// ---- Exit list ----

// Creates the exit list's storage when it does not exist yet. False when the
// heap cannot hold it.
bool ensure_exit_list(uint8_t* base);
// Appends a routine; false (list unchanged) when the list cannot grow.
bool append_exit_routine(uint8_t* base, uint32_t routine);

// ---- Ending the title ----

// Ends the title with an exit code after logging why on the "crt" category.
// The handler does the ending (by default the process ends, its log and its
// output streams written out first); a test may replace it with one that
// unwinds instead of returning.
using EndTitleHandler = std::function<void(int code)>;
EndTitleHandler set_end_title_handler(EndTitleHandler handler);
[[noreturn]] void end_title(int code, std::string_view why);

// Reports on the "crt" category, each logged once per text and call site and
// then counted (a guest loop can repeat them).
void log_error(std::string_view text, std::source_location where = std::source_location::current());
void log_info(std::string_view text, std::source_location where = std::source_location::current());

// ---- Floating point ----

// Scalar float work runs with denormals kept: when the context's float mode
// word shows the vector mode, its bits are cleared and the host follows.
void enter_scalar_mode(PPCContext& ctx);

// ---- Formatting ----

// Where the values of a format come from: the argument slots of a variadic
// call (slot n < 8 in r3 + n, later ones at caller r1 + 0x10 + 8n), or an
// argument list (8 bytes per value, a 32-bit value in the low word).
class ArgumentReader {
 public:
  static ArgumentReader registers(const PPCContext& ctx, const uint8_t* base, int first_slot);
  static ArgumentReader list(const uint8_t* base, uint32_t address);

  uint64_t next();

 private:
  const PPCContext* ctx_ = nullptr;
  const uint8_t* base_ = nullptr;
  uint32_t list_ = 0;
  int slot_ = 0;
};

// Formats a narrow or wide (UTF-16BE) guest format text into host units.
// False for a format the runtime refuses (an unknown conversion, %n, a wide
// character a narrow text cannot hold).
bool format_narrow(const uint8_t* base, uint32_t format, ArgumentReader args, std::u16string& out);
bool format_wide(const uint8_t* base, uint32_t format, ArgumentReader args, std::u16string& out);

// Scans the narrow guest text by the narrow guest format as sscanf does,
// storing each value at the address the next argument gives: the number of
// values assigned, or -1 when the text ends before the first conversion
// (and for a missing text or format). scan_routines.cpp lists what it takes.
int32_t scan_narrow(uint8_t* base, uint32_t text, uint32_t format, ArgumentReader args);

// Writes units to a narrow or wide guest buffer (no terminator).
void put_units(uint8_t* base, uint32_t dest, std::u16string_view units, bool wide, size_t count);
void put_terminator(uint8_t* base, uint32_t dest, size_t index, bool wide);

// ---- Read streams and the tokeniser ----

// Opens the file at guest path for reading (mode text "r..."); the guest
// address of the stream, or 0 when it does not open.
uint32_t stream_open(PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t mode);
// Reads one line into buffer: up to size - 1 bytes, through the line feed
// when it comes first, then a zero. False at the end of the file.
bool stream_read_line(PPCContext& ctx, uint8_t* base, uint32_t stream, uint32_t buffer,
                      uint32_t size);
// Closes the file and frees the stream; 0 is ignored.
void stream_close(PPCContext& ctx, uint8_t* base, uint32_t stream);
// The tokeniser: the next token of text (0: go on where next points), ended
// in place with a zero; 0 when none is left. next keeps the position.
uint32_t tokenise(uint8_t* base, uint32_t text, uint32_t delimiters, uint32_t& next);

// ---- Calls of the math routines from game code ----
// The result of the routine in f1, taken to single precision as the callers
// store it.
inline float math_unary(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*),
                        double x) {
  ctx.f1 = x;
  routine(ctx, base);
  return static_cast<float>(ctx.f1);
}
inline float math_sin(PPCContext& ctx, uint8_t* base, double x) {
  return math_unary(ctx, base, sub_829ECE48, x);
}
inline float math_cos(PPCContext& ctx, uint8_t* base, double x) {
  return math_unary(ctx, base, sub_829ECF20, x);
}
inline float math_acos(PPCContext& ctx, uint8_t* base, double x) {
  return math_unary(ctx, base, sub_829EE1F8, x);
}
inline float math_atan2(PPCContext& ctx, uint8_t* base, double y, double x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}
// fmod in double precision, as the runtime returns it.
inline double math_fmod(PPCContext& ctx, uint8_t* base, double x, double period) {
  ctx.f1 = x;
  ctx.f2 = period;
  sub_829EDD80(ctx, base);
  return ctx.f1;
}

}  // namespace velra::crt
