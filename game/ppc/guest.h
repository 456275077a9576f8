// Helpers every translated function uses beyond plain memory access: fixed
// globals, guest strings, class-table calls, stack frames and the guest's
// arithmetic rules. Memory access, big-endian records and indirect calls come
// from the runtime's ppc/ppc_memory.h, which this header includes.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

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

// Calls the routine in word `slot` of an object's class table, with r3 = the
// object, as a virtual call of guest code does. A slot that leads nowhere is
// reported at the caller's site.
inline void call_virtual(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot,
                         std::source_location where = std::source_location::current()) {
  ctx.r3 = object;
  call_indirect(ctx, base, load_u32(base, load_u32(base, object) + 4 * slot), where);
}

// Opens a guest stack frame the way guest code does: the link register word is
// saved at old r1 - 8, r1 drops by size and the back chain (old r1) is stored at
// the new r1. Closing restores r1 and the link register.
class Frame {
 public:
  Frame(PPCContext& ctx, uint8_t* base, uint32_t size)
      : ctx_(ctx), base_(base), old_sp_(static_cast<uint32_t>(ctx.r1)) {
    store_u32(base, old_sp_ - 8, static_cast<uint32_t>(ctx.lr));
    ctx.r1 = old_sp_ - size;
    store_u32(base, static_cast<uint32_t>(ctx.r1), old_sp_);
  }
  ~Frame() {
    ctx_.lr = load_u32(base_, old_sp_ - 8);
    ctx_.r1 = old_sp_;
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  uint32_t sp() const { return static_cast<uint32_t>(ctx_.r1); }
  uint32_t local(uint32_t offset) const { return sp() + offset; }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t old_sp_;
};

// Single-precision rounding of a double result, as the guest's single ops do.
inline double round_single(double value) { return static_cast<double>(static_cast<float>(value)); }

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
inline float flush_denormal(float value) {
  if (std::fpclassify(value) == FP_SUBNORMAL) return std::signbit(value) ? -0.0f : 0.0f;
  return value;
}
inline float v128_element(const v128& v, int guest_index) { return v.f32[3 - guest_index]; }
inline void v128_set_element(v128& v, int guest_index, float value) {
  v.f32[3 - guest_index] = flush_denormal(value);
}

}  // namespace guest
