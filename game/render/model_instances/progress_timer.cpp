// Progress timers of the shape-blend state: a transition of F frames becomes
// a progress value that grows from the start constant by a fixed rate per
// unit of the frame step, limited to the end constant, while a tick count
// (30 per update at the normal step) decides when the transition is over. A
// timer of F frames ends on its (F + 1)-th advance at the normal step; the
// word 0x834A390C = 1 stops the tick count of every timer.
#include "render/model_instances/blend_slots.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kTicksFrozen = 0x834A390C;
constexpr uint32_t kRateNumerator = 0x823EB9EC;
constexpr uint32_t kTickFactor = 0x821E277C;
constexpr uint32_t kTickAddend = 0x8228A57C;
constexpr int32_t kTicksPerFrame = 30;
constexpr int32_t kDefaultFrames = 10;

}  // namespace

// Starts a timer: r3 = ProgressTimer, r4 = frames (negative = 10), r5 =
// extend (nonzero keeps the elapsed ticks and adds the duration to the old
// one, so that a chain of transitions keeps its total length).
PPC_FUNC_IMPL(__imp__sub_824B2998) {
  auto& t = guest::at<ProgressTimer>(base, r32(ctx.r3));
  int32_t frames = static_cast<int32_t>(r32(ctx.r4));
  if (frames < 0) frames = kDefaultFrames;
  const float start = guest::load_f32(base, kStartConstant);
  t.raw = start;
  t.progress = start;
  const int32_t divisor = static_cast<int32_t>(static_cast<uint32_t>(frames) + 1);
  t.rate = guest::load_f32(base, kRateNumerator) / static_cast<float>(divisor);
  const uint32_t ticks = static_cast<uint32_t>(frames) * kTicksPerFrame;
  if (r32(ctx.r5) == 0) {
    t.elapsed = 0;
    t.duration = static_cast<int32_t>(ticks);
  } else {
    t.duration = static_cast<int32_t>(static_cast<uint32_t>(t.duration) + ticks);
  }
  t.finished = 0;
  t.stepped = 0;
  t.active = 1;
}

// Advances a timer by one update: r3 = ProgressTimer; r3 = 1 when it was
// active, else 0. The finished flag rises on the advance that begins with
// the elapsed ticks at or beyond the duration.
PPC_FUNC_IMPL(__imp__sub_824B28C0) {
  auto& t = guest::at<ProgressTimer>(base, r32(ctx.r3));
  t.stepped = 0;
  if (t.active == 0) {
    ctx.r3 = 0;
    return;
  }
  const float step = guest::load_f32(base, kFrameStep);
  const float end = guest::load_f32(base, kEndConstant);
  const float raw = guest::fma(static_cast<float>(t.rate), step, static_cast<float>(t.raw));
  t.raw = raw;
  t.stepped = 1;
  if (raw < end && t.duration != 0) {
    t.progress = raw;
  } else {
    t.progress = end;
  }
  const int32_t old = t.elapsed;
  if (guest::load_u32(base, kTicksFrozen) != 1) {
    int32_t ticks = kTicksPerFrame;
    if (step != end) {
      const float scaled = step * guest::load_f32(base, kTickFactor);
      ticks = guest::to_s32(scaled + guest::load_f32(base, kTickAddend));
    }
    t.elapsed = static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(ticks));
  }
  if (old >= t.duration) {
    t.finished = 1;
    t.active = 0;
  }
  ctx.r3 = 1;
}
