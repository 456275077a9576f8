// Fixed-slot loaders of the front-end's 2D textures: the title, menus,
// popups, photo mode and vacation screens bring their texture bundles in
// through small loaders, each bound to one 2D resource slot, the place where
// that slot's bundle must lie (a sub-area of the 2D memory area or an address
// read from a game word) and the rule that picks the slot's variant. A load
// picks the variant and, unless the right bundle already lies there, releases
// the old content and queues the new; a poll reports the bundle loaded and
// registers it once; a wait does both and yields the script fiber a frame at
// a time until the slot is ready. They keep no state of their own: the slot
// tables, the pending-load counter and the loading flag carry it.
#include "core/game_flow/game_flow.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/front_end_loaders.h"
#include "velra_pch.h"

namespace {

using guest::r32;

namespace d2 = velra::game::drawing_2d;

// Inputs of the variant rules.
constexpr uint32_t kAlternateWord = 0x834A3250;  // bit 0: the alternate variants
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kFormulaBase = 0x833B7454;
constexpr uint32_t kRegionForVariant0 = 0x101;

constexpr uint32_t kSlot29Place = 0x833B89A8;
constexpr uint32_t kGroupTable = 0x8221860C;  // nine slot numbers, -1 = none
constexpr uint32_t kGroupSize = 9;

enum class Variant : uint8_t {
  kCurrent,     // the slot's current variant stays
  kAlternate,   // the alternate bit, clamped to the count
  kSaveRegion,  // the save-data byte, with the region deciding a 0
};

// One loader: its slot, where the bundle must lie (sub-area `area` of the 2D
// area, or with area -1 the address in the word `place_word`) and its rule.
struct LoaderRow {
  uint32_t slot;
  int32_t area;
  uint32_t place_word = 0;
  Variant variant = Variant::kCurrent;
};

int32_t variant_count(uint8_t* base, uint32_t slot) {
  return d2::slot_info(base, slot).variant_count;
}
uint32_t slot_size(uint8_t* base, uint32_t slot) { return d2::slot_info(base, slot).size; }
void set_variant(uint8_t* base, uint32_t slot, int32_t variant) {
  d2::slot_info(base, slot).variant = static_cast<uint16_t>(variant);
}
int32_t current_variant(uint8_t* base, uint32_t slot) { return d2::slot_info(base, slot).variant; }
uint32_t content_of(uint8_t* base, uint32_t slot) { return d2::slot_record(base, slot).content; }
uint32_t sub_area(uint8_t* base, uint32_t k) {
  return guest::at<d2::Resource2DArea>(base, d2::kResource2DArea).pairs[k].start;
}
uint32_t place(uint8_t* base, const LoaderRow& row) {
  return row.area < 0 ? guest::load_u32(base, row.place_word)
                      : sub_area(base, static_cast<uint32_t>(row.area));
}

int32_t clamp_variant(int32_t variant, int32_t count) {
  if (variant > count - 1) variant = count - 1;
  return variant < 0 ? 0 : variant;
}
int32_t alternate_bit(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kAlternateWord) & 1);
}
int32_t save_byte(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

// The variant formula: e = alternate bit + 2 x (9 x save byte + base value),
// reduced modulo the count (signed remainder). A zero count traps, as the
// game's divide check does, and leaves e.
int32_t formula(PPCContext& ctx, const uint8_t* base, int32_t value, int32_t count) {
  const int32_t e = alternate_bit(base) + 2 * (9 * save_byte(base) + value);
  if (count == 0) guest::trap(ctx, 0);
  return e - count * guest::divw(e, count);
}

int32_t save_region_variant(PPCContext& ctx, uint8_t* base) {
  int32_t v = save_byte(base);
  if (v == 0) {
    XGetGameRegion(ctx, base);
    v = r32(ctx.r3) == kRegionForVariant0 ? 0 : 9;
  } else if (v == 9) {
    v = 1;
  }
  return v;
}

bool loaded_into(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  return r32(ctx.r3) != 0;
}
bool registered(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, d2::slot_refs(base, slot)) != 0;
}
void register_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_824DC1C8(ctx, base);
}

// The request step of a load: the slot unloaded (a queued load of the old
// content cancelled, a loaded one forgotten and made writable again, the
// reference words cleared), bound to `where`, the slots it overlaps evicted,
// and the load counted and queued. False when the queue refused the load:
// it is then not counted, and it never arrives.
bool request(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t where) {
  const uint32_t id = d2::slot_resource_id(base, slot);
  ctx.r3 = slot;
  sub_824DBF68(ctx, base);
  d2::slot_record(base, slot).content = where;
  ctx.r3 = where;
  ctx.r4 = slot;
  sub_824DC0C0(ctx, base);
  d2::count_2d_load(base);
  ctx.r3 = id;
  ctx.r4 = where;
  ctx.r5 = 5;
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  if (velra::game::sound_manager::load_accepted(id, ctx.r3)) return true;
  d2::uncount_2d_load(base);
  return false;
}

// A load with the variant already stored: nothing when the slot's bundle lies
// at `where` loaded (registering it the first time), else the request. False
// when the queue refused the request.
bool load_at(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t where) {
  const uint32_t content = content_of(base, slot);
  if (where == 0 || content == where || content == 0) {
    if (loaded_into(ctx, base, d2::slot_resource_id(base, slot), content)) {
      if (!registered(base, slot)) {
        register_slot(ctx, base, slot);
        d2::uncount_2d_load(base);
      }
      return true;
    }
  }
  return request(ctx, base, slot, where);
}

// The poll: 1 once the slot's bundle is loaded at `where` (the first such
// poll registers it, whatever the registration answers), else 0.
uint32_t poll_at(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t where) {
  const uint32_t content = content_of(base, slot);
  if (where != 0 && content != where && content != 0) return 0;
  if (!loaded_into(ctx, base, d2::slot_resource_id(base, slot), content)) return 0;
  if (!registered(base, slot)) {
    register_slot(ctx, base, slot);
    d2::uncount_2d_load(base);
  }
  return 1;
}

int32_t row_variant(PPCContext& ctx, uint8_t* base, const LoaderRow& row) {
  const int32_t count = variant_count(base, row.slot);
  switch (row.variant) {
    case Variant::kAlternate: return clamp_variant(alternate_bit(base), count);
    case Variant::kSaveRegion: return clamp_variant(save_region_variant(ctx, base), count);
    case Variant::kCurrent: break;
  }
  return current_variant(base, row.slot);
}

bool load(PPCContext& ctx, uint8_t* base, const LoaderRow& row) {
  if (row.variant != Variant::kCurrent) set_variant(base, row.slot, row_variant(ctx, base, row));
  return load_at(ctx, base, row.slot, place(base, row));
}
void poll(PPCContext& ctx, uint8_t* base, const LoaderRow& row) {
  ctx.r3 = poll_at(ctx, base, row.slot, place(base, row));
}

// Asks the 2D layer's poll service whether `slot` is ready at `where`.
bool service_ready(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t where) {
  ctx.r3 = slot;
  ctx.r4 = where;
  sub_824DB928(ctx, base);
  return r32(ctx.r3) != 0;
}
// False when the load queue refused the request.
bool service_request(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t where) {
  ctx.r3 = slot;
  ctx.r4 = where;
  sub_824DB870(ctx, base);
  return r32(ctx.r3) != 0;
}

// Yields the script fiber frame by frame until `ready` answers true.
template <typename Ready>
void wait_until(PPCContext& ctx, uint8_t* base, Ready ready) {
  while (!ready()) velra::game::flow::wait_one_frame(ctx, base, false);
}
void wait_loaded(PPCContext& ctx, uint8_t* base, const LoaderRow& row) {
  wait_until(ctx, base, [&] { return poll_at(ctx, base, row.slot, place(base, row)) != 0; });
}
// A load the queue refused is not waited for: the screen goes on without the
// slot, as without its resource.
void wait(PPCContext& ctx, uint8_t* base, const LoaderRow& row) {
  if (load(ctx, base, row)) wait_loaded(ctx, base, row);
}
// The waits of slots 30 and 40: the variant stored, the request made through
// the 2D layer's services unless it reports the slot ready, then the poll
// (none when the queue refused the request).
void wait_through_services(PPCContext& ctx, uint8_t* base, const LoaderRow& row) {
  set_variant(base, row.slot, row_variant(ctx, base, row));
  const uint32_t where = place(base, row);
  if (!service_ready(ctx, base, row.slot, where) && !service_request(ctx, base, row.slot, where))
    return;
  wait_loaded(ctx, base, row);
}

constexpr LoaderRow kSlot13{13, 4, 0, Variant::kAlternate};
constexpr LoaderRow kSlot14{14, 5};
constexpr LoaderRow kSlot24{24, 4};
constexpr LoaderRow kSlot27{27, 4};
constexpr LoaderRow kSlot28{28, 7};
constexpr LoaderRow kSlot29{29, -1, kSlot29Place, Variant::kAlternate};
constexpr LoaderRow kSlot30{30, 6, 0, Variant::kAlternate};
constexpr LoaderRow kSlot40{40, 6, 0, Variant::kAlternate};
constexpr LoaderRow kSlot53{53, 7, 0, Variant::kSaveRegion};
constexpr uint32_t kSlot11 = 11, kSlot12 = 12;
constexpr uint32_t kSlot12Area = 7;
constexpr uint32_t kPairArea = 3;
constexpr uint32_t kGroupArea = 2;

// Slot 12's place behind slot 11 in sub-area 3: slot 11's size rounded up to
// whole 4 KiB pages.
uint32_t slot12_behind_slot11(uint8_t* base) {
  return sub_area(base, kPairArea) + ((slot_size(base, kSlot11) + 0xFFF) & ~0xFFFu);
}

// Slot 12 alone: the formula's variant for `value`, clamped; a clamped
// variant that differs from the formula's goes straight to the request.
void load_slot12(PPCContext& ctx, uint8_t* base, int32_t value) {
  const int32_t raw = formula(ctx, base, value, variant_count(base, kSlot12));
  const int32_t variant = clamp_variant(raw, variant_count(base, kSlot12));
  set_variant(base, kSlot12, variant);
  const uint32_t where = sub_area(base, kSlot12Area);
  if (variant != raw) {
    request(ctx, base, kSlot12, where);
    return;
  }
  load_at(ctx, base, kSlot12, where);
}

// Walks the slots of the group table at their packed places from sub-area 2:
// visit(k, slot, place) for each entry that is not -1 (entries -1 take no
// room), until it answers false. False when a visit stopped the walk.
template <typename Visit>
bool walk_group(uint8_t* base, Visit visit) {
  uint32_t where = sub_area(base, kGroupArea);
  for (uint32_t k = 0; k < kGroupSize; ++k) {
    const uint32_t slot = guest::load_u32(base, kGroupTable + 4 * k);
    if (slot == 0xFFFFFFFFu) continue;
    if (!visit(k, slot, where)) return false;
    where += slot_size(base, slot);
  }
  return true;
}

// For the waits of the packed loads: a slot not bound elsewhere (bound to
// `where`, or to nothing) that no load is on its way into, or has arrived
// in, is asked for again at `where` with its current variant. That is a load
// the queue refused, which would otherwise never arrive.
void ask_again_if_refused(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t where) {
  const uint32_t content = content_of(base, slot);
  if (content != where && content != 0) return;
  if (d2::slot_load_known(ctx, base, slot)) return;
  service_request(ctx, base, slot, where);
}

}  // namespace

// Loads slot 13 into sub-area 4 with the alternate variant.
PPC_FUNC_IMPL(__imp__sub_824C1B68) { load(ctx, base, kSlot13); }
// r3 = 1 when slot 13 is ready in sub-area 4.
PPC_FUNC_IMPL(__imp__sub_824C1D78) { poll(ctx, base, kSlot13); }
// Loads slot 14 into sub-area 5 with its current variant.
PPC_FUNC_IMPL(__imp__sub_824C36F0) { load(ctx, base, kSlot14); }
// r3 = 1 when slot 14 is ready in sub-area 5.
PPC_FUNC_IMPL(__imp__sub_824C38D0) { poll(ctx, base, kSlot14); }
// Loads slot 14 and yields the script fiber until it is ready.
PPC_FUNC_IMPL(__imp__sub_824C39E0) { wait(ctx, base, kSlot14); }
// Loads slot 24 into sub-area 4 with its current variant.
PPC_FUNC_IMPL(__imp__sub_824C3110) { load(ctx, base, kSlot24); }
// r3 = 1 when slot 24 is ready in sub-area 4.
PPC_FUNC_IMPL(__imp__sub_824C32F0) { poll(ctx, base, kSlot24); }
// Loads slot 27 into sub-area 4 with its current variant.
PPC_FUNC_IMPL(__imp__sub_824C3400) { load(ctx, base, kSlot27); }
// r3 = 1 when slot 27 is ready in sub-area 4.
PPC_FUNC_IMPL(__imp__sub_824C35E0) { poll(ctx, base, kSlot27); }
// Loads slot 28 into sub-area 7 with its current variant.
PPC_FUNC_IMPL(__imp__sub_824C26E8) { load(ctx, base, kSlot28); }
// r3 = 1 when slot 28 is ready in sub-area 7.
PPC_FUNC_IMPL(__imp__sub_824C28C8) { poll(ctx, base, kSlot28); }
// Loads slot 29 at the address in the word 0x833B89A8 with the alternate
// variant.
PPC_FUNC_IMPL(__imp__sub_824C29D8) { load(ctx, base, kSlot29); }
// r3 = 1 when slot 29 is ready at the address in the word 0x833B89A8.
PPC_FUNC_IMPL(__imp__sub_824C2BE8) { poll(ctx, base, kSlot29); }
// Loads slot 29 and yields the script fiber until it is ready.
PPC_FUNC_IMPL(__imp__sub_824C2CF8) { wait(ctx, base, kSlot29); }
// r3 = 1 when slot 30 is ready in sub-area 6.
PPC_FUNC_IMPL(__imp__sub_824C2D60) { poll(ctx, base, kSlot30); }
// Requests slot 30 into sub-area 6 (alternate variant) through the 2D layer
// and yields the script fiber until it is ready.
PPC_FUNC_IMPL(__imp__sub_824C2E70) { wait_through_services(ctx, base, kSlot30); }
// r3 = 1 when slot 40 is ready in sub-area 6.
PPC_FUNC_IMPL(__imp__sub_824C2F38) { poll(ctx, base, kSlot40); }
// Requests slot 40 into sub-area 6 (alternate variant) through the 2D layer
// and yields the script fiber until it is ready.
PPC_FUNC_IMPL(__imp__sub_824C3048) { wait_through_services(ctx, base, kSlot40); }
// Loads slot 53 into sub-area 7 with the variant of the save-data byte: 9
// gives 1, and a 0 gives 0 on the region 0x101 and 9 elsewhere, clamped to
// the variant count.
PPC_FUNC_IMPL(__imp__sub_824C3A48) { load(ctx, base, kSlot53); }
// r3 = 1 when slot 53 is ready in sub-area 7.
PPC_FUNC_IMPL(__imp__sub_824C3C90) { poll(ctx, base, kSlot53); }
// Loads slot 53 and yields the script fiber until it is ready.
PPC_FUNC_IMPL(__imp__sub_824C3DA0) { wait(ctx, base, kSlot53); }

// The variant formula: r3 = base value, r4 = variant count. r3 = (alternate
// bit + 2 x (9 x save-data byte + base)) modulo the count.
PPC_FUNC_IMPL(__imp__sub_824C1E88) {
  ctx.r3 = guest::sign_extend(
      formula(ctx, base, static_cast<int32_t>(r32(ctx.r3)), static_cast<int32_t>(r32(ctx.r4))));
}

// Loads slot 12 into sub-area 7 with the formula's variant for base value r3.
PPC_FUNC_IMPL(__imp__sub_824C21B0) { load_slot12(ctx, base, static_cast<int32_t>(r32(ctx.r3))); }

// r3 = 1 when slot 12 is ready in sub-area 7 and holds the formula's variant
// for base value r3.
PPC_FUNC_IMPL(__imp__sub_824C23F8) {
  const auto value = static_cast<int32_t>(r32(ctx.r3));
  if (poll_at(ctx, base, kSlot12, sub_area(base, kSlot12Area)) == 0) {
    ctx.r3 = 0;
    return;
  }
  const int32_t raw = formula(ctx, base, value, variant_count(base, kSlot12));
  ctx.r3 = current_variant(base, kSlot12) == raw ? 1 : 0;
}

// Requests slots 11 and 12 packed into sub-area 3 through the 2D layer:
// slot 11 with the alternate variant, slot 12 (behind it) with the formula's
// variant for the word 0x833B7454. A slot already ready stays.
PPC_FUNC_IMPL(__imp__sub_824C1EE8) {
  const uint32_t first = sub_area(base, kPairArea);
  set_variant(base, kSlot11, clamp_variant(alternate_bit(base), variant_count(base, kSlot11)));
  if (!service_ready(ctx, base, kSlot11, first)) service_request(ctx, base, kSlot11, first);
  const uint32_t second = slot12_behind_slot11(base);
  const int32_t raw = formula(ctx, base, static_cast<int32_t>(guest::load_u32(base, kFormulaBase)),
                              variant_count(base, kSlot12));
  const int32_t variant = clamp_variant(raw, variant_count(base, kSlot12));
  set_variant(base, kSlot12, variant);
  if (variant != raw || !service_ready(ctx, base, kSlot12, second))
    service_request(ctx, base, kSlot12, second);
}

// r3 = 1 when slots 11 and 12 are both ready at their places in sub-area 3.
PPC_FUNC_IMPL(__imp__sub_824C2008) {
  ctx.r3 = poll_at(ctx, base, kSlot11, sub_area(base, kPairArea)) != 0 &&
                   poll_at(ctx, base, kSlot12, slot12_behind_slot11(base)) != 0
               ? 1
               : 0;
}

// Requests the nine slots of the group table packed one after another from
// sub-area 2: r3 = a list of nine base variants, or 0 for base 1 each; the
// alternate bit adds 3. A slot already holding its variant ready stays.
// Entries -1 of the table are passed over and take no room.
PPC_FUNC_IMPL(__imp__sub_824C24F8) {
  const uint32_t list = r32(ctx.r3);
  const int32_t extra = 3 * alternate_bit(base);
  walk_group(base, [&](uint32_t k, uint32_t slot, uint32_t where) {
    const int32_t wanted =
        (list != 0 ? static_cast<int32_t>(guest::load_u32(base, list + 4 * k)) : 1) + extra;
    if (current_variant(base, slot) != wanted || !service_ready(ctx, base, slot, where)) {
      set_variant(base, slot, clamp_variant(wanted, variant_count(base, slot)));
      service_request(ctx, base, slot, where);
    }
    return true;
  });
}

// r3 = 1 when all slots of the group table are ready at their packed places.
PPC_FUNC_IMPL(__imp__sub_824C25F0) {
  const bool ready = walk_group(base, [&](uint32_t, uint32_t slot, uint32_t where) {
    return service_ready(ctx, base, slot, where);
  });
  ctx.r3 = ready ? 1 : 0;
}

void velra::game::front_end::poll_slot_group_for_wait(PPCContext& ctx, uint8_t* base) {
  sub_824C25F0(ctx, base);
  const uint64_t ready = ctx.r3;
  if (r32(ready) != 0) return;
  walk_group(base, [&](uint32_t, uint32_t slot, uint32_t where) {
    ask_again_if_refused(ctx, base, slot, where);
    return true;
  });
  ctx.r3 = ready;
}

void velra::game::front_end::poll_slot_pair_for_wait(PPCContext& ctx, uint8_t* base) {
  sub_824C2008(ctx, base);
  const uint64_t ready = ctx.r3;
  if (r32(ready) != 0) return;
  ask_again_if_refused(ctx, base, kSlot11, sub_area(base, kPairArea));
  ask_again_if_refused(ctx, base, kSlot12, slot12_behind_slot11(base));
  ctx.r3 = ready;
}

// Requests the slot group (r3 = list of base variants or 0) and yields the
// script fiber until all nine are ready; a load the queue refused is asked
// for again until it takes it.
PPC_FUNC_IMPL(__imp__sub_824C2680) {
  const uint32_t list = r32(ctx.r3);
  ctx.r3 = list;
  sub_824C24F8(ctx, base);
  wait_until(ctx, base, [&] {
    velra::game::front_end::poll_slot_group_for_wait(ctx, base);
    return r32(ctx.r3) != 0;
  });
}

// r3 = 1 while the secondary script fiber runs (byte 0x833B8DE8 set) in one
// of its first two states (byte 0x833B8DEA 0 or 1), else 0.
PPC_FUNC_IMPL(__imp__sub_824C1B30) {
  const uint8_t state = guest::load_u8(base, 0x833B8DEA);
  ctx.r3 = guest::load_u8(base, 0x833B8DE8) != 0 && state <= 1 ? 1 : 0;
}
