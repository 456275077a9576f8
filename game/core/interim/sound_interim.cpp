// Interim forms of routines of the asset streaming manager needed by the
// model preview; their owner replaces each block.
#include <cstring>

#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_8266F6A8: asset slot search (interim) ----
// r3 = asset id (16 bits), r4 = variant (255 any), r5 = the model id word;
// r3 = slot 0-16 or -1. Not built yet: no asset is found (-1).
PPC_FUNC_IMPL(__imp__sub_8266F6A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266F6A8, ~uint64_t{0});
}

// ---- sub_8265F988: reset of the sound manager's persistent state (interim) ----
// No arguments. Not built yet: the state is left as it is.
PPC_FUNC_IMPL(__imp__sub_8265F988) { velra::game::unbuilt_routine(ctx, base, 0x8265F988); }

// ---- sub_8265F5C8: fill of the kind-1 save buffer (interim) ----
// No arguments; the buffer address is the word 0x832BD5BC. This form stores
// the sound manager's table (0x838FB410, 432 bytes) at +0x1368 and the words
// 0x83986684 / 0x83986688 at +0x1518 / +0x151C; the named entries of
// 0x838FAA58 are not stored yet.
PPC_FUNC_IMPL(__imp__sub_8265F5C8) {
  const uint32_t buffer = guest::load_u32(base, 0x832BD5BC);
  if (buffer == 0) return;
  std::memmove(guest::host_ptr(base, buffer + 0x1368), guest::host_ptr(base, 0x838FB410), 0x1B0);
  guest::store_u32(base, buffer + 0x1518, guest::load_u32(base, 0x83986684));
  guest::store_u32(base, buffer + 0x151C, guest::load_u32(base, 0x83986688));
}

// ---- sub_8265F6A8: apply a loaded kind-1 save buffer (interim) ----
// No arguments; the buffer address is the word 0x832BD5BC. This form copies
// the table at +0x1368 back to 0x838FB410; the stored entries are not yet
// resolved against the music playlists.
PPC_FUNC_IMPL(__imp__sub_8265F6A8) {
  const uint32_t buffer = guest::load_u32(base, 0x832BD5BC);
  if (buffer == 0) return;
  std::memmove(guest::host_ptr(base, 0x838FB410), guest::host_ptr(base, buffer + 0x1368), 0x1B0);
}
