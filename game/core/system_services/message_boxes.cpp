// The system message boxes the storage code shows: two-button questions and
// one-button notices, their texts taken from the message tables for the
// console language, and the polling of the player's answer.
//
// A box is a MessageBoxOp: the pressed button (written by the platform), the
// request's overlapped block and a busy word that is 1 while the box is up.
#include <cstring>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kIoPending = 997;
constexpr uint32_t kTextBufferBytes = 1024;

uint32_t language_column(PPCContext& ctx, uint8_t* base) {
  sub_82410B68(ctx, base);
  return r32(ctx.r3);
}

// Formats the body with the message argument into a stack buffer when one is
// given; the body text to show.
uint32_t message_body(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t argument,
                      uint32_t buffer) {
  if (argument == 0) return format;
  ctx.r3 = buffer;
  ctx.r4 = format;
  ctx.r5 = argument;
  sub_82781950(ctx, base);
  return buffer;
}

}  // namespace

// Shows a box: r3 box, r4 user, r5 title, r6 body, r7 button count, r8 button
// texts, r9 focus, r10 flags. 1 when the platform took it (the box is busy
// until polled), 0 when a box is already up or the request was refused.
PPC_FUNC_IMPL(__imp__sub_82415738) {
  const uint32_t box = r32(ctx.r3);
  auto& op = guest::at<MessageBoxOp>(base, box);
  if (op.busy != 0) {
    ctx.r3 = 0;
    return;
  }
  std::memset(op.overlapped, 0, sizeof(op.overlapped));
  guest::Frame frame(ctx, base, 0x60);
  guest::store_u64(base, frame.local(0x50), box + offsetof(MessageBoxOp, overlapped));
  ctx.r3 = ctx.r4;
  ctx.r4 = ctx.r5;
  ctx.r5 = ctx.r6;
  ctx.r6 = ctx.r7;
  ctx.r7 = ctx.r8;
  ctx.r8 = ctx.r9;
  ctx.r9 = ctx.r10;
  ctx.r10 = box;
  sub_82780F60(ctx, base);
  if (r32(ctx.r3) == kIoPending) {
    guest::at<MessageBoxOp>(base, box).busy = 1;
    ctx.r3 = 1;
  } else {
    ctx.r3 = 0;
  }
}

// Two-button question r5 for user r4 into box r3; r6 formats the body when
// non-zero. The message's button order word goes to box + 40.
PPC_FUNC_IMPL(__imp__sub_824157C8) {
  const uint32_t box = r32(ctx.r3), user = r32(ctx.r4), id = r32(ctx.r5), argument = r32(ctx.r6);
  const uint32_t message = guest::load_u32(base, kTwoButtonMessages + 4 * id);
  const uint32_t column = language_column(ctx, base);
  guest::Frame frame(ctx, base, 0x70 + kTextBufferBytes);
  const uint32_t buttons = frame.local(0x60);
  const uint32_t body = message_body(ctx, base, guest::load_u32(base, message + 36 + 4 * column),
                                     argument, frame.local(0x70));
  guest::store_u32(base, buttons, guest::load_u32(base, message + 72 + 4 * column));
  guest::store_u32(base, buttons + 4, guest::load_u32(base, message + 108 + 4 * column));
  ctx.r3 = box;
  ctx.r4 = user;
  ctx.r5 = guest::load_u32(base, message + 4 * column);
  ctx.r6 = body;
  ctx.r7 = 2;
  ctx.r8 = buttons;
  ctx.r9 = guest::load_u32(base, message + 144);
  ctx.r10 = guest::load_u32(base, message + 148);
  sub_82415738(ctx, base);
  guest::store_u32(base, box + 40, guest::load_u32(base, message + 152));
}

// One-button notice r5 for user r4 into box r3; r6 formats the body.
PPC_FUNC_IMPL(__imp__sub_82415888) {
  const uint32_t box = r32(ctx.r3), user = r32(ctx.r4), id = r32(ctx.r5), argument = r32(ctx.r6);
  const uint32_t message = guest::load_u32(base, kOneButtonMessages + 4 * id);
  const uint32_t column = language_column(ctx, base);
  guest::Frame frame(ctx, base, 0x70 + kTextBufferBytes);
  const uint32_t buttons = frame.local(0x60);
  const uint32_t body = message_body(ctx, base, guest::load_u32(base, message + 36 + 4 * column),
                                     argument, frame.local(0x70));
  guest::store_u32(base, buttons, guest::load_u32(base, message + 72 + 4 * column));
  ctx.r3 = box;
  ctx.r4 = user;
  ctx.r5 = guest::load_u32(base, message + 4 * column);
  ctx.r6 = body;
  ctx.r7 = 1;
  ctx.r8 = buttons;
  ctx.r9 = 0;
  ctx.r10 = guest::load_u32(base, message + 108);
  sub_82415738(ctx, base);
}

// Polls box r3: 4 no box, 5 still up, else the pressed button (0-2); 3 when
// it was closed without an answer, 6 on any other failure.
PPC_FUNC_IMPL(__imp__sub_82413460) {
  const uint32_t box = r32(ctx.r3);
  auto& op = guest::at<MessageBoxOp>(base, box);
  if (op.busy == 0) {
    ctx.r3 = kBoxNone;
    return;
  }
  const uint32_t overlapped = box + offsetof(MessageBoxOp, overlapped);
  if (guest::load_u32(base, overlapped) == kIoPending) {
    ctx.r3 = kBoxPending;
    return;
  }
  op.busy = 0;
  ctx.r3 = overlapped;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_82781998(ctx, base);
  const uint32_t result = r32(ctx.r3);
  if (result == 0) {
    ctx.r3 = guest::at<MessageBoxOp>(base, box).pressed;
    return;
  }
  ctx.r3 = overlapped;
  sub_82781450(ctx, base);
  const uint32_t extended = r32(ctx.r3);
  ctx.r3 = (extended == kResultCancelled || (extended & 0xFFFF) == kResultCancelled ||
            result == kResultCancelled)
               ? kBoxClosed
               : kBoxFailed;
}
