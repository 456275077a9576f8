// The guest memory image: 4 GiB + 4 KiB and a guard region reserved at start,
// committed on use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace orun {

class Memory {
 public:
  // Bytes reserved for the image: the whole 32-bit guest space, the 4 KiB
  // that addresses at or above 0xE0000000 are shifted by, and the guard region
  // after it, where a value or record starting near 0xFFFFFFFF ends. The guard
  // is committed on touch like the image, so such an access reads zeros or
  // what was written there and touches nothing outside the reservation.
  static constexpr uint64_t kGuardBytes = 0x1000000;
  static constexpr uint64_t kReservedBytes =
      0x100000000ull + guest::kHighRegionOffset + kGuardBytes;

  Memory() = default;
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Reserves the image. Pages are committed on first touch. False when the
  // host refuses the reservation.
  bool Initialize();
  bool initialized() const { return base_ != nullptr; }

  uint8_t* base() const { return base_; }
  uint8_t* Translate(uint32_t guest_address) const;

  // Makes a range usable now (Windows commits, elsewhere a no-op besides the
  // bounds check). False when the range leaves the image.
  bool Commit(uint32_t guest_address, uint32_t size);
  // Sets a range to zero. Whole pages inside it are handed back to the host
  // (they read as zero again and cost nothing until touched); only the partial
  // pages at its ends are written. False when the range leaves the image.
  bool Zero(uint32_t guest_address, uint32_t size);
  // Returns every page to zero and releases what was committed.
  void Reset();

 private:
  uint8_t* base_ = nullptr;
};

// The process-wide guest memory image, created on first use and kept mapped
// for the life of the process: guest threads may still run while the process
// exits, and must never find their memory gone.
Memory& GlobalMemory();

}  // namespace orun
