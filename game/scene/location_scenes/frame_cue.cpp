// The scripted-scene effect cues over their rows.
#include "scene/location_scenes/frame_cue.h"

#include <algorithm>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;

constexpr uint32_t kSceneClock = 0x833B4C84;
constexpr uint32_t kScenePoints = 0x833B74B8;
constexpr uint32_t kPointA = 160;
constexpr uint32_t kPointB = 352;
constexpr uint32_t kAimOffset = 16;  // the aim point follows its point
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kSpawnEffect = 0x82672E40;

bool hits(const CueFrames& frames, int32_t f) {
  if (!frames.list.empty()) return std::ranges::find(frames.list, f) != frames.list.end();
  return static_cast<uint32_t>(f - frames.first) <=
         static_cast<uint32_t>(frames.last - frames.first);
}

void spawn_at(PPCContext& ctx, uint8_t* base, const FrameCueRow& row, uint32_t point) {
  const uint32_t p = kScenePoints + point, aim = p + kAimOffset;
  const float w = load_f32(base, kRest);
  for (uint32_t n = 0; n < row.spawns; ++n) {
    for (int i = 0; i < 3; ++i) {
      guest::v128_set_element(ctx.v[1], i, load_f32(base, p + 4 * i));
      const float d = row.lift != 0 ? (i == 1 ? load_f32(base, row.lift) : 0.0f)
                                    : load_f32(base, p + 4 * i) - load_f32(base, aim + 4 * i);
      guest::v128_set_element(ctx.v[2], i, d);
    }
    guest::v128_set_element(ctx.v[1], 3, w);
    guest::v128_set_element(ctx.v[2], 3, row.lift != 0 ? 0.0f : w - w);
    ctx.r3 = row.effect;
    ctx.f1 = load_f32(base, row.parameters[n]);
    guest::call_indirect(ctx, base, kSpawnEffect);
  }
}

}  // namespace

void frame_cue(PPCContext& ctx, uint8_t* base, const FrameCueRow& row) {
  const int32_t f = guest::to_s32(load_f32(base, kSceneClock));
  if (hits(row.a, f)) spawn_at(ctx, base, row, kPointA);
  if (hits(row.b, f)) spawn_at(ctx, base, row, kPointB);
}

}  // namespace velra::game::location_scenes
