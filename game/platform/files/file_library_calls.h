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
//   (The folder search, FindFirstFile and FindNextFile, is directory_search.h.)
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
void CommitStorage(PPCContext& ctx, uint8_t* base);

}  // namespace velra::platform::files
