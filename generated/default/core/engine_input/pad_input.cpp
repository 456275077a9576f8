// The pad input layer: the per-frame pad update into the button-state
// records at 0x83DC84B0 and the set-up of the input block 0x83DC8618. Not
// translated yet: each reports its call and does nothing.
#include "core/unbuilt/unbuilt_routine.h"
#include "guest.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8274B650) { unbuilt_routine(ctx, base, 0x8274B650); }
PPC_FUNC_IMPL(__imp__sub_8274C100) { unbuilt_routine(ctx, base, 0x8274C100); }

// Stores f1 and f2 at +576 and +580 of the 600-byte pad record r4 of the pad
// input block r3 (4: all four pads; 5: the pad whose index is block +3340).
PPC_FUNC_IMPL(__imp__sub_8274BCA0) {
  const auto block = static_cast<uint32_t>(ctx.r3);
  auto pad = static_cast<uint32_t>(ctx.r4);
  const auto store = [&](uint32_t p) {
    guest::store_f32(base, block + 600 * p + 576, static_cast<float>(ctx.f1));
    guest::store_f32(base, block + 600 * p + 580, static_cast<float>(ctx.f2));
  };
  if (pad == 4) {
    for (uint32_t p = 0; p < 4; ++p) store(p);
    return;
  }
  if (pad == 5) pad = guest::load_u32(base, block + 3340);
  store(pad);
}
