// Helpers every translated function uses beyond plain memory access: fixed
// globals, guest strings, sign extension, copies and fills of guest ranges,
// class-table calls, call arguments on the stack, stack frames, the guest's
// arithmetic rules and vector registers. Memory access, big-endian records and indirect calls come
// from the runtime's ppc/ppc_memory.h, which this header includes.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <source_location>
#include <string>
#include <type_traits>

#include "ppc/ppc_memory.h"

namespace guest {

// A fixed global of the guest image.
template <typename T>
struct Global {
  uint32_t address;
  T& operator()(uint8_t* base) const { return at<T>(base, address); }
};

// A zero-terminated guest string, read up to max_length bytes.
inline std::string read_cstring(const uint8_t* base, uint32_t address,
                                size_t max_length = 0x10000) {
  std::string text;
  for (size_t i = 0; i < max_length; ++i) {
    const char c = static_cast<char>(load_u8(base, address + static_cast<uint32_t>(i)));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// A zero-terminated UTF-16BE guest string, read up to max_units units.
inline std::u16string read_wstring(const uint8_t* base, uint32_t address,
                                   size_t max_units = 0x10000) {
  std::u16string text;
  for (size_t i = 0; i < max_units; ++i) {
    const uint16_t unit = load_u16(base, address + static_cast<uint32_t>(2 * i));
    if (unit == 0) break;
    text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

// A signed 32-bit value as a guest register holds it: sign-extended to 64 bits.
inline uint64_t sign_extend(int32_t value) { return static_cast<uint64_t>(int64_t{value}); }

// ---- Guest ranges ----
//
// Guest ranges are contiguous in host memory except across 0xE0000000, where
// the image is shifted by a page; a range that crosses that line is split. A
// range that runs past the top of guest memory is cut there and the cut is
// reported at the caller's site (bounded_size, ppc/ppc_memory.h).

// Copies size bytes from src to dest within guest memory as memmove does (the
// ranges may overlap). The copy stops where the higher of the two ranges
// reaches the top of guest memory.
inline void copy_guest(uint8_t* base, uint32_t dest, uint32_t src, uint32_t size,
                       std::source_location where = std::source_location::current()) {
  size = static_cast<uint32_t>(bounded_size(dest > src ? dest : src, size, where));
  if (size == 0) return;
  if (!crosses_high_region(dest, size) && !crosses_high_region(src, size)) {
    std::memmove(host_ptr(base, dest), host_ptr(base, src), size);
    return;
  }
  // Byte by byte in the direction that keeps an overlapping source intact.
  if (dest <= src) {
    for (uint32_t i = 0; i < size; ++i) store_u8(base, dest + i, load_u8(base, src + i));
  } else {
    for (uint32_t i = size; i-- > 0;) store_u8(base, dest + i, load_u8(base, src + i));
  }
}

// Sets size guest bytes at dest to value, up to the top of guest memory.
inline void fill_guest(uint8_t* base, uint32_t dest, uint8_t value, uint32_t size,
                       std::source_location where = std::source_location::current()) {
  size = static_cast<uint32_t>(bounded_size(dest, size, where));
  uint32_t done = 0;
  while (done < size) {
    const uint32_t at = dest + done;
    uint32_t piece = size - done;
    if (at < kHighRegionStart && piece > kHighRegionStart - at) piece = kHighRegionStart - at;
    std::memset(host_ptr(base, at), value, piece);
    done += piece;
  }
}

// ---- Class-table calls ----

// Calls the routine in word `slot` of a class table the caller already holds;
// r3 and the other arguments are left as the caller set them. A slot that
// leads nowhere is reported at the caller's site.
inline void call_table_slot(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t slot,
                            std::source_location where = std::source_location::current()) {
  call_indirect(ctx, base, load_u32(base, table + 4 * slot), where);
}

// Calls the routine in word `slot` of an object's class table, with r3 = the
// object, as a virtual call of guest code does. A slot that leads nowhere is
// reported at the caller's site.
inline void call_virtual(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot,
                         std::source_location where = std::source_location::current()) {
  ctx.r3 = object;
  call_table_slot(ctx, base, load_u32(base, object), slot, where);
}

// ---- Call arguments ----
//
// Argument slot n of a call (0-based) is a doubleword: slots 0 to 7 travel in
// r3 to r10, and every slot has its place in the caller's frame at
// r1 + 0x10 + 8n, where slots 8 and up are passed. A 32-bit value is the low
// word of its slot; a float argument passed there is a double.

// The guest address of argument slot n in the frame whose r1 is sp.
constexpr uint32_t stack_arg_address(uint32_t sp, uint32_t n) { return sp + 0x10 + 8 * n; }

// The value of the stack argument slot n of the current call (read from the
// caller's r1): the doubleword as T (uint64_t by default), its low word for a
// 32-bit T, the double converted for a floating-point T.
template <typename T = uint64_t>
inline T stack_arg(const PPCContext& ctx, const uint8_t* base, uint32_t n) {
  static_assert(std::is_arithmetic_v<T>);
  const uint32_t address = stack_arg_address(r32(ctx.r1), n);
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(load_f64(base, address));
  } else {
    return static_cast<T>(load_u64(base, address));
  }
}

// Stores an outgoing argument in slot n of the open frame whose r1 is sp: an
// integer as a doubleword (unsigned values zero-extended, signed ones
// sign-extended), a floating-point value as a double.
template <typename T>
inline void set_stack_arg(uint8_t* base, uint32_t sp, uint32_t n, T value) {
  static_assert(std::is_arithmetic_v<T>);
  const uint32_t address = stack_arg_address(sp, n);
  if constexpr (std::is_floating_point_v<T>) {
    store_f64(base, address, static_cast<double>(value));
  } else {
    store_u64(base, address, static_cast<uint64_t>(value));
  }
}

// The integer argument slot n of the current call: its register for slots 0
// to 7, its stack slot from 8 on.
inline uint64_t call_argument(const PPCContext& ctx, const uint8_t* base, uint32_t n) {
  if (n >= 8) return stack_arg(ctx, base, n);
  return n == 0 ? ctx.r3 : (&ctx.r4)[n - 1];
}

// Opens a guest stack frame the way guest code does: the link register word is
// saved at old r1 - 8, r1 drops by size and the back chain (old r1) is stored at
// the new r1. Closing restores r1 and the link register.
class Frame {
 public:
  Frame(PPCContext& ctx, uint8_t* base, uint32_t size)
      : ctx_(ctx), base_(base), old_sp_(r32(ctx.r1)) {
    store_u32(base, old_sp_ - 8, r32(ctx.lr));
    ctx.r1 = old_sp_ - size;
    store_u32(base, r32(ctx.r1), old_sp_);
  }
  ~Frame() {
    ctx_.lr = load_u32(base_, old_sp_ - 8);
    ctx_.r1 = old_sp_;
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  uint32_t sp() const { return r32(ctx_.r1); }
  uint32_t local(uint32_t offset) const { return sp() + offset; }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t old_sp_;
};

// Single-precision rounding of a double result, as the guest's single ops do.
inline double round_single(double value) { return static_cast<double>(static_cast<float>(value)); }

// ---- Fused multiply-add ----
//
// The guest's multiply-adds round once: a * b + c is formed exactly and
// rounded to the result's precision. Game code calls guest::fma, never
// std::fma: the Windows toolchain's library fma rounds twice (float and
// double alike), which changes last bits of curves, matrices and echoes.

namespace detail {

// a * b + c rounded once to double, in integer arithmetic: the 106-bit
// product and c are aligned in 128 bits (bits shifted out are kept as a
// sticky bit) and the sum is rounded to nearest even, subnormals and overflow
// included. An infinite or NaN factor and a zero factor take the plain
// expression, which is exact for them.
inline double soft_fma(double a, double b, double c) {
  if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return a * b + c;
  if (!std::isfinite(c)) return c;  // a finite product, however large, leaves c
  if (c == 0) {
    // The product rounded once; its sign decides the sign of a zero result.
    const double product = a * b;
    return product == 0 ? product : product + c;
  }
  using u128 = unsigned __int128;
  // x = m * 2^e with m a 53-bit integer (subnormals normalised to 53 bits).
  const auto split = [](double x, uint64_t& m, int& e) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
    m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    e = exponent - 53;
  };
  uint64_t ma, mb, mc;
  int ea, eb, ec;
  split(a, ma, ea);
  split(b, mb, eb);
  split(c, mc, ec);
  const bool product_negative = std::signbit(a) != std::signbit(b);
  const bool c_negative = std::signbit(c);
  // Both terms with their top bit at bit 125: two bits of room for a carry.
  u128 p = static_cast<u128>(ma) * mb;  // 105 or 106 bits
  int ep = ea + eb;
  const int p_bits = (p >> 105) != 0 ? 106 : 105;
  p <<= 126 - p_bits;
  ep -= 126 - p_bits;
  u128 q = static_cast<u128>(mc) << 73;
  int eq = ec - 73;
  const auto shift_right_sticky = [](u128 v, int n) -> u128 {
    if (n <= 0) return v;
    if (n >= 127) return v != 0 ? 1 : 0;
    const u128 lost = v & ((static_cast<u128>(1) << n) - 1);
    return (v >> n) | (lost != 0 ? 1 : 0);
  };
  if (ep >= eq) {
    q = shift_right_sticky(q, ep - eq);
    eq = ep;
  } else {
    p = shift_right_sticky(p, eq - ep);
    ep = eq;
  }
  bool negative = product_negative;
  u128 sum;
  if (product_negative == c_negative) {
    sum = p + q;
  } else if (p >= q) {
    sum = p - q;
  } else {
    sum = q - p;
    negative = c_negative;
  }
  if (sum == 0) return 0.0;  // exact cancellation gives +0 when rounding to nearest
  int bits = 0;
  for (u128 v = sum; v != 0; v >>= 1) ++bits;
  // The value lies in [2^top, 2^(top + 1)); below 2^-1022 fewer bits remain.
  const int top = ep + bits - 1;
  int keep = 53;
  if (top < -1022) keep = 53 - (-1022 - top);
  int drop = bits - keep;
  u128 mantissa;
  if (drop <= 0) {
    mantissa = sum << -drop;
  } else if (drop > 127) {
    mantissa = 0;  // far below the smallest subnormal's half: rounds to zero
  } else {
    const u128 half = static_cast<u128>(1) << (drop - 1);
    const u128 rest = drop == 128 ? sum : (sum & ((half << 1) - 1));
    mantissa = drop == 128 ? 0 : (sum >> drop);
    if (rest > half || (rest == half && (mantissa & 1) != 0)) ++mantissa;
  }
  const double magnitude =
      std::ldexp(static_cast<double>(static_cast<uint64_t>(mantissa)), ep + drop);
  return negative ? -magnitude : magnitude;
}

// a * b + c rounded once to single: the product of two floats is exact in
// double; the double sum is rounded to odd (its last bit set when it is not
// exact), which makes the final rounding to single a correct one.
inline float soft_fma(float a, float b, float c) {
  const double product = static_cast<double>(a) * b;
  const double sum = product + c;
  if (!std::isfinite(sum)) return static_cast<float>(sum);
  const double back = sum - product;
  const double error = (product - (sum - back)) + (c - back);
  if (error != 0) {
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    if ((bits & 1) == 0) {
      bits += (error > 0) == (sum > 0) ? 1 : -1;
      double odd;
      std::memcpy(&odd, &bits, sizeof odd);
      return static_cast<float>(odd);
    }
  }
  return static_cast<float>(sum);
}

// The processor's fused instruction, where it has one: chosen once at start-up
// (a call before that takes the fallback, which gives the same bits). Both
// ways round once, so results do not depend on the machine.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("fma"))) inline float fma_by_processor(float a, float b, float c) {
  return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c)));
}
__attribute__((target("fma"))) inline double fma_by_processor(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}
inline bool detect_processor_fma() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") != 0;
}
inline const bool processor_has_fma = detect_processor_fma();
#else
inline float fma_by_processor(float a, float b, float c) { return soft_fma(a, b, c); }
inline double fma_by_processor(double a, double b, double c) { return soft_fma(a, b, c); }
inline const bool processor_has_fma = false;
#endif

// The fallback: the host library where it rounds once, else the integer form.
inline float fma_without_processor(float a, float b, float c) {
#if defined(_WIN32)
  return soft_fma(a, b, c);
#else
  return std::fma(a, b, c);
#endif
}
inline double fma_without_processor(double a, double b, double c) {
#if defined(_WIN32)
  return soft_fma(a, b, c);
#else
  return std::fma(a, b, c);
#endif
}

}  // namespace detail

inline float fma(float a, float b, float c) {
  if (detail::processor_has_fma) return detail::fma_by_processor(a, b, c);
  return detail::fma_without_processor(a, b, c);
}
inline double fma(double a, double b, double c) {
  if (detail::processor_has_fma) return detail::fma_by_processor(a, b, c);
  return detail::fma_without_processor(a, b, c);
}

// Float to signed 32-bit with the guest's saturation: NaN and values below the
// range give INT32_MIN, values above give INT32_MAX; otherwise truncation.
inline int32_t to_s32(double value) {
  if (std::isnan(value)) return std::numeric_limits<int32_t>::min();
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
// Float to unsigned 32-bit with saturation: NaN and negatives give 0.
inline uint32_t to_u32(double value) {
  if (std::isnan(value) || value <= 0.0) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}
inline int64_t to_s64(double value) {
  if (std::isnan(value)) return std::numeric_limits<int64_t>::min();
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// Integer division as the guest's divide instructions give it here: a zero
// divisor, or INT_MIN / -1, yields 0.
inline int32_t divw(int32_t a, int32_t b) {
  if (b == 0 || (a == std::numeric_limits<int32_t>::min() && b == -1)) return 0;
  return a / b;
}
inline uint32_t divwu(uint32_t a, uint32_t b) { return b == 0 ? 0 : a / b; }
inline int64_t divd(int64_t a, int64_t b) {
  if (b == 0 || (a == std::numeric_limits<int64_t>::min() && b == -1)) return 0;
  return a / b;
}
inline uint64_t divdu(uint64_t a, uint64_t b) { return b == 0 ? 0 : a / b; }

// Vector values: element 0 in the highest host lane. Vector float results flush
// denormals to signed zero, as the guest's vector unit does.
using v128 = PPCVRegister;
// A value whose exponent bits are all zero (a denormal or a zero) becomes the
// zero of its sign; testing the bits keeps the many flushes of inner loops cheap.
inline float flush_denormal(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  return (bits & 0x7F800000u) == 0 ? std::bit_cast<float>(bits & 0x80000000u) : value;
}
inline float v128_element(const v128& v, int guest_index) { return v.f32[3 - guest_index]; }
inline void v128_set_element(v128& v, int guest_index, float value) {
  v.f32[3 - guest_index] = flush_denormal(value);
}
// A vector register's 16 bytes from or to guest memory, bit for bit, as the
// guest's vector load and store move them (the address is taken as given):
// guest byte i is host lane byte 15 - i.
inline v128 load_v128(const uint8_t* base, uint32_t address) {
  v128 v;
  for (uint32_t i = 0; i < 16; ++i) v.u8[15 - i] = load_u8(base, address + i);
  return v;
}
inline void store_v128(uint8_t* base, uint32_t address, const v128& v) {
  for (uint32_t i = 0; i < 16; ++i) store_u8(base, address + i, v.u8[15 - i]);
}

}  // namespace guest
