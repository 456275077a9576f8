// The photo-mode button hint in the description box: raised once when the
// player has stayed in the scene for 30 units of its time counter with a
// camera equipped and no photo ever taken, and taken down once when that
// stops being true. The condition of this frame and of the one before live
// in the overlay record (+20, +24), beside the hold-off word +16 that other
// screens set to keep the hint away until the scene starts again.
#include "ui/photo_mode/box_notice.h"
#include "ui/photo_mode/photo_hud.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
using namespace velra::game::photo_mode::hud;

constexpr uint32_t kSceneNumber = 0x833B4C6E;  // halfword
constexpr uint32_t kSceneClock = 0x833B4C84;   // float
constexpr uint32_t kVacationViewShown = 0x83975930;
constexpr uint32_t kCameraTrackSlot = 0x839BC4B8;
constexpr uint32_t kPhotoCount = 0x8398A364;  // photos taken in bits 15 to 31
constexpr uint32_t kPhotoCountMask = 0xFFFF8000;
constexpr int32_t kHintDelay = 30;
constexpr uint32_t kNoItem = 0xFFFF;

// The hint line: character 0x72 and message 871.
constexpr uint32_t kHintCharacter = 0x72;
constexpr uint32_t kHintMessage = 871;
constexpr uint32_t kHintBufferCharacters = 256;  // as the text layer's own buffer

bool quiet_scene(uint32_t scene) { return scene == 163 || scene == 173 || scene == 269; }

}  // namespace

// Photo-mode button hint: r3 = the overlay record. Does nothing in scenes
// 163, 173 and 269. A scene time of 0 or less clears the hold-off and both
// conditions. On a rising edge of the condition the hint line is formatted
// and posted into the description box (unless a question is up, which drops
// it for this edge); on a falling edge the box is shown again from its saved
// parameters, closing the hint.
PPC_FUNC_IMPL(__imp__sub_824F8CB8) {
  const uint32_t overlay = guest::r32(ctx.r3);
  if (quiet_scene(guest::load_u16(base, kSceneNumber))) return;
  const int32_t time = guest::to_s32(guest::load_f32(base, kSceneClock));
  if (time <= 0) {
    guest::store_u32(base, overlay + kHintHoldOff, 0);
    guest::store_u32(base, overlay + kHintNow, 0);
    guest::store_u32(base, overlay + kHintBefore, 0);
  }
  uint32_t now = 1;
  if (time < kHintDelay) now = 0;
  sub_82505020(ctx, base);
  if (guest::r32(ctx.r3) == kNoItem) now = 0;
  if (guest::load_u32(base, kVacationViewShown) == 0) now = 0;
  if (guest::load_u32(base, kCameraTrackSlot) == 1) now = 0;
  if ((guest::load_u32(base, kPhotoCount) & kPhotoCountMask) != 0) now = 0;
  if (guest::load_u32(base, overlay + kHintHoldOff) != 0) now = 0;
  guest::store_u32(base, overlay + kHintNow, now);

  const uint32_t before = guest::load_u32(base, overlay + kHintBefore);
  if (now != 0 && before == 0) {
    guest::Frame frame(ctx, base, 80 + 2 * kHintBufferCharacters);
    const uint32_t line = frame.local(80);
    ctx.r3 = line;
    ctx.r4 = kHintCharacter;
    ctx.r5 = kHintMessage;
    sub_824D7828(ctx, base);
    post_box_notice(ctx, base, line);
  } else if (now == 0 && before != 0) {
    ctx.r3 = 0;
    sub_824D7528(ctx, base);
  }
  guest::store_u32(base, overlay + kHintBefore, now);
}
