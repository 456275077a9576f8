// The chain of 141 nodes of the walker scene's prop group in scripted scenes
// 87 and 104: laid out straight from its start point to the anchor on the
// scene's model, node 0 held at the start and node 140 at the anchor, and two
// body points of a character that grab and release the nodes nearest them.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/crowd_scenes/walker_scene.h"
#include "velra_pch.h"

namespace {

namespace wk = velra::game::location_scenes::walker;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kGroup = 0x82E4BB00;
constexpr uint32_t kNodeCount = 141;
constexpr uint32_t kLastNode = 140;
constexpr uint32_t kNodeSize = 112;
constexpr uint32_t kPinned = 96;
constexpr uint32_t kPinTarget = 80;
constexpr uint32_t kStartPoint = 0x83C81810;
constexpr uint32_t kModel87 = 0x82E4BB80;
constexpr uint32_t kModel104 = 0x82E4BCD0;
constexpr uint32_t kAnchor87 = 0x83C7D220;
constexpr uint32_t kAnchor104 = 0x83C81130;
constexpr uint32_t kModelMatrix = 224;
constexpr uint32_t kBodyMatrices = 0x833B5310;
constexpr uint32_t kGrabMatrixNumbers = 0x82B7982C;
constexpr uint32_t kGrabPoints = 0x83C82160;
constexpr uint32_t kHeldNodes = 0x834BE6AC;
constexpr uint32_t kFlagSample = 0x834BE7D4;
constexpr uint32_t kGrabStates = 0x834BE7D8;
constexpr uint32_t kDefinitionValue = 0x823EC614;
constexpr uint32_t kStepFraction = 0x823EC610;
constexpr uint32_t kSearchStart = 0x823E9438;

constexpr uint32_t kModelPose = 0x825A57F8;
constexpr uint32_t kSimulate = 0x825B1348;
constexpr uint32_t kPinNode = 0x825B1938;
constexpr uint32_t kFrameStep = 0x825B1E50;
constexpr uint32_t kChainReset = 0x8260FB30;

void call_on(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, routine);
}

uint32_t nodes(const uint8_t* base) { return load_u32(base, kGroup + 52); }
uint32_t definition(const uint8_t* base) { return load_u32(base, kGroup + 48); }
uint32_t node(const uint8_t* base, uint32_t i) { return nodes(base) + kNodeSize * i; }

// A local point carried by a matrix: x row0 + y row1 + z row2 + row3.
engine::Vec4 carried(const uint8_t* base, uint32_t point, uint32_t matrix) {
  const engine::Mat4 m = engine::load_mat4(base, matrix);
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), load_f32(base, point),
                                 load_f32(base, point + 4), load_f32(base, point + 8));
}

engine::Vec4 anchor(const uint8_t* base) {
  const bool s104 = guest::load_u16(base, wk::kScriptedNumber) == 104;
  const uint32_t model = s104 ? kModel104 : kModel87;
  return carried(base, s104 ? kAnchor104 : kAnchor87, model + kModelMatrix);
}

engine::Vec4 grab_point(const uint8_t* base, uint32_t k) {
  const uint32_t matrix = kBodyMatrices + 64 * load_u32(base, kGrabMatrixNumbers + 4 * k);
  return carried(base, kGrabPoints + 16 * k, matrix);
}

void clear(uint8_t* base, uint32_t address) { guest::fill_guest(base, address, 0, 16); }

// Node i held at p.
void pin(uint8_t* base, uint32_t i, const engine::Vec4& p) {
  const uint32_t n = node(base, i);
  store_u32(base, n + kPinned, 1);
  engine::store_vec4(base, n + kPinTarget, p);
  engine::store_vec4(base, n, p);
  clear(base, n + 32);
}

// Node 140 follows the anchor when the chain has all its nodes.
void pin_last(uint8_t* base, const engine::Vec4& a) {
  if (nodes(base) != 0 && definition(base) != 0 &&
      load_u32(base, definition(base) + 20) >= kNodeCount) {
    pin(base, kLastNode, a);
  }
}

// The node nearest p; the lowest-numbered of equally near nodes.
uint32_t nearest_node(const uint8_t* base, const engine::Vec4& p) {
  float best = load_f32(base, kSearchStart);
  uint32_t found = 0;
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    const engine::Vec4 q = engine::load_vec4(base, node(base, i));
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) sum = guest::fma(q[k] - p[k], q[k] - p[k], sum);
    const float d = std::sqrt(sum);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

bool chain_scene(const uint8_t* base) {
  return wk::scripted_scene(base, 87) || wk::scripted_scene(base, 104);
}

}  // namespace

// Chain reset: grab states by the scene, the group's reset, every node free,
// node 0 at the start point, the models posed, the nodes on a straight line
// to the anchor, node 140 at the anchor, one simulation step, the nodes the
// grab points hold, and every node at rest.
PPC_FUNC_IMPL(__imp__sub_8260FB30) {
  const bool s104 = guest::load_u16(base, wk::kScriptedNumber) == 104;
  const uint32_t sample = s104 ? 3 : 0;
  store_u32(base, kFlagSample, sample);
  store_u32(base, kGrabStates, sample & 1);
  store_u32(base, kGrabStates + 4, (sample >> 1) & 1);
  guest::call_virtual(ctx, base, kGroup, 1);
  guest::call_virtual(ctx, base, kGroup, 15);
  guest::copy_guest(base, definition(base), kDefinitionValue, 4);
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    store_u32(base, node(base, i) + kPinned, 0);
    guest::copy_guest(base, node(base, i) + kPinTarget, node(base, i), 16);
  }
  const engine::Vec4 start = engine::load_vec4(base, kStartPoint);
  if (nodes(base) != 0 && definition(base) != 0 && load_u32(base, definition(base) + 20) != 0) {
    pin(base, 0, start);
  }
  call_on(ctx, base, kModelPose, kModel104);
  call_on(ctx, base, kModelPose, kModel87);
  const engine::Vec4 a = anchor(base);
  const float c = load_f32(base, kStepFraction), w = load_f32(base, wk::kZero);
  engine::Vec4 d;
  for (int k = 0; k < 4; ++k) d[k] = (a[k] - start[k]) * c;
  for (uint32_t i = 1; i < kLastNode; ++i) {
    engine::Vec4 p;
    for (int k = 0; k < 4; ++k) p[k] = guest::fma(static_cast<float>(i), d[k], start[k]);
    p[3] = w;
    const uint32_t n = node(base, i);
    engine::store_vec4(base, n, p);
    engine::store_vec4(base, n + 16, p);
    clear(base, n + 32);
    clear(base, n + 48);
  }
  pin_last(base, a);
  call_on(ctx, base, kSimulate, kGroup);
  for (uint32_t k = 0; k < 2; ++k) {
    store_u32(base, kHeldNodes + 4 * k, nearest_node(base, grab_point(base, k)));
  }
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    const uint32_t n = node(base, i);
    guest::copy_guest(base, n + 16, n, 16);
    clear(base, n + 32);
    clear(base, n + 48);
  }
}

// Chain step, while scene 87 or 104 plays: paused, the frame step alone;
// otherwise a reset on the scene's frame 1, the grab points by their states
// (hold, release, grab the nearest node), node 140 at the anchor and the
// frame step.
PPC_FUNC_IMPL(__imp__sub_8260FFA0) {
  const uint32_t scene = r32(ctx.r3);
  if (!chain_scene(base)) return;
  if (load_u32(base, wk::kPauseWord) != 0) {
    call_on(ctx, base, kFrameStep, kGroup);
    return;
  }
  if (wk::scripted_clock_frame(base) == 1) call_on(ctx, base, kChainReset, scene);
  for (uint32_t k = 0; k < 2; ++k) {
    const engine::Vec4 p = grab_point(base, k);
    const uint32_t held = load_u32(base, kHeldNodes + 4 * k);
    switch (load_u32(base, kGrabStates + 4 * k)) {
      case 1:
        ctx.r3 = kGroup;
        ctx.r4 = held;
        engine::set_vreg(ctx, 1, p);
        guest::call_indirect(ctx, base, kPinNode);
        break;
      case 2:
        store_u32(base, node(base, held) + kPinned, 0);
        guest::copy_guest(base, node(base, held) + kPinTarget, node(base, held), 16);
        break;
      case 3: store_u32(base, kHeldNodes + 4 * k, nearest_node(base, p)); break;
      default: break;
    }
  }
  pin_last(base, anchor(base));
  call_on(ctx, base, kFrameStep, kGroup);
}
