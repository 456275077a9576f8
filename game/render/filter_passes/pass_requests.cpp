// Pass requests of the render pipeline's second part: the routines that
// store a pass's parameters and queue its request command, and the callbacks
// that set the pass's bit (the engine is the first part's).
#include "guest.h"
#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/pass_requests.h"
#include "velra_pch.h"

namespace {

namespace ep = velra::game::effect_passes;

constexpr ep::PassRequest kFrameMerge{0x82540D68, 0x10, true};  // blur-and-combine pass
constexpr ep::PassRequest kFrameFilter{0x825457E0, 0x40, false};
constexpr ep::PassRequest kColourLevels{0x82545918, 0x80, false};

// Parameters of the blur-and-combine pass: its ready half-size texture (0 =
// filter the frame) and a further word.
constexpr uint32_t kMergeTexture = 0x834563A4;
constexpr uint32_t kMergeWord = 0x834566CC;

// FrameFilterParams: five floats, the strength E, the optional second
// texture; the colour-levels pass keeps its fifteen floats right behind.
constexpr uint32_t kFilterFloats = 0x83456710;
constexpr uint32_t kFilterFloatBytes = 20;
constexpr uint32_t kFilterStrength = 0x83456724;
constexpr uint32_t kFilterSecondTexture = 0x83456760;
constexpr uint32_t kLevelsBlock = 0x83456764;
constexpr uint32_t kLevelsBlockBytes = 60;

}  // namespace

// ---- Request of the blur-and-combine pass (bit 0x10): r3 = the ready
// texture word (0x834563A4), r4 = the command's value word, r6 = the further
// word (0x834566CC). The callback still sees argument 0.
PPC_FUNC_IMPL(__imp__sub_82540C80) {
  const uint32_t value = guest::r32(ctx.r4);
  guest::store_u32(base, kMergeTexture, guest::r32(ctx.r3));
  guest::store_u32(base, kMergeWord, guest::r32(ctx.r6));
  ep::queue_pass_request(ctx, base, kFrameMerge.callback, value);
}

// Callback of the blur-and-combine request (selectable).
PPC_FUNC_IMPL(__imp__sub_82540D68) { ep::set_pass_request(ctx, base, kFrameMerge); }

// ---- Request of the frame filter pass (bit 0x40): r3 = five floats (A, B,
// X, C, D), f1 = the strength E, r5 = the second texture or 0. The
// parameters stay stored when the request is dropped.
PPC_FUNC_IMPL(__imp__sub_825456D8) {
  guest::store_u32(base, kFilterSecondTexture, guest::r32(ctx.r5));
  guest::copy_guest(base, kFilterFloats, guest::r32(ctx.r3), kFilterFloatBytes);
  guest::store_f32(base, kFilterStrength, static_cast<float>(ctx.f1));
  ep::queue_pass_request(ctx, base, kFrameFilter.callback);
}

// Callback of the frame filter request.
PPC_FUNC_IMPL(__imp__sub_825457E0) { ep::set_pass_request(ctx, base, kFrameFilter); }

// ---- Request of the colour-levels pass (bit 0x80): r3 = its 60-byte block
// of fifteen floats (0x83456764). Clears the second texture and sets the
// strength to the image's one (0x82063DE0), whatever the caller passed.
PPC_FUNC_IMPL(__imp__sub_82545810) {
  guest::store_u32(base, kFilterSecondTexture, 0);
  guest::copy_guest(base, kLevelsBlock, guest::r32(ctx.r3), kLevelsBlockBytes);
  guest::store_f32(base, kFilterStrength, guest::load_f32(base, ep::kK1));
  ep::queue_pass_request(ctx, base, kColourLevels.callback);
}

// Callback of the colour-levels request.
PPC_FUNC_IMPL(__imp__sub_82545918) { ep::set_pass_request(ctx, base, kColourLevels); }
