// The camera sequence of a script: a timed list of camera presets run on
// four words of the script thread, stepped once per frame by the script
// fiber. Each entry holds one preset for its number of frames; jump entries
// loop the list and the end entry releases the camera.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

using namespace velra::game::front_end;
using guest::r32;

namespace {

constexpr uint32_t kJumpEntry = 0xFFFFFFFEu;
constexpr uint32_t kEndEntry = 0xFFFFFFFFu;
constexpr uint32_t kCameraControl = 0x83C21AF0;
constexpr uint32_t kCameraVectors = 0x83C223C0;  // six vectors of three floats
constexpr uint32_t kCameraPresets = 0x82B9BCB0;  // 432-byte presets
constexpr uint32_t kPresetSize = 432;
constexpr uint32_t kPresetVectorBytes = 72;
// Jumps followed in one step before a list that never reaches a preset or
// its end is taken as ended.
constexpr uint32_t kJumpLimit = 256;

}  // namespace

// Camera sequence step: r3 = the sequence record (thread +292). When the
// current entry's frames have run out, applies the next preset (the old
// preset index moves to the previous-index field) or turns the sequence off
// at the end entry.
PPC_FUNC_IMPL(__imp__sub_824C02C8) {
  auto& seq = guest::at<ScriptCameraSequence>(base, r32(ctx.r3));
  if (seq.active.get() == 0) return;
  if (seq.countdown.get() != 0) {
    seq.countdown = seq.countdown.get() - 1;
    if (seq.countdown.get() != 0) return;
  }
  for (uint32_t jumps = 0;; ++jumps) {
    const uint32_t entry = seq.entry.get();
    const uint32_t frames = guest::load_u32(base, entry);
    const uint32_t value = guest::load_u32(base, entry + 4);
    if (frames == kJumpEntry && jumps < kJumpLimit) {
      seq.entry = seq.list.get() + 8 * value;
      continue;
    }
    if (frames == kJumpEntry || frames == kEndEntry) {
      seq.active = 0;
      guest::store_u32(base, kCameraControl + 48, 0);
      return;
    }
    seq.countdown = frames;
    guest::store_u32(base, kCameraControl + 20, guest::load_u32(base, kCameraControl + 16));
    guest::store_u32(base, kCameraControl + 16, value);
    guest::store_u32(base, kCameraControl, 3);
    guest::store_u32(base, kCameraControl + 48, 1);
    guest::copy_guest(base, kCameraVectors, kCameraPresets + kPresetSize * value,
                      kPresetVectorBytes);
    seq.entry = entry + 8;
    return;
  }
}
