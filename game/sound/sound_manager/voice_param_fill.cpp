// Parameter block of a starting voice instance: its levels, where it sounds
// from and which way it faces, its distance-scaled value, the output level
// matrix of six outputs, five distance curves and eight positional
// parameters. The values come from the instance, its sound entry and, for an
// entry whose parameter mode is 1, from the mix record of the entry's kind.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kLevelRest = 0x823E9434;         // float K
constexpr uint32_t kCrossLevel = 0x820BD90C;        // float C of a two-channel sound
constexpr uint32_t kEmitterPositions = 0x838FCAD0;  // four character emitters
constexpr uint32_t kEmitterFacings = 0x838FCA90;
constexpr uint32_t kCurveBytes = 320;
constexpr uint32_t kTwoChannels = 3;

// Instance fields beyond the header's named ones.
constexpr uint32_t kOwnPosition = 16;
constexpr uint32_t kOwnFacing = 32;
constexpr uint32_t kScaledValue = 48;
constexpr uint32_t kVolume = 56;
constexpr uint32_t kEmitterIndex = 60;
constexpr uint32_t kBasePosition = 64;
constexpr uint32_t kBaseFacing = 80;
constexpr uint32_t kGroupKey = 96;
constexpr uint32_t kOwnLevelsFlag = 100;
constexpr uint32_t kOwnLevels = 104;
constexpr uint32_t kWordOverride100 = 128;
constexpr uint32_t kWordOverride108 = 132;
constexpr uint32_t kEntryWord = 176;

float f32(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The mix record of the entry's kind, 0 without a mix table.
uint32_t mix_record(PPCContext& ctx, uint8_t* base, uint32_t entry) {
  ctx.r3 = guest::load_u32(base, kCategoryDescriptor);
  ctx.r4 = guest::load_u32(base, entry + 12);
  sub_82661A20(ctx, base);
  return r32(ctx.r3);
}

// dest = a + b, four lanes in single precision.
void add_vectors(uint8_t* base, uint32_t dest, uint32_t a, const float b[4]) {
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_f32(base, dest + 4 * i, f32(base, a + 4 * i) + b[i]);
}

}  // namespace

// r3 = the voice instance, r4 = its parameter block (already at its
// defaults), f1 = the instance's level argument.
PPC_FUNC_IMPL(__imp__sub_826683B8) {
  const uint32_t voice = r32(ctx.r3), block = r32(ctx.r4);
  const float level = static_cast<float>(ctx.f1);
  const uint32_t entry = guest::load_u32(base, voice + kEntryWord);
  const uint32_t data = guest::load_u32(base, kOutputLevelFileWord);
  const float k = f32(base, kLevelRest);
  const bool mix_mode = guest::load_u32(base, entry + 60) == 1;

  // Levels A and B.
  const float volume = f32(base, voice + kVolume), sound = f32(base, entry + 48);
  uint32_t mix = mix_record(ctx, base, entry);
  const float c = mix != 0 ? f32(base, mix + 8) : k;
  if (level < k) {
    guest::store_f32(base, block + 0, (volume * sound) * c);
    guest::store_f32(base, block + 4, (volume * c) * sound);
  } else {
    const float both = ((volume * c) * sound) * level;
    guest::store_f32(base, block + 0, both);
    guest::store_f32(base, block + 4, both);
  }
  guest::store_u32(base, block + 8, 1);

  // Distance-scaled value, from the position held before this start.
  ctx.v[1] = guest::load_v128(base, voice + kOwnPosition);
  sub_82661DE0(ctx, base);
  guest::store_f32(base, voice + kScaledValue, f32(base, entry + 52) * static_cast<float>(ctx.f1));

  // Position and facing: a character emitter's vectors, or the instance's own
  // vectors set from its base vectors plus the entry's offsets.
  const int32_t emitter = static_cast<int32_t>(guest::load_u32(base, voice + kEmitterIndex));
  if (emitter >= 0) {
    const uint32_t i = static_cast<uint32_t>(emitter);
    guest::store_u32(base, block + 16, 1);
    guest::store_u32(base, block + 20, kEmitterPositions + 16 * i);
    guest::store_u32(base, block + 52, kEmitterFacings + 16 * i);
  } else {
    const float position[4] = {f32(base, entry + 24), f32(base, entry + 28), f32(base, entry + 32),
                               k};
    const float facing[4] = {f32(base, entry + 36), f32(base, entry + 40), f32(base, entry + 44),
                             k};
    add_vectors(base, voice + kOwnPosition, voice + kBasePosition, position);
    add_vectors(base, voice + kOwnFacing, voice + kBaseFacing, facing);
    guest::store_u32(base, block + 20, voice + kOwnPosition);
    guest::store_u32(base, block + 16, 1);
    guest::store_u32(base, block + 52, voice + kOwnFacing);
  }
  guest::store_u32(base, block + 48, 1);
  guest::store_u32(base, block + 84, voice + kScaledValue);
  guest::store_u32(base, block + 80, 1);

  // Words.
  const uint32_t w128 = guest::load_u32(base, voice + kWordOverride100);
  guest::store_u32(base, block + 100, w128 != 0 ? w128 : guest::load_u32(base, entry + 56));
  guest::store_u32(base, block + 528, guest::load_u32(base, voice + kGroupKey));
  const uint32_t w132 = guest::load_u32(base, voice + kWordOverride108);
  guest::store_u32(base, block + 108, w132 != 0 ? w132 : guest::load_u32(base, entry + 20));
  const uint32_t layout = guest::load_u32(base, entry + 16);
  if (layout == 2 || layout == kTwoChannels) guest::store_u32(base, block + 92, 0);
  mix = mix_record(ctx, base, entry);
  const uint32_t mix_kind = mix != 0 ? guest::load_u32(base, mix + 4) : 1;
  guest::store_u32(base, block + 572, mix_kind);
  guest::store_u32(base, block + 564, mix != 0 ? guest::load_u32(base, mix + 12) : 0);
  guest::store_u32(base, block + 568, mix != 0 && (mix_kind == 2 || mix_kind == 4) ? 1 : 0);

  // Distance curves and the two values after them.
  ctx.r3 = voice + kEntryWord;
  sub_82661FB0(ctx, base);
  const uint32_t curves = r32(ctx.r3);
  if (curves != 0) guest::copy_guest(base, block + 200, curves, kCurveBytes);
  ctx.r3 = voice + kEntryWord;
  sub_82661F38(ctx, base);
  guest::store_f32(base, block + 520, static_cast<float>(ctx.f1));
  mix = mix_record(ctx, base, entry);
  guest::store_f32(base, block + 524,
                   mix_mode ? (mix != 0 ? f32(base, mix + 16) : k) : f32(base, entry + 68));

  // Output level matrix. Without a source of levels (mix mode without a mix
  // record, or a record naming none) the defaults stay.
  uint32_t levels = 0;
  if (guest::load_u32(base, voice + kOwnLevelsFlag) != 0) {
    levels = voice + kOwnLevels;
  } else if (mix_mode) {
    levels = mix != 0 ? guest::load_u32(base, mix + 32) : 0;
  } else {
    levels = data + guest::load_u32(base, entry + 80);
  }
  if (levels != 0) {
    float l[6];
    for (uint32_t i = 0; i < 6; ++i) l[i] = f32(base, levels + 4 * i);
    float row0[6] = {l[0], l[1], l[2], l[3], l[4], l[5]};
    if (layout == kTwoChannels) {
      const float cross = f32(base, kCrossLevel);
      const float row1[6] = {l[0] * k, l[1], l[2] * cross, l[3] * cross, l[4] * k, l[5]};
      row0[1] = l[1] * k;
      row0[2] = l[2] * cross;
      row0[3] = l[3] * cross;
      row0[5] = l[5] * k;
      for (uint32_t i = 0; i < 6; ++i) guest::store_f32(base, block + 136 + 4 * i, row1[i]);
    }
    for (uint32_t i = 0; i < 6; ++i) guest::store_f32(base, block + 112 + 4 * i, row0[i]);
  }

  // Positional parameter set, each value read anew.
  for (uint32_t j = 0; j < 8; ++j) {
    uint32_t set = 0;
    if (mix_mode) {
      mix = mix_record(ctx, base, entry);
      set = mix != 0 ? guest::load_u32(base, mix + 36) : 0;
    } else {
      set = data + guest::load_u32(base, entry + 84);
    }
    if (set != 0) guest::store_u32(base, block + 532 + 4 * j, guest::load_u32(base, set + 4 * j));
  }
}
