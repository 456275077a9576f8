// Defaults of the parameter block every sound request carries: rest level, no
// fade, a mono source at the embedded zero position, no group limit, a unit
// output matrix and the image's five default distance curves.
#include "core/engine_audio/audio_records.h"
#include "velra_pch.h"

namespace {
using namespace velra::game::audio;

constexpr uint32_t kDefaultCurves = 0x82AA5670;
constexpr uint32_t kDefaultDistanceScale = 0x821CB62C;
}  // namespace

// r3 = the block (16-byte aligned). The words at +12, +24 and +56 are left as
// the caller's storage held them.
PPC_FUNC_IMPL(__imp__sub_827512E8) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& block = guest::at<SoundParamBlock>(base, address);
  const float rest = guest::load_f32(base, kLevelRest);
  const float full = guest::load_f32(base, kLevelFull);

  block.start_level = rest;
  block.target_level = rest;
  block.fade_frames = 0u;
  block.position_follows = 0u;
  block.position_source = 0u;
  block.orientation_follows = 0u;
  block.orientation_source = 0u;
  for (int i = 0; i < 4; ++i) {
    block.position[i] = 0.0f;
    block.orientation[i] = 0.0f;
  }
  block.scalar_follows = 0u;
  block.scalar_source = 0u;
  block.scalar = rest;
  block.stereo = 0u;
  block.word96 = 0u;
  block.word100 = 0u;
  block.level_record = 0u;
  block.mode = 0u;
  for (auto& gain : block.output_matrix) gain = 1.0f;
  for (uint32_t k = 0; k < 5; ++k) {
    block.curves[k].points = address + 200 + 64 * k;
    block.curves[k].count = 8u;
    for (uint32_t w = 0; w < 16; ++w) {
      guest::store_u32(base, address + 200 + 64 * k + 4 * w,
                       guest::load_u32(base, kDefaultCurves + 64 * k + 4 * w));
    }
  }
  block.distance_scale = guest::load_f32(base, kDefaultDistanceScale);
  block.velocity_scale = full;
  block.group_key = -1;
  block.positional[0] = rest;
  block.positional[1] = rest;
  block.positional[2] = guest::load_f32(base, kLevelHalf);
  for (int i = 3; i < 8; ++i) block.positional[i] = full;
  block.word564 = 0u;
  block.word568 = 0u;
  block.source_kind = 1u;
}
