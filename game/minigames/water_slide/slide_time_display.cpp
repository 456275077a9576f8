// The slide's two 2D overlays, drawn by the phase dispatcher every frame:
// the elapsed ride time next to the record time and its label (in every
// state of the slide task), and the speed readout (during the ride). Both
// build their display element on their own stack and keep no state between
// frames.
#include <algorithm>
#include <bit>

#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;

// Texts and tables of the image.
constexpr uint32_t kTimeFormat = 0x823E588C;     // minutes, seconds, hundredths
constexpr uint32_t kLongElapsed = 0x823E5878;    // an elapsed time of 100 minutes or more
constexpr uint32_t kLongRecord = 0x823E58A8;     // a record time of 100 minutes or more
constexpr uint32_t kRecordLabels = 0x82E60848;   // text pointer per language
constexpr uint32_t kSpeedFormat = 0x823E58B8;    // a double and a unit text
constexpr uint32_t kSpeedUnits = 0x82E6074C;     // unit text pointer per language
constexpr uint32_t kDefaultRecord = 0x821950E4;  // seconds, while results are not kept
constexpr uint32_t kSpeedThreshold = 0x822414CC;
constexpr uint32_t kSpeedFactorLanguage1 = 0x823EC8E8;
constexpr uint32_t kSpeedFactor = 0x821CB128;
constexpr uint32_t kRightMargin = 0x823EC8E4;
constexpr uint32_t kBottomMargin = 0x821CE848;

// Guest words.
constexpr uint32_t kSuccessWord = kSlidePhaseRecordAddress + 12;  // 1 after a successful ride
constexpr uint32_t kSaveRecordWord = 0x82E95C64;  // its byte +4 is the language index
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
constexpr uint32_t kRideClock = 0x40, kSpeed = 0x50;  // SlideState fields

constexpr uint32_t kWhite = 0xFFFFFFFF, kBeaten = 0xFFFF4040;
constexpr uint32_t kTimeChars = 9, kSpeedChars = 32;
constexpr int32_t kMinutesShown = 100;

// Display element fields.
constexpr uint32_t kColour = 16, kByte20 = 20, kByte21 = 21, kFlags = 23;
constexpr uint8_t kDrawFlag = 0x40;

// The frame interval n bounded to 0..59: a larger word would make the rate
// 60 / (n + 1) zero (or n + 1 wrap to zero) and the divisions by it trap.
uint32_t update_rate(const uint8_t* base) {
  const uint32_t n = std::min<uint32_t>(guest::load_u32(base, kSlideFrameInterval.address), 59);
  return 60 / (n + 1);
}

uint32_t language(const uint8_t* base) {
  const uint32_t save = guest::load_u32(base, kSaveRecordWord);
  return save == 0 ? 0 : guest::load_u8(base, save + 4);
}

// The time text of `frames` at `fps` into `buffer`; the text address (the
// buffer, or the fixed text for 100 minutes or more).
uint32_t time_text(PPCContext& ctx, uint8_t* base, uint32_t buffer, int32_t frames, uint32_t fps,
                   uint32_t long_text) {
  const auto rate = static_cast<int32_t>(fps);
  const int32_t secs = guest::divw(frames, rate);
  const int32_t rem = frames - secs * rate;
  const int32_t minutes = guest::divw(secs, 60);
  const int32_t seconds = secs - minutes * 60;
  if (minutes >= kMinutesShown) return long_text;
  const uint32_t hundredths = guest::divwu(static_cast<uint32_t>(rem * 100) + (fps >> 1), fps);
  ctx.r3 = buffer;
  ctx.r4 = kTimeChars;
  ctx.r5 = kTimeFormat;
  ctx.r6 = guest::sign_extend(minutes);
  ctx.r7 = guest::sign_extend(seconds);
  ctx.r8 = hundredths;
  sub_829EE9B8(ctx, base);
  return buffer;
}

// Sets up the element for `text` (anchor, x, y), then its bytes +20 and
// +21, the colour and the draw flag, and draws it.
void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, uint32_t anchor,
               int32_t x, int32_t y, uint8_t byte20, uint32_t colour) {
  ctx.r3 = element;
  ctx.r4 = text;
  ctx.r5 = anchor;
  ctx.r6 = guest::sign_extend(x);
  ctx.r7 = guest::sign_extend(y);
  ctx.r8 = 0;
  ctx.r10 = 1;  // the set-up's bit 0 of +22
  sub_82432818(ctx, base);
  guest::store_u32(base, element + kColour, colour);
  guest::store_u8(base, element + kByte20, byte20);
  guest::store_u8(base, element + kByte21, 4);
  guest::store_u8(base, element + kFlags, guest::load_u8(base, element + kFlags) | kDrawFlag);
  ctx.r3 = element;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}

}  // namespace

// Ride time display: r3 = SlideState. The elapsed time at the top left, then
// the record time and its label; a finished ride that beat the record shows
// its own time in red instead, blinking (hidden for 512 ms of every 2048).
PPC_FUNC_IMPL(__imp__sub_826A7F90) {
  const uint32_t state = guest::r32(ctx.r3);
  const uint32_t fps = update_rate(base);
  const auto elapsed = static_cast<int32_t>(guest::load_u32(base, state + kRideClock));
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50);
  const uint32_t buffer = frame.local(0x80);

  const uint32_t shown_elapsed = time_text(ctx, base, buffer, elapsed, fps, kLongElapsed);
  draw_text(ctx, base, element, shown_elapsed, 3, 0, 48, 68, kWhite);

  int32_t record;
  if (kSlideRecordOverride(base) == 0) {
    record = kSlideRecordTime(base);
  } else {
    const float default_record = guest::load_f32(base, kDefaultRecord) * static_cast<float>(fps);
    record = guest::to_s32(default_record);
  }
  int32_t shown = record;
  uint32_t colour = kWhite;
  bool visible = true;
  if (elapsed < record && guest::load_u32(base, kSuccessWord) == 1) {
    shown = elapsed;
    colour = kBeaten;
    sub_82782080(ctx, base);
    visible = ((guest::r32(ctx.r3) >> 9) & 3) != 0;
  }
  if (!visible) return;
  const uint32_t record_text = time_text(ctx, base, buffer, shown, fps, kLongRecord);
  draw_text(ctx, base, element, record_text, 0, 80, 48, 136, colour);
  const uint32_t label = guest::load_u32(base, kRecordLabels + 4 * language(base));
  draw_text(ctx, base, element, label, 0, 224, 48, 136, colour);
}

// Speed readout: r3 = SlideState. At the bottom right while the speed is at
// least the threshold, in the unit of the language.
PPC_FUNC_IMPL(__imp__sub_826A8238) {
  const uint32_t state = guest::r32(ctx.r3);
  const float speed = guest::load_f32(base, state + kSpeed);
  if (guest::load_f32(base, kSpeedThreshold) > speed) return;
  const uint32_t l = language(base);
  const float factor = guest::load_f32(base, l == 1 ? kSpeedFactorLanguage1 : kSpeedFactor);
  const double value = speed * factor;
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t element = frame.local(0x50);
  const uint32_t buffer = frame.local(0x80);
  ctx.r3 = buffer;
  ctx.r4 = kSpeedChars;
  ctx.r5 = kSpeedFormat;
  ctx.r6 = std::bit_cast<uint64_t>(value);
  ctx.f1 = value;
  ctx.r7 = guest::load_u32(base, kSpeedUnits + 4 * l);
  sub_829EE9B8(ctx, base);

  const auto width = static_cast<int32_t>(guest::load_u32(base, kDisplayWidth));
  const auto height = static_cast<int32_t>(guest::load_u32(base, kDisplayHeight));
  guest::store_u16(base, element + 0, 36);
  guest::store_u16(base, element + 2, 265);
  guest::store_u32(base, element + 4, buffer);
  guest::store_f32(base, element + 8,
                   static_cast<float>(width - 64) - guest::load_f32(base, kRightMargin));
  guest::store_f32(base, element + 12,
                   static_cast<float>(height - 36) - guest::load_f32(base, kBottomMargin));
  guest::store_u32(base, element + kColour, kWhite);
  guest::store_u8(base, element + 20, 80);
  guest::store_u8(base, element + 21, 4);
  guest::store_u8(base, element + 22, 1);
  guest::store_u8(base, element + 23, 0xF0);
  guest::store_f32(base, element + 24, kSlideZero(base));
  const float unit = kSlideUnit(base);
  guest::store_f32(base, element + 28, unit);
  guest::store_f32(base, element + 32, unit);
  ctx.r3 = element;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}
