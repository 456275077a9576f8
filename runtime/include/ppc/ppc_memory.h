// The guest memory image and guest calls, the part of the guest world that the
// runtime and the translated game share: address translation, big-endian
// values and records, and the indirect-call table the runtime fills at start-up.
//
// Guest memory is one big-endian image; the host address of guest address a is
// base + a, plus 0x1000 for a >= 0xE0000000. Code never does that arithmetic
// itself: it goes through the functions here. The runtime reserves a guard
// region after the image, so a value or a record that starts near the top of
// guest memory (a pointer read from damaged data) ends inside the reservation.
// A range with a count of its own can be far longer than the guard: every
// helper that takes one cuts it at the top of guest memory (guest::bounded_size).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <source_location>
#include <string_view>
#include <type_traits>

#include "ppc/ppc_context.h"

namespace orun {
// Host function of a guest address that the indirect-call table does not hold,
// or null when the address has no translated function.
PPCFunc* ResolveIndirectFunction(uint32_t guest_address);
}  // namespace orun

namespace guest {

constexpr uint32_t kHighRegionStart = 0xE0000000u;
constexpr uint32_t kHighRegionOffset = 0x1000u;
// The largest record `at` hands out; the guard region after the image is at
// least this large.
constexpr uint32_t kMaxRecordBytes = 0x1000000u;

// Where the indirect-call table lies and which code range it covers. The runtime
// fills these in its Setup from the image description; until then every indirect
// call is resolved by the runtime.
struct ImageLayout {
  uint32_t code_base = 0;
  uint32_t code_size = 0;
  uint32_t indirect_table = 0;  // guest address of slot 0 (image base + image size)
};
inline ImageLayout g_image_layout;

// Reports a line on the "cpu" log category (implemented by the runtime). The
// messages of this header can come from a guest loop on every pass: each is
// logged once per text and call site (`where`, the caller's file and line),
// and its repetitions are counted and logged as counts.
void log_cpu(std::string_view text, std::source_location where = std::source_location::current());

// One past the last guest address, 0xFFFFFFFF.
constexpr uint64_t kGuestSpaceBytes = 0x100000000ull;

// Reports on "cpu" a range that ran past the top of guest memory and was cut
// to the bytes below it (implemented by the runtime). It is logged once per call
// site with the numbers of its first cut and then counted, however the ranges
// of later cuts from that site move.
void report_range_cut(uint32_t address, uint64_t size, uint64_t kept,
                      std::source_location where = std::source_location::current());

// The bytes of the range of size bytes at address that lie in guest memory:
// size itself when the range ends at or before the top of guest memory, else
// the bytes up to that top, and the cut is reported at the caller's site. A
// count from guest code (a fill or copy length, a file transfer) can reach far
// past the guard after the image; the console would fault there, the host
// would write outside its reservation. Every helper of guest ranges passes its
// count here first; the in-range case costs one compare.
inline uint64_t bounded_size(uint32_t address, uint64_t size,
                             std::source_location where = std::source_location::current()) {
  const uint64_t room = kGuestSpaceBytes - address;
  if (size <= room) [[likely]]
    return size;
  report_range_cut(address, size, room, where);
  return room;
}

// Whether a range starts below 0xE0000000 and ends above it: its host bytes
// then lie in two pieces, as the image is shifted by a page at that line.
inline bool crosses_high_region(uint32_t address, uint64_t size) {
  return address < kHighRegionStart && uint64_t{address} + size > kHighRegionStart;
}

// The first host piece of a range that crosses 0xE0000000: its bytes below the
// line. The result never exceeds size, and the bound is written out so that
// the compiler, which cannot derive it from crosses_high_region where a copy
// is inlined with a constant size, sees both pieces within the range.
inline size_t bytes_below_high_region(uint32_t address, size_t size) {
  const size_t below = address < kHighRegionStart ? kHighRegionStart - address : 0u;
  return below < size ? below : size;
}

// The low word of a register: guest addresses and 32-bit values live there.
inline uint32_t r32(uint64_t value) { return static_cast<uint32_t>(value); }

inline uint8_t* host_ptr(uint8_t* base, uint32_t address) {
  return base + address + (address >= kHighRegionStart ? kHighRegionOffset : 0u);
}
inline const uint8_t* host_ptr(const uint8_t* base, uint32_t address) {
  return base + address + (address >= kHighRegionStart ? kHighRegionOffset : 0u);
}

template <typename T>
constexpr T byteswap(T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (sizeof(T) == 1) {
    return value;
  } else {
    using U = std::conditional_t<sizeof(T) == 2, uint16_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    static_assert(sizeof(U) == sizeof(T));
    U bits = std::bit_cast<U>(value);
    if constexpr (sizeof(T) == 2) bits = __builtin_bswap16(bits);
    if constexpr (sizeof(T) == 4) bits = __builtin_bswap32(bits);
    if constexpr (sizeof(T) == 8) bits = __builtin_bswap64(bits);
    return std::bit_cast<T>(bits);
  }
}

// A big-endian value with alignment 1, the member type of guest records. Loads
// and stores swap bytes; floats move by bit pattern, so a copied single keeps
// every bit (signalling NaNs included).
template <typename T>
struct be {
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
  uint8_t bytes[sizeof(T)];

  be() = default;
  be(T value) { set(value); }  // NOLINT: implicit on purpose, records read like structs

  T get() const {
    T raw;
    std::memcpy(&raw, bytes, sizeof(T));
    return byteswap(raw);
  }
  void set(T value) {
    const T raw = byteswap(value);
    std::memcpy(bytes, &raw, sizeof(T));
  }
  operator T() const { return get(); }  // NOLINT
  be& operator=(T value) {
    set(value);
    return *this;
  }
  be& operator+=(T v) { return *this = T(get() + v); }
  be& operator-=(T v) { return *this = T(get() - v); }
  be& operator|=(T v) { return *this = T(get() | v); }
  be& operator&=(T v) { return *this = T(get() & v); }
};
static_assert(sizeof(be<uint32_t>) == 4 && alignof(be<uint32_t>) == 1);
static_assert(sizeof(be<double>) == 8 && alignof(be<double>) == 1);

template <typename T>
inline T load(const uint8_t* base, uint32_t address) {
  T raw;
  std::memcpy(&raw, host_ptr(base, address), sizeof(T));
  return byteswap(raw);
}
template <typename T>
inline void store(uint8_t* base, uint32_t address, T value) {
  const T raw = byteswap(value);
  std::memcpy(host_ptr(base, address), &raw, sizeof(T));
}

inline uint8_t load_u8(const uint8_t* b, uint32_t a) { return load<uint8_t>(b, a); }
inline uint16_t load_u16(const uint8_t* b, uint32_t a) { return load<uint16_t>(b, a); }
inline uint32_t load_u32(const uint8_t* b, uint32_t a) { return load<uint32_t>(b, a); }
inline uint64_t load_u64(const uint8_t* b, uint32_t a) { return load<uint64_t>(b, a); }
inline float load_f32(const uint8_t* b, uint32_t a) { return load<float>(b, a); }
inline double load_f64(const uint8_t* b, uint32_t a) { return load<double>(b, a); }
inline void store_u8(uint8_t* b, uint32_t a, uint8_t v) { store<uint8_t>(b, a, v); }
inline void store_u16(uint8_t* b, uint32_t a, uint16_t v) { store<uint16_t>(b, a, v); }
inline void store_u32(uint8_t* b, uint32_t a, uint32_t v) { store<uint32_t>(b, a, v); }
inline void store_u64(uint8_t* b, uint32_t a, uint64_t v) { store<uint64_t>(b, a, v); }
inline void store_f32(uint8_t* b, uint32_t a, float v) { store<float>(b, a, v); }
inline void store_f64(uint8_t* b, uint32_t a, double v) { store<double>(b, a, v); }

// A guest record viewed in place. T is a struct of be<> members (alignment 1).
template <typename T>
inline T& at(uint8_t* base, uint32_t address) {
  static_assert(alignof(T) == 1, "guest records are built from be<> members");
  static_assert(sizeof(T) <= kMaxRecordBytes, "a record must end in the guard after the image");
  return *reinterpret_cast<T*>(host_ptr(base, address));
}

// Host bytes into and out of guest memory. A range that crosses 0xE0000000 is
// moved in its two host pieces; one that runs past the top of guest memory is
// cut there (bounded_size), so only the host bytes of guest memory are moved.
// A read that is cut leaves zeros in the rest of the host buffer, never what
// the buffer held before.
inline void copy_to_guest(uint8_t* base, uint32_t address, const void* data, size_t size,
                          std::source_location where = std::source_location::current()) {
  size = static_cast<size_t>(bounded_size(address, size, where));
  if (crosses_high_region(address, size)) [[unlikely]] {
    const size_t low = bytes_below_high_region(address, size);
    std::memcpy(host_ptr(base, address), data, low);
    std::memcpy(host_ptr(base, kHighRegionStart), static_cast<const uint8_t*>(data) + low,
                size - low);
    return;
  }
  std::memcpy(host_ptr(base, address), data, size);
}
inline void copy_from_guest(const uint8_t* base, uint32_t address, void* data, size_t size,
                            std::source_location where = std::source_location::current()) {
  if (const size_t kept = static_cast<size_t>(bounded_size(address, size, where)); kept != size)
      [[unlikely]] {
    std::memset(static_cast<uint8_t*>(data) + kept, 0, size - kept);
    size = kept;
  }
  if (crosses_high_region(address, size)) [[unlikely]] {
    const size_t low = bytes_below_high_region(address, size);
    std::memcpy(data, host_ptr(base, address), low);
    std::memcpy(static_cast<uint8_t*>(data) + low, host_ptr(base, kHighRegionStart), size - low);
    return;
  }
  std::memcpy(data, host_ptr(base, address), size);
}
// The indirect-call table slot of a guest code address, or null when the
// address lies outside the code range.
inline PPCFunc** indirect_slot(uint8_t* base, uint32_t target) {
  const ImageLayout& image = g_image_layout;
  const uint32_t offset = (target - image.code_base) & ~3u;
  if (image.code_size == 0 || offset >= image.code_size) return nullptr;
  return reinterpret_cast<PPCFunc**>(host_ptr(base, image.indirect_table + offset * 2));
}

// Host function for a guest call target: the indirect-call table first; for a
// miss the target goes into the context's indirect-target word and the runtime
// resolves it. Null when nothing answers.
inline PPCFunc* find_indirect(PPCContext& ctx, uint8_t* base, uint32_t target) {
  if (PPCFunc** slot = indirect_slot(base, target)) {
    PPCFunc* fn;
    std::memcpy(&fn, slot, sizeof(fn));
    if (fn) return fn;
  }
  ctx.indirect_target = target;
  return orun::ResolveIndirectFunction(target);
}

void report_unresolved_call(uint32_t target,
                            std::source_location where = std::source_location::current());

// Calls through a function pointer, class-table slot or callback word. A target
// that resolves to nothing is reported on the "cpu" log and answers r3 = 0 and
// f1 = 0: a caller that reads a count or an address from the call then loops
// zero times or sees no object, instead of reading the register's stale value
// (often the object's own address) as its answer.
// The report's call site is the caller of call_indirect: the host routine that
// translates the guest call (ctx.lr is not a reliable caller, as translated code
// sets it only where something reads it), so a loop that calls the same dead
// target from the same place counts one report.
inline void call_indirect(PPCContext& ctx, uint8_t* base, uint32_t target,
                          std::source_location where = std::source_location::current()) {
  if (PPCFunc* fn = find_indirect(ctx, base, target)) {
    fn(ctx, base);
  } else {
    report_unresolved_call(target, where);
    ctx.r3 = 0;
    ctx.f1 = 0.0;
  }
}

// A trap instruction: logged on "cpu" by the runtime, and execution goes on.
void trap(PPCContext& ctx, uint32_t type,
          std::source_location where = std::source_location::current());

}  // namespace guest
