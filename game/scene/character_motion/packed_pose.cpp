// The packed pose of replay frames: a PoseBlock's base height as a float, its
// joint angles as 16-bit angles and its limb target positions as signed 16-bit
// fixed-point values, the heights taken relative to the base height. One table
// of fields says where each run of values lies in both records; packing and
// unpacking walk it. Constants come from the game image.
#include "scene/character_motion/pose_blocks.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;

constexpr uint32_t kAnglePack = 0x823EB94C;       // KE: radians to angle units
constexpr uint32_t kAngleUnpack = 0x823EB9AC;     // KA: angle units to radians
constexpr uint32_t kPositionPack = 0x823EB9B4;    // KQ
constexpr uint32_t kPositionUnpack = 0x823EB9B0;  // KP

// A run of fields: count 16-bit angles, or one position (x, height, z).
enum class Field { kAngles, kPosition };
struct FieldRun {
  uint32_t packed;  // offset in the PackedPose
  uint32_t pose;    // offset in the PoseBlock
  uint32_t count;   // values of the run
  Field field;
};

constexpr FieldRun kFields[] = {
    {8, 24, 3, Field::kAngles},     {14, 188, 3, Field::kAngles},  {20, 36, 3, Field::kAngles},
    {26, 200, 3, Field::kAngles},   {32, 48, 3, Field::kAngles},   {38, 60, 3, Field::kPosition},
    {44, 72, 5, Field::kAngles},    {54, 92, 3, Field::kPosition}, {60, 104, 5, Field::kAngles},
    {70, 124, 3, Field::kPosition}, {76, 136, 5, Field::kAngles},  {86, 156, 3, Field::kPosition},
    {92, 168, 5, Field::kAngles},   {102, 212, 4, Field::kAngles}, {110, 228, 2, Field::kAngles},
};

// The second value of a position is its height, kept relative to the base.
bool is_height(const FieldRun& run, uint32_t i) { return run.field == Field::kPosition && i == 1; }

uint16_t pack_value(float value, float scale) {
  return static_cast<uint16_t>(guest::to_s32(static_cast<float>(value * scale)));
}

}  // namespace

// Packs PoseBlock r4 into PackedPose r3 (bytes +4 to +113; the recorder's
// fields are left alone). Scaled values keep their low 16 bits after the
// saturating conversion.
PPC_FUNC_IMPL(__imp__sub_8250EBF0) {
  const uint32_t packed = r32(ctx.r3), pose = r32(ctx.r4);
  const float height_base = load_f32(base, pose + kPoseBaseHeight);
  guest::store_u32(base, packed + kPackedBaseHeight, guest::load_u32(base, pose + kPoseBaseHeight));
  const float angle_scale = load_f32(base, kAnglePack);
  const float position_scale = load_f32(base, kPositionPack);
  for (const FieldRun& run : kFields) {
    const float scale = run.field == Field::kAngles ? angle_scale : position_scale;
    for (uint32_t i = 0; i < run.count; ++i) {
      float value = load_f32(base, pose + run.pose + 4 * i);
      if (is_height(run, i)) value = value - height_base;
      guest::store_u16(base, packed + run.packed + 2 * i, pack_value(value, scale));
    }
  }
}

// Unpacks PackedPose r3 into PoseBlock r4: every group marked present
// (mask 0xFFFF), angles read unsigned, positions signed with the heights put
// back on the base height. The root x and z and the floats +236 to +248 stay.
PPC_FUNC_IMPL(__imp__sub_8250F1B8) {
  const uint32_t packed = r32(ctx.r3), pose = r32(ctx.r4);
  guest::store_u32(base, pose + kPoseWord0, 0);
  guest::store_u32(base, pose + kPoseFlags, 0);
  guest::store_u32(base, pose + kPoseMask, 0x0000FFFF);
  guest::store_u32(base, pose + kPoseBaseHeight, guest::load_u32(base, packed + kPackedBaseHeight));
  const float height_base = load_f32(base, packed + kPackedBaseHeight);
  const float angle_scale = load_f32(base, kAngleUnpack);
  const float position_scale = load_f32(base, kPositionUnpack);
  for (const FieldRun& run : kFields) {
    for (uint32_t i = 0; i < run.count; ++i) {
      const uint16_t raw = guest::load_u16(base, packed + run.packed + 2 * i);
      float value;
      if (run.field == Field::kAngles) {
        value = static_cast<float>(raw) * angle_scale;
      } else {
        const float units = static_cast<float>(static_cast<int16_t>(raw));
        value = is_height(run, i) ? guest::fma(units, position_scale, height_base)
                                  : units * position_scale;
      }
      store_f32(base, pose + run.pose + 4 * i, value);
    }
  }
}
