// File routines of the system library that the streaming library calls by
// role. Their place in the guest image is not known here, so the translated
// code calls them by name; each has the signature of a translated function
// (arguments in r3.., result in r3).
//
//   SetFilePointerEx   r3 = handle, r4 = 64-bit distance, r5 = address of a
//                      64-bit word for the new position or 0, r6 = method
//                      (0 start, 1 current, 2 end); 1, or 0 with the last
//                      error set
//   GetFileSizeEx      r3 = handle, r4 = address of a 64-bit word; 1, or 0
//   MoveFileEx         r3 = current path, r4 = new path, r5 = flags (1
//                      replaces an existing file); 1, or 0 with the last error
//                      set (183 for an existing name without flag 1)
//   GetFileAttributes  r3 = path: the attributes (0x10 folder, 0x01 read
//                      only, else 0x80), or 0xFFFFFFFF with the last error set
//   FindFirstFile      r3 = pattern (a folder path, a backslash and a name
//                      that may hold * and ?), r4 = 320-byte find record:
//                      the search handle with the first entry in the record,
//                      or -1 with the last error set (2 when nothing matches);
//                      the handle is closed with the close routine
//   FindNextFile       r3 = search handle, r4 = find record: 1 with the next
//                      entry, or 0 with the last error 18 at the end
//                      The record: attributes +0 (0x10 folder, 0x01 read
//                      only, 0x80 else), last write time at +4, +12 and +20,
//                      size high +28 and low +32, name +44 (260 bytes).
//   CommitStorage      no arguments: makes the writes of the writable devices
//                      lasting; 0 (host writes are lasting once made)
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::platform::files {

void SetFilePointerEx(PPCContext& ctx, uint8_t* base);
void GetFileSizeEx(PPCContext& ctx, uint8_t* base);
void MoveFileEx(PPCContext& ctx, uint8_t* base);
void GetFileAttributes(PPCContext& ctx, uint8_t* base);
void FindFirstFile(PPCContext& ctx, uint8_t* base);
void FindNextFile(PPCContext& ctx, uint8_t* base);
void CommitStorage(PPCContext& ctx, uint8_t* base);

}  // namespace velra::platform::files
