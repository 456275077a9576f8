// Queries of the draw part over its draw bindings by part index, the calls it
// passes on to its linked channel store, the interface's default answers and
// the destructor steps of its base classes. A missing binding answers as a
// block of one channel with no table entries.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kFurtherBaseClassTable = 0x822A78A0;
const uint64_t kNoEntry = guest::sign_extend(-1);

// The binding of part index i when the draw part's own slot 5 accepts i (the
// indexed length is asked once more, as the reads do), else 0.
uint32_t accepted_binding(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t i) {
  ctx.r4 = i;
  if (call_slot_u32(ctx, base, part, kDrawPartBindingExists) == 0) return 0;
  guest::call_virtual(ctx, base, part, kDrawPartIndexedCount);
  return guest::load_u32(base, guest::at<DrawPart>(base, part).indexed + 4 * i);
}

}  // namespace

// Slot 5: r3 = draw part, r4 = i: r3 = 1 when binding i exists.
PPC_FUNC_IMPL(__imp__sub_8275E968) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t part = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  ctx.r3 = i < call_slot_u32(ctx, base, part, kDrawPartIndexedCount) &&
                   guest::load_u32(base, guest::at<DrawPart>(base, part).indexed + 4 * i) != 0
               ? 1
               : 0;
}

// Slot 6: r3 = draw part, r4 = i: r3 = the channel count of binding i's
// block, 1 for a missing binding.
PPC_FUNC_IMPL(__imp__sub_8275E9F0) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t binding = accepted_binding(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
  ctx.r3 =
      binding != 0
          ? guest::at<ChannelBlock>(base, guest::at<DrawBinding>(base, binding).block).count.get()
          : 1u;
}

// r3 = draw part, r4 = i, r5 = j: r3 = entry j of binding i's table when j is
// below the binding's bound, else 0xFFFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8275EAC8) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t j = guest::r32(ctx.r5);
  const uint32_t binding = accepted_binding(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
  if (binding == 0 || j >= guest::at<DrawBinding>(base, binding).active) {
    ctx.r3 = kNoEntry;
    return;
  }
  ctx.r3 = guest::load_u32(base, guest::at<DrawBinding>(base, binding).channels + 4 * j);
}

// r3 = draw part, r4 = i: r3 = the bound of binding i, 0 for a missing one.
PPC_FUNC_IMPL(__imp__sub_8275EB48) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t binding = accepted_binding(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4));
  ctx.r3 = binding != 0 ? guest::at<DrawBinding>(base, binding).active.get() : 0u;
}

// Passes the call on to the value read (slot 7) of the linked store, which
// must be present.
PPC_FUNC_IMPL(__imp__sub_8275EBC8) {
  guest::call_virtual(ctx, base, guest::at<DrawPart>(base, guest::r32(ctx.r3)).store, kStoreValue);
}

// Passes the call on to slot 5 of the linked store when there is one.
PPC_FUNC_IMPL(__imp__sub_8275EF00) {
  const uint32_t store = guest::at<DrawPart>(base, guest::r32(ctx.r3)).store;
  if (store != 0) guest::call_virtual(ctx, base, store, 5);
}

// DrawPartBase: the table entry of a missing binding, 0xFFFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8275F1F8) { ctx.r3 = kNoEntry; }

// DrawPartBase: the value of a missing block, r5 = channel: f1 = the unit
// value on channel 0, the zero coefficient elsewhere.
PPC_FUNC_IMPL(__imp__sub_8275F200) {
  ctx.f1 = static_cast<double>(
      guest::load_f32(base, guest::r32(ctx.r5) == 0 ? kLibraryUnit : kLibraryZero));
}

// DrawPartBase destructor step: r3 = object; stores the interface's table.
PPC_FUNC_IMPL(__imp__sub_8275E8F8) {
  guest::store_u32(base, guest::r32(ctx.r3), kDrawPartBaseClassTable);
}

// Destructor step of the further base class kept with the draw part's
// classes: r3 = object; stores its class table.
PPC_FUNC_IMPL(__imp__sub_8275E8E8) {
  guest::store_u32(base, guest::r32(ctx.r3), kFurtherBaseClassTable);
}
