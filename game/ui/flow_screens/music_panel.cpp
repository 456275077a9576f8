// The settings screen's information panel follows the music choice: moving
// into or out of music set 6, or into or out of custom track 7, closes the
// running dialogue line and window slot 9, reloads the panel picture into 2D
// slot 0 in the matching form and places the dialogue window again.
#include "ui/drawing_2d/resource_slots.h"
#include "ui/flow_screens/settings_screen.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

constexpr int16_t kPanelSet = 6;
constexpr int16_t kPanelTrack = 7;
constexpr uint32_t kDialogue = 0x833BBB78;
constexpr uint32_t kLineState = kDialogue + 2264;
constexpr uint32_t kLineStarted = kDialogue + 2272;
constexpr uint32_t kLineCounter = kDialogue + 2276;
constexpr uint32_t kLineTimer = kDialogue + 2278;
constexpr uint32_t kLineEnd = kDialogue + 2292;
constexpr uint32_t kLineEndArgument = kDialogue + 2296;
constexpr uint32_t kPopup = 0x833B93D0;
constexpr uint32_t kPopupKeptA = 0x83DC943D;
constexpr uint32_t kPopupKeptB = 0x83DC943C;
constexpr uint32_t kQuantise = 0x82289470;
constexpr uint32_t kRestore = 0x82003290;
constexpr uint32_t kSlot0Range = 0x82C09498;
constexpr uint32_t kSlot1Range = 0x82C0949A;
constexpr uint32_t kPanelSlot = 0;
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kPanelWidth = 1044;
constexpr uint16_t kPanelRow = 555;
constexpr uint32_t kWindowSlot = 9;
constexpr uint32_t kWindowCloseFrames = 10;
constexpr uint32_t kDialogueOpenFrames = 8;

enum class PanelForm { kNone, kFirst, kSecond };

// Ends the running dialogue line the way a line is cut short.
void end_dialogue_line(PPCContext& ctx, uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kLineState);
  if (state >= 3 && state <= 6) return;
  guest::store_u32(base, kLineState, 5);
  guest::store_u16(base, kLineCounter, 0);
  const uint32_t callback = guest::load_u32(base, kLineEnd);
  if (callback != 0) {
    ctx.r3 = kLineState;
    ctx.r4 = guest::load_u32(base, kLineEndArgument);
    guest::call_indirect(ctx, base, callback);
  }
  guest::store_u16(base, kLineTimer, 0);
  guest::store_u32(base, kLineStarted, 1);
}

uint8_t quantised(const uint8_t* base, uint32_t offset) {
  const float value = guest::load_f32(base, kPopup + offset) * guest::load_f32(base, kQuantise);
  return static_cast<uint8_t>(guest::to_s32(value));
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Music panel refresh: nothing unless the music set moved into or out of set
// 6 or the custom track into or out of value 7. The refresh waits, a frame at
// a time, for the panel picture.
PPC_FUNC_IMPL(__imp__sub_82590910) {
  const int16_t set = kMusicSetCurrent(base).get(), set_shown = kMusicSetShown(base).get();
  const int16_t track = kCustomTrackCurrent(base).get(),
                track_shown = kCustomTrackShown(base).get();
  const bool set_changed = set != set_shown, track_changed = track != track_shown;
  PanelForm form = PanelForm::kNone;
  int16_t shown_track = track;
  if (set_changed && set == kPanelSet) {
    form = PanelForm::kSecond;
  } else if (track_changed && track == kPanelTrack) {
    form = PanelForm::kSecond;
    shown_track = kPanelTrack;
  } else if (set_changed && set_shown == kPanelSet) {
    form = PanelForm::kFirst;
  } else if (track_changed && track_shown == kPanelTrack) {
    form = PanelForm::kFirst;
  } else {
    return;
  }
  kCustomTrackShown(base) = shown_track;
  kMusicSetShown(base) = set;
  end_dialogue_line(ctx, base);
  ctx.r3 = kWindowSlot;
  ctx.r4 = kWindowCloseFrames;
  sub_824C42E0(ctx, base);

  guest::store_u8(base, kPopupKeptA, quantised(base, 180));
  guest::store_u8(base, kPopupKeptB, quantised(base, 412));
  const uint32_t low = guest::load_u32(base, kFadeLow);
  guest::store_u32(base, kPopup + 204, low);
  guest::store_u32(base, kPopup + 436, low);

  const uint16_t v = guest::load_u16(base, kSlot1Range);
  const uint16_t range = form == PanelForm::kFirst ? (v == 0 ? 0xFFFF : 0) : (v < 2 ? v - 1 : 1);
  guest::store_u16(base, kSlot0Range, range);
  load_picture_waiting(ctx, base, kPanelSlot);

  if (kFlowPage(base).get() != 5) show_status(base, 3);

  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const auto w = static_cast<uint16_t>((width - kPanelWidth) / 2);
  const uint16_t extent = guest::load_u16(base, kDialogue + 0x814);
  guest::store_u16(base, kDialogue + 0x810, w);
  guest::store_u16(base, kDialogue + 0x812, kPanelRow);
  guest::store_u16(base, kDialogue + 0x81E, static_cast<uint16_t>(extent + w));
  guest::store_u16(base, kDialogue + 0x822, kPanelRow);
  guest::store_u16(base, kDialogue + 0x824, extent);
  guest::store_u8(base, kDialogue + 0x84D, 0);
  ctx.r3 = kDialogueOpenFrames;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);

  const float restore = guest::load_f32(base, kRestore);
  guest::store_f32(base, kPopup + 204,
                   static_cast<float>(guest::load_u8(base, kPopupKeptA)) * restore);
  guest::store_f32(base, kPopup + 436,
                   static_cast<float>(guest::load_u8(base, kPopupKeptB)) * restore);
}
