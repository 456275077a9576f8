// The prop draw engine of the location scene classes and the draw command
// lists their callbacks build for single props.
#include "scene/location_scenes/prop_draw.h"

#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_u32;
using guest::store_u32;

// Draws a scene object's props one by one as a per-class row directs, with optional steps before,
// between and after them. For each prop that is not left out, the loop writes the variant, draw
// word and highlight state into the prop's guest record, and then calls the draw routine. The
// highlight brackets that call, so each begin needs its matching end. The remaining functions
// serve callbacks that draw single props, where a command list is opened before it is queued.
constexpr uint32_t kPropDrawRoutine = 0x825B4458;

bool excluded(const uint8_t* base, const PropDrawRow& row, uint32_t i) {
  // Every word is compared: the tables may name an index more than once.
  bool hit = false;
  for (uint32_t k = 0; k < row.exclusion_count; ++k) {
    hit |= load_u32(base, row.exclusions + 4 * k) == i;
  }
  return hit;
}

bool highlighted(const uint8_t* base, const PropDrawRow& row, uint32_t i) {
  switch (row.highlight) {
    // The index is read from guest memory for each prop, whereas the set below is constant data in
    // the row.
    case Highlight::kIndexWord: return load_u32(base, row.highlight_word) == i;
    case Highlight::kIndexSet:
      for (uint32_t k = 0; k < row.highlight_set_count; ++k) {
        if (row.highlight_set[k] == i) return true;
      }
      return false;
    case Highlight::kNone: break;
  }
  return false;
}

// Marks every part of the prop's model (r4 = 1) or clears the marks (0).
void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t on) {
  ctx.r3 = prop;
  ctx.r4 = on;
  sub_825B4D90(ctx, base);
}

}  // namespace

void begin_prop_highlight(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.flags = p.flags | 1u;
  mark_parts(ctx, base, prop, 1);
  // Written after the marking call, so these values stand whatever that call leaves in the prop.
  p.draw_variant = kHighlightVariant;
  p.draw_word = 0;
}

void end_prop_highlight(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  // The variant held before the highlight is not restored; the prop keeps 0 until something sets
  // it again.
  p.draw_variant = kAfterHighlightVariant;
  p.draw_word = 0;
  p.flags = p.flags & ~1u;
  mark_parts(ctx, base, prop, 0);
}

bool apply_draw_variant(uint8_t* base, uint32_t prop, uint32_t variants, uint32_t count,
                        bool first_half) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  for (uint32_t k = 0; k < count; ++k) {
    const auto& e = guest::at<DrawVariantEntry>(base, variants + sizeof(DrawVariantEntry) * k);
    // The first matching row wins, and later rows with the same id are ignored.
    if (e.prop_id != p.id) continue;
    p.draw_word = e.draw_word;
    const uint32_t variant = e.variant;
    // For a word of 0x00030001 the high half gives variant 3 and the low half gives variant 1.
    p.draw_variant = static_cast<uint16_t>(first_half ? variant >> 16 : variant);
    return true;
  }
  return false;
}

void prop_draw(PPCContext& ctx, uint8_t* base, const PropDrawRow& row) {
  // Saved first, because the calls below reuse r3.
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t draw_routine = row.draw_routine != 0 ? row.draw_routine : kPropDrawRoutine;
  // An opening call takes precedence over an opening hook, and either one runs even when
  // props_only is set; that flag suppresses only the object's own method.
  if (row.opening_call != 0) {
    ctx.r3 = 0;
    guest::call_indirect(ctx, base, row.opening_call);
  } else if (row.opening != nullptr) {
    row.opening(ctx, base, object);
  } else if (!row.props_only) {
    guest::call_virtual(ctx, base, object, kScenePropDraw);
  }
  for (uint32_t i = 0; i < row.prop_count; ++i) {
    // Runs for every index, including props that are then excluded or hidden.
    if (row.before_prop != nullptr) row.before_prop(ctx, base, object, i);
    if (excluded(base, row, i)) continue;
    if (row.hidden != nullptr && row.hidden(base, i)) continue;
    // This path ends with continue, so it starts no highlight and has none to end.
    if (row.fixed_variant != 0) {
      auto& p = guest::at<ScenePropObject>(base, scene_prop(base, object, i));
      p.draw_variant = row.fixed_variant;
      p.draw_word = 0;
      ctx.r3 = scene_prop(base, object, i);
      if (row.draw_clears_r5) ctx.r5 = 0;
      ctx.f1 = guest::load_f32(base, kPropDrawUnit);
      guest::call_indirect(ctx, base, draw_routine);
      continue;
    }
    // Decided once per prop, so begin and end stay paired even if the index word changes during
    // the draw.
    const bool marked = highlighted(base, row, i);
    // Begun here, the highlight's variant 2 can still be replaced by a table row, or by 1 when
    // miss_resets applies. Begun after the lookup, it overrides both.
    if (marked && !row.highlight_after_variant)
      begin_prop_highlight(ctx, base, scene_prop(base, object, i));
    if (!apply_draw_variant(base, scene_prop(base, object, i), row.variants, row.variant_count,
                            row.variant_first_half) &&
        row.miss_resets) {
      auto& p = guest::at<ScenePropObject>(base, scene_prop(base, object, i));
      p.draw_variant = kNormalVariant;
      p.draw_word = 0;
    }
    if (marked && row.highlight_after_variant)
      begin_prop_highlight(ctx, base, scene_prop(base, object, i));
    ctx.r3 = scene_prop(base, object, i);
    if (row.draw_clears_r5) ctx.r5 = 0;
    ctx.f1 = guest::load_f32(base, kPropDrawUnit);
    guest::call_indirect(ctx, base, draw_routine);
    if (marked) end_prop_highlight(ctx, base, scene_prop(base, object, i));
  }
  if (row.before_transform != nullptr) row.before_transform(ctx, base, object);
  if (row.view_mode_transform && !row.props_only) {
    ctx.r3 = kViewModeDrawState;
    sub_825A75D0(ctx, base);
  }
  if (row.after_props != nullptr) row.after_props(ctx, base, object);
}

void prop_callback_entries(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t i,
                           uint32_t entries, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t entry = entries + 16 * k;
    if (guest::load_u32(base, entry) != i) continue;
    guest::call_indirect(ctx, base, guest::load_u32(base, entry + 4));
    // The routine is picked after the test: for an entry {3, T, A, B}, a nonzero r3 from T selects
    // A at +8, and zero selects B at +12. The loop then goes on, so further entries for the same
    // prop also run.
    const uint32_t chosen = guest::load_u32(base, entry + (guest::r32(ctx.r3) != 0 ? 8 : 12));
    ctx.r3 = scene_prop(base, object, guest::load_u32(base, entry));
    guest::call_indirect(ctx, base, chosen);
  }
}

void open_prop_command_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list) {
  // Both words are cleared before the call that fills the list, so the caller's stack memory need
  // not be initialised.
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = prop;
  ctx.r4 = list;
  ctx.r5 = 0;
  sub_825B49E8(ctx, base);
}

void queue_prop_model_draw(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list) {
  ctx.r3 = prop;
  ctx.r4 = list;
  sub_825B3F78(ctx, base);
}

}  // namespace velra::game::location_scenes
