// The one-value panel tweens of the side selection screen (start towards the
// end value, back to rest, one step) and the screen's two notices, which
// format a fixed message into the message box's third text line.
#include "ppc/guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::side_select {
namespace {

using guest::r32;

constexpr uint32_t kDurationScale = 0x821CD7CC;
constexpr uint32_t kDistanceScale = 0x821CE7D4;
constexpr uint32_t kDurationBias = 0x821CE610;
constexpr uint32_t kReturnScale = 0x82194838;

constexpr uint32_t kNoticeWindowSlot = 9;

uint8_t motion_duration(int32_t n) { return static_cast<uint8_t>(1 - n); }

}  // namespace

void motion_start(uint8_t* base, uint32_t address) {
  UiMotion& m = guest::at<UiMotion>(base, address);
  const float end = screens::fade_high(base);
  const float current = m.current;
  const float speed = static_cast<float>(m.speed);
  m.start = current;
  m.end = end;
  m.state = kMotionFirstCurve;
  m.frame = 0;
  const float scaled = guest::fma(speed * (end - current), guest::load_f32(base, kDistanceScale),
                                  guest::load_f32(base, kDurationBias));
  m.duration = motion_duration(guest::to_s32(guest::load_f32(base, kDurationScale) * scaled));
}

void motion_rest(uint8_t* base, uint32_t address, uint8_t frames) {
  UiMotion& m = guest::at<UiMotion>(base, address);
  const float low = screens::fade_low(base);
  m.start = low;
  m.current = low;
  m.end = screens::fade_high(base);
  m.state = kMotionAtRest;
  m.frame = 0;
  m.duration = frames;
  m.speed = frames;
}

}  // namespace velra::game::side_select

using namespace velra::game::side_select;
namespace screens = velra::game::screens;
namespace ui = velra::game::ui;
namespace message_box = velra::game::message_box;

// Sends the motion r3 back to its rest value on the second curve, over a
// number of frames that grows with its speed and its distance from rest. A
// motion at rest is left alone; a finished one starts back.
PPC_FUNC_IMPL(__imp__sub_82594B08) {
  UiMotion& m = guest::at<UiMotion>(base, r32(ctx.r3));
  if (m.state == kMotionAtRest) return;
  const float current = m.current;
  m.start = current;
  m.end = screens::fade_low(base);
  m.frame = 0;
  m.state = kMotionSecondCurve;
  const float distance =
      guest::load_f32(base, kReturnScale) * (static_cast<float>(m.speed) * current);
  const float scaled = guest::fma(guest::load_f32(base, kDistanceScale), distance,
                                  guest::load_f32(base, kDurationBias));
  m.duration =
      static_cast<uint8_t>(1 - guest::to_s32(guest::load_f32(base, kDurationScale) * scaled));
}

// Advances the motion r3 one frame: f1 = its current value. A running motion
// evaluates frames 0 to its duration and reports its end on the step after;
// one that ran to the end on the first curve is finished (34), one that ran
// back is at rest (33). Motions without bit 0x10 in their state keep their value.
PPC_FUNC_IMPL(__imp__sub_82594B98) {
  const uint32_t address = r32(ctx.r3);
  UiMotion& m = guest::at<UiMotion>(base, address);
  if ((m.state & 0x10) != 0) {
    if (m.duration < m.frame) {
      m.state = m.state == kMotionFirstCurve ? kMotionFinished : kMotionAtRest;
    } else {
      float value = m.current;
      if (m.state == kMotionFirstCurve || m.state == kMotionSecondCurve) {
        const bool first = m.state == kMotionFirstCurve;
        ctx.r3 = m.frame;
        ctx.r4 = m.duration;
        ctx.r5 = address;
        ctx.r6 = 0;
        if (first) {
          sub_824D8738(ctx, base);
        } else {
          sub_8244EB40(ctx, base);
        }
        value = static_cast<float>(ctx.f1);
      }
      UiMotion& after = guest::at<UiMotion>(base, address);
      after.current = value;
      after.frame = static_cast<uint8_t>(after.frame + 1);
    }
  }
  ctx.f1 = static_cast<float>(guest::at<UiMotion>(base, address).current);
}

namespace {

// Posts the formatted text at `text` into the message box's third line. A
// notice is dropped while a kind-1 or kind-3 message is up; the box's window
// is opened again unless a message is posted, its window is open and its
// opening value is off rest.
void post_notice(PPCContext& ctx, uint8_t* base, uint32_t text) {
  const int32_t kind = static_cast<int32_t>(guest::load_u32(base, message_box::kKind));
  if (kind == 1 || kind == 3) return;
  guest::store_u16(base, message_box::kPriority, 1);
  // A slot without a window matches none of the closing states.
  bool window_shown = true;
  const uint32_t id = ui::slot_window(base, kNoticeWindowSlot);
  if (id != ui::kNoWindow) {
    const uint32_t state = ui::window(base, id).state;
    window_shown =
        state != ui::kWindowCloseDelay && state != ui::kWindowClosing && state != ui::kWindowClosed;
  }
  const bool keep = guest::load_u32(base, message_box::kActive) != 0 && window_shown &&
                    !(guest::load_f32(base, message_box::kOpenAmount) == screens::fade_low(base));
  if (!keep) {
    ctx.r3 = kNoticeWindowSlot;
    ctx.r4 = 10;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
  guest::store_u32(base, message_box::kKind, 0);
  guest::store_u32(base, message_box::kActive, 1);
  guest::store_u16(base, message_box::kMainText, 0);
  guest::store_u16(base, message_box::kLowerText1, 0);
  guest::store_u16(base, message_box::kLowerText2, 0);
  guest::store_u16(base, message_box::kSpareText, 0);
  guest::store_u16(base, message_box::kParameter, 0xFFFF);
  ctx.r3 = message_box::kLowerText2;
  ctx.r4 = message_box::kLowerCapacity;
  ctx.r5 = text;
  sub_829EBD18(ctx, base);
}

}  // namespace

// Notice of message 751 with the argument text 65, in the message box.
PPC_FUNC_IMPL(__imp__sub_82595CA8) {
  guest::Frame frame(ctx, base, 0x160);
  const uint32_t buffer = frame.local(0x50);
  ctx.r3 = buffer;
  ctx.r4 = 65;
  ctx.r5 = 751;
  sub_824D7828(ctx, base);
  post_notice(ctx, base, buffer);
}

// Notice of message 751 with 65 and message 752 with 66, in the message box.
PPC_FUNC_IMPL(__imp__sub_82595B70) {
  guest::Frame frame(ctx, base, 0x160);
  const uint32_t buffer = frame.local(0x50);
  ctx.r3 = buffer;
  ctx.r4 = 65;
  ctx.r5 = 751;
  ctx.r6 = 66;
  ctx.r7 = 752;
  sub_824D78C8(ctx, base);
  post_notice(ctx, base, buffer);
}
