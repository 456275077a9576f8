// Motion data of the blend slots: a motion id is looked up in the motion
// cache (ids 0xFFFF0000 to 0xFFFF001F name cache entries directly) and then
// in the motion list of the character's asset set, whose data blocks begin
// with their id least significant byte first. Found data is assigned to
// layer 2 of the character's layer set, whose stream restarts on its next
// step.
#include "render/model_instances/blend_slots.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kCachePrepared = 0x83DC89DC;  // u8 one-shot flag
constexpr uint32_t kCacheWord = 0x833B4058;
constexpr uint32_t kCacheNext = 0x833B405C;
constexpr uint32_t kCacheLast = 0x833B42E0;
constexpr uint32_t kAssetSets = 0x833B87B0;  // 64 bytes each; +8 = the motion-list holder
constexpr uint32_t kAssetSetBytes = 64;
constexpr uint32_t kDirectCacheIds = 0x10000;  // id + this below 32: a cache entry number

// Stream player words of layer 2 written by the assignment.
constexpr uint32_t kStreamData = 12, kStreamId = 88, kStreamStart = 92, kStreamState = 96;

}  // namespace

// Prepares the motion cache once: the 32 entries zeroed and its words set.
PPC_FUNC_IMPL(__imp__sub_824B3F30) {
  if (guest::load_u8(base, kCachePrepared) != 0) return;
  guest::store_u8(base, kCachePrepared, 1);
  guest::fill_guest(base, kMotionCache, 0, kMotionCacheEntries * sizeof(MotionCacheEntry));
  guest::store_u32(base, kCacheWord, 1);
  guest::store_u32(base, kCacheLast, 0xFFFFFFFFu);
  guest::store_u32(base, kCacheNext, 0xFFFFFFFFu);
}

// Finds a motion id in the cache: r3 = id; r3 = the entry index, or -1.
PPC_FUNC_IMPL(__imp__sub_824B3F98) {
  const uint32_t id = r32(ctx.r3);
  sub_824B3F30(ctx, base);
  if (id + kDirectCacheIds < kMotionCacheEntries) {
    ctx.r3 = id + kDirectCacheIds;
    return;
  }
  int32_t index = -1;
  for (uint32_t i = 0; i < kMotionCacheEntries && index < 0; ++i) {
    const auto& entry =
        guest::at<MotionCacheEntry>(base, kMotionCache + sizeof(MotionCacheEntry) * i);
    if (entry.id == id) index = static_cast<int32_t>(i);
  }
  ctx.r3 = guest::sign_extend(index);
}

// Finds a motion id in an asset set's motion list: r3 = asset set, r4 = id;
// r3 = the first data block whose first four bytes hold the id least
// significant byte first, or 0 (no set loaded, no list, no such block).
PPC_FUNC_IMPL(__imp__sub_824B2740) {
  const uint32_t set = r32(ctx.r3), id = r32(ctx.r4);
  ctx.r3 = 0;
  const uint32_t holder = guest::load_u32(base, kAssetSets + kAssetSetBytes * set + 8);
  if (holder == 0) return;
  const uint32_t head = guest::load_u32(base, holder + 4);
  if (head == 0) return;
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, head));
  const uint32_t blocks = guest::load_u32(base, head + 4);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t block = guest::load_u32(base, blocks + 4 * static_cast<uint32_t>(i));
    uint32_t block_id = 0;
    for (uint32_t b = 0; b < 4; ++b)
      block_id |= uint32_t{guest::load_u8(base, block + b)} << (8 * b);
    if (block_id == id) {
      ctx.r3 = block;
      return;
    }
  }
}

// Assigns motion data to layer 2: r3 = character, r4 = motion id. The data
// comes from the cache, else from the character's asset set; r3 = 0 with the
// layer untouched when neither has it. Ids with the top four bits 5 request
// the stream's second start form (2), others the first (1). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824B27F0) {
  const uint32_t character = r32(ctx.r3), id = r32(ctx.r4);
  const uint32_t state = kCharacterStates + kCharacterStateBytes * character;
  const uint32_t slot = guest::load_u8(base, state + kBlendSlotByte);
  const uint32_t set = guest::load_u8(base, state + kAssetSetByte);
  ctx.r3 = id;
  sub_824B3F98(ctx, base);
  const int32_t index = static_cast<int32_t>(r32(ctx.r3));
  uint32_t data = 0;
  if (index != -1) {
    data = guest::at<MotionCacheEntry>(
               base, kMotionCache + sizeof(MotionCacheEntry) * static_cast<uint32_t>(index))
               .data;
  }
  if (data == 0) {
    ctx.r3 = set;
    ctx.r4 = id;
    sub_824B2740(ctx, base);
    data = r32(ctx.r3);
    if (data == 0) return;
  }
  const uint32_t stream = layer_set(slot) + offsetof(ShapeLayerSet, stream2);
  guest::store_u32(base, stream + kStreamState, 0);
  guest::store_u32(base, stream + kStreamId, id);
  guest::store_u32(base, stream + kStreamData, data);
  guest::store_u32(base, stream + kStreamStart, (id >> 28) == 5 ? 2 : 1);
  ctx.r3 = 1;
}
