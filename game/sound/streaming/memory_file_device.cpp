// The memory-file device: data already in guest memory read like a disc file.
// The file name carries the block, "<address in hex><one separator><size in
// hex>", and a read copies whole units (2048 bytes at open) at once, the last
// unit of a block that does not fill it padded with zeros.
//
// Owns the 80 MemoryFileRecord records at 0x83DE3A40 and the device's report
// callback. Seek, read and cancel update a record inside the library's outer
// lock; a read copies outside it, its state 2 making a second read answer 0.
// A name that does not fit the record's 20-byte name field is refused at open,
// and a read never copies or clears more than the units it was asked for.
#include <algorithm>

#include "platform/crt/crt.h"
#include "sound/streaming/file_devices.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

constexpr uint32_t kOpenNoName = 0x820487FC;
constexpr uint32_t kOpenNotReading = 0x820487D8;
constexpr uint32_t kOpenNoRecord = 0x820487A8;
constexpr uint32_t kSeekNoRecord = 0x82048820;
constexpr uint32_t kTellNoRecord = 0x8204883C;
constexpr uint32_t kReadNoRecord = 0x8204889C;
constexpr uint32_t kReadNegative = 0x8204887C;
constexpr uint32_t kReadNoDestination = 0x82048858;
constexpr uint32_t kNoRecord = 0x820488B8;  // status, cancel, bytes of the last read
constexpr uint32_t kUnitNoRecord = 0x820488D0;
constexpr uint32_t kSetUnitNoRecord = 0x820488E8;

MemoryFileRecord& record(uint8_t* base, uint32_t address) {
  return guest::at<MemoryFileRecord>(base, address);
}

// Reports through the device's callback as callback(user word, text, extra);
// nothing while no callback is set.
void report(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t extra) {
  const uint32_t callback = guest::load_u32(base, kMemoryFileCallback);
  if (callback == 0) return;
  ctx.r3 = guest::load_u32(base, kMemoryFileUserWord);
  ctx.r4 = text;
  ctx.r5 = extra;
  guest::call_indirect(ctx, base, callback);
}

// A null record: reported with text and answered 0. False for a record.
bool null_record(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t text) {
  if (address != 0) return false;
  report(ctx, base, text, 0);
  ctx.r3 = 0;
  return true;
}

// The outer lock with id 1 around a record update.
class OuterLock {
 public:
  OuterLock(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) { sub_829B0A68(ctx, base); }
  ~OuterLock() { sub_829B0F20(ctx_, base_); }
  OuterLock(const OuterLock&) = delete;
  OuterLock& operator=(const OuterLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
};

int hex_digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads hexadecimal digits from text on, value = value x radix + digit in 32
// bits; stop receives the address of the first other character.
uint32_t parse_digits(const uint8_t* base, uint32_t text, uint32_t& stop, uint32_t radix) {
  uint32_t value = 0;
  uint32_t at = text;
  for (int d; (d = hex_digit(guest::load_u8(base, at))) >= 0; ++at) {
    value = value * radix + static_cast<uint32_t>(d);
  }
  stop = at;
  return value;
}

// The address part of a name and (into size) its size part. A name of 18 or
// more characters is reported with no text; parsing goes on.
uint32_t parse_name(PPCContext& ctx, uint8_t* base, uint32_t name, uint32_t* size) {
  if (velra::crt::narrow_length(base, name) >= kMemoryFileLongName) report(ctx, base, 0, 0);
  uint32_t stop = 0;
  const uint32_t address = parse_digits(base, name, stop, 16);
  if (guest::load_u8(base, stop) != 0) ++stop;
  if (size != nullptr) *size = velra::crt::narrow_to_unsigned(base, stop, nullptr, 16);
  return address;
}

uint32_t free_record(const uint8_t* base) {
  for (uint32_t i = 0; i < kMemoryFileCount; ++i) {
    const uint32_t address = kMemoryFiles + sizeof(MemoryFileRecord) * i;
    if (guest::load_u8(base, address) == 0) return address;
  }
  return 0;
}

// (a + b - 1) / b in the guest's 32-bit signed arithmetic; 0 for b = 0.
int32_t units_of(int32_t bytes, int32_t unit) {
  return guest::divw(
      static_cast<int32_t>(static_cast<uint32_t>(bytes) + static_cast<uint32_t>(unit) - 1u), unit);
}

int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

void set_up(PPCContext& ctx, uint8_t* base, uint32_t address) {
  uint32_t size = 0;
  record(base, address).unit = kMemoryFileUnit;
  parse_name(ctx, base, address + offsetof(MemoryFileRecord, name), &size);
  MemoryFileRecord& r = record(base, address);
  r.position = 0;
  r.last_bytes = 0;
  r.last_units = 0;
  r.state = MemoryFileState::kIdle;
  r.size = static_cast<int32_t>(size);
  r.in_use = 1;
  r.units = units_of(r.size, static_cast<int32_t>(kMemoryFileUnit));
}

}  // namespace

// Set-up routine of the device: r3 = its interface table.
PPC_FUNC_IMPL(__imp__sub_829AC108) { ctx.r3 = kMemoryFileInterface; }

// Hexadecimal digits of text r3 ('0'-'9', 'a'-'f', 'A'-'F'), r5 = radix:
// the value; the address of the character that stopped it goes to word r4.
PPC_FUNC_IMPL(__imp__sub_829AC120) {
  uint32_t stop = 0;
  const uint32_t value = parse_digits(base, r32(ctx.r3), stop, r32(ctx.r5));
  if (r32(ctx.r4) != 0) guest::store_u32(base, r32(ctx.r4), stop);
  ctx.r3 = value;
}

// Parses name r3: the address part; the size part goes to word r4 (when r4
// is not 0). One separator character after the address is skipped.
PPC_FUNC_IMPL(__imp__sub_829AC190) {
  const uint32_t name = r32(ctx.r3), size_word = r32(ctx.r4);
  uint32_t size = 0;
  const uint32_t address = parse_name(ctx, base, name, size_word != 0 ? &size : nullptr);
  if (size_word != 0) guest::store_u32(base, size_word, size);
  ctx.r3 = address;
}

// Installs the device's report callback: r3 = routine, r4 = user word.
PPC_FUNC_IMPL(__imp__sub_829AC270) {
  guest::store_u32(base, kMemoryFileCallback, r32(ctx.r3));
  guest::store_u32(base, kMemoryFileUserWord, r32(ctx.r4));
}

// Size in bytes of the memory file named r3: the size part of the name.
PPC_FUNC_IMPL(__imp__sub_829AC288) {
  uint32_t size = 0;
  parse_name(ctx, base, r32(ctx.r3), &size);
  ctx.r3 = size;
}

// The first free record, or 0 when all 80 are open.
PPC_FUNC_IMPL(__imp__sub_829AC2B0) { ctx.r3 = free_record(base); }

// Sets record r3 up from the name it holds: unit 2048, position 0, idle, in
// use, the size and its units from the name.
PPC_FUNC_IMPL(__imp__sub_829AC2F8) { set_up(ctx, base, r32(ctx.r3)); }

// Opens memory file r3 for reading (r5 = mode, only 0): the record, or 0.
PPC_FUNC_IMPL(__imp__sub_829AC370) {
  const uint32_t name = r32(ctx.r3), mode = r32(ctx.r5);
  const uint32_t refusal = name == 0 ? kOpenNoName : mode != 0 ? kOpenNotReading : 0;
  if (refusal != 0) {
    report(ctx, base, refusal, 0);
    ctx.r3 = 0;
    return;
  }
  const uint32_t length = velra::crt::narrow_length(base, name);
  if (length >= kMemoryFileNameSize) {
    report(ctx, base, 0, 0);  // the device's long-name report
    ORUN_LOG_WARN_LIMITED(file_device_log(),
                          "VELRA memory file name of {} characters refused (at most {})", length,
                          kMemoryFileNameSize - 1);
    ctx.r3 = 0;
    return;
  }
  const uint32_t address = free_record(base);
  if (null_record(ctx, base, address, kOpenNoRecord)) return;
  guest::copy_guest(base, address + offsetof(MemoryFileRecord, name), name, length + 1);
  set_up(ctx, base, address);
  ctx.r3 = address;
}

// Cancel of record r3: back to idle.
PPC_FUNC_IMPL(__imp__sub_829AC730) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return report(ctx, base, kNoRecord, 0);
  OuterLock lock(ctx, base);
  record(base, address).state = MemoryFileState::kIdle;
}

// Close of record r3: cancels it and frees it; 0 is ignored.
PPC_FUNC_IMPL(__imp__sub_829AC9E0) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  sub_829AC730(ctx, base);
  if (record(base, address).in_use == 1) {
    guest::fill_guest(base, address, 0, sizeof(MemoryFileRecord));
  }
}

// Seek of record r3: r4 = offset in units, r5 = origin (0 start, 1 current,
// 2 end, others keep the position). The position stays within 0 and the
// block's units; the new position.
PPC_FUNC_IMPL(__imp__sub_829AC450) {
  const uint32_t address = r32(ctx.r3), origin = r32(ctx.r5);
  const int32_t offset = static_cast<int32_t>(ctx.r4);
  if (null_record(ctx, base, address, kSeekNoRecord)) return;
  int32_t position;
  {
    OuterLock lock(ctx, base);
    MemoryFileRecord& r = record(base, address);
    position = r.position;
    if (origin == 0) position = offset;
    if (origin == 1) position = static_cast<int32_t>(uint32_t(position) + uint32_t(offset));
    if (origin == 2) position = static_cast<int32_t>(uint32_t(r.units) + uint32_t(offset));
    position = std::min<int32_t>(position, r.units);
    if (position < 1) position = 0;
    r.position = position;
  }
  ctx.r3 = guest::sign_extend(position);
}

// Position of record r3 in units.
PPC_FUNC_IMPL(__imp__sub_829AC520) {
  const uint32_t address = r32(ctx.r3);
  if (null_record(ctx, base, address, kTellNoRecord)) return;
  ctx.r3 = guest::sign_extend(record(base, address).position);
}

// Read of record r3: r4 = units, r5 = destination. Copies the units that
// remain from the position (at most r4) at once, pads the last unit past the
// block's end with zeros and moves the position on; the units read. 0 while a
// read is in progress, at the end, and for a count or unit size whose bytes do
// not fit 31 bits or a destination range past the end of guest memory.
PPC_FUNC_IMPL(__imp__sub_829AC580) {
  const uint32_t address = r32(ctx.r3), dest = r32(ctx.r5);
  const int32_t count = static_cast<int32_t>(ctx.r4);
  const uint32_t refusal = address == 0 ? kReadNoRecord
                           : count < 0  ? kReadNegative
                           : dest == 0  ? kReadNoDestination
                                        : 0;
  if (refusal != 0) {
    report(ctx, base, refusal, address);
    ctx.r3 = 0;
    return;
  }
  if (count == 0) {
    record(base, address).state = MemoryFileState::kReadDone;
    ctx.r3 = 0;
    return;
  }
  if (record(base, address).state == MemoryFileState::kReading) {
    ctx.r3 = 0;
    return;
  }
  int64_t bytes = 0, copy = 0;
  uint32_t source = 0;
  bool nothing = false;
  {
    OuterLock lock(ctx, base);
    MemoryFileRecord& r = record(base, address);
    const int32_t left = static_cast<int32_t>(uint32_t(r.units) - uint32_t(r.position));
    const int32_t units = std::min(count, left);
    const int32_t unit = r.unit;
    bytes = int64_t{units} * unit;
    r.last_bytes = 0;
    r.last_units = units;
    nothing = bytes <= 0 || bytes > INT32_MAX || dest + uint64_t(bytes) > (uint64_t{1} << 32);
    if (nothing) {
      if (bytes != 0) r.last_units = 0;
      r.state = MemoryFileState::kReadDone;
    } else {
      const int32_t offset = wrap_mul(r.position, unit);
      r.read_offset = static_cast<uint32_t>(offset);
      r.read_bytes = static_cast<uint32_t>(bytes);
      r.state = MemoryFileState::kReading;
      uint32_t size = 0;
      const uint32_t block =
          parse_name(ctx, base, address + offsetof(MemoryFileRecord, name), &size);
      source = block + static_cast<uint32_t>(offset);
      copy = std::clamp<int64_t>(int64_t{static_cast<int32_t>(size)} - offset, 0, bytes);
      copy = std::min<int64_t>(copy, (int64_t{1} << 32) - source);
    }
  }
  if (nothing) {
    ctx.r3 = 0;
    return;
  }
  guest::copy_guest(base, dest, source, static_cast<uint32_t>(copy));
  guest::fill_guest(base, dest + static_cast<uint32_t>(copy), 0,
                    static_cast<uint32_t>(bytes - copy));
  int32_t units;
  {
    OuterLock lock(ctx, base);
    MemoryFileRecord& r = record(base, address);
    units = r.last_units;
    r.state = MemoryFileState::kReadDone;
    r.last_bytes = wrap_mul(r.unit, units);
    r.position = static_cast<int32_t>(uint32_t(r.position) + uint32_t(units));
  }
  ctx.r3 = guest::sign_extend(units);
}

// State of record r3: 0 idle, 1 last read done, 2 reading.
PPC_FUNC_IMPL(__imp__sub_829AC7A8) {
  const uint32_t address = r32(ctx.r3);
  if (null_record(ctx, base, address, kNoRecord)) return;
  ctx.r3 = record(base, address).state;
}

// Unit size of record r3 in bytes.
PPC_FUNC_IMPL(__imp__sub_829AC810) {
  const uint32_t address = r32(ctx.r3);
  if (null_record(ctx, base, address, kUnitNoRecord)) return;
  ctx.r3 = record(base, address).unit;
}

// Sets record r3's unit size to r4 bytes: the last read's bytes, the block's
// units and the position are taken to the new unit (signed divisions, 0 for a
// unit of 0).
PPC_FUNC_IMPL(__imp__sub_829AC870) {
  const uint32_t address = r32(ctx.r3);
  const int32_t unit = static_cast<int32_t>(ctx.r4);
  if (address == 0) return report(ctx, base, kSetUnitNoRecord, 0);
  MemoryFileRecord& r = record(base, address);
  const int32_t old_unit = static_cast<int32_t>(uint32_t(r.unit));
  r.last_bytes = wrap_mul(r.last_units, unit);
  r.unit = static_cast<uint32_t>(unit);
  r.units = units_of(r.size, unit);
  r.position = guest::divw(wrap_mul(r.position, old_unit), unit);
}

// Bytes moved by record r3's last read.
PPC_FUNC_IMPL(__imp__sub_829AC8E8) {
  const uint32_t address = r32(ctx.r3);
  if (null_record(ctx, base, address, kNoRecord)) return;
  ctx.r3 = guest::sign_extend(record(base, address).last_bytes);
}

// Control of record r3, r4 = code: 201 the bytes of the last read, 203 and 205
// the block size from the name, 600 ready (1); every other code, and a null
// record, 0.
PPC_FUNC_IMPL(__imp__sub_829AC948) {
  const uint32_t address = r32(ctx.r3), code = r32(ctx.r4);
  if (address == 0) {
    ctx.r3 = 0;
    return;
  }
  switch (code) {
    case DeviceControl::kBytesOfLastRead: sub_829AC8E8(ctx, base); return;
    case DeviceControl::kBlockSize:
    case DeviceControl::kBlockSizeToo: {
      uint32_t size = 0;
      parse_name(ctx, base, address + offsetof(MemoryFileRecord, name), &size);
      ctx.r3 = size;
      return;
    }
    case DeviceControl::kReady: ctx.r3 = 1; return;
    default: ctx.r3 = 0;
  }
}
