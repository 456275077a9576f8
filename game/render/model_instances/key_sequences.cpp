// Key sequence players of the layer sets: a list of entries {value, frames,
// level} is played one entry at a time; each entry's value fades in over its
// frames while the previous entry's value fades out. A list may begin with a
// header entry (frames 0xFFFF) that gives both starting values and is not
// played; an entry with frames 0 ends the list unless it is the first one
// taken after a start, in which case its value applies at once.
#include "render/model_instances/blend_slots.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

// Shape-blend job words written from a sequence (three-shape form).
constexpr uint32_t kJobShapeSet = 0;    // u32, 0 = not bound to shape data
constexpr uint32_t kJobShapeCount = 4;  // s32, shape indices are kept below it
constexpr uint32_t kJobShapeA = 12, kJobShapeB = 16, kJobShapeC = 20;
constexpr uint32_t kJobWeightA = 44, kJobWeightB = 48, kJobWeightC = 52;
constexpr uint32_t kJobListCount = 76;    // s32, 0 for the three-shape form
constexpr uint32_t kJobPendingMask = 80;  // bit p: still to be built for buffer parity p
constexpr uint32_t kBothParities = 3;

void start_timer(PPCContext& ctx, uint8_t* base, uint32_t timer, uint32_t frames, uint32_t extend) {
  ctx.r3 = timer;
  ctx.r4 = frames;
  ctx.r5 = extend;
  sub_824B2998(ctx, base);
}

// A key value's shape, kept below the job's shape count (0 otherwise).
int32_t job_shape(const uint8_t* base, uint32_t job, uint32_t keys, int32_t pairs, int32_t value) {
  const int32_t shape = key_shape(base, keys, pairs, value);
  return shape < static_cast<int32_t>(guest::load_u32(base, job + kJobShapeCount)) ? shape : 0;
}

}  // namespace

// Starts a sequence: r3 = KeySequencePlayer, r4 = first entry (0 = an empty
// list), r5 = keep (nonzero keeps the values and levels, so the first entry
// fades in from wherever the player rests). Without keep, a header entry
// gives both values and levels; otherwise both values become 0 and both
// levels the end constant.
PPC_FUNC_IMPL(__imp__sub_824B2A80) {
  auto& s = guest::at<KeySequencePlayer>(base, r32(ctx.r3));
  uint32_t list = r32(ctx.r4);
  if (r32(ctx.r5) == 0) {
    int32_t value = 0;
    float level = guest::load_f32(base, kEndConstant);
    if (list != 0) {
      const auto& header = guest::at<KeySequenceEntry>(base, list);
      if (header.frames == kHeaderFrames) {
        value = header.value;
        level = header.level;
        list += sizeof(KeySequenceEntry);
      }
    }
    s.value_a = value;
    s.value_b = value;
    s.level_a = level;
    s.level_b = level;
  }
  s.next = list;
  s.take = list != 0 ? 1 : 0;
}

// Advances a sequence by one update: r3 = KeySequencePlayer. Takes the next
// entry when one is due (the surplus ticks of a finished entry carry over
// when the frame step is not the normal one), then advances the entry's
// timer and produces the two weights and the output mark.
PPC_FUNC_IMPL(__imp__sub_824B2AF0) {
  const uint32_t player = r32(ctx.r3);
  auto& s = guest::at<KeySequencePlayer>(base, player);
  const uint32_t e0 = s.next;
  const float end = guest::load_f32(base, kEndConstant);
  if (s.take != 0) {
    const uint32_t carry = guest::load_f32(base, kFrameStep) != end && s.take == 2 ? 1 : 0;
    s.level_b = s.level_a.get();
    s.take = 0;
    s.running = 1;
    s.value_b = s.value_a.get();
    const auto& entry = guest::at<KeySequenceEntry>(base, e0);
    s.value_a = static_cast<int32_t>(entry.value);
    s.level_a = entry.level.get();
    const uint16_t frames = entry.frames;
    start_timer(ctx, base, player, frames, carry);
    s.next = frames == 0 ? 0 : e0 + sizeof(KeySequenceEntry);
  }
  if (s.running != 0) {
    s.mark = s.value_a == 0 ? 1 : 2;
    ctx.r3 = player;
    sub_824B28C0(ctx, base);
    const float p = s.timer.progress;
    s.weight_a = static_cast<float>(s.level_a) * p;
    s.weight_b = static_cast<float>(s.level_b) * (end - p);
    if (s.timer.finished != 0) {
      s.running = 0;
      if (e0 != 0 && guest::at<KeySequenceEntry>(base, e0).frames != 0) s.take = 2;
    }
  }
}

// Writes a sequence's fresh output into a shape-blend job: r3 =
// KeySequencePlayer, r4 = ShapeBlendJob, r5 = key table, r6 = key pairs.
// Value A and value B become shapes A and B through the key table with their
// weights; shape 0 takes the weight the two leave over. Nothing happens
// without a fresh output or for a job without shape data.
PPC_FUNC_IMPL(__imp__sub_824B2C18) {
  auto& s = guest::at<KeySequencePlayer>(base, r32(ctx.r3));
  const uint32_t job = r32(ctx.r4), keys = r32(ctx.r5);
  const int32_t pairs = static_cast<int32_t>(r32(ctx.r6));
  if (s.mark == 0) return;
  s.mark = 0;
  if (guest::load_u32(base, job + kJobShapeSet) == 0) return;
  const float weight_a = s.weight_a, weight_b = s.weight_b;
  guest::store_u32(base, job + kJobShapeA,
                   static_cast<uint32_t>(job_shape(base, job, keys, pairs, s.value_a)));
  guest::store_f32(base, job + kJobWeightA, weight_a);
  guest::store_u32(base, job + kJobShapeB,
                   static_cast<uint32_t>(job_shape(base, job, keys, pairs, s.value_b)));
  guest::store_f32(base, job + kJobWeightB, weight_b);
  guest::store_u32(base, job + kJobShapeC, 0);
  guest::store_u32(base, job + kJobListCount, 0);
  guest::store_u32(base, job + kJobPendingMask, kBothParities);
  guest::store_f32(base, job + kJobWeightC,
                   guest::load_f32(base, kEndConstant) - (weight_a + weight_b));
}
