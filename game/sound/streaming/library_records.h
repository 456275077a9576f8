// Records and global words of the streaming library's common services: the
// message hook every diagnostic leaves through, the global lock, the error
// and notice buffers with their callbacks, the decoder error channel and the
// callback table with its group locks and outer lock. All of them are guest
// memory, big-endian, at the addresses below; the fixed texts the services
// report are data of the guest image, named here by address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::be;

// ---- Message hook ----------------------------------------------------------

constexpr uint32_t kHookRoutine = 0x82AA2A34;   // guest function the texts go to
constexpr uint32_t kHookUser = 0x82E73958;      // its r3
constexpr uint32_t kHookSuppress = 0x82E7395C;  // -1 drops every text
constexpr uint32_t kEmptyRoutine = 0x829DEB28;  // the hook installed for "none"

// ---- Global lock -----------------------------------------------------------

constexpr uint32_t kGlobalLockMemory = 0x82E7D194;  // 32 bytes
constexpr uint32_t kGlobalLock = 0x82E7D1B4;        // the section's address, 0 = down
constexpr uint32_t kGlobalLockCount = 0x82E7D1C0;   // s32 start count
constexpr uint32_t kLockMemorySize = 32;            // a section plus its alignment

constexpr uint32_t kTextLockFailed = 0x82049420;
constexpr uint32_t kTextUnlockFailed = 0x82049480;

// ---- Error report, notices, decoder errors ---------------------------------

constexpr uint32_t kNumberScratch = 0x82E7D1C4;  // 32 bytes, digits reversed
constexpr uint32_t kNumberScratchSize = 32;
constexpr uint32_t kErrorCallback = 0x82E7D1E4;
constexpr uint32_t kErrorUser = 0x82E7D1E8;
constexpr uint32_t kLastError = 0x83DE3920;  // 256 bytes
constexpr uint32_t kLastErrorSize = 256;
constexpr uint32_t kNotice = 0x83DE3880;  // 128 bytes
constexpr uint32_t kNoticeSize = 128;
constexpr uint32_t kNoticeCallback = 0x82E7D478;
constexpr uint32_t kNoticeUser = 0x82E7D47C;
constexpr uint32_t kDecoderError = 0x83DE3760;  // 256 bytes
constexpr uint32_t kDecoderErrorSize = 256;
constexpr uint32_t kDecoderErrorCallback = 0x82E7D60C;
constexpr uint32_t kDecoderErrorUser = 0x82E7D610;

constexpr uint32_t kTextNullError = 0x820494DC;      // an error report without a text
constexpr uint32_t kNumberSeparator = 0x823EA69C;    // between the two numbers
constexpr uint32_t kFormatOuterLockId = 0x820496B0;  // outer lock left by another id

// ---- Callback table --------------------------------------------------------

constexpr uint32_t kGroupCount = 8;
constexpr uint32_t kGroupEntries = 6;

struct CallbackEntry {
  be<uint32_t> routine;  // +0 guest function, 0 = free
  be<uint32_t> user;     // +4 its r3
  be<uint32_t> name;     // +8 name text, never 0 in a used entry
};
static_assert(sizeof(CallbackEntry) == 12);

constexpr uint32_t kCallbackTable = 0x82E7D230;  // StreamCallbackTable, 8 x 6 entries
constexpr uint32_t kCallbackGroupSize = kGroupEntries * sizeof(CallbackEntry);
constexpr uint32_t callback_entry(uint32_t group, uint32_t entry) {
  return kCallbackTable + kCallbackGroupSize * group + sizeof(CallbackEntry) * entry;
}

constexpr uint32_t kGroupLocks = 0x82E7D480;       // 8 words: section of group g
constexpr uint32_t kGroupLockMemory = 0x82E7D500;  // 8 x 32 bytes
constexpr uint32_t kCallbackCount = 0x82E7D600;    // s32 start count
constexpr uint32_t kGroupHooks = 0x82E7D4A0;       // 8 x {routine, user word}
constexpr uint32_t kOuterLockRoutine = 0x82E7D214;
constexpr uint32_t kOuterLockUser = 0x82E7D218;
constexpr uint32_t kOuterUnlockRoutine = 0x82E7D21C;
constexpr uint32_t kOuterUnlockUser = 0x82E7D220;
constexpr uint32_t kOuterDepth = 0x82E7D604;
constexpr uint32_t kOuterId = 0x82E7D608;
constexpr uint32_t kTestAndSetRoutine = 0x82E7D210;  // 0 = the built-in one

constexpr uint32_t kTextDefaultName = 0x82049750;
constexpr uint32_t kTextRegisterGroup = 0x820496F8;
constexpr uint32_t kTextGroupFull = 0x82049720;
constexpr uint32_t kTextAtSlotEntry = 0x820497A0;
constexpr uint32_t kTextAtSlotGroup = 0x820497C4;
constexpr uint32_t kTextAtSlotUsed = 0x820497EC;
constexpr uint32_t kTextRemoveEntry = 0x82049758;
constexpr uint32_t kTextRemoveGroup = 0x82049778;
constexpr uint32_t kTextGroupLockGroup = 0x820495B0;
constexpr uint32_t kTextGroupUnlockGroup = 0x82049660;
constexpr uint32_t kTextGroupLockFailed = 0x82049550;
constexpr uint32_t kTextGroupUnlockFailed = 0x82049600;
constexpr uint32_t kTextGroupLockCreate = 0x8204951C;

// ---- Atomic words ----------------------------------------------------------

// Read-modify-write of an aligned guest word as the guest's reserved load and
// conditional store pair does it: one indivisible step against every other
// thread. The library's start flags and counts change this way.

// Stores value into the word and answers what it held.
inline uint32_t atomic_exchange_u32(uint8_t* base, uint32_t address, uint32_t value) {
  auto* word = reinterpret_cast<uint32_t*>(guest::host_ptr(base, address));
  return guest::byteswap(__atomic_exchange_n(word, guest::byteswap(value), __ATOMIC_SEQ_CST));
}

// Adds delta to the signed word and answers the new value (wrapping).
inline int32_t atomic_add_s32(uint8_t* base, uint32_t address, int32_t delta) {
  auto* word = reinterpret_cast<uint32_t*>(guest::host_ptr(base, address));
  uint32_t raw = __atomic_load_n(word, __ATOMIC_RELAXED);
  for (;;) {
    const uint32_t value = guest::byteswap(raw) + static_cast<uint32_t>(delta);
    if (__atomic_compare_exchange_n(word, &raw, guest::byteswap(value), true, __ATOMIC_SEQ_CST,
                                    __ATOMIC_RELAXED)) {
      return static_cast<int32_t>(value);
    }
  }
}

// ---- Reports ---------------------------------------------------------------

// Passes the text at a guest address to the message hook (sub_829A8918).
inline void report_text(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829A8918(ctx, base);
}

// Formats the image's printf format, with its arguments from r5 on (the
// caller sets them), into the size-byte buffer, cut to what it holds, and
// reports the buffer through the message hook.
void report_formatted_into(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t buffer,
                           uint32_t size);

// Marks one report channel as delivering on this thread. A report made on the
// same thread while its channel delivers (a callback or hook that reports
// again, directly or through another module's callback) is dropped: without
// that, two callbacks that pass texts to each other would never end.
class DeliveryGuard {
 public:
  explicit DeliveryGuard(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
  ~DeliveryGuard() {
    if (entered_) busy_ = false;
  }
  DeliveryGuard(const DeliveryGuard&) = delete;
  DeliveryGuard& operator=(const DeliveryGuard&) = delete;
  bool entered() const { return entered_; }

 private:
  bool& busy_;
  bool entered_;
};

}  // namespace velra::game::streaming
