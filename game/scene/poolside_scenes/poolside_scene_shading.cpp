// The shading step of the poolside scene class: its four texture channels
// advance on the frame counter, the ground around the character nearest the
// camera is probed in a ring for water, and the shaders take the result, the
// event's light pair and the current caustic texture.
#include <algorithm>

#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/poolside_scenes/poolside_scene.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::poolside {
namespace {

using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using soft_body::length3;

// Steps the scene's texture animation and turns the distance from one character to nearby water
// into shader input. shading_step drives the helpers in a fixed order: the channels come first
// because channel 0's frame picks the caustic texture, and the character search comes before the
// probe because it supplies the centre. The probe's distance then passes through a sine into a
// vertex constant. Results needed later are kept in locals, since guest calls reuse the registers
// in ctx. A nonzero pause word ends the step before anything is changed.
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kSharedModel = 0x839850C4;
constexpr uint32_t kBindTexture = 0x825C7EE8;
constexpr uint32_t kTextureIndices = 0x82B7F9F0;
constexpr uint32_t kGameMode = 0x833B851B;

constexpr uint32_t kFirstEventA = 0x823EC61C;
constexpr uint32_t kUsualEventA = 0x821CE398;
constexpr uint16_t kEvenEvents[] = {37, 72, 77, 100, 120, 143, 159, 212};

constexpr uint32_t kCharacterPresent = 0x833B852A;
constexpr uint32_t kCharacterStride = 152;
constexpr uint32_t kHandBones = 0x833B5700;
constexpr uint32_t kBodyBones = 0x833B53C0;
constexpr uint32_t kBoneSetStride = 2048;
constexpr uint32_t kCameraPoint = 0x839BC290;
constexpr uint32_t kNearestBound = 0x823EB8BC;

constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kRingAngle = 0x821E0820;
constexpr uint32_t kRingStep = 0x820021F0;
constexpr uint32_t kProbeHeight = 0x82064494;
constexpr uint32_t kAreaQuery = 16;
constexpr uint32_t kWaterArea = 4;
constexpr uint32_t kWaveScale = 0x823EB9B8;
constexpr uint32_t kSine = 0x829ECE48;

constexpr uint32_t kWaterFlag = 0x83984104;
constexpr uint32_t kCausticTexture = 0x83984108;
constexpr uint32_t kFlagOverride = 0x834A390C;
constexpr uint32_t kVertexBool = 0x826FA9F0;
constexpr uint32_t kPixelBool = 0x826FAA48;
constexpr uint32_t kWaterBool = 64;
constexpr uint32_t kScreenRect = 0x824B72C0;
constexpr uint32_t kLightRange = 0x824B7378;
constexpr uint32_t kRectA = 0x8228B9B0, kRectB = 0x821CB16C;
constexpr uint32_t kWaveConstant = 101;

// Each channel steps when the object's counter is a multiple of its word at +20, and its frame
// wraps at the word at +4. With a period of 3 and 8 frames, frame 7 becomes 0 at counter 6 and
// stays there through counters 7 and 8.
void advance_channels(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const uint32_t counter = load_u32(base, object + 44);
  for (uint32_t k = 0; k < kChannelCount; ++k) {
    const uint32_t channel = kChannels + kChannelSize * k;
    if (checked_remainder(ctx, counter, load_u32(base, channel + 20)) != 0) continue;
    const uint32_t frame =
        checked_remainder(ctx, load_u32(base, channel + 24) + 1, load_u32(base, channel + 4));
    store_u32(base, channel + 24, frame);
    ctx.r3 = object;
    // The channel's first word points to a table of resource indices, one per frame; the chosen
    // index is looked up in the shared model. Channels that did not step have already been skipped
    // and are not bound again.
    ctx.r4 = packed_resource_entry(base, load_u32(base, kSharedModel),
                                   load_u32(base, load_u32(base, channel) + 4 * frame));
    ctx.r5 = load_u32(base, channel + 8);
    ctx.r6 = load_u32(base, channel + 12);
    ctx.r7 = load_u32(base, channel + 16);
    guest::call_indirect(ctx, base, kBindTexture);
  }
}

// The light pair (A, B) of the playing event.
std::pair<float, float> event_pair(uint8_t* base) {
  const float c0 = load_f32(base, kRestValue), c1 = load_f32(base, kOne);
  const auto& event = guest::at<EventRecord>(base, kEventRecord);
  const uint16_t id = event.id;
  // Game mode 2 counts as playing even when the record is not active, so the id still decides the
  // pair.
  const bool playing = event.active == 1 || load_u8(base, kGameMode) == 2;
  if (!playing || id < 4 || id > 212) return {load_f32(base, kUsualEventA), c1};
  if (id == 4) return {load_f32(base, kFirstEventA), c1};
  // Listed ids get the rest value twice, so 77 gives {c0, c0}, while 78 falls through to the usual
  // pair.
  if (std::find(std::begin(kEvenEvents), std::end(kEvenEvents), id) != std::end(kEvenEvents)) {
    return {c0, c0};
  }
  return {load_f32(base, kUsualEventA), c1};
}

// The strict comparison gives a tie to the lower index. With no character present, or none closer
// than the bound, the answer is 0, so the result stays a valid index from 0 to 3.
uint32_t nearest_character(const uint8_t* base) {
  const Vec4 camera = soft_body::load_vec(base, kCameraPoint);
  uint32_t best = 0;
  float nearest = load_f32(base, kNearestBound);
  for (uint32_t k = 0; k < 4; ++k) {
    if (load_u8(base, kCharacterPresent + kCharacterStride * k) == 0) continue;
    // The ranking measures from the kHandBones set, whereas shading_step centres the ring on the
    // kBodyBones set of the same index.
    const Vec4 p = soft_body::load_vec(base, kHandBones + kBoneSetStride * k);
    const float d = length3({p[0] - camera[0], p[1] - camera[1], p[2] - camera[2], 0});
    if (d < nearest) {
      nearest = d;
      best = k;
    }
  }
  return best;
}

// Probes eight rays of eight points around the centre; true when one lies in
// water, with `m` the shortest distance of such a point.
bool probe_ring(PPCContext& ctx, uint8_t* base, const Vec4& centre, float& m) {
  const float c0 = load_f32(base, kRestValue), c1 = load_f32(base, kOne);
  // The rotation routine writes through a guest address, so the matrix needs guest stack space:
  // from 0x50 to the frame's end at 0x90 there is room for four rows of 16 bytes.
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t rotation = frame.local(0x50);
  bool hit = false;
  // The starting value is both the result without a hit and a ceiling, as a hit farther out can't
  // raise it.
  m = c1;
  for (uint32_t i = 0; i < 8; ++i) {
    ctx.r3 = rotation;
    ctx.f1 = static_cast<float>(static_cast<float>(i) * load_f32(base, kRingAngle));
    guest::call_indirect(ctx, base, kRotationY);
    const Vec4 axis{c1, c0, c0, 0};
    Vec4 u{};
    // Multiplies the axis as a row vector by matrix rows 0 to 2; a fourth row would add nothing to
    // a direction and is left out.
    for (uint32_t c = 0; c < 4; ++c) {
      float sum = 0;
      for (uint32_t r = 0; r < 3; ++r)
        sum = sum + axis[r] * load_f32(base, rotation + 16 * r + 4 * c);
      u[c] = sum;
    }
    u = soft_body::normalized(u);
    // Point 0 has a reach of 0, so all eight rays query the centre itself, and water there makes m
    // 0. As u is normalised, point j lies j ring steps out.
    for (uint32_t j = 0; j < 8; ++j) {
      const float reach = static_cast<float>(j) * load_f32(base, kRingStep);
      const Vec4 offset{u[0] * reach, u[1] * reach, u[2] * reach, 0};
      // The query gets x and z from the ring point, but f3 is a fixed value and does not follow
      // the centre's y.
      ctx.f1 = centre[0] + offset[0];
      ctx.f2 = centre[2] + offset[2];
      ctx.f3 = load_f32(base, kProbeHeight);
      guest::call_virtual(ctx, base, kGroundService, kAreaQuery);
      if (r32(ctx.r3) != kWaterArea) continue;
      hit = true;
      m = std::min(m, length3(offset));
    }
  }
  return hit;
}

void shading_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  if (load_u32(base, kTimingPause) != 0) return;
  advance_channels(ctx, base, object);
  // Read after advance_channels, so this is the frame just set for channel 0.
  const uint32_t texture = load_u32(base, kTextureIndices + 4 * load_u32(base, kChannels + 24));
  const auto [a, b] = event_pair(base);
  const uint32_t character = nearest_character(base);
  float m = 0;
  const bool hit =
      probe_ring(ctx, base, soft_body::load_vec(base, kBodyBones + kBoneSetStride * character), m);
  // f1 carries the argument in and the result out. Without a hit m is the fixed starting value, so
  // the wave value doesn't vary with position.
  ctx.f1 = static_cast<float>(m * load_f32(base, kWaveScale));
  guest::call_indirect(ctx, base, kSine);
  const float g = static_cast<float>(ctx.f1) + load_f32(base, kOne);

  const uint32_t device = engine::gpu_device(base);
  // An override of exactly 1 forces the flag to 0 even on a hit. The store has to come before the
  // setters, which receive the flag's address in r5 and not its value.
  store_u32(base, kWaterFlag, hit && load_u32(base, kFlagOverride) != 1 ? 1 : 0);
  for (const uint32_t setter : {kVertexBool, kPixelBool}) {
    ctx.r3 = device;
    ctx.r4 = kWaterBool;
    ctx.r5 = kWaterFlag;
    ctx.r6 = 1;
    guest::call_indirect(ctx, base, setter);
  }
  store_u32(base, kCausticTexture,
            packed_resource_entry(base, load_u32(base, kSharedModel), texture));
  const float ra = load_f32(base, kRectA), rb = load_f32(base, kRectB);
  guest::v128 rect{};
  const float lanes[] = {ra, ra, rb, rb};
  for (int k = 0; k < 4; ++k) guest::v128_set_element(rect, k, lanes[k]);
  ctx.r3 = device;
  ctx.v[1] = rect;
  guest::call_indirect(ctx, base, kScreenRect);
  ctx.r3 = device;
  // The pair goes out in reverse: its second value in f1, its first in f2.
  ctx.f1 = b;
  ctx.f2 = a;
  guest::call_indirect(ctx, base, kLightRange);
  const float c0 = load_f32(base, kRestValue);
  engine::write_vertex_constant(base, kWaveConstant, {g, c0, c0, c0});
}

}  // namespace
}  // namespace velra::game::location_scenes::poolside

// The shading step of the poolside class (r3 = the scene object); nothing
// while the game is paused.
PPC_FUNC_IMPL(__imp__sub_825ECBE8) {
  velra::game::location_scenes::poolside::shading_step(ctx, base);
}
