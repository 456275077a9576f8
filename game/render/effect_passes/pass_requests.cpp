// Pass requests of the render pipeline's first part: the request routines
// that queue a pass-request command, the callbacks those commands run, and the
// queuing and bit-setting steps every request routine of the game shares.
#include "render/effect_passes/pass_requests.h"

#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_queue.h"
#include "velra_pch.h"

namespace velra::game::effect_passes {

void queue_pass_request(PPCContext& ctx, uint8_t* base, uint32_t callback, uint32_t value) {
  render_helpers::QueuedEntry entry;
  entry.callback = callback;
  entry.argument = 0;
  entry.flags = 0xFFFF;
  entry.word14 = 0;
  entry.key = static_cast<int32_t>(value);
  render_helpers::add_render_queue_entry(ctx, base, render_helpers::kRenderQueue, kPassRequestList,
                                         entry);
}

void set_pass_request(const PPCContext& ctx, uint8_t* base, const PassRequest& request) {
  const uint32_t word =
      request.selectable && guest::r32(ctx.r4) != 0 ? kSecondRequestWord : kPassRequestFlags;
  guest::store_u32(base, word, guest::load_u32(base, word) | request.bit);
  guest::store_u32(base, kRequestMark, 1);
  if (request.marks_callback_ran) guest::store_u32(base, kRequestCallbackRan, 1);
}

}  // namespace velra::game::effect_passes

namespace {

namespace ep = velra::game::effect_passes;

// The requests of this part of the pipeline, by the pass they switch on.
constexpr ep::PassRequest kTargetPass{0x82531F38, 0x01, false};  // half-size target and blend
constexpr ep::PassRequest kDistortion{0x8253A560, 0x02, true};   // screen-particle distortion
constexpr ep::PassRequest kCapture{0x82540AD8, 0x08, true};      // capture resolve group
constexpr ep::PassRequest kReduction{0x82543CF8, 0x20, true};    // eighth-size reduction

// Parameters of the capture group and of the reduction pass.
constexpr uint32_t kCaptureWordA = 0x8345642C;
constexpr uint32_t kCaptureWordB = 0x834564AC;
constexpr uint32_t kReductionMode = 0x834566E4;
constexpr uint32_t kReductionSecond = 0x834566E8;
constexpr uint32_t kReductionFirst = 0x834566FC;
constexpr uint32_t kReductionModeValue = 17;

// The capture group's command carries 2 in its value word.
constexpr uint32_t kCaptureValue = 2;

// The depth-capture entry the lens request queues, and the lens request word.
constexpr uint32_t kDepthCaptureEntry = 0x82538040;
constexpr uint32_t kLensRequest = ep::kDepthOfFieldResources;

}  // namespace

// ---- Request of the half-size target pass (bit 0x01). No arguments.
PPC_FUNC_IMPL(__imp__sub_82531F68) { ep::queue_pass_request(ctx, base, kTargetPass.callback); }

// Callback of the half-size target request: r4 = the command's argument.
PPC_FUNC_IMPL(__imp__sub_82531F38) { ep::set_pass_request(ctx, base, kTargetPass); }

// ---- Request of the screen-particle distortion pass (bit 0x02). No arguments.
PPC_FUNC_IMPL(__imp__sub_8253A5B0) { ep::queue_pass_request(ctx, base, kDistortion.callback); }

// Callback of the distortion request: r4 != 0 sets the bit in the second
// request word instead.
PPC_FUNC_IMPL(__imp__sub_8253A560) { ep::set_pass_request(ctx, base, kDistortion); }

// ---- Request of the capture group (bit 0x08). No arguments; clears the
// group's two parameter words first, and the command's value word is 2.
PPC_FUNC_IMPL(__imp__sub_825409F0) {
  guest::store_u32(base, kCaptureWordA, 0);
  guest::store_u32(base, kCaptureWordB, 0);
  ep::queue_pass_request(ctx, base, kCapture.callback, kCaptureValue);
}

// Callback of the capture request (selectable).
PPC_FUNC_IMPL(__imp__sub_82540AD8) { ep::set_pass_request(ctx, base, kCapture); }

// ---- Request of the eighth-size reduction pass (bit 0x20): r3 and r4 are
// the pass's two parameters (0x834566FC, 0x834566E8); its mode word becomes
// 17. The parameters stay stored when the request is dropped.
PPC_FUNC_IMPL(__imp__sub_82543C10) {
  guest::store_u32(base, kReductionFirst, guest::r32(ctx.r3));
  guest::store_u32(base, kReductionSecond, guest::r32(ctx.r4));
  guest::store_u32(base, kReductionMode, kReductionModeValue);
  ep::queue_pass_request(ctx, base, kReduction.callback);
}

// Callback of the reduction request (selectable).
PPC_FUNC_IMPL(__imp__sub_82543CF8) { ep::set_pass_request(ctx, base, kReduction); }

// ---- Lens request: r3 = the command's value word, r4 = the lens request
// value. Marks the frame's request, queues the depth-capture entry, then
// stores r4 into the lens request word 0x839849A0 whether or not the command
// was queued.
PPC_FUNC_IMPL(__imp__sub_82537F48) {
  const uint32_t value = guest::r32(ctx.r3);
  const uint32_t lens = guest::r32(ctx.r4);
  guest::store_u32(base, ep::kRequestMark, 1);
  ep::queue_pass_request(ctx, base, kDepthCaptureEntry, value);
  guest::store_u32(base, kLensRequest, lens);
}
