// Preset data of the location a slot holds: the camera preset of every part
// of a location scene object, and the scene-effect parameters of the current
// location handed to the scene/camera effect update.
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/scene_slots.h"

using namespace velra::game;
namespace scn = velra::game::scene;

namespace {

constexpr uint32_t kViewMode = kSceneViewRecord + 40;     // 0 to 3
constexpr uint32_t kPresetIndex = kSceneViewRecord + 44;  // within the list of code and mode
constexpr uint32_t kPresetLists = 0x82B96FA8;             // 16 bytes per code, a word per mode
constexpr uint32_t kPresetCounts = 0x82B97268;            // the same shape
constexpr uint32_t kCameraPresets = 0x82B8FF40;
constexpr uint32_t kCameraPresetSize = 352;
constexpr uint32_t kPartSize = 40;
constexpr uint32_t kPartCamera = 16;
constexpr uint32_t kDrawObjects = 0x839850C8;  // address of the registered draw objects
constexpr uint32_t kDrawObjectCount = 0x839850CC;

constexpr uint32_t kLocationEffects = 0x82B82F48;  // a record address per location code
constexpr uint32_t kSceneEffectBlock = 0x82BDCF54;
constexpr uint32_t kEffectMode = 0x833B4C68;

// Location codes from 44 on have no rows of their own: they use code 0's.
uint32_t preset_code(uint32_t code) { return code < scn::kLocationCodeCount ? code : 0; }

// The camera preset of the location held by `slot` for the current view mode
// and preset index. An index outside the list's count, negative ones
// included, takes the list's first preset.
uint32_t location_camera_preset(const uint8_t* base, uint32_t slot) {
  const uint32_t code = preset_code(scn::slot_location(base, slot));
  const uint32_t mode = guest::load_u32(base, kViewMode);
  auto index = static_cast<int32_t>(guest::load_u32(base, kPresetIndex));
  const uint32_t row = 16 * code + 4 * mode;
  const auto count = static_cast<int32_t>(guest::load_u32(base, kPresetCounts + row));
  if (index >= count || index < 0) index = 0;
  const uint32_t list = guest::load_u32(base, kPresetLists + row);
  const uint32_t preset = guest::load_u32(base, list + 4 * static_cast<uint32_t>(index));
  return kCameraPresets + kCameraPresetSize * preset;
}

}  // namespace

// r3 = location scene object: word +16 of each of its 40-byte parts (array
// +4, count +8, re-read after every part) gets the camera preset of the
// location of the object's slot (+36) for the current view mode and preset
// index. An index outside the list's count, negative ones included, takes
// the list's first preset.
PPC_FUNC_IMPL(__imp__sub_825C32A8) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t parts = guest::load_u32(base, object + 4);
  if (parts == 0 || guest::load_u32(base, object + 8) == 0) return;
  for (uint32_t i = 0; i < guest::load_u32(base, object + 8); ++i) {
    guest::store_u32(base, parts + kPartSize * i + kPartCamera,
                     location_camera_preset(base, guest::load_u32(base, object + 36)));
  }
}

// r3 = slot: every registered draw object (count word 0x839850CC, 40-byte
// objects from the address in word 0x839850C8) gets the camera preset of
// the slot's location in its camera word +16, chosen afresh for each. The
// slot number is the low byte of r3, so a stray word reads no byte beyond
// the slots' code table.
PPC_FUNC_IMPL(__imp__sub_825C39B0) {
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  const uint32_t count = guest::load_u32(base, kDrawObjectCount);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t objects = guest::load_u32(base, kDrawObjects);
    guest::store_u32(base, objects + kPartSize * i + kPartCamera,
                     location_camera_preset(base, slot));
  }
}

// Loads the scene-effect parameters of the current slot's location (kind
// word and seven parameter words to +36..+64, +68 cleared; the effect is on
// only in effect mode 1 with the location's enable byte set) and runs the
// scene/camera effect update on them. Codes from 44 on use code 0's record.
PPC_FUNC_IMPL(__imp__sub_825C3370) {
  const uint32_t code =
      preset_code(scn::slot_location(base, guest::load_u8(base, scn::kActiveSlotByte)));
  const uint32_t effect = guest::load_u32(base, kLocationEffects + 4 * code);
  guest::copy_guest(base, kSceneEffectBlock + 36, effect, 32);
  guest::store_u8(base, kSceneEffectBlock + 68, 0);
  const bool on = guest::load_u8(base, kEffectMode) == 1 && guest::load_u8(base, effect + 32) != 0;
  guest::store_u8(base, kSceneEffectBlock + 32, on ? 1 : 0);
  sub_82538048(ctx, base);
}
