// The record test of a two-character timeline scene: whether any entry of a
// character's four record tables applies to its wanted record type, its
// state word and its distance to the ground found below it.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/timeline_records.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// CharacterState records 0 and 1.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterCode = 1;    // u8
constexpr uint32_t kCharacterX = 12;      // f32
constexpr uint32_t kCharacterZ = 20;      // f32
constexpr uint32_t kCharacterState = 64;  // u16

// Per character of the player: the record type wanted (s32 +8) and whether
// its tables are searched at all (word +12); 24 bytes a character.
constexpr uint32_t kPlayerPairType = 8;
constexpr uint32_t kPlayerPairEnabled = 12;
constexpr uint32_t kPlayerPairStride = 24;

// Record tables: A and C per character code, B and D fixed.
constexpr uint32_t kTablesA = 0x82E168F0;
constexpr uint32_t kTableB = 0x82D8E0A4;
constexpr uint32_t kTablesC = 0x82E16970;
constexpr uint32_t kTableD = 0x82D8E10C;

// Records: s16 type (3 or more ends the table), s16 state, f32 threshold.
constexpr uint32_t kRecordSize = 20;
constexpr int16_t kEndType = 3;

// The ground probe and what its answer means here.
constexpr uint32_t kSurfaceSet = 0x82E2DBD0;
constexpr uint32_t kListedDistance = 0x823EB8BC;    // f32 for the listed surface codes
constexpr uint32_t kNoGroundDistance = 0x823EB800;  // f64 for a distance of 0 or below
constexpr uint32_t kListedSurfaces[] = {15, 16, 18, 20, 22, 23, 26, 28,
                                        31, 33, 34, 35, 36, 37, 38, 39};
constexpr int32_t kProbeType = 2;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The distance from character k to the ground the probe finds below it.
float ground_distance(PPCContext& ctx, uint8_t* base, uint32_t k) {
  const uint32_t character = kCharacterStates + kCharacterStateSize * k;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t block = frame.local(0x50), distance = frame.local(0x70);
  const uint32_t result = frame.local(0x74);
  const float rest = f32(base, kK0);
  guest::fill_guest(base, block, 0, 32);
  guest::store_f32(base, block + 0, f32(base, character + kCharacterX));
  guest::store_f32(base, block + 4, f32(base, character + kCharacterZ));
  guest::store_f32(base, block + 8, rest);
  guest::store_f32(base, block + 12, rest);
  guest::store_u32(base, block + 20, kProbeType);
  guest::store_f32(base, distance, rest);
  ctx.r3 = kSurfaceSet;
  ctx.r4 = result;
  ctx.r5 = distance;
  ctx.r6 = block;
  ctx.r7 = 0;
  guest::call_indirect(ctx, base, 0x825BF5F0);  // the nearest switch edge
  const uint32_t code = r32(ctx.r3);
  for (const uint32_t listed : kListedSurfaces)
    if (code == listed) return f32(base, kListedDistance);
  const float d = f32(base, distance);
  if (d > 0.0f || d != d) return d;
  return static_cast<float>(guest::load_f64(base, kNoGroundDistance));
}

// Whether a record's threshold m admits the distance d.
bool distance_admits(float d, float m, float rest) {
  if (d < rest) return true;
  if (m > rest) return d > m;
  if (m < rest) return !(d > -m);
  return true;
}

// Whether any record of the table before its end marker matches.
bool table_matches(const uint8_t* base, uint32_t table, int32_t type, uint16_t state, float d) {
  const float rest = f32(base, kK0);
  for (uint32_t record = table;; record += kRecordSize) {
    const int16_t record_type = static_cast<int16_t>(guest::load_u16(base, record));
    if (record_type >= kEndType) return false;
    const int16_t record_state = static_cast<int16_t>(guest::load_u16(base, record + 2));
    if (record_type == type && int32_t{record_state} == int32_t{state} &&
        distance_admits(d, f32(base, record + 4), rest))
      return true;
  }
}

}  // namespace

// ---- Pair record test: r3 = caller (not read), r4 = character i (0 or 1).
// Probes the ground below both characters, then, when the player's word
// +12 + 24i is set, searches character i's tables A (by its character code),
// B, C (by code) and D in that order for a record of the wanted type (+8 +
// 24i) and the character's state word whose threshold admits its ground
// distance; a null table ends the search. r3 = 1 on a match, else 0.
PPC_FUNC_IMPL(__imp__sub_82426C98) {
  const uint32_t i = r32(ctx.r4);
  float distances[2];
  for (uint32_t k = 0; k < 2; ++k) distances[k] = ground_distance(ctx, base, k);
  const uint32_t player = kTimelinePlayerAddress(base);
  ctx.r3 = 0;
  if (guest::load_u32(base, player + kPlayerPairEnabled + kPlayerPairStride * i) == 0) return;
  const uint32_t character = kCharacterStates + kCharacterStateSize * i;
  const uint8_t code = guest::load_u8(base, character + kCharacterCode);
  const uint16_t state = guest::load_u16(base, character + kCharacterState);
  const int32_t type =
      static_cast<int32_t>(guest::load_u32(base, player + kPlayerPairType + kPlayerPairStride * i));
  const uint32_t tables[4] = {guest::load_u32(base, kTablesA + 4u * code), kTableB,
                              guest::load_u32(base, kTablesC + 4u * code), kTableD};
  for (const uint32_t table : tables) {
    if (table == 0) return;
    if (table_matches(base, table, type, state, distances[i & 1])) {
      ctx.r3 = 1;
      return;
    }
  }
}
