// Focus measurement for the depth of field: screen points of the scene depth
// are drawn as one-texel passes into the focus-sample textures, the copies of
// the previous call are read back on the CPU as view distances, and the focus
// target (0x83441964) is set from the nearest cluster of points or from one
// chosen point. The two banks of sample textures alternate, so a measurement
// is read one call after it was drawn.
#include <limits>

#include "render/effect_passes/depth_of_field.h"

namespace {

using namespace velra::game::effect_passes;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;
using velra::game::engine::render_context;

constexpr uint32_t kSampleTable = 0x82BF62F8;  // 117 x {s32 x, s32 y, word}
constexpr uint32_t kSampleMapping = 0x834A3250;
constexpr uint32_t kClusterIndices = 0x834A36E8;
constexpr uint32_t kTexelU = 0x823EC818;
constexpr uint32_t kTexelV = 0x823EC814;
constexpr uint32_t kFarthestFocus = 0x8206434C;
constexpr uint32_t kLensScale = 0x82064494;
constexpr uint32_t kProjectionFactor = 0x8228A57C;
constexpr uint32_t kSampleComparator = 0x82538628;
constexpr uint32_t kClusterSize = 4;

uint32_t sample_texture(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, kFocusSampleTextures + 4 * slot);
}

// Screen position of sample table entry i.
void sample_position(const uint8_t* base, uint32_t i, int32_t* x, int32_t* y) {
  const int32_t tx = static_cast<int32_t>(guest::load_u32(base, kSampleTable + 12 * i));
  const int32_t ty = static_cast<int32_t>(guest::load_u32(base, kSampleTable + 12 * i + 4));
  if (guest::load_u32(base, kSampleMapping) & 1) {
    *x = tx + 8;
  } else {
    *x = 640 + guest::divw(1000 * tx - 632000, 750);
  }
  *y = ty + 11;
}

// The set-up of the one-texel passes: sampler 0 reads the depth texture
// clamped and unfiltered, the focus-sampling shaders are bound, render target
// 0 is the one-texel target without depth, which is cleared.
void begin_sampling(PPCContext& ctx, uint8_t* base, uint32_t sp) {
  select_shader_mode_0(ctx, base);
  set_sampler(ctx, base, 0, dof_resources(base).scene_depth, 2, 0);
  bind_dof_shaders(ctx, base, kFocusSampleShader);
  set_states(ctx, base, {40, 48, 60, 96}, 0);
  const uint32_t device = dof_device(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kFocusSampleTarget);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);

  SavedClearRecord saved(base);
  const uint32_t rect = sp + 0x60;
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, rect + 4 * i, i < 2 ? 0 : 1);
  auto& context = render_context(base, kRenderContext);
  context.clear_params[0] = 1;
  context.clear_params[1] = rect;
  context.clear_params[2] = 15;
  ctx.r3 = device;
  ctx.r4 = 1;
  ctx.r5 = rect;
  ctx.r6 = 15;
  ctx.r7 = context.clear_colour;
  ctx.f1 = context.clear_depth;
  ctx.r9 = context.clear_stencil;
  sub_826F8610(ctx, base);
}

// One sample point drawn as a one-texel rectangle and resolved into slot.
void draw_sample(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t slot) {
  int32_t x, y;
  sample_position(base, entry, &x, &y);
  const float a = image_float(base, kKA), b = image_float(base, kK1), z = image_float(base, kK0);
  const float u = static_cast<float>(x) * image_float(base, kTexelU);
  const float v = static_cast<float>(y) * image_float(base, kTexelV);
  const RectVertex vertices[3] = {{a, b, z, u, v}, {b, b, z, u, v}, {a, a, z, u, v}};
  draw_rectangle(ctx, base, vertices);
  resolve_to_texture(ctx, base, sample_texture(base, slot));
}

// Back to the frame's render targets and viewport; sampler 0 wraps again and
// depth test and write are on.
void end_sampling(PPCContext& ctx, uint8_t* base, const uint32_t (&viewport)[6]) {
  ctx.r3 = kRenderContext;
  sub_8273C720(ctx, base);
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, kRenderContext + 16 + 4 * i, viewport[i]);
  ctx.r3 = dof_device(base);
  ctx.r4 = kRenderContext + 16;
  sub_82703060(ctx, base);
  wrap_sampler_direct(base, 0);
  set_states(ctx, base, {40, 48}, 1);
}

// The view distance of the value read back from a focus-sample texture. A
// texture that cannot be read (not made, or its lock refused) gives an
// infinite distance, which no focus takes.
float read_distance(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t record) {
  ctx.r3 = texture;
  ctx.r4 = 0;
  sub_826F6850(ctx, base);
  const uint32_t surface = guest::r32(ctx.r3);
  float distance = std::numeric_limits<float>::infinity();
  if (surface == 0) return distance;
  guest::store_u32(base, record, 0);
  guest::store_u32(base, record + 4, 0);
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = record;
  ctx.r8 = 0;
  sub_826F60D0(ctx, base);
  const uint32_t data = guest::load_u32(base, record + 4);
  if (guest::r32(ctx.r3) == 0 && data != 0) {
    const float raw = guest::load_f32(base, data);
    const float n = guest::load_f32(base, kCameraNear), f = guest::load_f32(base, kCameraFar);
    distance = (f * n) / (f - raw * (f - n));
    ctx.r3 = surface;
    ctx.r4 = data;
    ctx.r5 = data + 4;
    sub_826F4C28(ctx, base);
  }
  ctx.r3 = surface;
  sub_826F4DB0(ctx, base);
  return distance;
}

// The shared run of both variants: draws the given table entries into the
// current bank (from slot 117 x bank + first_slot on), reads the other bank's
// slots back into distances and flips the bank.
template <size_t N>
void measure(PPCContext& ctx, uint8_t* base, const uint32_t (&entries)[N], uint32_t count,
             float (&distances)[N]) {
  sub_82535D00(ctx, base);
  sub_82536010(ctx, base);
  guest::Frame frame(ctx, base, 0x80);
  uint32_t viewport[6];
  for (uint32_t i = 0; i < 6; ++i) viewport[i] = guest::load_u32(base, kRenderContext + 16 + 4 * i);
  begin_sampling(ctx, base, frame.sp());
  const uint32_t bank = guest::load_u32(base, kFocusSampleBank) & 1;
  for (uint32_t i = 0; i < count; ++i) draw_sample(ctx, base, entries[i], kFocusSamples * bank + i);
  end_sampling(ctx, base, viewport);
  for (uint32_t i = 0; i < count; ++i)
    distances[i] = read_distance(ctx, base, sample_texture(base, kFocusSamples * (1 - bank) + i),
                                 frame.local(0x70));
  guest::store_u32(base, kFocusSampleBank, guest::load_u32(base, kFocusSampleBank) ^ 1);
}

struct FocusSample {
  be<uint32_t> index;
  be<float> distance;
};
static_assert(sizeof(FocusSample) == 8);

}  // namespace

// Focus from the nearest cluster of the 117 sample points: the distances are
// sorted, and the first point from which at least four later points lie
// within the tolerance T(d) = d^2 a F / (a d F + (p G)^2) (a from the lens
// table, p the projection scale) gives the focus target, the mean of it and
// the points of the cluster; their sample indices go to 0x834A36E8 and r3 is
// their number. No cluster before the farthest focus distance: target KA and
// r3 = 0; measurement disabled (0x82E25E34 not 1): r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82538648) {
  if (guest::load_u32(base, kFocusEnable) != 1) {
    ctx.r3 = 0;
    return;
  }
  uint32_t entries[kFocusSamples];
  float distances[kFocusSamples];
  for (uint32_t i = 0; i < kFocusSamples; ++i) entries[i] = i;
  measure(ctx, base, entries, kFocusSamples, distances);

  guest::Frame frame(ctx, base, 0x400);
  const uint32_t array = frame.local(0x50);
  for (uint32_t i = 0; i < kFocusSamples; ++i) {
    auto& sample = guest::at<FocusSample>(base, array + 8 * i);
    sample.index = i;
    sample.distance = distances[i];
  }
  ctx.r3 = array;
  ctx.r4 = kFocusSamples;
  ctx.r5 = 8;
  ctx.r6 = kSampleComparator;
  sub_829EC180(ctx, base);

  auto sample = [&](uint32_t j) -> FocusSample& {
    return guest::at<FocusSample>(base, array + 8 * j);
  };
  const float farthest = image_float(base, kFarthestFocus);
  for (uint32_t j = 0; j < kFocusSamples; ++j) {
    const float d = sample(j).distance;
    if (d > farthest) break;
    sub_8258DCC0(ctx, base);
    const float p = static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r3)));
    const float a = static_cast<float>(lens_table_entry(base)) * image_float(base, kLensScale);
    const float f = image_float(base, kLensAperture);
    const float g = image_float(base, kProjectionFactor);
    const float pg = p * g;
    const float tolerance = (((d * d) * a) * f) / guest::fma(a * d, f, pg * pg);
    if (j + 1 == kFocusSamples) break;
    uint32_t count = 0;
    for (uint32_t k = j + 1; k < kFocusSamples; ++k)
      if (sample(k).distance - d < tolerance) ++count;
    if (count < kClusterSize) continue;
    float sum = image_float(base, kK0);
    for (uint32_t k = 0; k < count; ++k) {
      sum = sum + sample(j + k).distance;
      guest::store_u32(base, kClusterIndices + 4 * k, sample(j + k).index);
    }
    guest::store_f32(base, kFocusTarget, sum / static_cast<float>(count));
    ctx.r3 = count;
    return;
  }
  guest::store_f32(base, kFocusTarget, image_float(base, kKA));
  ctx.r3 = 0;
}

// Focus from one sample point r3 (0-116): its distance is the focus target,
// or KA when it lies beyond the farthest focus distance. Drawn into the first
// slot of the current bank, read back from the first slot of the other.
PPC_FUNC_IMPL(__imp__sub_82538F28) {
  if (guest::load_u32(base, kFocusEnable) != 1) return;
  const uint32_t entries[1] = {guest::r32(ctx.r3)};
  float distances[1];
  measure(ctx, base, entries, 1, distances);
  const float d = distances[0];
  guest::store_f32(base, kFocusTarget,
                   d > image_float(base, kFarthestFocus) ? image_float(base, kKA) : d);
}
