// The parts of a model object: its data holder (+4), animator set (+8),
// draw part (+12) and channel store (+16), each an object with a release
// slot, and the destructor body that releases them and unlinks the object.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Release parts: r3 = ModelObject. For the part words +8, +16, +12 and +4 in
// this order: a part that is set is released (its class-table slot 0, with the
// part in r3) and its word cleared. The caller stores the default objects
// afterwards where the object lives on.
PPC_FUNC_IMPL(__imp__sub_8275C888) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  for (const uint32_t offset : {8u, 16u, 12u, 4u}) {
    const uint32_t part = guest::load_u32(base, object + offset);
    if (part == 0) continue;
    ctx.r3 = part;
    guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, part)));
    guest::store_u32(base, object + offset, 0);
  }
}

// ModelObject destructor body: r3 = object; releases its parts and leaves the
// object ring. Not built yet: nothing is released.
PPC_FUNC_IMPL(__imp__sub_8275C800) { velra::game::unbuilt_routine(ctx, base, 0x8275C800); }
