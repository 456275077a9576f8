// The life of a location scene: its begin and end in a slot, the dispatch of
// the second live location, the late scene stage and the scene item pass that
// starts the scene items and links the location model's resource slots.
#include "core/engine/shader_state.h"
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/location_scene_objects.h"

using namespace velra::game;
namespace scn = velra::game::scene;

namespace {

constexpr uint32_t kModeByte = 0x833B4C68;  // 1 = no class prepare, no direction sources
constexpr uint32_t kBeginVectorC = 0x821E2CE4;
constexpr uint32_t kBeginScalar = 0x820BD90C;
constexpr uint32_t kClearTexture = 0x834319DC;
constexpr uint32_t kGameFlowFrames = 0x833B8DE4;
constexpr uint32_t kSlotEndWords[] = {0x839866A4, 0x839866AC, 0x839866C8};
constexpr uint32_t kLocationBuffers = 0x833B88BC;  // 12 bytes per slot, +0 the buffer
constexpr uint32_t kLocationBufferBytes = 0x400000;
constexpr uint32_t kWritable = 4;
constexpr uint32_t kAmbientStopLevel = 10;

constexpr uint32_t kSceneItems = 0x82E2DDE4;  // stage block +212, 40 bytes each
constexpr uint32_t kSceneItemBytes = 40;
constexpr uint32_t kSceneItemCount = 72;
constexpr uint32_t kItemListData = 0x839850C4;
constexpr uint32_t kItemListFirst = 0x839850C8;
constexpr uint32_t kItemListCount = 0x839850CC;
constexpr uint32_t kSceneView = 0x83C21AF0;

constexpr engine::Mat4 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
constexpr uint32_t kMatrixFrame = 0x80;  // the matrix's home lies at r1 + 32 .. r1 + 95

uint32_t slot_data(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, scn::kSlotDataWords + 4 * slot);
}

uint32_t object_of_slot(const uint8_t* base, uint32_t slot) {
  return scn::location_scene_object(base, static_cast<int32_t>(scn::slot_location(base, slot)),
                                    slot);
}

// Sets the root transform of a model object to the identity.
void reset_root_transform(PPCContext& ctx, uint8_t* base, uint32_t model) {
  guest::Frame frame(ctx, base, kMatrixFrame);
  engine::pass_matrix(ctx, base, kIdentity, 1);
  ctx.r3 = model;
  sub_827580E0(ctx, base);
}

// Whether one of the first two entries of the ambient asset group holds the
// sound data of location code; then event = the location's ambient event
// (-1 = none).
bool ambient_present(PPCContext& ctx, uint8_t* base, int32_t code, int32_t& event) {
  for (uint32_t i = 0; i < 2; ++i) {
    ctx.r3 = scn::kAmbientAssetGroup;
    ctx.r4 = i;
    sub_8266FBF8(ctx, base);
    const uint32_t record = scn::kStreamRecords + scn::kStreamRecordBytes * r32(ctx.r3);
    if (guest::load_u8(base, record + scn::kStreamState) == scn::kStreamPresent &&
        guest::load_u16(base, record + scn::kStreamIdentifier) == code) {
      event = static_cast<int32_t>(
          guest::load_u32(base, scn::kAmbientSounds + 4 * static_cast<uint32_t>(code)));
      return true;
    }
  }
  return false;
}

// The second location's object when it runs this frame: its code differs from
// the active location's and from the stage's second-location word, and its
// slot is ready; else 0.
uint32_t live_second_location(PPCContext& ctx, uint8_t* base, uint32_t block) {
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  const uint32_t other = slot ^ 1;
  const uint32_t code = scn::slot_location(base, slot);
  const uint32_t other_code = scn::slot_location(base, other);
  if (guest::load_u32(base, block + scn::kStageSecondLocation) == code || other_code == code) {
    return 0;
  }
  ctx.r3 = other;
  sub_826713D8(ctx, base);
  if (r32(ctx.r3) != 1) return 0;
  return scn::location_scene_object(base, static_cast<int32_t>(other_code), other);
}

}  // namespace

namespace velra::game::scene {

void late_scene_stage(PPCContext& ctx, uint8_t* base) {
  const uint32_t block = r32(ctx.r3);
  if (guest::load_u32(base, block + kStageShown) == 0) return;
  guest::store_u32(base, block + kStageCleared36, 0);
  const uint32_t slot = guest::load_u8(base, kActiveSlotByte);
  ctx.r3 = slot;
  sub_826713D8(ctx, base);
  if (r32(ctx.r3) == 1) {
    const uint32_t object = object_of_slot(base, slot);
    if (object != 0) guest::call_virtual(ctx, base, object, kSceneLate);
    sub_825359F0(ctx, base);
  }
  if (guest::load_u32(base, block + kStageTwoSlots) != 0) {
    const uint32_t second = live_second_location(ctx, base, block);
    if (second != 0) guest::call_virtual(ctx, base, second, kSceneLate);
  }
  guest::store_u32(base, block + kStageSlotCopy, guest::load_u32(base, block + 4));
  guest::store_u32(base, block + kStageLocationCopy, guest::load_u32(base, block + 0));
  guest::store_u32(base, block + kStageFrameCounterSeen, guest::load_u32(base, kGameFlowFrames));
  if (guest::load_u32(base, block + kStageShown) != 0) {
    guest::store_u32(base, block + kStageMinigame, 0);
  }
  guest::store_u32(base, block + kStageDrawPending, 1);
  ctx.r3 = block;
}

}  // namespace velra::game::scene

// r3 = scene stage block. Begins the active slot's location: records code,
// slot and data on its scene object, prepares the class (+96) and the
// direction sources outside mode 1, resets the screen and front-end state,
// sets the stage's begin vectors, starts the location's ambient sound when
// its data is streamed in, resets the model's root transform, shows the
// object (+64), runs the scene item pass, assigns its cameras and calls +12;
// last the clear texture is filled. A slot without an object only gets the
// shared steps.
PPC_FUNC_IMPL(__imp__sub_825C2508) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  const uint32_t code = scn::slot_location(base, slot);
  const uint32_t object = object_of_slot(base, slot);
  const bool full_mode = guest::load_u8(base, kModeByte) != 1;
  guest::store_u32(base, scn::kAnimatedObject, 0);
  if (object != 0) {
    guest::store_u32(base, object + scn::kSceneObjectCode, code);
    guest::store_u32(base, object + scn::kSceneObjectSlot, slot);
    guest::store_u32(base, object + scn::kSceneObjectData, slot_data(base, slot));
    if (full_mode) guest::call_virtual(ctx, base, object, scn::kScenePrepare);
  }
  sub_825BB430(ctx, base);
  // The direction sources are set up through the function table (the entry a
  // direct call reaches, hooks included).
  if (full_mode) guest::call_indirect(ctx, base, 0x825C9190);
  sub_824B7098(ctx, base);

  const uint32_t zero = guest::load_u32(base, kConstZero);
  const uint32_t one = guest::load_u32(base, kConstOne);
  const uint32_t a[4] = {zero, guest::load_u32(base, kBeginVectorC), zero, zero};
  const uint32_t b[4] = {one, one, one, zero};
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u32(base, block + scn::kStageBeginVectorA + 4 * i, a[i]);
    guest::store_u32(base, block + scn::kStageBeginVectorB + 4 * i, b[i]);
  }
  guest::store_u32(base, block + scn::kStageBeginScalar, guest::load_u32(base, kBeginScalar));

  int32_t event = -1;
  if (ambient_present(ctx, base, static_cast<int32_t>(code), event) && event != -1) {
    ctx.r3 = guest::load_u32(base, scn::kSoundManagerPointer);
    ctx.r4 = static_cast<uint32_t>(event);
    sub_82667130(ctx, base);
  }
  const uint32_t data = slot_data(base, slot);
  if (data != 0) reset_root_transform(ctx, base, guest::load_u32(base, data));

  if (object != 0) guest::call_virtual(ctx, base, object, scn::kSceneShow);
  sub_825C3670(ctx, base);
  if (object != 0) {
    guest::store_u32(base, object + scn::kSceneObjectFrames, 0);
    ctx.r3 = object;
    sub_825C32A8(ctx, base);
    guest::call_virtual(ctx, base, object, scn::kSceneBegun);
  }
  ctx.r3 = guest::load_u32(base, kClearTexture);
  sub_82532F18(ctx, base);
}

// r3 = scene stage block. While two locations are live, drives the other
// slot's scene object like the current one: refreshes its data, counts the
// frame unless paused, +56 with the minigame flag, then +16. Nothing runs when
// the other location is the active one or the stage's second location, or its
// slot is not ready.
PPC_FUNC_IMPL(__imp__sub_825C29A0) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t object = live_second_location(ctx, base, block);
  if (object == 0) return;
  const uint32_t other = guest::load_u8(base, scn::kActiveSlotByte) ^ 1;
  guest::store_u32(base, object + scn::kSceneObjectData, slot_data(base, other));
  if (guest::load_u32(base, block + scn::kStagePaused) == 0) {
    guest::store_u32(base, object + scn::kSceneObjectFrames,
                     guest::load_u32(base, object + scn::kSceneObjectFrames) + 1);
  }
  if (guest::load_u32(base, block + scn::kStageMinigame) != 0) {
    guest::call_virtual(ctx, base, object, scn::kSceneMinigame);
  }
  guest::call_virtual(ctx, base, object, scn::kSceneFrame);
}

// r4 = location code (signed), r5 = slot. Ends the location in the slot: the
// slot's end words are cleared, the scene object ends (+48), the location's
// ambient sound is stopped when its data is streamed in, the slot's location
// buffer is made writable again and the object's class words +12 to +20 are
// cleared. Codes outside 0 to 43 end the slot's row of code 0.
PPC_FUNC_IMPL(__imp__sub_825C2378) {
  const int32_t code = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t slot = r32(ctx.r5);
  const uint32_t object = scn::location_scene_object(base, code, slot);
  if (object != 0) {
    guest::store_u32(base, object + scn::kSceneObjectCode, static_cast<uint32_t>(code));
    guest::store_u32(base, object + scn::kSceneObjectSlot, slot);
    guest::store_u32(base, object + scn::kSceneObjectData, slot_data(base, slot));
  }
  for (const uint32_t words : kSlotEndWords) guest::store_u32(base, words + 4 * slot, 0);
  if (object != 0) guest::call_virtual(ctx, base, object, scn::kSceneEnd);

  int32_t event = -1;
  if (ambient_present(ctx, base, code, event)) {
    guest::Frame frame(ctx, base, 0x70);
    guest::store_u32(base, frame.local(0x50), kAmbientStopLevel);
    ctx.r3 = guest::load_u32(base, scn::kSoundManagerPointer);
    ctx.r4 = 0;
    ctx.r5 = static_cast<uint32_t>(event);
    ctx.r6 = static_cast<uint64_t>(int64_t{-2});
    ctx.r7 = static_cast<uint64_t>(int64_t{-1});
    ctx.r8 = static_cast<uint64_t>(int64_t{-2});
    ctx.r9 = frame.local(0x50);
    sub_82667B00(ctx, base);
  }
  ctx.r3 = guest::load_u32(base, kLocationBuffers + 12 * slot);
  ctx.r4 = kLocationBufferBytes;
  ctx.r5 = kWritable;
  sub_82782550(ctx, base);
  if (object != 0) {
    for (uint32_t i = 0; i < 3; ++i) {
      guest::store_u32(base, object + scn::kSceneObjectCleared + 4 * i, 0);
    }
  }
}

// The scene item pass: publishes the 72 scene items and the location data to
// the render side, resets the location model's root transform, starts every
// item (+8 with the location data, +32 with the identity transform), resets
// its draw words and part flags and assigns its camera preset; then links the
// resource slots of the location model's parts to their resources' data.
PPC_FUNC_IMPL(__imp__sub_825C3670) {
  const uint32_t data = guest::load_u32(base, scn::kCommonLocationData);
  guest::store_u32(base, kItemListFirst, kSceneItems);
  guest::store_u32(base, kItemListData, data);
  guest::store_u32(base, kItemListCount, kSceneItemCount);
  if (data != 0) reset_root_transform(ctx, base, guest::load_u32(base, data));

  for (uint32_t k = 0; k < guest::load_u32(base, kItemListCount); ++k) {
    const uint32_t item = kSceneItems + kSceneItemBytes * k;
    ctx.r4 = guest::load_u32(base, scn::kCommonLocationData);
    guest::call_virtual(ctx, base, item, 2);
    {
      guest::Frame frame(ctx, base, kMatrixFrame);
      engine::pass_matrix(ctx, base, kIdentity, 1);
      guest::store_u64(base, frame.local(96), 0);
      guest::call_virtual(ctx, base, item, 8);
    }
    guest::store_u16(base, item + 8, 1);
    guest::store_u32(base, item + 12, 0);
    guest::store_u32(base, item + 28, guest::load_u32(base, item + 28) & ~1u);
    ctx.r3 = item;
    ctx.r4 = 0;
    ctx.r5 = static_cast<uint64_t>(int64_t{-1});
    sub_825B4D90(ctx, base);
    const uint32_t flags = guest::load_u32(base, item + 28);
    guest::store_u32(base, item + 28, flags & ~2u);
    ctx.r3 = item;
    ctx.r4 = flags & 1;
    ctx.r5 = static_cast<uint64_t>(int64_t{-1});
    sub_825B4D90(ctx, base);
    ctx.r3 = kSceneView;
    sub_82546BA0(ctx, base);
    if (r32(ctx.r3) == 0) {
      ctx.r3 = kSceneView;
      sub_82546BA0(ctx, base);
    }
    guest::store_u32(base, item + 16, r32(ctx.r3));
  }

  if (data == 0) return;
  const uint32_t header = guest::load_u32(base, guest::load_u32(base, data));
  const uint32_t groups = header + guest::load_u32(base, header + 36);
  const uint32_t resources = header + guest::load_u32(base, header + 20);
  for (uint32_t a = 0; a < guest::load_u32(base, groups + 32); ++a) {
    const uint32_t group = guest::load_u32(base, guest::load_u32(base, groups + 44) + 4 * a);
    for (uint32_t b = 0; b < guest::load_u32(base, group + 20); ++b) {
      const uint32_t part = guest::load_u32(base, guest::load_u32(base, group + 32) + 4 * b);
      for (uint32_t c = 0; c < guest::load_u32(base, part + 24); ++c) {
        const uint32_t offset = guest::load_u32(base, part + 28);
        if (offset == 0) continue;
        const uint32_t slot = part + offset + 64 * c;
        const uint32_t j = guest::load_u32(base, slot + 8);
        if (j >= guest::load_u32(base, resources + 20)) continue;
        const uint32_t entry = header + 16 * (guest::load_u32(base, resources + 24) + j);
        guest::store_u32(base, slot + 12, header + 12 + guest::load_u32(base, entry + 20));
      }
    }
  }
}
