// The system library's directory search (its FindFirstFile and FindNextFile),
// as the streaming library's walks and path queries call it. Its callers
// reach the two routines by name: they have the signature of a translated
// function (arguments in r3.., result in r3).
//
//   find_first_file  r3 = pattern ("dev:\folder\*", or a plain name), r4 = the
//                    320-byte find-data block to fill; r3 = the search handle,
//                    or -1 with the last error set (2 nothing matches, 3 no
//                    such folder)
//   find_next_file   r3 = search handle, r4 = block; r3 = 1, or 0 with the last
//                    error 18 after the last entry (6 for a bad handle)
//
// The library's close routine ends a search. The find-data block: attributes
// +0 (0x10 folder, 0x01 read-only, 0x80 a plain file), creation, last access
// and last write file times +4, +12, +20 (the host keeps one time, the last
// write, which stands for all three), size high +28 and low +32, the name +44
// (260 bytes) and an empty short name +304.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::platform::files {

void find_first_file(PPCContext& ctx, uint8_t* base);
void find_next_file(PPCContext& ctx, uint8_t* base);

}  // namespace velra::platform::files
