// Shared pieces of the system library's file, volume and content services.
//
// Guest paths go through the runtime's guest file system (orun/vfs.h): a
// path that would leave its mounted root is refused with the error number of
// an invalid name (123), an unmounted device with "path not found" (3), and
// any change under the read-only "game:" with "access denied" (5).
//
// Transfers complete before the routine returns. A transfer with an
// overlapped block fills the block as a finished one (status word +0, byte
// count +4, event +16 set) and the routine answers success without touching
// the last error, as the console does for a transfer that completed at once:
// the callers poll the block's status word (259 while pending), fetch the
// result through the overlapped-result routine and handle a start that did not
// leave 997 behind, so no 997 is reported for files. The content services,
// whose callers take only 997 as an accepted request, answer 997 and complete
// their 28-byte blocks at once (see content_routines.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orun/host_sync.h"
#include "orun/vfs.h"
#include "platform/kernel/kernel.h"

namespace velra::platform::files {

using kernel::r32;

// An open file or directory of the guest.
class OpenFile final : public kernel::PlatformObject {
 public:
  std::unique_ptr<orun::vfs::File> file;
  orun::vfs::Resolved path;
  std::string guest_path;
  bool can_read = false;
  bool can_write = false;
  bool write_attributes = false;
  bool overlapped = false;  // opened for overlapped transfers: the file pointer is not used
  orun::HostMutex mutex;
  uint64_t position = 0;  // guarded by mutex
};

// Error number of a guest file system error.
uint32_t ErrorFromVfs(orun::vfs::Error error);

// Resolves the zero-terminated guest path at path_address; on failure sets
// the last error and answers false.
bool ResolveGuestPath(const uint8_t* base, uint32_t path_address, orun::vfs::Resolved* out);

// Moves the file pointer of file (its mutex held) by distance from method's
// origin (0 start, 1 current, 2 end); false with the last error set for a
// method above 2 or a position before the start.
bool MoveFilePointer(OpenFile& file, int64_t distance, uint32_t method);

// The guest's 20-byte overlapped block of a file transfer.
struct FileOverlapped {
  guest::be<uint32_t> status;       // 259 while pending, else the final status
  guest::be<uint32_t> transferred;  // bytes moved
  guest::be<uint32_t> offset;       // file position of the transfer
  guest::be<uint32_t> offset_high;
  guest::be<uint32_t> event;  // set when the transfer completes (0: none)
};
static_assert(sizeof(FileOverlapped) == 20);

constexpr uint32_t kStatusPendingWord = 259;

}  // namespace velra::platform::files
