// Closing a handle kept in a guest word, as the network code keeps its
// handles.
#include "velra_pch.h"

// r3 = address of a handle word. A non-zero handle is closed and the word
// cleared; r3 = the close result, or 0 when there was no handle.
PPC_FUNC_IMPL(__imp__sub_82413500) {
  const uint32_t word = guest::r32(ctx.r3);
  const uint32_t handle = guest::load_u32(base, word);
  if (handle == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = handle;
  sub_82781478(ctx, base);
  guest::store_u32(base, word, 0);
}
