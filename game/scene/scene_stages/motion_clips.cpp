// Motion clips of parted models: starting a clip at a frame, and queueing a
// clip behind the playing one with a cross-fade of at most 20 frames. Both
// only write the PartMotionState; the motion advance moves it on per frame.
#include "scene/scene_stages/parted_models.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::parted_models;

namespace {

constexpr uint32_t kDivideByZeroTrap = 6;
constexpr int32_t kMaxTransition = 20;

// The loop start and end frame numbers, two s16 values at `range`.
void load_loop_range(const uint8_t* base, uint32_t range, be<int32_t>& start, be<int32_t>& end) {
  start = static_cast<int16_t>(guest::load_u16(base, range));
  end = static_cast<int16_t>(guest::load_u16(base, range + 2));
}

}  // namespace

// Starts clip r4 on the motion state r3 at once, at frame number r5 (1-based;
// 0 and 1 mean the first frame, a frame past the clip's end wraps modulo the
// frame count), with loop range r6 (two s16 frame numbers), loop repetitions
// r7, part count r8 and the carried clip parameter r9. Cancels a running
// transition. A negative r9 changes nothing.
PPC_FUNC_IMPL(__imp__sub_825C04B0) {
  const int32_t param = static_cast<int32_t>(r32(ctx.r9));
  if (param < 0) return;
  PartMotionState& motion = guest::at<PartMotionState>(base, r32(ctx.r3));
  const uint32_t clip = r32(ctx.r4);
  const uint32_t part_count = r32(ctx.r8);
  const uint32_t frames = guest::load_u32(base, clip + kClipFrameCount);
  motion.frame_count = frames;

  uint32_t start = r32(ctx.r5);
  if (start > frames) {
    if (frames == 0) guest::trap(ctx, kDivideByZeroTrap);
    start -= guest::divwu(start, frames) * frames;
  }
  const uint32_t number = start <= 1 ? 1 : start;

  motion.frame_number = static_cast<int32_t>(number);
  motion.clip = clip;
  motion.part_count = static_cast<int32_t>(part_count);
  // The timer restarts at the image's zero, copied as its raw word.
  guest::store_u32(base, r32(ctx.r3) + offsetof(PartMotionState, frame_timer),
                   guest::load_u32(base, kK0));
  motion.pose = clip + kClipFrames + kPoseStride * ((number - 1) * (part_count + 1));
  load_loop_range(base, r32(ctx.r6), motion.loop_start, motion.loop_end);
  motion.loops_left = static_cast<int32_t>(r32(ctx.r7));
  motion.clip_param = param;
  motion.queued_loop[3] = -1;
  motion.transition_frames = 0;
  motion.transition_remaining = 0;
}

// Queues clip r4 behind the clip playing on the motion state r3 (loop range
// r6, repetitions r7, clip parameter r9) and starts a cross-fade toward it
// over the frames the playing clip has left, at most 20; the playing clip's
// pose, frame number and frame count stay. With no frame left it starts the
// new clip at frame 1 at once (part count r8). A negative r9 changes nothing.
PPC_FUNC_IMPL(__imp__sub_825C0578) {
  const int32_t param = static_cast<int32_t>(r32(ctx.r9));
  if (param < 0) return;
  const uint32_t state = r32(ctx.r3);
  PartMotionState& motion = guest::at<PartMotionState>(base, state);
  const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(motion.frame_count) -
                                            static_cast<uint32_t>(motion.frame_number));
  if (left == 0) {
    ctx.r5 = 1;
    sub_825C04B0(ctx, base);
    return;
  }
  const uint32_t clip = r32(ctx.r4);
  motion.clip = clip;
  load_loop_range(base, r32(ctx.r6), motion.queued_loop[0], motion.queued_loop[1]);
  motion.queued_loop[2] = static_cast<int32_t>(r32(ctx.r7));
  motion.queued_loop[3] = param;
  const int32_t n = left > kMaxTransition ? kMaxTransition : left;
  motion.transition_frames = n;
  motion.transition_remaining = n;
  const uint32_t clip_frames = guest::load_u32(base, clip + kClipFrameCount);
  motion.transition_target = clip_frames == static_cast<uint32_t>(n) ? 0 : 1;
}
