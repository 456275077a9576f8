// Applying a motion to a model object: every channel the motion lists gets a
// curve that plays the channel's key stream from the motion time, or, when
// the object has a positive transition time, a transition from the channel's
// present value to the motion's value at that time followed by the keyed
// curve. The curves are built through the object's animator set.
#include "render/model_library/curve_keys.h"
#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// The window length handed over for every channel of a motion (f32).
constexpr uint32_t kMotionWindowLength = 0x8228B9B0;

// Slots of the parts used here.
constexpr uint32_t kHolderChannelList = 5;  // r4 = motion -> r3 = channel list or 0
constexpr uint32_t kHolderKeyStream = 7;    // r4 = stream -> r3 = first key or 0
constexpr uint32_t kStoreHasChannel = 15;   // r4 = block, r5 = channel -> r3
constexpr uint32_t kSetKeyed = 3;           // r4, r5, r6 = key, f1 = time, f2 = window
constexpr uint32_t kSetTransition = 5;      // r4, r5, f1..f3, r9 = key, f4 = time, f5 = window

// A motion's channel list: a count, then from +16 one entry per channel of
// block index, channel index and key-stream index.
constexpr uint32_t kListEntries = 0x10;
constexpr uint32_t kListEntrySize = 12;

}  // namespace

// Applies motion r4 at time f1 to the model object at r3: r3 = 0 when the
// data holder has no channel list for the motion, else 1 (also for a list
// without entries). A channel that cannot be bound is skipped.
PPC_FUNC_IMPL(__imp__sub_8275CB98) {
  const uint32_t object = guest::r32(ctx.r3);
  const double time = ctx.f1;
  const auto& o = guest::at<ModelObject>(base, object);
  guest::call_virtual(ctx, base, o.data_holder, kHolderChannelList);
  const uint32_t list = guest::r32(ctx.r3);
  if (list == 0) {
    ctx.r3 = 0;
    return;
  }
  const double window_length = static_cast<double>(guest::load_f32(base, kMotionWindowLength));
  const uint32_t count = guest::load_u32(base, list);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t entry = list + kListEntries + kListEntrySize * k;
    ctx.r3 = object;
    ctx.r4 = guest::load_u32(base, entry);
    ctx.r5 = guest::load_u32(base, entry + 4);
    ctx.r6 = guest::load_u32(base, entry + 8);
    ctx.f1 = time;
    ctx.f2 = window_length;
    sub_8275CC28(ctx, base);
  }
  ctx.r3 = 1;
}

// Binds channel r5 of block r4 of the model object at r3 to key stream r6,
// played from time f1 over window length f2: r3 = the binding's result, or 0
// when the store has no such channel or the stream does not resolve. With a
// positive transition time the channel ramps from its present value to the
// stream's value at f1 first.
PPC_FUNC_IMPL(__imp__sub_8275CC28) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint64_t block = ctx.r4;
  const uint64_t channel = ctx.r5;
  const uint64_t stream = ctx.r6;
  const double time = ctx.f1;
  const double window_length = ctx.f2;
  guest::Frame frame(ctx, base, 0x90);

  const uint32_t store = guest::at<ModelObject>(base, object).channel_store;
  ctx.r4 = block;
  ctx.r5 = channel;
  guest::call_virtual(ctx, base, store, kStoreHasChannel);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r4 = stream;
  guest::call_virtual(ctx, base, guest::at<ModelObject>(base, object).data_holder,
                      kHolderKeyStream);
  const uint32_t key = guest::r32(ctx.r3);
  if (key == 0) {
    ctx.r3 = 0;
    return;
  }
  const float transition = guest::at<ModelObject>(base, object).transition_time;
  const uint32_t set = guest::at<ModelObject>(base, object).animator_set;
  if (!(transition > guest::load_f32(base, kLibraryZero))) {
    ctx.r4 = block;
    ctx.r5 = channel;
    ctx.r6 = key;
    ctx.f1 = time;
    ctx.f2 = window_length;
    guest::call_virtual(ctx, base, set, kSetKeyed);
    return;
  }

  ctx.r4 = block;
  ctx.r5 = channel;
  guest::call_virtual(ctx, base, store, kStoreValue);
  const double from = ctx.f1;

  // The value the motion starts with, from a fresh cursor on the stack.
  const uint32_t cursor = frame.local(0x50);
  const uint32_t done = frame.local(0x80);
  ctx.r3 = cursor;
  ctx.r4 = key;
  sub_8275D298(ctx, base);
  ctx.f1 = time;
  ctx.r5 = done;
  guest::call_virtual(ctx, base, cursor, kCurveEvaluate);
  const double to = ctx.f1;

  ctx.r4 = block;
  ctx.r5 = channel;
  ctx.f1 = from;
  ctx.f2 = to;
  ctx.f3 = static_cast<double>(transition);
  ctx.r9 = key;
  ctx.f4 = time;
  ctx.f5 = window_length;
  guest::call_virtual(ctx, base, set, kSetTransition);
}
