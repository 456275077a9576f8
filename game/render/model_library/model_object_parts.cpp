// The parts of a model object: its data holder (+4), animator set (+8),
// channel store (+12) and draw part (+16), each an object with a release
// slot, and the destructors that release them and unlink the object from the
// object ring.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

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

// ModelObject destructor body: r3 = object. Releases its parts (the words
// stay 0) and leaves the object ring, mending the links of its neighbours
// and the ring head. An object that is not in the ring is left untouched.
PPC_FUNC_IMPL(__imp__sub_8275C800) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  sub_8275C888(ctx, base);
  auto& o = guest::at<ModelObject>(base, object);
  const uint32_t prev = o.prev;
  const uint32_t next = o.next;
  if (prev != 0) {
    guest::at<ModelObject>(base, prev).next = next;
  } else if (guest::load_u32(base, kModelObjectRing) == object) {
    guest::store_u32(base, kModelObjectRing, next);
  }
  if (next != 0) guest::at<ModelObject>(base, next).prev = prev;
  o.prev = 0;
  o.next = 0;
}

// ModelObject complete destructor: r3 = object; the class table is set back
// to the model object's and the destructor body runs.
PPC_FUNC_IMPL(__imp__sub_8275C608) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, object, kModelObjectClassTable);
  ctx.r3 = object;
  sub_8275C800(ctx, base);
}

// ModelObject releasing destructor for an object of the general heap: r3 =
// object; the destructor body runs and the object's memory is freed.
PPC_FUNC_IMPL(__imp__sub_8275C7C8) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t object = guest::r32(ctx.r3);
  sub_8275C800(ctx, base);
  ctx.r3 = object;
  sub_829F3338(ctx, base);
}
