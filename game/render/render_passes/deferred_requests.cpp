// Pass requests of the render pipeline's third part: the routines that queue
// a request command on the CPU render queue and the callbacks those commands
// run, which set the pass's bit of the pass-request word.
#include "render/effect_passes/effect_passes.h"
#include "render/effect_passes/pass_requests.h"
#include "velra_pch.h"

namespace {

namespace ep = velra::game::effect_passes;

constexpr ep::PassRequest kVolumeSlices{0x82548178, 0x4, false};
constexpr uint32_t kVolumeSlicesKey = 9990;
// Skips the closing capture resolve of the dispatcher and the frame-end pass.
constexpr ep::PassRequest kNoCapture{0x8254B0E8, 0x8000, false, false};
constexpr ep::PassRequest kWaveFeedback{0x82555C18, 0x200, false};
// The frame-end screen filter pass, read after the dispatcher.
constexpr ep::PassRequest kFrameEndFilter{0x8254AFE8, 0x4000, false};

// Parameters of the wave distortion pass: its feedback texture (taken from
// the scene object's word) and its second texture.
constexpr uint32_t kSceneFeedbackTexture = 0x834BD824;
constexpr uint32_t kWaveFeedbackTexture = 0x8346AE84;
constexpr uint32_t kWaveSecondTexture = 0x8346AE88;

}  // namespace

// ---- Request of the volume slice pass (bit 0x4). No arguments. Its command
// carries the key 9990, which the queue's dispatcher does not read.
PPC_FUNC_IMPL(__imp__sub_825480A0) {
  ep::queue_pass_request(ctx, base, kVolumeSlices.callback, kVolumeSlicesKey);
}

PPC_FUNC_IMPL(__imp__sub_82548178) { ep::set_pass_request(ctx, base, kVolumeSlices); }

// ---- Request of the frame-end screen filter pass (bit 0x4000). r3 = 0 is
// not read. The queue's bytes-requested word grows by 16 even when the
// request is dropped; a full entry list gives the 16 bytes back.
PPC_FUNC_IMPL(__imp__sub_8254AF18) { ep::queue_pass_request(ctx, base, kFrameEndFilter.callback); }

PPC_FUNC_IMPL(__imp__sub_8254AFE8) { ep::set_pass_request(ctx, base, kFrameEndFilter); }

// ---- Request to skip the closing capture resolves (bit 0x8000). No
// arguments.
PPC_FUNC_IMPL(__imp__sub_8254B018) { ep::queue_pass_request(ctx, base, kNoCapture.callback); }

PPC_FUNC_IMPL(__imp__sub_8254B0E8) { ep::set_pass_request(ctx, base, kNoCapture); }

// ---- Request of the wave distortion pass (bit 0x200): r3 = its second
// texture. Both parameter words are stored even when the request is dropped.
PPC_FUNC_IMPL(__imp__sub_82555B30) {
  guest::store_u32(base, kWaveSecondTexture, guest::r32(ctx.r3));
  guest::store_u32(base, kWaveFeedbackTexture, guest::load_u32(base, kSceneFeedbackTexture));
  ep::queue_pass_request(ctx, base, kWaveFeedback.callback);
}

PPC_FUNC_IMPL(__imp__sub_82555C18) { ep::set_pass_request(ctx, base, kWaveFeedback); }
