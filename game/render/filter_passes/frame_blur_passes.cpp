// The full-frame blur-and-combine passes and their combine draw: the frame
// is copied, filtered to half size, blurred (or streaked) down to a quarter
// and laid back over the frame blended with the sharp copy. Also the
// queued-mesh blur overlay, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace platform = velra::platform;

namespace {

// Resources of the captured-target effect set (made by sub_82540508).
constexpr uint32_t kVertexShader = 0x83984AB4;
constexpr uint32_t kCombineShader = 0x83984ABC;
constexpr uint32_t kDeclaration = 0x83456428;
constexpr uint32_t kHalfSurface = 0x8345639C;         // A, W/2 x H/2
constexpr uint32_t kQuarterHalfSurface = 0x834566C8;  // B, W/4 x H/2
constexpr uint32_t kQuarterSurface = 0x83456474;      // C, W/4 x H/4
constexpr uint32_t kFullWord = 0x834566C0;
constexpr uint32_t kHalfWord = 0x834566C4;
constexpr uint32_t kQuarterHalfWord = 0x834563A0;  // QH
constexpr uint32_t kQuarterWord = 0x83456470;      // Q2, sharing QH's memory
// Inputs of the two passes.
constexpr uint32_t kBlurRecord = 0x83456630;
constexpr uint32_t kBlurRecordAlternate = 0x834565F0;
constexpr uint32_t kStreakHalfSource = 0x834563A4;
constexpr uint32_t kStreakRecord = 0x83456430;
constexpr uint32_t kStreakMode = 0x834566CC;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

// Sampler s: the texture, clamped addressing and linear filters.
void bind_combine_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  set_texture(ctx, base, sampler, texture);
  set_sampler_address_uv(base, sampler, 2);
  set_sampler_filters(ctx, base, sampler, 1);
}

void call_filter_draw(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t record,
                      uint32_t second) {
  ctx.r3 = source;
  ctx.r4 = record;
  ctx.r5 = second;
  sub_82540DB8(ctx, base);
}

void combine(PPCContext& ctx, uint8_t* base, uint32_t sharp) {
  ctx.r3 = sharp;
  ctx.r4 = word(base, kQuarterWord);
  sub_825413D8(ctx, base);
}

}  // namespace

// Queued-mesh blur overlay, run after the sorted object draws.
PPC_FUNC_IMPL(__imp__sub_8253D7E0) { velra::game::unbuilt_routine(ctx, base, 0x8253D7E0); }

// Blur-and-combine pass of request bit 0x8: r3 = source texture (0: a copy
// of the frame), r4 = how many more times the quarter image is blurred in
// place (none when 0 or below), r5 = record selector (0: 0x83456630, else
// 0x834565F0). Filters the source to half size into the surface A, blurs
// that horizontally to W/4 x H/2 and vertically to W/4 x H/4 with the
// record's mode (+48) and width (+52), then combines source and blur.
PPC_FUNC_IMPL(__imp__sub_82540818) {
  uint32_t source = guest::r32(ctx.r3);
  const int32_t repeats = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t record = guest::r32(ctx.r5) == 0 ? kBlurRecord : kBlurRecordAlternate;
  guest::Frame frame(ctx, base, kPassLocals);
  sub_82540508(ctx, base);
  if (source == 0) {
    source = word(base, kFullWord);
    resolve_with_clear_values(ctx, base, frame, 0, source);
  }
  set_render_target(ctx, base, 0, word(base, kHalfSurface));
  set_depth_surface(ctx, base, 0);
  clear_vertex_boolean_1(ctx, base);
  call_filter_draw(ctx, base, source, record, 0);
  const uint32_t half = word(base, kHalfWord);
  const uint32_t quarter_half = word(base, kQuarterHalfWord);
  const uint32_t quarter = word(base, kQuarterWord);
  const uint32_t quarter_surface = word(base, kQuarterSurface);
  resolve_with_clear_values(ctx, base, frame, 0, half);
  guest::store_u32(base, kBlurFilterSettings, word(base, record + 48));
  guest::store_u32(base, kBlurFilterSettings + 4, word(base, record + 52));
  run_filter_pass(ctx, base, sub_8253EFE8, half, quarter_half, word(base, kQuarterHalfSurface));
  run_filter_pass(ctx, base, sub_8253F238, quarter_half, quarter, quarter_surface);
  for (int32_t i = 0; i < repeats; ++i) {
    run_filter_pass(ctx, base, sub_8253EFE8, quarter, quarter, quarter_surface);
    run_filter_pass(ctx, base, sub_8253F238, quarter, quarter, quarter_surface);
  }
  combine(ctx, base, source);
}

// Streak-and-combine pass of request bit 0x10 (registers not read): copies
// the frame, filters it to half size with the record 0x83456430 and the
// mode word 0x834566CC (or takes the ready half-size texture 0x834563A4
// instead), draws the directional streaks of that into the quarter surface,
// and combines the frame copy with them.
PPC_FUNC_IMPL(__imp__sub_82540B28) {
  guest::Frame frame(ctx, base, kPassLocals);
  sub_82540508(ctx, base);
  const uint32_t full = word(base, kFullWord);
  resolve_with_clear_values(ctx, base, frame, 0, full);
  set_render_target(ctx, base, 0, word(base, kHalfSurface));
  uint32_t half = word(base, kStreakHalfSource);
  if (half == 0) {
    call_filter_draw(ctx, base, full, kStreakRecord, word(base, kStreakMode));
    half = word(base, kHalfWord);
    resolve_with_clear_values(ctx, base, frame, 0, half);
  }
  set_render_target(ctx, base, 0, word(base, kQuarterSurface));
  ctx.r3 = half;
  sub_825419C8(ctx, base);
  resolve_with_clear_values(ctx, base, frame, 0, word(base, kQuarterWord));
  rebind_render_targets(ctx, base);
  combine(ctx, base, full);
}

// Combine draw: r3 = the sharp texture (sampler 0); the blurred quarter
// image Q2 (word 0x83456470) goes on sampler 1, r4 is not read. One quad
// over the bound target, alpha-blended; the filters of both samplers are
// set to linear again after the draw. A refused reservation draws nothing.
PPC_FUNC_IMPL(__imp__sub_825413D8) {
  const uint32_t sharp = guest::r32(ctx.r3);
  bind_shaders(ctx, base, word(base, kVertexShader), word(base, kCombineShader));
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 0}, {56, 0}});
  bind_combine_sampler(ctx, base, 0, sharp);
  bind_combine_sampler(ctx, base, 1, word(base, kQuarterWord));
  platform::d3d::write_vertex_declaration(base, rh::gpu_device(base), word(base, kDeclaration));
  if (!draw_screen_quad(ctx, base)) return;
  set_sampler_filters(ctx, base, 0, 1);
  set_sampler_filters(ctx, base, 1, 1);
}
