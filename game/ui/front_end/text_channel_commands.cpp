// Script commands of the three display channels of the text layer: a text
// line on channel 0, an element on channel 1 (only while the camera's
// current track is track 0), a picture on channel 2, the two closes of
// channel 2 and a display value of the channel record. A starter fills a
// display template in its own stack frame and hands it to the text layer's
// item start. None waits; a line that finds its channel busy is dropped.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;

constexpr uint32_t kChannelRecord = 0x833BC720;
constexpr uint32_t kChannelItem0 = kChannelRecord + 140;
constexpr uint32_t kChannelItem1 = kChannelRecord + 168;
constexpr uint32_t kChannelItem2 = kChannelRecord + 196;
constexpr uint32_t kItemState = 4;
constexpr uint32_t kChannel0Flags = kChannelRecord + 12;  // bits 0 and 1: channel 0 in use
constexpr uint32_t kClosedByte = kChannelRecord + 100;
constexpr uint32_t kDisplayValue = kChannelRecord + 104;
constexpr uint32_t kChannel2Text = kChannelRecord + 128;
constexpr uint32_t kStateClosed = 4, kStateFree = 2;
constexpr uint32_t kCurrentCameraTrack = 0x839BC4B8;
constexpr uint32_t kPictureFactor = 0x8228A570;

constexpr uint32_t kFrameSize = 0x90;
constexpr uint32_t kTemplateOffset = 0x50;

uint32_t thread_of(const PPCContext& ctx) { return r32(ctx.r3); }
uint8_t low_byte(const uint8_t* base, uint32_t thread, uint32_t k) {
  return static_cast<uint8_t>(operand_u16(base, thread, k));
}

// The template's head: item type, the three bytes copied to the item, the
// word copied to +8, the duration and the word copied to +18.
void template_head(uint8_t* base, uint32_t at, uint8_t type, uint8_t b1, uint8_t b2, uint8_t b3,
                   uint32_t word, uint16_t duration) {
  guest::store_u8(base, at + 0, type);
  guest::store_u8(base, at + 1, b1);
  guest::store_u8(base, at + 2, b2);
  guest::store_u8(base, at + 3, b3);
  guest::store_u32(base, at + 4, word);
  guest::store_u16(base, at + 8, duration);
  guest::store_u16(base, at + 10, 0);
}

void start_item(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t tpl) {
  ctx.r3 = kChannelRecord;
  ctx.r4 = item;
  ctx.r5 = tpl;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

bool channel0_busy(const uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kChannelItem0 + kItemState);
  if (state == kStateClosed || state == kStateFree) return false;
  const uint8_t flags = guest::load_u8(base, kChannel0Flags);
  return (flags & 1) != 0 || (flags & 2) != 0;
}

}  // namespace

// Text line on channel 0 (operands 1 and 2 its parameter bytes, operand 3
// its duration) unless the channel is busy.
PPC_FUNC_IMPL(__imp__sub_824BD250) {
  const uint32_t thread = thread_of(ctx);
  if (!channel0_busy(base)) {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t tpl = frame.local(kTemplateOffset);
    template_head(base, tpl, 0, 2, 0, 1, 1, operand_u16(base, thread, 3));
    guest::store_u8(base, tpl + 16, low_byte(base, thread, 1));
    guest::store_u8(base, tpl + 17, low_byte(base, thread, 2));
    guest::store_u8(base, tpl + 28, 0);
    start_item(ctx, base, kChannelItem0, tpl);
  }
  complete_command(base, thread);
}

// Element on channel 1 (operand 1 its duration, operand 2 its parameter),
// only while the camera's current track is track 0.
PPC_FUNC_IMPL(__imp__sub_824BD350) {
  const uint32_t thread = thread_of(ctx);
  if (guest::load_u32(base, kCurrentCameraTrack) == 0) {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t tpl = frame.local(kTemplateOffset);
    template_head(base, tpl, 1, 9, 0, 0, 0, operand_u16(base, thread, 1));
    guest::store_u8(base, tpl + 16, 3);
    guest::store_u8(base, tpl + 17, low_byte(base, thread, 2));
    guest::store_u32(base, tpl + 20, 0);
    start_item(ctx, base, kChannelItem1, tpl);
  }
  complete_command(base, thread);
}

// Picture on channel 2: operand 2 (sign-extended) the word copied to the
// item, operand 3 the duration, operands 4 and 1 its parameter bytes.
PPC_FUNC_IMPL(__imp__sub_824BD410) {
  const uint32_t thread = thread_of(ctx);
  {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t tpl = frame.local(kTemplateOffset);
    template_head(base, tpl, 2, 9, 0, 1, static_cast<uint32_t>(operand_s16(base, thread, 2)),
                  operand_u16(base, thread, 3));
    guest::store_u8(base, tpl + 16, low_byte(base, thread, 4));
    guest::store_u8(base, tpl + 17, 0xFF);
    guest::store_u8(base, tpl + 18, 0xFF);
    guest::store_u8(base, tpl + 19, 0xFF);
    guest::store_u8(base, tpl + 20, 0);
    guest::store_u8(base, tpl + 21, low_byte(base, thread, 1));
    guest::store_u32(base, tpl + 24, guest::load_u32(base, kPictureFactor));
    start_item(ctx, base, kChannelItem2, tpl);
  }
  complete_command(base, thread);
}

// Closes channel 2 at once: its item closed, the closed byte set, its text
// pointer cleared.
PPC_FUNC_IMPL(__imp__sub_824BD550) {
  guest::store_u32(base, kChannelItem2 + kItemState, kStateClosed);
  guest::store_u8(base, kClosedByte, 1);
  guest::store_u32(base, kChannel2Text, 0);
  complete_command(base, thread_of(ctx));
}

// Lets channel 2 close over operand 1 frames (0 = at once).
PPC_FUNC_IMPL(__imp__sub_824BD598) {
  const uint32_t thread = thread_of(ctx);
  ctx.r3 = 2;
  ctx.r4 = operand_u16(base, thread, 1);
  sub_824DA6D8(ctx, base);
  complete_command(base, thread);
}

// Display value of the channel record := signed operand 1 x the scale
// constant.
PPC_FUNC_IMPL(__imp__sub_824BD4F8) {
  const uint32_t thread = thread_of(ctx);
  guest::store_f32(
      base, kDisplayValue,
      static_cast<float>(operand_s16(base, thread, 1)) * guest::load_f32(base, kScaleConstant));
  complete_command(base, thread);
}
