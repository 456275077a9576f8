// Frame update of the model slots: once a slot is prepared for the present
// frame, its sub-record arrays are handed to their update and draw routines
// in a fixed order (effect records, attached meshes, parts, 240-byte records,
// chain sets, the chain records of the second kind, 96-, 20- and 16-byte
// records). The dirty bits pick the rebuild paths for this one update and are
// cleared at its end, together with the update stamp.
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

namespace velra::game::model_slots {
namespace {

constexpr uint32_t kPresentCounter = 0x834A391C;
constexpr uint32_t kPublishedSecondBody = 0x833A0C6C;
constexpr uint32_t kPublishedFirstBody = 0x83358648;
constexpr uint32_t kPublishedMode = 0x83358654;
constexpr uint32_t kPlacementEvent = 0x8394E878 + 7403;
constexpr uint8_t kNoCharacter = 4;
constexpr uint8_t kEffectReset = 9;
constexpr uint8_t kEffectBoneDraw = 14;
constexpr uint8_t kMeshNotDrawn = 3;
constexpr uint32_t kEffectElements = 32;

uint32_t field(uint32_t slot, const void* member, const ModelSlot& s) {
  return slot + static_cast<uint32_t>(static_cast<const uint8_t*>(member) -
                                      reinterpret_cast<const uint8_t*>(&s));
}

// A type-9 effect record back at its start: both floats, the state bytes,
// the counter and the two floats of its 32 elements at the zero filler.
void reset_effect(uint8_t* base, uint32_t e) {
  const float k0 = image_float(base, kK0);
  guest::store_f32(base, e + 16, k0);
  guest::store_f32(base, e + 20, k0);
  guest::store_u8(base, e + 4, 0);
  guest::store_u8(base, e + 5, 0);
  guest::store_u16(base, e + 12, 0);
  const uint32_t elements = guest::load_u32(base, e + 24);
  for (uint32_t i = 0; i < kEffectElements; ++i) {
    guest::store_f32(base, elements + 32 * i + 16, k0);
    guest::store_f32(base, elements + 32 * i + 20, k0);
  }
}

// The attached mesh at a through the model part draw, with its world matrix
// by value and the draw word of its owner slot.
void draw_attached_mesh(PPCContext& ctx, uint8_t* base, uint32_t a) {
  const uint32_t owner = guest::load_u32(base, a + 128);
  const uint32_t k = guest::load_u32(base, a + 132);
  guest::Frame frame(ctx, base, 128);
  guest::copy_guest(base, guest::stack_arg_address(frame.sp(), 8), a + 192, 16);
  guest::set_stack_arg(base, frame.sp(), 10, guest::load_u32(base, owner + 55332));
  ctx.r3 = guest::load_u32(base, owner + 55288 + 4 * k);
  ctx.r4 = guest::load_u16(base, a + 10);
  uint64_t* rows[] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t i = 0; i < 6; ++i) *rows[i] = guest::load_u64(base, a + 144 + 8 * i);
  sub_82470AA8(ctx, base);
}

// Calls fn(ctx, base) with r3 = first + size * i for each of count records.
void each_record(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t size, int8_t count,
                 PPCFunc* fn) {
  for (int32_t i = 0; i < count; ++i) {
    ctx.r3 = first + size * static_cast<uint32_t>(i);
    fn(ctx, base);
  }
}

// A per-frame driver of a whole array: r3 = first record, r4 = count,
// r5 = character, r6 = hold flag, r7 = frame buffer word, r8 = 0.
void run_driver(PPCContext& ctx, uint8_t* base, PPCFunc* driver, uint32_t first, uint8_t count,
                uint8_t character, uint32_t hold, uint32_t frame_word) {
  ctx.r3 = first;
  ctx.r4 = count;
  ctx.r5 = character;
  ctx.r6 = hold;
  ctx.r7 = frame_word;
  ctx.r8 = 0;
  driver(ctx, base);
}

}  // namespace
}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;

// Frame update of one model slot: r3 = the ModelSlot, r4 = the draw word of
// this frame. A slot without a live character (index 4 and up, or a model
// that is not live), without model data, or not prepared for the present
// counter is left untouched. A second update in the same frame sets the hold
// flag first. The count bytes are compared signed; the effect and attached
// mesh loops read theirs again after every record. The frame buffer word is
// the per-buffer word of the current buffer, 0 when the buffer index is
// neither 0 nor 1.
PPC_FUNC_IMPL(__imp__sub_82474A20) {
  const uint32_t at = r32(ctx.r3);
  const uint32_t draw_word = r32(ctx.r4);
  ModelSlot& s = slot_at(base, at);
  const uint8_t c = s.character;
  if (c >= kNoCharacter) return;
  if (guest::load_u8(base, kCharacterStates + kCharacterStateSize * c + 10) == 0) return;
  if (s.model_data[0] == 0 && s.model_data[1] == 0) return;
  const uint32_t present = guest::load_u32(base, kPresentCounter);
  if (s.frame_stamp != present) return;
  if (s.update_stamp == present) s.hold = 1;

  s.draw_word = draw_word;
  const uint32_t u = current_buffer(base, s);
  const uint32_t frame_word = u != kNoBuffer ? uint32_t{s.buffer_words[u]} : 0;
  const uint16_t dirty = s.dirty;
  const auto signed_count = [](uint8_t n) { return static_cast<int8_t>(n); };

  for (int32_t i = 0; i < signed_count(s.part_entry_count); ++i) {
    const uint32_t e = field(at, &s.part_entries[i], s);
    const uint8_t type = guest::load_u8(base, e);
    if (type == kEffectReset) {
      if (dirty & kDirtyEffects9) reset_effect(base, e);
      ctx.r3 = s.slot_number;
      ctx.r4 = e;
      sub_824817D0(ctx, base);
    } else if (type == kEffectBoneDraw) {
      ctx.r3 = s.slot_number;
      ctx.r4 = e;
      sub_82482220(ctx, base);
    }
  }

  for (int32_t i = 0; i < signed_count(s.rigid_part_count); ++i) {
    const RigidPart& a = s.rigid_parts[i];
    if (a.kind == kMeshNotDrawn || a.state == 0) continue;
    draw_attached_mesh(ctx, base, field(at, &a, s));
  }

  const int8_t parts = signed_count(s.part_count);
  if (dirty & kDirtyParts) {
    each_record(ctx, base, field(at, s.parts, s), sizeof(ModelPart), parts, sub_82476220);
  } else {
    run_driver(ctx, base, sub_824784B8, field(at, s.parts, s), s.part_count, c, s.hold, frame_word);
  }

  const int8_t rope_chains = signed_count(s.rope_chain_count);
  for (int32_t i = 0; i < rope_chains; ++i) {
    ctx.r3 = field(at, &s.rope_chains[i], s);
    ctx.r4 = c;
    ctx.r5 = s.hold;
    ctx.r6 = frame_word;
    ctx.r7 = dirty & kDirtyRecords240;
    ctx.r8 = 0;
    sub_82484140(ctx, base);
  }

  const int8_t dynamic_chains = signed_count(s.dynamic_chain_count);
  if (dirty & kDirtyChainSets) {
    for (int32_t i = 0; i < dynamic_chains; ++i) {
      ctx.r3 = field(at, &s.dynamic_chains[i], s);
      ctx.r4 = frame_word;
      sub_8247CC50(ctx, base);
    }
  } else {
    run_driver(ctx, base, sub_8247DD50, field(at, s.dynamic_chains, s), s.dynamic_chain_count, c,
               s.hold, frame_word);
  }

  const uint32_t second = field(at, s.point_grids, s);
  const uint8_t second_count = s.point_grid_count;
  ctx.r3 = second;
  ctx.r4 = second_count;
  ctx.r5 = c;
  if (dirty & kDirtySecondChains) {
    sub_82487500(ctx, base);
  } else {
    sub_82487860(ctx, base);
  }
  ctx.r3 = second;
  ctx.r4 = second_count;
  sub_82488788(ctx, base);

  if (dirty & kDirtyRecords96)
    each_record(ctx, base, field(at, s.outline_parts, s), sizeof(OutlinePart),
                signed_count(s.outline_part_count), sub_82483748);
  if (dirty & kDirtyRecords20)
    each_record(ctx, base, field(at, s.anchored_sets, s), sizeof(AnchoredPointSet),
                signed_count(s.anchored_set_count), sub_824829B8);
  each_record(ctx, base, field(at, s.bone_meshes, s), sizeof(BoneMesh),
              signed_count(s.bone_mesh_count), sub_824827D0);

  if (s.dirty != 0) s.dirty = 0;
  s.variant = s.requested_variant;
  s.update_stamp = present;
}

// Frame update of every slot of character c (r3): its first body slot, the
// second body slot 4 + b (r4 = b), and each asset slot that holds an item the
// character wears (or, for character 0 during a placement event, holds);
// r5 = the draw word of every update, r6 = the mode word published for the
// costume anchor. Each asset slot is updated at most once.
PPC_FUNC_IMPL(__imp__sub_82474F28) {
  const uint32_t c = r32(ctx.r3);
  const uint32_t b = r32(ctx.r4);
  const uint32_t draw_word = r32(ctx.r5);
  guest::store_u32(base, kPublishedSecondBody, b);
  const uint8_t a = first_body_index(base, c);
  guest::store_u32(base, kPublishedFirstBody, a);
  guest::store_u32(base, kPublishedMode, r32(ctx.r6));

  const auto update = [&](uint32_t n) {
    ctx.r3 = slot_address(n);
    ctx.r4 = draw_word;
    sub_82474A20(ctx, base);
  };
  update(a);
  update(kSecondBodySlots + b);
  for (uint32_t s = 0; s < kAssetSlotCount; ++s) {
    const bool matched = holds_item_of(base, c, s, [&] {
      if (c != 0) return false;
      ctx.r3 = 0;
      sub_824FE498(ctx, base);
      return r32(ctx.r3) != 0 && guest::load_u8(base, kPlacementEvent) != 0;
    });
    if (matched) update(kAssetSlots + s);
  }
}
