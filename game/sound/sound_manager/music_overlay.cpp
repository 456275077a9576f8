// The sound manager's layer over the background-music controller (the object
// at +124 of the audio system): the track texts shown with a fade when a track
// starts, the two pad buttons that skip tracks, and the hold tracker that keeps
// the archive block's hold counter in step with whether any sound plays.
#include <string>

#include "core/main_loop/main_loop.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kTitlePrefix1 = 0x823C174C;  // wide text in front of the first line
constexpr uint32_t kTitlePrefix2 = 0x823C1750;
constexpr uint32_t kTitleScale = 0x821CD814;
constexpr int32_t kFadeInFrames = 30;
constexpr int32_t kFadeOutStart = 90;
constexpr int32_t kShowFrames = 150;
constexpr uint32_t kTrackTexts = 5;       // texts of the current track
constexpr uint32_t kTrackTextUnits = 40;  // wide characters each, 80 bytes apart
constexpr uint32_t kLineUnits = 64;

constexpr uint32_t kHoldBlock = 0x83CAF880;
constexpr uint32_t kHoldCounter = 0xF008C;  // block offsets
constexpr uint32_t kHoldFlag = 36;

constexpr uint32_t kOverrideWord = 0x833B7458;
constexpr uint32_t kScreenFlagByte = 0x833B4C68;
constexpr uint32_t kScreenManager = 0x834BCFE0;  // byte +0: the current screen
constexpr uint32_t kPadEnableByte = 0x833B851B;
constexpr uint32_t kSlotInputActive = 0x83426238;
constexpr uint32_t kSlotInputIndex = 0x83426248;
constexpr uint32_t kFallbackPad = 0x839848D8;
constexpr uint32_t kNextTrackButton = 1u << 21;
constexpr uint32_t kPreviousTrackButton = 1u << 20;
constexpr uint32_t kRequestPending = 997;

// Frame layout of the overlay step.
constexpr uint32_t kElementSlot = 80;  // the 2D text element
constexpr uint32_t kTextsSlot = 128;   // five 80-byte track texts
constexpr uint32_t kLineSlot = 528;    // the 64-unit line being drawn
constexpr uint32_t kOverlayFrame = kLineSlot + 2 * kLineUnits + 16;

// Alpha of the texts for a display counter of 0 to 149: in over 30 frames,
// held for 60, out over the last 60.
uint32_t text_alpha(int32_t h) {
  if (h < kFadeInFrames) return static_cast<uint32_t>(255 * h / kFadeInFrames);
  if (h < kFadeOutStart) return 255;
  return static_cast<uint32_t>(255 * (kShowFrames - h) / (kShowFrames - kFadeOutStart));
}

void store_wide(uint8_t* base, uint32_t dest, const std::u16string& text, uint32_t capacity) {
  uint32_t i = 0;
  for (; i < text.size() && i + 1 < capacity; ++i) guest::store_u16(base, dest + 2 * i, text[i]);
  guest::store_u16(base, dest + 2 * i, 0);
}

void draw_line(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t prefix,
               uint32_t text, int32_t y, uint32_t alpha) {
  const uint32_t line = frame.local(kLineSlot);
  std::u16string wide = guest::read_wstring(base, prefix, kLineUnits - 1);
  wide += guest::read_wstring(base, text, kLineUnits - 1 - wide.size());
  store_wide(base, line, wide, kLineUnits);
  const uint32_t element = frame.local(kElementSlot);
  ctx.r3 = element;
  ctx.r4 = line;
  ctx.r5 = 0;
  ctx.r6 = 1150;
  ctx.r7 = guest::sign_extend(y);
  ctx.r8 = 0;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u8(base, element + 23, guest::load_u8(base, element + 23) | 8);
  const float scale = guest::load_f32(base, kTitleScale);
  guest::store_f32(base, element + 28, scale);
  guest::store_f32(base, element + 32, scale);
  guest::store_u32(base, element + 16, (alpha << 24) | 0x00FFFFFF);
  guest::store_u8(base, element + 20, 144);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void draw_track_texts(PPCContext& ctx, uint8_t* base, uint32_t music) {
  if (guest::load_u32(base, music + kMusicState) != kMusicStateShowing ||
      guest::load_u32(base, music + kMusicTextsHidden) != 0) {
    return;
  }
  const int32_t h = static_cast<int32_t>(guest::load_u32(base, music + kMusicDisplayCount));
  if (h < 0 || h >= kShowFrames) return;
  const uint32_t alpha = text_alpha(h);
  if (guest::load_u32(base, kTrackTitleOption) == 0) return;
  guest::Frame frame(ctx, base, kOverlayFrame);
  const uint32_t texts = frame.local(kTextsSlot);
  const std::u16string empty = guest::read_wstring(base, kDefaultText, kTrackTextUnits - 1);
  for (uint32_t i = 0; i < kTrackTexts; ++i) {
    store_wide(base, texts + 2 * kTrackTextUnits * i, empty, kTrackTextUnits);
  }
  ctx.r3 = texts;
  sub_8265E1D8(ctx, base);
  draw_line(ctx, base, frame, kTitlePrefix1, texts, 480, alpha);
  draw_line(ctx, base, frame, kTitlePrefix2, texts + 2 * kTrackTextUnits, 508, alpha);
}

// The pad record whose new presses the skip buttons read, 0 while the pad is
// ignored. A slot index beyond the input records reads no record.
uint32_t skip_pad(uint8_t* base) {
  if (guest::load_u8(base, kPadEnableByte) != 1) return 0;
  if (guest::load_u32(base, kOverrideWord) == 0 && guest::load_u8(base, kScreenFlagByte) == 1 &&
      guest::load_u8(base, kScreenManager) == 7) {
    return 0;
  }
  if (guest::load_u32(base, kSlotInputActive) == 0) return kFallbackPad;
  const uint32_t index = guest::load_u32(base, kSlotInputIndex);
  if (index >= velra::game::kCastRecordCount) return 0;
  return velra::game::kCastRecords + 44 * index;
}

// One skip request to the console music player; 997 (pending) and 0 are
// accepted and move the controller to state 4.
void skip(PPCContext& ctx, uint8_t* base, uint32_t music, void (*request)(PPCContext&, uint8_t*)) {
  if (guest::load_u32(base, music + kMusicState) != kMusicStateShowing) return;
  ctx.r3 = music + kMusicRequestBlock;
  request(ctx, base);
  const uint32_t result = r32(ctx.r3);
  if (result != kRequestPending && result != 0) return;
  guest::store_u32(base, music + kMusicSkipResult, result == kRequestPending ? 1 : 0);
  guest::store_u32(base, music + kMusicState, kMusicStateSkipping);
}

}  // namespace

// Background-music overlay, once per frame: the current track's texts (when
// the title option is on) fading with the controller's display counter, then
// the skip buttons (bit 21 and bit 20 of the new presses) while the controller
// shows a track.
PPC_FUNC_IMPL(__imp__sub_8265EB90) {
  const uint32_t music = music_controller(base);
  draw_track_texts(ctx, base, music);
  const uint32_t pad = skip_pad(base);
  if (pad == 0) return;
  const uint32_t pressed = guest::load_u32(base, pad + 8);
  if (pressed & kNextTrackButton) skip(ctx, base, music, sub_82994F30);
  if (pressed & kPreviousTrackButton) skip(ctx, base, music, sub_82994F48);
}

// Hold tracker, once per frame: while the archive block's worker runs, the
// first frame in which the audio system plays a sound raises the block's hold
// counter (and its hold flag), and the first frame without any lowers it
// again; the global word 0x83986690 makes each change count once.
PPC_FUNC_IMPL(__imp__sub_8265E980) {
  ctx.r3 = kHoldBlock;
  sub_826B0488(ctx, base);
  const int32_t state = static_cast<int32_t>(r32(ctx.r3));
  ctx.r3 = guest::load_u32(base, kAudioSystemWord);
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 2;
  sub_8274ECC8(ctx, base);
  const uint32_t playing = r32(ctx.r3);
  if (state != 1) return;
  const uint32_t counter = kHoldBlock + kHoldCounter, flag = kHoldBlock + kHoldFlag;
  if (guest::load_u32(base, counter) != 0 && playing == 0 &&
      guest::load_u32(base, kMusicHold) == 1) {
    int32_t held = static_cast<int32_t>(guest::load_u32(base, counter)) - 1;
    if (held < 0) held = 0;
    guest::store_u32(base, counter, static_cast<uint32_t>(held));
    if (held == 0) guest::store_u32(base, flag, 0);
    guest::store_u32(base, kMusicHold, 0);
  }
  if (guest::load_u32(base, counter) == 0 && playing != 0 &&
      guest::load_u32(base, kMusicHold) == 0) {
    guest::store_u32(base, counter, 1);
    if (guest::load_u32(base, flag) == 0) guest::store_u32(base, flag, 1);
    guest::store_u32(base, kMusicHold, 1);
  }
}
