// Frame access and the small calls of a decoder instance: frame take and
// give-back through the picture output (component 6) with the frame access
// mode and the frame counters, the due-picture test, the input calls of
// component 0, the end of input, the source attachment and the two progress
// counters with their callbacks. The frame counters only grow: +2408 counts
// a take only while every earlier frame was given back, +2412 never passes
// +2408. The access mode +88 is claimed once for the life of the instance.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

// The frame calls here take the frames one by one (mode 1).
constexpr uint32_t kFrameMode = 1;

uint32_t claim_frame_mode(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  return static_cast<uint32_t>(call_routine(ctx, base, sub_829C2EE8, instance, kFrameMode));
}

// Adds n to the progress counter at +counter and calls its hook (function,
// then user word) with (user word, x, the progress block).
void progress(PPCContext& ctx, uint8_t* base, uint32_t counter, uint32_t hook) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t n = r32(ctx.r4);
  const uint32_t x = r32(ctx.r5);
  guest::store_u32(base, instance + counter, guest::load_u32(base, instance + counter) + n);
  const uint32_t function = guest::load_u32(base, instance + hook);
  if (function == 0) return;
  ctx.r3 = guest::load_u32(base, instance + hook + 4);
  ctx.r4 = x;
  ctx.r5 = instance + VDI::kProgress;
  guest::call_indirect(ctx, base, function);
}

}  // namespace

// Frame take of the instance r3 into the word r4 (0 when no frame came out,
// written first): the picture output's answer (component 6, operation 11),
// or 0xFF000136 for an instance that fails the check, or the mode claim's
// code. The first counted frame starts the playback time +13968; the frame
// hook 0x83DEF0C8 sees every take, also one without a frame.
PPC_FUNC_IMPL(__imp__sub_829C3468) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  guest::store_u32(base, out, 0);
  if (const uint32_t code = check_instance_for<0x829C3468>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  if (const uint32_t code = claim_frame_mode(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  const uint32_t r = component_operation(ctx, base, instance, kPictureOutput, 11, out, 0);
  const uint32_t frame = guest::load_u32(base, out);
  const uint32_t taken = guest::load_u32(base, instance + VDI::kFramesOut);
  if (frame != 0 && taken == guest::load_u32(base, instance + VDI::kFramesBack)) {
    if (taken == 0) {
      ctx.r3 = instance;
      sub_829D3498(ctx, base);
      guest::store_u64(base, instance + VDI::kStatistics + StatisticsBlock::kFirstTime, ctx.r3);
    }
    guest::store_u32(base, instance + VDI::kFramesOut, taken + 1);
  }
  if (const uint32_t hook = guest::load_u32(base, kFrameHook)) {
    ctx.r3 = instance;
    ctx.r4 = frame;
    guest::call_indirect(ctx, base, hook);
  }
  ctx.r3 = r;
}

// Frame give-back of the frame r4 to the instance r3: the picture output's
// answer (component 6, operation 12), or 0xFF000137 for an instance that
// fails the check, or the mode claim's code.
PPC_FUNC_IMPL(__imp__sub_829C3540) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t frame = r32(ctx.r4);
  if (const uint32_t code = check_instance_for<0x829C3540>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  if (const uint32_t code = claim_frame_mode(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  const uint32_t back = guest::load_u32(base, instance + VDI::kFramesBack);
  if (back < guest::load_u32(base, instance + VDI::kFramesOut)) {
    guest::store_u32(base, instance + VDI::kFramesBack, back + 1);
  }
  ctx.r3 = component_operation(ctx, base, instance, kPictureOutput, 12, frame, 0);
}

// Claims the frame access mode r4 for the instance r3: 0 when the mode is
// unclaimed (it becomes r4) or already r4; another mode records 0xFF000207
// on the instance itself, which fails it, and answers the code.
PPC_FUNC_IMPL(__imp__sub_829C2EE8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t mode = r32(ctx.r4);
  const uint32_t claimed = guest::load_u32(base, instance + VDI::kAccessMode);
  if (claimed == 0) guest::store_u32(base, instance + VDI::kAccessMode, mode);
  if (claimed == 0 || claimed == mode) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = kErrAccessMode;
  sub_829D0B90(ctx, base);
  ctx.r3 = kErrAccessMode;
}

// 1 when a picture of the instance r3 is due now, else 0 (also after a failed
// instance check, with 0xFF000183 recorded).
PPC_FUNC_IMPL(__imp__sub_829C46B0) {
  const uint32_t instance = r32(ctx.r3);
  if (check_instance_for<0x829C46B0>(ctx, base, instance) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = call_routine(ctx, base, sub_829C4610, instance) != 0 ? 1 : 0;
}

// The due picture of the instance r3, under the decoder module lock: the next
// picture in display order of a playing instance, when there is no clock
// source (option 15 = 0) or the presentation decision finds its time (+56
// ticks at the rate +60) has come; else 0.
PPC_FUNC_IMPL(__imp__sub_829C4610) {
  const uint32_t instance = r32(ctx.r3);
  call_routine(ctx, base, sub_829D0AE8, instance);
  uint32_t due = 0;
  if (instance_word(base, instance, VDI::kState) == 4) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t first = frame.local(80);
    const uint32_t second = frame.local(84);
    guest::store_u32(base, first, 0);
    guest::store_u32(base, second, 0);
    call_routine(ctx, base, sub_829C4520, instance, first, second);
    due = guest::load_u32(base, first);
    if (due != 0 && instance_option(base, instance, 15) != 0 &&
        call_routine(ctx, base, sub_829C6A58, instance, guest::load_u32(base, due + 56),
                     guest::load_u32(base, due + 60)) == 0) {
      due = 0;
    }
  }
  call_routine(ctx, base, sub_829D0AF8, instance);
  ctx.r3 = due;
}

// Operation 9 of the source component 0 of the instance r3 with (r4, 0), or
// 0xFF000134 for an instance that fails the check.
PPC_FUNC_IMPL(__imp__sub_829C2D08) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t a = r32(ctx.r4);
  if (const uint32_t code = check_instance_for<0x829C2D08>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  ctx.r3 = component_operation(ctx, base, instance, 0, 9, a, 0);
}

// Operation 10 of the source component 0 of the instance r3 with (r4, r5),
// or 0xFF000135 for an instance that fails the check.
PPC_FUNC_IMPL(__imp__sub_829C2D78) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t a = r32(ctx.r4);
  const uint32_t b = r32(ctx.r5);
  if (const uint32_t code = check_instance_for<0x829C2D78>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  ctx.r3 = component_operation(ctx, base, instance, 0, 10, a, b);
}

// End of input of the instance r3: its source channel (component 0's word
// +20) is marked finished and work becomes pending, unless the channel is
// already finished or there is none (8); 0, or 0xFF000135 for an instance
// that fails the check.
PPC_FUNC_IMPL(__imp__sub_829C2DD8) {
  const uint32_t instance = r32(ctx.r3);
  if (const uint32_t code = check_instance_for<0x829C2DD8>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  const uint32_t channel =
      guest::load_u32(base, component_address(instance, 0) + PlayerNode::kSourceChannel);
  if (call_routine(ctx, base, sub_829D28B0, instance, channel) != 1) {
    call_routine(ctx, base, sub_829D2898, instance, channel, 1);
    guest::store_u32(base, instance + VDI::kPending, 1);
  }
  ctx.r3 = 0;
}

// Attaches the input source r4 to the instance r3: the attachment's answer,
// or 0xFF000139 for an instance that fails the check.
PPC_FUNC_IMPL(__imp__sub_829C2F28) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t source = r32(ctx.r4);
  if (const uint32_t code = check_instance_for<0x829C2F28>(ctx, base, instance)) {
    ctx.r3 = code;
    return;
  }
  ctx.r3 = static_cast<uint32_t>(call_routine(ctx, base, sub_829D3198, instance, source));
}

// Progress A of the instance r3: r4 more completed pictures, then hook A with
// (user word, r5 = the picture coding type, the progress block).
PPC_FUNC_IMPL(__imp__sub_829C2BC8) { progress(ctx, base, VDI::kCompleted, VDI::kProgressHookA); }
// Progress B of the instance r3: r4 more skipped pictures, then hook B with
// (user word, r5, the progress block).
PPC_FUNC_IMPL(__imp__sub_829C2C00) { progress(ctx, base, VDI::kSkipped, VDI::kProgressHookB); }
