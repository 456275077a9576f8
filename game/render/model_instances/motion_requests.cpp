// Motion requests on the shape channels and layer sets of the blend slots.
// A post only stamps the request with the update counter; the per-update
// steps take it in the same update and drop it otherwise. Within one update
// an unforced post does not replace a pending request of that update, except
// in game mode 7. A request for a character whose blend slot byte names no
// slot changes nothing and answers r3 = 0.
#include "render/model_instances/blend_slots.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kAlternativeStart = 0x820BD90C;  // f32: start of a fixed range from elsewhere
constexpr uint32_t kClosingSequence = 0x82D625E8;   // key sequence list of the image
constexpr int32_t kDefaultFrames = 10;
constexpr int32_t kMinimumBlinkWait = 30;
constexpr int32_t kNoMotion = -1;
constexpr int32_t kOneShotRequest = 0x6000;  // layer request value of the one-shot lists

uint32_t update_counter(const uint8_t* base) { return guest::load_u32(base, kUpdateCounter); }

// The same-update rule: true when the post was written.
bool post(uint8_t* base, uint32_t record, int32_t value, int32_t frames, bool forced) {
  auto& q = guest::at<MotionRequest>(base, record);
  const uint32_t now = update_counter(base);
  if (q.pending != 0 && q.stamp == now && !forced && guest::load_u8(base, kGameModeByte) != 7)
    return false;
  q.stamp = now;
  q.value = value;
  q.frames = frames;
  q.pending = 1;
  q.cleared = 0;
  return true;
}

// Calls f for channel 0, channel 1 or both (any selector but 0 and 1) of the
// character's slot, channel 0 first.
template <typename F>
void for_selected_channels(const uint8_t* base, uint32_t character, int32_t selector, F f) {
  const uint32_t slot = blend_slot(base, character);
  if (selector != 1) f(shape_channel(slot, 0));
  if (selector != 0) f(shape_channel(slot, 1));
}

// False, with r3 = 0 for the request, when character r3 has no blend slot.
bool has_blend_slot(PPCContext& ctx, const uint8_t* base) {
  if (blend_slot(base, r32(ctx.r3)) != kNoBlendSlot) return true;
  ctx.r3 = 0;
  return false;
}

void copy_f32(uint8_t* base, uint32_t dest, uint32_t src) {
  guest::store_u32(base, dest, guest::load_u32(base, src));
}

void raise_blink_wait(ShapeLayerSet& r) {
  if (r.blink_countdown < kMinimumBlinkWait) r.blink_countdown = kMinimumBlinkWait;
}

}  // namespace

// Posts a request: r3 = MotionRequest, r4 = value, r5 = frames, r6 = force.
// r3 = 1 when posted, 0 when a pending request of this update was kept.
PPC_FUNC_IMPL(__imp__sub_824B2A18) {
  const bool posted = post(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)),
                           static_cast<int32_t>(r32(ctx.r5)), r32(ctx.r6) != 0);
  ctx.r3 = posted ? 1 : 0;
}

// Plain channel request: r3 = character, r4 = channel selector, r5 = target
// value (nonzero forces the post), r6 = frames. Puts the channel back to its
// full range; a partial range that ended at the start constant also forgets
// its targets. r3 = 1, or 0 when a selected channel kept its request (the
// other one is still posted).
PPC_FUNC_IMPL(__imp__sub_824B1D40) {
  if (!has_blend_slot(ctx, base)) return;
  const int32_t target = static_cast<int32_t>(r32(ctx.r5));
  const int32_t frames = static_cast<int32_t>(r32(ctx.r6));
  uint32_t result = 1;
  for_selected_channels(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)), [&](uint32_t c) {
    if (!post(base, c, target, frames, target != 0)) {
      result = 0;
      return;
    }
    auto& channel = guest::at<ShapeChannel>(base, c);
    if (channel.range_state == kPartialRange &&
        channel.range_end == guest::load_f32(base, kStartConstant)) {
      channel.previous_target = 0;
      channel.target = 0;
    }
    copy_f32(base, c + offsetof(ShapeChannel, range_start), kStartConstant);
    channel.range_state = 0;
    copy_f32(base, c + offsetof(ShapeChannel, range_end), kEndConstant);
  });
  ctx.r3 = result;
}

// Partial channel request: r3 = character, r4 = selector, r5 = target value
// (nonzero forces the post), r7 = frames, f1 = range end (the start constant
// for target 0). A request that continues a partial range (same target, or
// target 0) starts where the last range ended. r3 = 1, or 0 when a selected
// channel kept its request.
PPC_FUNC_IMPL(__imp__sub_824B1EA0) {
  if (!has_blend_slot(ctx, base)) return;
  const int32_t target = static_cast<int32_t>(r32(ctx.r5));
  const int32_t frames = static_cast<int32_t>(r32(ctx.r7));
  const float requested_end = static_cast<float>(ctx.f1);
  uint32_t result = 1;
  for_selected_channels(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)), [&](uint32_t c) {
    auto& channel = guest::at<ShapeChannel>(base, c);
    const bool continues = channel.range_state == kPartialRange &&
                           (target == 0 || target == static_cast<int16_t>(channel.target));
    if (!post(base, c, target, frames, target != 0)) {
      result = 0;
      return;
    }
    const uint32_t old_end = guest::load_u32(base, c + offsetof(ShapeChannel, range_end));
    const uint32_t start = continues ? old_end : guest::load_u32(base, kStartConstant);
    guest::store_u32(base, c + offsetof(ShapeChannel, range_start), start);
    if (target == 0) {
      copy_f32(base, c + offsetof(ShapeChannel, range_end), kStartConstant);
    } else {
      channel.range_end = requested_end;
    }
    channel.previous_target = 0;
    channel.target = 0;
    channel.range_state = kPartialRange;
  });
  ctx.r3 = result;
}

// Fixed 1-to-2 channel request: r3 = character, r4 = selector, r6 = frames,
// f1 = range end. Posts target 2 whatever is pending. A second fixed request
// starts from the first one's range end; a first one starts by the current
// target (2: the end constant, 1: the start constant, else the alternative
// start). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824B1FC8) {
  if (!has_blend_slot(ctx, base)) return;
  const int32_t frames = static_cast<int32_t>(r32(ctx.r6));
  const float range_end = static_cast<float>(ctx.f1);
  for_selected_channels(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)), [&](uint32_t c) {
    post(base, c, 2, frames, true);
    auto& channel = guest::at<ShapeChannel>(base, c);
    uint32_t start = guest::load_u32(base, c + offsetof(ShapeChannel, range_end));
    if (channel.range_state != kFixedRange) {
      channel.range_state = kFixedRange;
      const int16_t current = channel.target;
      const uint32_t constant = current == 2   ? kEndConstant
                                : current == 1 ? kStartConstant
                                               : kAlternativeStart;
      start = guest::load_u32(base, constant);
    }
    guest::store_u32(base, c + offsetof(ShapeChannel, range_start), start);
    channel.target = 1;
    channel.range_end = range_end;
  });
  ctx.r3 = 1;
}

// Layer request: r3 = character, r4 = motion id (-1 = none), r5 = frames
// (negative = 10). Id -1 posts id 0 unforced and, when a one-shot 0x6000
// request of this update is pending, starts layer 1 on the image's closing
// sequence from reset values. A nonzero id forces the post and delays the
// next blink by at least 30 updates. r3 = the post's result.
PPC_FUNC_IMPL(__imp__sub_824B25A0) {
  if (!has_blend_slot(ctx, base)) return;
  const uint32_t r = layer_set(blend_slot(base, r32(ctx.r3)));
  auto& set = guest::at<ShapeLayerSet>(base, r);
  int32_t id = static_cast<int32_t>(r32(ctx.r4));
  int32_t frames = static_cast<int32_t>(r32(ctx.r5));
  if (frames < 0) frames = kDefaultFrames;
  if (id == kNoMotion) {
    id = 0;
    const int32_t value = set.request.value;
    if (set.request.pending != 0 && set.request.stamp == update_counter(base) && value >= 0x6000 &&
        value <= 0x60FF) {
      ctx.r3 = r + offsetof(ShapeLayerSet, sequence1);
      ctx.r4 = kClosingSequence;
      ctx.r5 = 0;
      sub_824B2A80(ctx, base);
    }
  }
  const bool posted = post(base, r, id, frames, id != 0);
  if (id != 0) raise_blink_wait(set);
  ctx.r3 = posted ? 1 : 0;
}

// One-shot 0x6000 layer request: r3 = character, r4 = value, r6 = frames
// (negative = 10), f1 = level. Always posted; the layer step builds the
// one-shot list from the value, frames and level kept here. A nonzero value
// delays the next blink by at least 30 updates. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824B26B8) {
  if (!has_blend_slot(ctx, base)) return;
  auto& set = guest::at<ShapeLayerSet>(base, layer_set(blend_slot(base, r32(ctx.r3))));
  const int32_t value = static_cast<int32_t>(r32(ctx.r4));
  int32_t frames = static_cast<int32_t>(r32(ctx.r6));
  if (frames < 0) frames = kDefaultFrames;
  set.last_level = static_cast<float>(ctx.f1);
  set.last_value = value;
  set.last_frames = frames;
  set.request.frames = frames;
  set.request.value = kOneShotRequest;
  set.request.pending = 1;
  set.request.cleared = 0;
  set.request.stamp = update_counter(base);
  if (value != 0) raise_blink_wait(set);
  ctx.r3 = 1;
}
