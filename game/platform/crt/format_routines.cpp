// The printf family of the guest C runtime: its entry points and how each
// bounds, terminates and answers. The formatting itself is format_engine.cpp.
#include "crt.h"

namespace {

using namespace velra::crt;

using guest::r32;
constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;

bool format(const uint8_t* base, uint32_t fmt, bool wide, ArgumentReader args,
            std::u16string& out) {
  return wide ? format_wide(base, fmt, args, out) : format_narrow(base, fmt, args, out);
}

// Unbounded (sprintf, swprintf): the whole text and its terminator; the
// length, or -1 for a missing buffer or format or a refused format.
uint64_t unbounded(uint8_t* base, uint32_t dest, uint32_t fmt, bool wide, ArgumentReader args) {
  if (dest == 0 || fmt == 0) return kMinusOne;
  std::u16string out;
  if (!format(base, fmt, wide, args, out)) {
    put_terminator(base, dest, 0, wide);
    return kMinusOne;
  }
  put_units(base, dest, out, wide, out.size());
  put_terminator(base, dest, out.size(), wide);
  return out.size();
}

// Secure (vsprintf_s, swprintf_s): a text that does not fit the size (with
// its terminator) leaves the buffer empty and answers -1.
uint64_t secure(uint8_t* base, uint32_t dest, uint32_t size, uint32_t fmt, bool wide,
                ArgumentReader args) {
  if (dest == 0 || size == 0) return kMinusOne;
  std::u16string out;
  if (fmt == 0 || !format(base, fmt, wide, args, out) || out.size() >= size) {
    put_terminator(base, dest, 0, wide);
    return kMinusOne;
  }
  put_units(base, dest, out, wide, out.size());
  put_terminator(base, dest, out.size(), wide);
  return out.size();
}

// Counted (_vsnprintf): at most count units; the terminator only when the
// text is shorter than count. The length, or -1 when the text was cut.
uint64_t counted(uint8_t* base, uint32_t dest, uint32_t count, uint32_t fmt, bool wide,
                 ArgumentReader args) {
  if (fmt == 0 || (dest == 0 && count != 0)) return kMinusOne;
  std::u16string out;
  if (!format(base, fmt, wide, args, out)) return kMinusOne;
  put_units(base, dest, out, wide, count);
  if (out.size() < count) put_terminator(base, dest, out.size(), wide);
  return out.size() <= count ? out.size() : kMinusOne;
}

// Counted and sized (_vsnprintf_s): r3 buffer, r4 size, r5 most units (or
// kTruncate), r6 format, r7 argument list. Always terminated. A text cut by
// the count (or by the size under kTruncate) answers -1 with what fitted; a
// text too long for the size otherwise empties the buffer and answers -1.
uint64_t counted_sized(uint8_t* base, uint32_t dest, uint32_t size, uint32_t count, uint32_t fmt,
                       ArgumentReader args) {
  if (dest == 0 && size == 0 && count == 0) return 0;
  if (dest == 0 || size == 0) return kMinusOne;
  std::u16string out;
  if (fmt == 0 || !format(base, fmt, false, args, out)) {
    put_terminator(base, dest, 0, false);
    return kMinusOne;
  }
  const bool cut_allowed = count == kTruncate || count < size;
  const size_t room = count == kTruncate ? size - 1 : std::min<size_t>(count, size - 1);
  if (out.size() <= room) {
    put_units(base, dest, out, false, out.size());
    put_terminator(base, dest, out.size(), false);
    return out.size();
  }
  if (!cut_allowed) {
    put_terminator(base, dest, 0, false);
    return kMinusOne;
  }
  put_units(base, dest, out, false, room);
  put_terminator(base, dest, room, false);
  return kMinusOne;
}

}  // namespace

// swprintf: r3 = wide destination, r4 = wide format, r5.. = values.
PPC_FUNC_IMPL(__imp__sub_82781950) {
  ctx.r3 = unbounded(base, r32(ctx.r3), r32(ctx.r4), true, ArgumentReader::registers(ctx, base, 2));
}

// The message formatter of the fatal stop: r3 = buffer, r4 = format, r5 =
// argument list, unbounded.
PPC_FUNC_IMPL(__imp__sub_82784838) {
  ctx.r3 =
      unbounded(base, r32(ctx.r3), r32(ctx.r4), false, ArgumentReader::list(base, r32(ctx.r5)));
}

// vsprintf_s: r3 = buffer, r4 = size, r5 = format, r6 = argument list.
PPC_FUNC_IMPL(__imp__sub_829EBFF0) {
  ctx.r3 = secure(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), false,
                  ArgumentReader::list(base, r32(ctx.r6)));
}

// _vsnprintf_s: r3 = buffer, r4 = size, r5 = most characters, r6 = format,
// r7 = argument list.
PPC_FUNC_IMPL(__imp__sub_829EC170) {
  ctx.r3 = counted_sized(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6),
                         ArgumentReader::list(base, r32(ctx.r7)));
}

// vswprintf: r3 = wide destination, r4 = wide format, r5 = argument list,
// unbounded.
PPC_FUNC_IMPL(__imp__sub_829EC838) {
  ctx.r3 = unbounded(base, r32(ctx.r3), r32(ctx.r4), true, ArgumentReader::list(base, r32(ctx.r5)));
}

// Counted formatter through a buffer word: r3 = address of the word holding
// the destination, r4 = most characters, r5 = format, r6 = argument list.
PPC_FUNC_IMPL(__imp__sub_829EC940) {
  const uint32_t word = r32(ctx.r3);
  const uint32_t dest = word ? guest::load_u32(base, word) : 0;
  ctx.r3 =
      counted(base, dest, r32(ctx.r4), r32(ctx.r5), false, ArgumentReader::list(base, r32(ctx.r6)));
}

// _vsnwprintf: r3 = wide buffer, r4 = most characters, r5 = wide format,
// r6 = argument list.
PPC_FUNC_IMPL(__imp__sub_829EE5A0) {
  ctx.r3 = counted(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), true,
                   ArgumentReader::list(base, r32(ctx.r6)));
}

// swprintf_s: r3 = buffer, r4 = capacity in characters, r5 = format, r6.. = values.
PPC_FUNC_IMPL(__imp__sub_829EE9B8) {
  ctx.r3 = secure(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), true,
                  ArgumentReader::registers(ctx, base, 3));
}
