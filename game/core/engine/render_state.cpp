// Render-state and sampler-state tracking of the render context, and binding
// of the current render targets.
//
// A drawing routine that wants its changes undone sets the context's tracking
// byte (+76) before its first change and calls the end-of-tracking routine
// when done. While tracking, the first change of each render state whose
// table status is 1 is recorded once (status 2); every sampler change is
// recorded, up to 84. Ending tracking puts the table defaults back, last
// change first. The device setters are the routines whose addresses the
// device record holds (+56 + state number, +440 + 4 x sampler type).
#include "core/engine/render_context.h"

using namespace velra::game::engine;

namespace {

RenderStateEntry& state_entry(uint8_t* base, uint32_t index) {
  return guest::at<RenderStateEntry>(base, kRenderStateTable + 12 * index);
}

void set_device_state(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t state,
                      uint32_t value) {
  ctx.r3 = device;
  ctx.r4 = value;
  guest::call_indirect(ctx, base, guest::load_u32(base, device + 56 + state));
}

void set_device_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                        uint32_t type, uint32_t value) {
  ctx.r3 = device;
  ctx.r4 = sampler;
  ctx.r5 = value;
  guest::call_indirect(ctx, base, guest::load_u32(base, device + 440 + 4 * type));
}

uint32_t sampler_default(uint8_t* base, RenderContext& context, uint32_t sampler, uint32_t type) {
  return guest::load_u32(base, context.sampler_defaults[sampler] + 4 * type);
}

void set_render_target(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t index,
                       uint32_t surface) {
  ctx.r3 = device;
  ctx.r4 = index;
  ctx.r5 = surface;
  sub_82703438(ctx, base);
}

void set_depth_surface(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t surface) {
  ctx.r3 = device;
  ctx.r4 = surface;
  sub_82703768(ctx, base);
}

RenderTargetRecord& current_target(uint8_t* base, RenderContext& context) {
  return guest::at<RenderTargetRecord>(base, context.current_target);
}

}  // namespace

// Set render state: r3 = context, r4 = state number n (40 .. 384), r5 = value.
PPC_FUNC_IMPL(__imp__sub_8273C920) {
  auto& context = render_context(base, r32(ctx.r3));
  const uint32_t state = r32(ctx.r4), value = r32(ctx.r5);
  if (context.tracking != 0) {
    const uint32_t index = (state - 40) / 4;
    auto& entry = state_entry(base, index);
    // A reset while tracking puts recorded states back to status 1 without
    // emptying the list, so a state can be recorded twice; the list never
    // grows past its 87 words (a duplicate beyond that is not recorded, and
    // the earlier entry still restores the state).
    const uint32_t count = context.state_change_count;
    if (entry.status == kStatusTracked && count < kRenderStateCount) {
      entry.status = kStatusRecorded;
      guest::store_u32(base, r32(ctx.r3) + 80 + 4 * count, index);
      context.state_change_count = count + 1;
    }
  }
  set_device_state(ctx, base, context.device, state, value);
}

// Set sampler state: r3 = context, r4 = sampler, r5 = 4 x (type - 1), r6 = value.
// While tracking, a full change list (84) drops the change entirely.
PPC_FUNC_IMPL(__imp__sub_8273C998) {
  auto& context = render_context(base, r32(ctx.r3));
  const uint32_t sampler = r32(ctx.r4), offset = r32(ctx.r5), value = r32(ctx.r6);
  if (!record_sampler_change(context, sampler, offset / 4 + 1)) return;
  set_device_sampler(ctx, base, context.device, sampler, offset / 4 + 1, value);
}

// End tracking: r3 = context. Restores every recorded change to its default.
PPC_FUNC_IMPL(__imp__sub_8273C830) {
  const uint32_t address = r32(ctx.r3);
  auto& context = render_context(base, address);
  while (context.state_change_count != 0) {
    const uint32_t count = context.state_change_count - 1;
    context.state_change_count = count;
    const uint32_t index = guest::load_u32(base, address + 80 + 4 * count);
    auto& entry = state_entry(base, index);
    entry.status = kStatusTracked;
    set_device_state(ctx, base, context.device, entry.state, entry.default_value);
  }
  while (context.sampler_change_count != 0) {
    const uint32_t count = context.sampler_change_count - 1;
    context.sampler_change_count = count;
    const uint32_t sampler = context.sampler_changes[count][0];
    const uint32_t type = context.sampler_changes[count][1];
    set_device_sampler(ctx, base, context.device, sampler, type,
                       sampler_default(base, context, sampler, type));
  }
  context.tracking = 0;
}

// Reset render states: r3 = context. Every state to its default; recorded
// entries go back to status 1 (the change list is left alone).
PPC_FUNC_IMPL(__imp__sub_8273CA00) {
  auto& context = render_context(base, r32(ctx.r3));
  for (uint32_t i = 0; i < kRenderStateCount; ++i) {
    auto& entry = state_entry(base, i);
    set_device_state(ctx, base, context.device, entry.state, entry.default_value);
    if (entry.status == kStatusRecorded) entry.status = kStatusTracked;
  }
}

// Reset sampler states: r3 = context. Types 1 .. 20 of samplers 0 .. 19.
PPC_FUNC_IMPL(__imp__sub_8273CA68) {
  auto& context = render_context(base, r32(ctx.r3));
  for (uint32_t s = 0; s < kSamplerCount; ++s) {
    for (uint32_t t = 1; t <= kSamplerTypes; ++t) {
      set_device_sampler(ctx, base, context.device, s, t, sampler_default(base, context, s, t));
    }
  }
}

// Bind the current render-target set: r3 = context. With the override word set
// the override surface goes to target 0 and no depth surface is bound.
PPC_FUNC_IMPL(__imp__sub_8273C720) {
  auto& context = render_context(base, r32(ctx.r3));
  const uint32_t device = context.device;
  if (kOverrideWord(base) != 0) {
    set_render_target(ctx, base, device, 0, kOverrideSurface(base));
    set_depth_surface(ctx, base, device, 0);
    return;
  }
  auto& target = current_target(base, context);
  set_render_target(ctx, base, device, 0, target.surfaces.colour_surface);
  set_depth_surface(ctx, base, device, target.surfaces.depth_surface);
}

// Selective bind and reset: r3 = context, r4 = flags (4 colour target 0 and
// none on 1-3, 8 depth surface, 1 sampler reset, 2 render-state reset).
PPC_FUNC_IMPL(__imp__sub_8273C790) {
  const uint32_t address = r32(ctx.r3), flags = r32(ctx.r4);
  auto& context = render_context(base, address);
  if (flags & 4) {
    set_render_target(ctx, base, context.device, 0,
                      current_target(base, context).surfaces.colour_surface);
    for (uint32_t i = 1; i < 4; ++i) set_render_target(ctx, base, context.device, i, 0);
  }
  if (flags & 8) {
    set_depth_surface(ctx, base, context.device,
                      current_target(base, context).surfaces.depth_surface);
  }
  if (flags & 1) {
    ctx.r3 = address;
    sub_8273CA68(ctx, base);
  }
  if (flags & 2) {
    ctx.r3 = address;
    sub_8273CA00(ctx, base);
  }
}
