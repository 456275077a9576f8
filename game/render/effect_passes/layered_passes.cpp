// Layered object passes: every entry of the layer draw list is drawn as a
// stack of layers, each with its fraction t = j / n of the layer extent, the
// entry's lag vector (which leans towards the tracked point pair's direction
// from pass to pass, limited in length and decaying) scaled by t squared, and
// a fading value. The dispatcher's pass binds the scene depth and resolves
// the frame afterwards; the render root's pass draws with the other pixel
// shader. Both empty the list, which holds mesh-part addresses of this frame.
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/layers.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::layers;
namespace engine = velra::game::engine;
namespace helpers = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;

namespace {

// Event state: the active flag and the current event id; the byte that lets
// the dispatcher pass run during events 0 and 1.
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kEventOverride = 0x833B4C68;

// Image constants: K (zero component), c (lag length limit, fade base), k (lag
// gain), d (lag decay step and the shade command's float), E0 (default extent).
constexpr uint32_t kLagGain = 0x82064494;
constexpr uint32_t kLagDecay = 0x821CE3C0;
constexpr uint32_t kDefaultExtent = 0x821CB190;
constexpr uint32_t kDefaultLayers = 20;

// Routines of other passes reached through the function table.
constexpr uint32_t kMakeDefaultTextures = 0x8253B760;
constexpr uint32_t kRunChain = 0x8248EB08;

constexpr uint32_t kSceneDepthSampler = 5;

struct Vec3 {
  float x, y, z;
};
float length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

Vec3 load3(const uint8_t* base, uint32_t a) {
  return {guest::load_f32(base, a), guest::load_f32(base, a + 4), guest::load_f32(base, a + 8)};
}
void store3(uint8_t* base, uint32_t a, const Vec3& v) {
  guest::store_f32(base, a, v.x);
  guest::store_f32(base, a + 4, v.y);
  guest::store_f32(base, a + 8, v.z);
}

// The lag vector of an entry leans by k towards the unit direction from B to
// A of its point pair, is held to length c and then shortened by d while it
// is longer than d. Returns its address.
uint32_t update_lag(uint8_t* base, const LayerDrawEntry& e) {
  const uint32_t index = (e.group.get() & 3) * 32 + (e.point.get() & 31);
  const uint32_t pair = kPointPairs + 32 * index, lag = kLagVectors + 16 * index;
  const Vec3 a = load3(base, pair), b = load3(base, pair + 16);
  const Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
  Vec3 n = {0.0f, 0.0f, 0.0f};
  const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
  if (d2 > 0.0f) {
    float r = 1.0f / std::sqrt(d2);
    r = r * (1.5f - 0.5f * d2 * r * r);  // one Newton-Raphson step
    n = scaled(d, r);
  }
  const float gain = guest::load_f32(base, kLagGain);
  const float limit = guest::load_f32(base, kK1);
  const float decay = guest::load_f32(base, kLagDecay);
  Vec3 s = load3(base, lag);
  s = {s.x + gain * n.x, s.y + gain * n.y, s.z + gain * n.z};
  store3(base, lag, s);
  float l = length(s);
  if (l > limit) {
    s = scaled(s, limit / l);
    store3(base, lag, s);
  }
  l = length(s);
  if (l > decay) {
    const Vec3 step = scaled(s, decay / l);
    s = {s.x - step.x, s.y - step.y, s.z - step.z};
    store3(base, lag, s);
  }
  return lag;
}

// One per-frame command of `size` bytes with its class word and no next.
uint32_t new_command(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t class_word) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  const uint32_t command = guest::r32(ctx.r3);
  if (command == 0) return 0;
  guest::store_u32(base, command, class_word);
  guest::store_u32(base, command + 4, 0);
  return command;
}

// Builds the chain of one layer at head {first, last}: the mesh draw, the
// matrix set of a type 1 or 2 entry, the layer shade command last. A command
// the scratch memory does not give is left out.
void build_chain(PPCContext& ctx, uint8_t* base, uint32_t head, uint32_t e, uint32_t select) {
  const auto& entry = guest::at<LayerDrawEntry>(base, e);
  guest::store_u32(base, head, 0);
  guest::store_u32(base, head + 4, 0);
  const auto link = [&](uint32_t command) {
    if (command == 0) return;
    ctx.r3 = head;
    ctx.r4 = command;
    sub_82470778(ctx, base);
  };
  const uint32_t mesh = new_command(ctx, base, 96, kMeshDrawClass);
  if (mesh != 0) {
    guest::store_u32(base, mesh + 8, entry.word_a);
    guest::store_u32(base, mesh + 12, 0);
    guest::store_u32(base, mesh + 16, entry.word_b);
    guest::copy_guest(base, mesh + 32, e + 48, 64);
  }
  link(mesh);
  const uint32_t type = entry.type;
  if (type == 1 || type == 2) {
    const uint32_t matrices = type == 1 ? 3 : 2;
    const uint32_t set =
        new_command(ctx, base, 16 + 64 * matrices, type == 1 ? kMatrixSet3Class : kMatrixSet2Class);
    if (set != 0) guest::copy_guest(base, set + 16, e + 112, 64 * matrices);
    link(set);
  }
  const uint32_t shade = new_command(ctx, base, sizeof(LayerShadeCommand), kLayerShadeClass);
  if (shade == 0) return;
  auto& command = guest::at<LayerShadeCommand>(base, shade);
  const float far = guest::load_f32(base, kCameraFar), near = guest::load_f32(base, kCameraNear);
  command.depth[0] = far;
  command.depth[1] = far * near;
  command.depth[2] = far - near;
  command.depth[3] = guest::load_f32(base, kK0);
  command.shader_mode = guest::load_u32(base, entry.part.get() + 60);
  command.record_index = entry.record_index;
  command.f = guest::load_f32(base, kLagDecay);
  command.select = select;
  // Appended behind the last command (the list insertion puts a node right
  // behind the first).
  const uint32_t last = guest::load_u32(base, head + 4);
  if (guest::load_u32(base, head) == 0) {
    guest::store_u32(base, head, shade);
  } else {
    guest::store_u32(base, (last != 0 ? last : guest::load_u32(base, head)) + 4, shade);
  }
  guest::store_u32(base, head + 4, shade);
}

// Runs a chain: the first command's slot +8 and, when it answers non-zero,
// its slot +32 with r3 = r4 = the command.
void run_chain_inline(PPCContext& ctx, uint8_t* base, uint32_t first) {
  guest::call_virtual(ctx, base, first, 2);
  if (guest::r32(ctx.r3) == 0) return;
  ctx.r4 = first;
  guest::call_virtual(ctx, base, first, 8);
}

// The common part of both passes: sort the list by key, largest first, and
// draw every entry's layers.
void draw_layers(PPCContext& ctx, uint8_t* base, uint32_t select, bool through_runner) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t head = frame.local(0x60);
  ctx.r3 = kEntries;
  ctx.r4 = guest::load_u32(base, kEntryCount);
  ctx.r5 = kEntrySize;
  ctx.r6 = kSortKeyComparator;
  sub_829EC180(ctx, base);
  const uint32_t device = helpers::gpu_device(base);
  for (uint32_t i = 0; i < guest::load_u32(base, kEntryCount); ++i) {
    const uint32_t e = entry_address(i);
    const auto& entry = guest::at<LayerDrawEntry>(base, e);
    const uint32_t lag = update_lag(base, entry);

    sub_8253B9E0(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r3 = entry.asset_id;
    sub_8253B998(ctx, base);
    const uint32_t record = guest::r32(ctx.r3);
    if (record != 0) {
      guest::store_u32(base, kLayerCount, guest::load_u32(base, record + 4));
      guest::store_f32(base, kLayerExtent, guest::load_f32(base, record + 8));
    } else {
      guest::store_u32(base, kLayerCount, kDefaultLayers);
      guest::store_f32(base, kLayerExtent, guest::load_f32(base, kDefaultExtent));
    }

    for (uint32_t j = 0; j < guest::load_u32(base, kLayerCount); ++j) {
      const uint32_t n = guest::load_u32(base, kLayerCount);
      const float extent = guest::load_f32(base, kLayerExtent);
      const float t = static_cast<float>(j) / static_cast<float>(n);
      const float k = guest::load_f32(base, kK0), c = guest::load_f32(base, kK1);
      const Vec3 s = load3(base, lag);
      const float l = length(s);
      const Vec3 dir = l > 0.0f ? Vec3{s.x / l, s.y / l, s.z / l} : Vec3{0.0f, 0.0f, 0.0f};
      d3d::write_vertex_constant(base, device, 200, t * extent, k, k, k);
      d3d::write_vertex_constant(base, device, 201, dir.x, dir.y, dir.z, t * t * l);
      d3d::write_pixel_constant(base, device, 29, c - t, k, k, k);
      build_chain(ctx, base, head, e, select);
      const uint32_t first = guest::load_u32(base, head);
      if (first == 0) continue;
      if (through_runner) {
        ctx.r3 = head;
        guest::call_indirect(ctx, base, kRunChain);
      } else {
        run_chain_inline(ctx, base, first);
      }
    }
    sub_8275AE18(ctx, base);
  }
}

}  // namespace

// r3 = 1 while an event with id 2 to 6 is active (the layer parameters then
// come from the event table), else 0.
PPC_FUNC_IMPL(__imp__sub_8253B9E0) {
  const uint32_t id = guest::load_u32(base, kEventId);
  ctx.r3 = guest::load_u32(base, kEventActive) != 0 && id >= 2 && id <= 6 ? 1 : 0;
}

// Layer parameter look-up: r3 = asset id, r4 = table select (0 normal, else
// the event table); r3 = the first record of the 20 with that id, or 0.
PPC_FUNC_IMPL(__imp__sub_8253B998) {
  const uint32_t id = guest::r32(ctx.r3);
  const uint32_t table = guest::r32(ctx.r4) == 0 ? kParamTable : kEventParamTable;
  ctx.r3 = 0;
  for (uint32_t i = 0; i < kParamRecords; ++i) {
    if (guest::load_u32(base, table + 12 * i) == id) {
      ctx.r3 = table + 12 * i;
      return;
    }
  }
}

// The dispatcher's layered object pass. Runs unless an event 0 or 1 is active
// without the override byte, and only once layered drawing is enabled: binds
// the scene depth to sampler 5 (point-filtered, clamped), draws every entry's
// layers with the first pixel shader, makes sampler 5 linear again and
// resolves the frame into the current frame texture. The list is emptied on
// every path: its entries name mesh parts of this frame only.
PPC_FUNC_IMPL(__imp__sub_8253BB80) {
  const uint32_t id = guest::load_u32(base, kEventId);
  const bool held = guest::load_u8(base, kEventOverride) != 1 &&
                    guest::load_u32(base, kEventActive) != 0 && id <= 1;
  if (held || guest::load_u32(base, kLayerEnable) == 0) {
    guest::store_u32(base, kEntryCount, 0);
    return;
  }
  guest::call_indirect(ctx, base, kMakeDefaultTextures);
  const uint32_t device = helpers::gpu_device(base);
  helpers::set_sampler_texture(ctx, base, device, kSceneDepthSampler,
                               guest::load_u32(base, kSceneDepthTexture));
  helpers::set_sampler_filter(ctx, base, kSceneDepthSampler, helpers::kSamplerMagFilter, 0);
  helpers::set_sampler_filter(ctx, base, kSceneDepthSampler, helpers::kSamplerMinFilter, 0);
  helpers::set_sampler_mip_filter(base, device, kSceneDepthSampler, 1);
  helpers::set_sampler_addressing(base, device, kSceneDepthSampler, helpers::kSamplerAddressU, 1);
  helpers::set_sampler_addressing(base, device, kSceneDepthSampler, helpers::kSamplerAddressV, 1);

  draw_layers(ctx, base, 0, true);

  helpers::set_sampler_filter(ctx, base, kSceneDepthSampler, helpers::kSamplerMagFilter, 1);
  helpers::set_sampler_filter(ctx, base, kSceneDepthSampler, helpers::kSamplerMinFilter, 1);
  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t colour = frame.local(0x70);
    clear_colour_floats(ctx, base, colour);
    resolve_with_record(ctx, base, frame.sp(), device, 0, frame_texture(base), colour);
  }
  guest::store_u32(base, kEntryCount, 0);
}

// The render root's layered object pass: no gate, no sampler set-up and no
// resolve; draws every entry's layers with the second pixel shader and
// empties the list.
PPC_FUNC_IMPL(__imp__sub_8253C5A8) {
  guest::call_indirect(ctx, base, kMakeDefaultTextures);
  draw_layers(ctx, base, 1, false);
  guest::store_u32(base, kEntryCount, 0);
}
