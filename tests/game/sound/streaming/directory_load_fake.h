// DirectoryLoadFake: answers, through the unbuilt-routine observer, the
// file-handle routines an archive directory load calls while they are not
// built, for the tests of the loader's callers. Every load opens a handle in
// the file-handle table, and every chunk read lands at once: the first chunk
// holds a directory header whose entry count takes `chunks` reads in all (an
// empty directory for one), the later chunks zero sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ppc/guest.h"
#include "sound/stream_layer/module_records.h"
#include "sound/streaming/archive_directories.h"

namespace velra::test {

class DirectoryLoadFake {
 public:
  uint32_t chunks = 1;                          // chunk reads of each load
  std::vector<uint32_t> paths;                  // the file of each load, in order
  std::function<void(uint32_t chunk)> on_read;  // the chunk's index within its load

  // True when address is one of the handle routines and has been answered.
  bool answer(uint32_t address, PPCContext& c, uint8_t* b) {
    namespace st = game::streaming;
    const uint32_t r3 = guest::r32(c.r3);
    switch (address) {
      case 0x829A7328: {  // region open
        paths.push_back(r3);
        c.r3 = 0;
        for (uint32_t i = 0; i < kHandleCount; ++i) {
          const uint32_t handle = game::stream_layer::kFileHandles + kHandleSize * i;
          if (guest::load_u8(b, handle) != 0) continue;
          guest::fill_guest(b, handle, 0, kHandleSize);
          guest::store_u8(b, handle, 1);
          guest::store_u8(b, handle + st::kFileHandleState, 1);
          c.r3 = handle;
          break;
        }
        return true;
      }
      case 0x829A6550: {  // read into memory
        const uint32_t chunk = guest::r32(c.r5), read = guest::load_u32(b, r3 + kReadsWord);
        const uint32_t bytes = guest::r32(c.r4) * st::kSectorBytes;
        guest::fill_guest(b, chunk, 0, bytes);
        if (read == 0) {
          for (uint32_t i = 0; i < 3; ++i) {
            guest::store_u8(b, chunk + i, guest::load_u8(b, st::kDirectoryMagic + i));
          }
          // 255 sizes fit the first chunk, 256 each later one.
          const uint32_t count = chunks <= 1 ? 0 : 255 + 256 * (chunks - 2) + 1;
          guest::store_u32(b, chunk + 4, guest::byteswap(count));
        }
        guest::store_u32(b, r3 + kReadsWord, read + 1);
        guest::store_u8(b, r3 + st::kFileHandleState, 3);
        if (on_read) on_read(read);
        c.r3 = c.r4;
        return true;
      }
      case 0x829A6990:  // close
        if (r3 != 0) guest::fill_guest(b, r3, 0, kHandleSize);
        return true;
      default: return false;
    }
  }

 private:
  static constexpr uint32_t kHandleCount = 16;
  static constexpr uint32_t kHandleSize = 52;
  static constexpr uint32_t kReadsWord = 16;  // the handle's position: chunks read so far
};

}  // namespace velra::test
