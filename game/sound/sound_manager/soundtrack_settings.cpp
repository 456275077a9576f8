// The sound manager's soundtrack settings in the kind-1 save buffer (whose
// address is the word 0x832BD5BC): saving them into the buffer and applying
// a loaded buffer.
#include <cstring>

#include "velra_pch.h"

// ---- Fill of the kind-1 save buffer: no arguments. This form stores the
// sound manager's table (0x838FB410, 432 bytes) at +0x1368 and the words
// 0x83986684 / 0x83986688 at +0x1518 / +0x151C; the named entries of
// 0x838FAA58 are not stored yet.
PPC_FUNC_IMPL(__imp__sub_8265F5C8) {
  const uint32_t buffer = guest::load_u32(base, 0x832BD5BC);
  if (buffer == 0) return;
  std::memmove(guest::host_ptr(base, buffer + 0x1368), guest::host_ptr(base, 0x838FB410), 0x1B0);
  guest::store_u32(base, buffer + 0x1518, guest::load_u32(base, 0x83986684));
  guest::store_u32(base, buffer + 0x151C, guest::load_u32(base, 0x83986688));
}

// ---- Apply a loaded kind-1 save buffer: no arguments. This form copies the
// table at +0x1368 back to 0x838FB410; the stored entries are not yet
// resolved against the music playlists.
PPC_FUNC_IMPL(__imp__sub_8265F6A8) {
  const uint32_t buffer = guest::load_u32(base, 0x832BD5BC);
  if (buffer == 0) return;
  std::memmove(guest::host_ptr(base, 0x838FB410), guest::host_ptr(base, buffer + 0x1368), 0x1B0);
}
