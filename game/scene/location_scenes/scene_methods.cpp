// The small-method engines of the location scene classes.
#include "scene/location_scenes/scene_methods.h"

#include "scene/location_scenes/location_scene_records.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

constexpr uint32_t kFree = 0x829EE200;
constexpr uint32_t kArrayFree = 0x829EE208;
constexpr uint32_t kArrayCountBytes = 16;  // the count header before an array

// Emitter draw.
constexpr uint32_t kDisplayRenderState = 0x8254B018;
constexpr uint32_t kEmitterShaderPass = 0x826717D8;
constexpr uint32_t kEmitterGeometryPass = 0x826738A8;
constexpr uint32_t kSetRenderState = 0x8273C920;
constexpr uint32_t kBlendWord = 0x83984F20;
constexpr uint32_t kEmitterDrawFlag = 0x839478AC;
constexpr uint32_t kShaderCacheWords[] = {0x83DC67F4, 0x83DC67F8};
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kEmitterRenderState = 60;

}  // namespace

// The move of r3 comes first in both forms, so with target 0 the word for r4 and the virtual slot
// are both taken from the moved object, not from the one the caller passed.
void thunk_method(PPCContext& ctx, uint8_t* base, const ThunkRow& row) {
  const uint32_t field = guest::r32(ctx.r3) + row.r3_offset;
  ctx.r3 = row.r3_word ? guest::load_u32(base, field) : field;
  if (row.target == 0) {
    const uint32_t object = guest::r32(ctx.r3);
    // The caller's r4 has to be copied to r5 before the next line overwrites it.
    if (row.r4_to_r5) ctx.r5 = ctx.r4;
    ctx.r4 = guest::load_u32(base, object + row.r4_word);
    guest::call_virtual(ctx, base, object, row.own_slot);
    return;
  }
  guest::call_indirect(ctx, base, row.target);
}

void value_method(PPCContext& ctx, uint8_t* base, const ValueRow& row) {
  switch (row.kind) {
    case ValueKind::kFloatAt: ctx.f1 = guest::load_f32(base, row.value); break;
    case ValueKind::kWord: ctx.r3 = row.value; break;
    case ValueKind::kNothing: break;
  }
}

void arena_take(PPCContext& ctx, uint8_t* base, const ArenaTakeRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t cursor = guest::load_u32(base, object + row.cursor);
  if (cursor != 0) {
    // Rounds the end of the take up to 16: a cursor of 0x1000 and a take of 0x24 bytes give
    // 0x1033, masked to 0x1030. The caller still gets 0x1000.
    guest::store_u32(base, object + row.cursor, (cursor + guest::r32(ctx.r4) + 15) & ~15u);
  }
  ctx.r3 = cursor;
}

void destructor_method(PPCContext& ctx, uint8_t* base, const DestructorRow& row) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t flags = guest::r32(ctx.r4);
  // A row without an array form ignores flag bit 1 and falls through to the single-record path.
  if (row.array_record != 0 && (flags & 2) != 0) {
    const uint32_t block = record - kArrayCountBytes;
    // The test comes before the decrement, so a count of 3 visits records 2, 1 and 0, and a count
    // of 0 writes nothing.
    for (uint32_t k = guest::load_u32(base, block); k-- > 0;) {
      guest::store_u32(base, record + row.array_record * k, row.base_class_table);
    }
    if ((flags & 1) != 0) {
      ctx.r3 = block;
      guest::call_indirect(ctx, base, kArrayFree);
    }
    // Set again because the free call may have changed r3; the block's address is returned whether
    // or not it was freed.
    ctx.r3 = block;
    return;
  }
  guest::store_u32(base, record, row.base_class_table);
  if ((flags & 1) != 0) {
    ctx.r3 = record;
    guest::call_indirect(ctx, base, kFree);
  }
  ctx.r3 = record;
}

void call_list_method(PPCContext& ctx, uint8_t* base, const CallListRow& row) {
  // Kept in a local because each routine may overwrite r3, which is loaded again before every
  // call.
  const uint32_t object = guest::r32(ctx.r3);
  for (const uint32_t routine : row.calls) {
    // Entries a row leaves out are zero-initialised, so a short list ends here; a full list of
    // three needs no 0.
    if (routine == 0) break;
    ctx.r3 = object;
    guest::call_indirect(ctx, base, routine);
  }
  // The event words are read after the listed calls, so a change those routines make to them
  // counts here.
  if (row.event_call == 0 || guest::load_u32(base, kEventActiveWord) == 0 ||
      guest::load_u32(base, kRunningEventId) != row.event_id)
    return;
  ctx.r3 = object;
  guest::call_indirect(ctx, base, row.event_call);
}

void emitter_draw(PPCContext& ctx, uint8_t* base, const EmitterDrawRow& row) {
  // Without this step the blend word keeps its earlier value and the row's `blend_word` is not
  // read.
  if (row.display_blend) {
    ctx.r3 = 0;
    guest::call_indirect(ctx, base, kDisplayRenderState);
    guest::store_u32(base, kBlendWord, guest::load_u32(base, row.blend_word));
  }
  guest::store_u32(base, kEmitterDrawFlag, row.draw_flag);
  guest::call_indirect(ctx, base, kEmitterShaderPass);
  guest::call_indirect(ctx, base, kEmitterGeometryPass);
  for (const uint32_t word : kShaderCacheWords) guest::store_u32(base, word, 1);
  ctx.r3 = kRenderContext;
  ctx.r4 = kEmitterRenderState;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kSetRenderState);
}

}  // namespace velra::game::location_scenes
