// Pass requests: scene and frame code switch an optional render pass on for
// the current frame by queuing a 16-byte command in the CPU render queue; the
// command's callback, run when the queue is dispatched, sets the pass's bit.
//
// Every request routine follows the same two steps (its own parameter stores,
// then `queue_pass_request`), and every callback does the same three stores
// (`set_pass_request`); the routines differ only by the data of their
// `PassRequest`.
#pragma once

#include <cstdint>

#include "core/engine/render_context.h"
#include "guest.h"

namespace velra::game::effect_passes {

// The word a selectable callback sets instead of the pass-request word when
// its argument is non-zero (no pass reads it, so the pass does not run).
constexpr uint32_t kSecondRequestWord = 0x83984EAC;
// Render context +1284: a pass request was made this frame (cleared with the
// pass-request word at the end of the frame).
constexpr uint32_t kRequestMark = engine::kRenderContext + 1284;
// Timing block 0x82E2DD10 +0x30: a request callback ran; the scene frame
// routine queues its default request while this is 0.
constexpr uint32_t kRequestCallbackRan = 0x82E2DD40;

// The render queue's entry array at +80, the last one the dispatcher walks.
constexpr uint32_t kPassRequestList = 5;

// One request: the callback its command runs and what that callback sets.
struct PassRequest {
  uint32_t callback;  // guest address of the callback
  uint32_t bit;       // its bit of the pass-request word
  bool selectable;    // a non-zero argument sends the bit to kSecondRequestWord
  // The callback also marks kRequestCallbackRan (all but the no-capture
  // request do).
  bool marks_callback_ran = true;
};

// Queues the command {value, callback, 0, 0xFFFF, 0}. The queue's
// bytes-requested word counts 16 more in every case; a full command memory or
// a full entry array drops the request (the command memory gets its bytes
// back, never below its start). Registers r3 to r10 are not kept.
void queue_pass_request(PPCContext& ctx, uint8_t* base, uint32_t callback, uint32_t value = 0);

// The body of a request callback: r4 = the command's argument word. ORs the
// bit into the pass-request word (or, for a selectable one with r4 != 0, into
// kSecondRequestWord), then marks kRequestMark and (unless the request says
// otherwise) kRequestCallbackRan.
void set_pass_request(const PPCContext& ctx, uint8_t* base, const PassRequest& request);

}  // namespace velra::game::effect_passes
