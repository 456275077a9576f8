// Script commands of the scene camera's parameter records and of the current
// location's scene object: the second parameter record set explicitly, to
// its defaults or from a preset (only while the camera's current track is
// track 0), the first record's flag with an immediate camera update, and the
// two location object methods that the scene start-up runs.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;

// The second camera parameter record: +0 mode, +4 to +28 seven values.
constexpr uint32_t kSecondRecord = 0x82BDCF78;
constexpr uint32_t kFirstRecordFlag = 0x82BDCF74;
constexpr uint32_t kSceneCameraValue = 0x839849E8;
constexpr uint32_t kCameraPresets = 0x8221ACD0;    // 36 bytes: mode, seven values, i32
constexpr uint32_t kLocationPresets = 0x8221AC10;  // 48 bytes each
constexpr uint32_t kCurrentCameraTrack = 0x839BC4B8;
constexpr uint32_t kDefaultMode = 3;
// The defaults of the seven values, in order (image constants).
constexpr uint32_t kDefaults[7] = {0x821CE5A0, 0x82063DE0, 0x821CE610, 0x82063DE0,
                                   0x821CE7D4, 0x821CB16C, 0x820BD90C};

// The location scene objects: entry e + 2 x d of the object table for a
// location code d below 44, else entry e.
constexpr uint32_t kLocationObjects = 0x82B82CF8;
constexpr uint32_t kLocationEntry = 0x833B745F;
constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kLocationCodeLimit = 44;
constexpr uint32_t kMethodRefresh = 96 / 4;
constexpr uint32_t kMethodPreset = 100 / 4;

uint32_t thread_of(const PPCContext& ctx) { return r32(ctx.r3); }
bool on_track_zero(const uint8_t* base) { return guest::load_u32(base, kCurrentCameraTrack) == 0; }

uint32_t location_object(const uint8_t* base) {
  const uint32_t entry = guest::load_u8(base, kLocationEntry);
  const uint32_t code = guest::load_u8(base, kLocationCodes + entry);
  const uint32_t index = code < kLocationCodeLimit ? entry + 2 * code : entry;
  return guest::load_u32(base, kLocationObjects + 4 * index);
}

}  // namespace

// Sets the second camera parameter record: operand 1 the mode (0xFFFF: the
// defaults), operands 2 to 8 the values x the scale constant, operand 9 the
// scene camera value as it stands.
PPC_FUNC_IMPL(__imp__sub_824BCED0) {
  const uint32_t thread = thread_of(ctx);
  if (on_track_zero(base)) {
    if (operand_u16(base, thread, 1) == 0xFFFF) {
      guest::store_u32(base, kSecondRecord, kDefaultMode);
      for (uint32_t k = 0; k < 7; ++k) {
        guest::store_u32(base, kSecondRecord + 4 + 4 * k, guest::load_u32(base, kDefaults[k]));
      }
      guest::store_u32(base, kSceneCameraValue, guest::load_u32(base, kZeroConstant));
    } else {
      const float scale = guest::load_f32(base, kScaleConstant);
      guest::store_u32(base, kSecondRecord, static_cast<uint32_t>(operand_s16(base, thread, 1)));
      for (uint32_t k = 2; k <= 8; ++k) {
        guest::store_f32(base, kSecondRecord + 4 * (k - 1),
                         static_cast<float>(operand_s16(base, thread, k)) * scale);
      }
      guest::store_f32(base, kSceneCameraValue, static_cast<float>(operand_s16(base, thread, 9)));
    }
  }
  complete_command(base, thread);
}

// Copies camera preset operand 1 into the second parameter record; its last
// word, converted to float, becomes the scene camera value.
PPC_FUNC_IMPL(__imp__sub_824BD0A8) {
  const uint32_t thread = thread_of(ctx);
  if (on_track_zero(base)) {
    const uint32_t preset =
        kCameraPresets + 36 * static_cast<uint32_t>(operand_s16(base, thread, 1));
    for (uint32_t k = 0; k < 8; ++k) {
      guest::store_u32(base, kSecondRecord + 4 * k, guest::load_u32(base, preset + 4 * k));
    }
    guest::store_f32(base, kSceneCameraValue,
                     static_cast<float>(static_cast<int32_t>(guest::load_u32(base, preset + 32))));
  }
  complete_command(base, thread);
}

// The first parameter record's flag := operand 1 != 0, then the scene camera
// update runs at once.
PPC_FUNC_IMPL(__imp__sub_824BCE68) {
  const uint32_t thread = thread_of(ctx);
  guest::store_u8(base, kFirstRecordFlag, operand_u16(base, thread, 1) != 0 ? 1 : 0);
  sub_82538048(ctx, base);
  complete_command(base, thread);
}

// Runs method +96 of the current location's scene object.
PPC_FUNC_IMPL(__imp__sub_824BD170) {
  const uint32_t thread = thread_of(ctx);
  guest::call_virtual(ctx, base, location_object(base), kMethodRefresh);
  complete_command(base, thread);
}

// Runs method +100 of the current location's scene object with location
// preset operand 1.
PPC_FUNC_IMPL(__imp__sub_824BD650) {
  const uint32_t thread = thread_of(ctx);
  ctx.r4 = kLocationPresets + 48 * static_cast<uint32_t>(operand_s16(base, thread, 1));
  guest::call_virtual(ctx, base, location_object(base), kMethodPreset);
  complete_command(base, thread);
}

// Runs method +100 of the current location's scene object without a preset.
PPC_FUNC_IMPL(__imp__sub_824BD700) {
  const uint32_t thread = thread_of(ctx);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, location_object(base), kMethodPreset);
  complete_command(base, thread);
}
