// Per-character steps run before a character's models are bound for the
// deformation pass (current-frame buffer selection, secondary-motion stamp
// checks, deformation restart marks, tint choice) and a small model service.
#include "velra_pch.h"

#include "render/model_instances/model_instances.h"
#include "scene/mesh_deformation/deformation_render.h"

namespace {

using namespace velra::game::deformation;
namespace mi = velra::game::model_instances;

// CharacterState bytes.
constexpr uint32_t kStateCode = 1;
constexpr uint32_t kStateSlot = 3;
constexpr uint32_t kStateOutfit = 5;

// Model data words: each holds the address of a loaded model.
constexpr uint32_t kBodyModels = 0x834262C4;    // + 4 * slot
constexpr uint32_t kSecondModels = 0x834262D4;  // + 4 * slot
constexpr uint32_t kOutfitModels = 0x8342632C;  // + 4 * outfit

// Character item lists: 51 entries of 16 bytes per character number.
constexpr uint32_t kCharacterNumbers = 0x82BE4B58;  // u8 per character code
constexpr uint32_t kItemLists = 0x83421A58;
constexpr uint32_t kItemListSize = 816;
constexpr uint32_t kItemEntries = 51;
constexpr uint32_t kItemEntrySize = 16;
constexpr uint32_t kItemId = 0;           // u16, 0xFFFF = empty
constexpr uint32_t kItemAssetSlot = 3;    // u8
constexpr uint32_t kItemKind = 4;         // u8
constexpr uint32_t kItemDescription = 8;  // u32; its first u16 is the description kind
constexpr uint8_t kWornItem = 1;
constexpr uint8_t kAssetItem = 3;
constexpr uint16_t kSlot16Description = 9;

// Asset ids of the asset streaming manager's slots.
constexpr uint32_t kAssetSlotIds = 0x839472D8 + 0x46C;  // u16, + 20 * slot
constexpr uint32_t kAssetSlotIdStride = 20;
constexpr uint32_t kSlot16AssetId = 0x839472D8 + 0x5AC;  // u16

// Model header: 16-byte section descriptors from its start, word +20 the
// section's offset; a section's buffer record lies 12 bytes past its start.
constexpr uint32_t kSectionOffset = 20;
constexpr uint32_t kBufferRecord = 12;
constexpr uint32_t kFirstBufferSection = 32;  // frame table word
constexpr uint32_t kMeshCount = 32;           // mesh header, s32
constexpr uint32_t kMeshTable = 44;
constexpr uint32_t kMeshStreams = 40;     // mesh: stream header
constexpr uint32_t kStreamCount = 20;     // stream header
constexpr uint32_t kStreamTable = 32;     // stream header
constexpr uint32_t kElements = 0;         // stream: 16-byte elements
constexpr uint32_t kElementCount = 4;     // stream
constexpr uint32_t kDoubleBuffered = 32;  // stream
constexpr uint32_t kElementBuffer = 0;    // element: buffer number in the stream
constexpr uint32_t kElementRecord = 8;    // element: current buffer record
constexpr uint32_t kElementSize = 16;

// SecondaryMotionSlot fields.
constexpr uint32_t kMotionSlots = 0x833A10D0;
constexpr uint32_t kMotionSlotSize = 384;
constexpr uint32_t kResetRequests = 344;
constexpr uint32_t kParameterSet = 348;
constexpr uint32_t kOverrideFlags = 352;
constexpr uint32_t kPointsStamp = 356;
constexpr uint32_t kParameterStamp = 360;
constexpr uint32_t kXOverrideStamp = 364;
constexpr uint32_t kYOverrideStamp = 368;
constexpr uint32_t kSlotStamp = 376;
// Hold counter and rate index of the three points, cleared in this order.
constexpr uint32_t kPointFields[] = {324, 212, 100, 328, 216, 104};
constexpr uint32_t kScriptStamp = 0x833B8DE4;

// Tint records and their build guard.
constexpr uint32_t kTintGuard = 0x83DC91A0;
constexpr uint32_t kTintA = 0x83DC9180;
constexpr uint32_t kTintB = 0x83DC9160;
constexpr uint32_t kKa = 0x8228BD04, kKb = 0x820BD90C, kKc = 0x82200800;
constexpr uint32_t kKd = 0x821CE30C, kKe = 0x821CE308, kKf = 0x823EBA10;
constexpr uint32_t kSceneWordA = 0x8395794C;
constexpr uint32_t kSceneWordB = 0x83957950;

uint32_t state_address(uint32_t c) { return kCharacterStates + kCharacterStateSize * c; }

uint32_t section(const uint8_t* base, uint32_t header, uint32_t i) {
  return header + guest::load_u32(base, header + 16 * i + kSectionOffset);
}

void select_buffers(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t model = guest::load_u32(base, word);
  if (model == 0) return;
  ctx.r3 = model;
  sub_8248BD60(ctx, base);
}

// Copies four constant words of the game image into a tint vector.
void put_tint(uint8_t* base, uint32_t dest, uint32_t x, uint32_t y, uint32_t z) {
  const uint32_t words[4] = {x, y, z, kZeroWeight};
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_u32(base, dest + 4 * i, guest::load_u32(base, words[i]));
}

}  // namespace

// Current-frame buffers of one model: r3 = V (a model data word's value; [[V]]
// is the model header). Every element of each double-buffered stream of every
// mesh gets the buffer record of section (first buffer section + its buffer
// number + frame parity) + 1.
PPC_FUNC_IMPL(__imp__sub_8248BD60) {
  const uint32_t v = guest::r32(ctx.r3);
  auto header = [&] { return guest::load_u32(base, guest::load_u32(base, v)); };
  auto mesh_header = [&] { return section(base, header(), 1); };
  const auto meshes = static_cast<int32_t>(guest::load_u32(base, mesh_header() + kMeshCount));
  for (int32_t i = 0; i < meshes; ++i) {
    auto streams = [&] {
      const uint32_t mesh = guest::load_u32(
          base, guest::load_u32(base, mesh_header() + kMeshTable) + 4 * static_cast<uint32_t>(i));
      return guest::load_u32(base, mesh + kMeshStreams);
    };
    const uint32_t stream_count = guest::load_u32(base, streams() + kStreamCount);
    for (uint32_t j = 0; j < stream_count; ++j) {
      auto stream = [&] {
        return guest::load_u32(base, guest::load_u32(base, streams() + kStreamTable) + 4 * j);
      };
      if (guest::load_u32(base, stream() + kDoubleBuffered) == 0) continue;
      for (uint32_t l = 0; l < guest::load_u32(base, stream() + kElementCount); ++l) {
        const uint32_t p = header();
        const uint32_t element = guest::load_u32(base, stream() + kElements) + kElementSize * l;
        const uint32_t frame_table = section(base, p, 0);
        const uint32_t k = guest::load_u32(base, frame_table + kFirstBufferSection) +
                           guest::load_u32(base, element + kElementBuffer) +
                           guest::load_u32(base, kFrameParity);
        guest::store_u32(base, element + kElementRecord, section(base, p, k + 1) + kBufferRecord);
      }
    }
  }
}

// Current-frame buffers of all models of character r3 = c: body, second and
// outfit models, then the worn items of its item list found in asset slots.
PPC_FUNC_IMPL(__imp__sub_8248BC00) {
  const uint32_t state = state_address(guest::r32(ctx.r3));
  const uint32_t s = guest::load_u8(base, state + kStateSlot);
  const uint32_t outfit = guest::load_u8(base, state + kStateOutfit);
  for (uint32_t word : {kBodyModels + 4 * s, kSecondModels + 4 * s, kOutfitModels + 4 * outfit})
    select_buffers(ctx, base, word);

  const uint32_t g =
      guest::load_u8(base, kCharacterNumbers + guest::load_u8(base, state + kStateCode));
  const uint32_t list = kItemLists + kItemListSize * g;
  for (uint32_t n = 0; n < kItemEntries; ++n) {
    const uint32_t entry = list + kItemEntrySize * n;
    const uint16_t id = guest::load_u16(base, entry + kItemId);
    if (id == kNoAsset) continue;
    uint32_t slot;
    const uint8_t kind = guest::load_u8(base, entry + kItemKind);
    if (kind == kWornItem) {
      const uint32_t description = guest::load_u32(base, entry + kItemDescription);
      if (guest::load_u16(base, description) != kSlot16Description ||
          guest::load_u16(base, kSlot16AssetId) != id)
        continue;
      slot = kLastAssetSlot;
    } else if (kind == kAssetItem) {
      slot = guest::load_u8(base, entry + kItemAssetSlot);
      if (slot > kLastAssetSlot ||
          guest::load_u16(base, kAssetSlotIds + kAssetSlotIdStride * slot) != id)
        continue;
    } else {
      continue;
    }
    select_buffers(ctx, base, kAssetBuffers + 4 * slot);
  }
}

// Stamp checks of secondary-motion slot r3 = s: requests a reset for the next
// two runs and ends every override whose stamp is not the current script stamp.
PPC_FUNC_IMPL(__imp__sub_8248A770) {
  const uint32_t r = kMotionSlots + kMotionSlotSize * guest::r32(ctx.r3);
  const uint32_t stamp = guest::load_u32(base, kScriptStamp);
  auto stale = [&](uint32_t field) { return guest::load_u32(base, r + field) != stamp; };
  guest::store_u32(base, r + kResetRequests, 2);
  if (stale(kPointsStamp))
    for (uint32_t field : kPointFields) guest::store_u32(base, r + field, 0);
  if (stale(kParameterStamp)) guest::store_u32(base, r + kParameterSet, 0);
  if (stale(kXOverrideStamp))
    guest::store_u32(base, r + kOverrideFlags, guest::load_u32(base, r + kOverrideFlags) & 2);
  if (stale(kYOverrideStamp))
    guest::store_u32(base, r + kOverrideFlags, guest::load_u32(base, r + kOverrideFlags) & 1);
  if (stale(kSlotStamp)) guest::store_u32(base, r + kSlotStamp, stamp ^ 0x80000000u);
}

// Restart marks of character r3 = c: each of its instances (slot, slot + 4,
// outfit + 8) that has a deformation data block is asked to restart it. A
// slot or outfit byte that names no instance (255 for none) marks nothing.
PPC_FUNC_IMPL(__imp__sub_8248A850) {
  const uint32_t state = state_address(guest::r32(ctx.r3));
  const int32_t s = guest::load_u8(base, state + kStateSlot);
  const int32_t outfit = guest::load_u8(base, state + kStateOutfit);
  for (int32_t handle : {s, s + 4, outfit + 8}) {
    if (handle >= mi::kInstanceCount) continue;
    mi::ModelInstance& instance = mi::instance(base, handle);
    if (instance.block != 0) instance.pose_pending = 1;
  }
}

// Tint record of the current scene event (r3 = c, r4 = option; neither
// changes the result): record A for event 1, record B for event 4 in scene
// states 3 and 4 (not when the second state word is 4), else 0.
PPC_FUNC_IMPL(__imp__sub_8248BEC8) {
  uint32_t guard = guest::load_u32(base, kTintGuard);
  if ((guard & 1) == 0) {
    guard |= 1;
    guest::store_u32(base, kTintGuard, guard);
    put_tint(base, kTintA, kKc, kKb, kKc);
    put_tint(base, kTintA + 16, kKa, kKb, kKa);
  }
  if ((guard & 2) == 0) {
    guard |= 2;
    guest::store_u32(base, kTintGuard, guard);
    put_tint(base, kTintB, kKf, kKe, kKf);
    put_tint(base, kTintB + 16, kKd, kKe, kKd);
  }
  uint32_t tint = 0;
  if (guest::load_u32(base, kSceneEventActive) != 0) {
    const uint32_t event = guest::load_u32(base, kSceneEventId);
    if (event == 1) {
      tint = kTintA;
    } else if (event == 4) {
      const uint32_t w = guest::load_u32(base, kSceneWordA);
      if (w == 3 || (w == 4 && guest::load_u32(base, kSceneWordB) != 4)) tint = kTintB;
    }
  }
  ctx.r3 = tint;
}

// Adds 32 to r3.
PPC_FUNC_IMPL(__imp__sub_8248A848) { ctx.r3 = static_cast<uint32_t>(guest::r32(ctx.r3) + 32); }
