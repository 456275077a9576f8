// The walker crowd's set-up: the shared walker description with its clip and
// section tables and its bone binding, each walker's skeleton, first pose,
// path and call timer, the start of a path segment, and the two reference
// positions the walkers react to.
#include <cmath>
#include <optional>

#include "core/engine/shader_state.h"
#include "scene/crowd_scenes/walker_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::walker {

float distance3(const uint8_t* base, uint32_t a, uint32_t b) {
  float sum = 0.0f;
  for (uint32_t k = 0; k < 3; ++k) {
    const float d = guest::load_f32(base, a + 4 * k) - guest::load_f32(base, b + 4 * k);
    sum = guest::fma(d, d, sum);
  }
  return std::sqrt(sum);
}

int32_t scripted_clock_frame(const uint8_t* base) {
  return guest::to_s32(guest::load_f32(base, kScriptedClock));
}

void pose_walker(PPCContext& ctx, uint8_t* base, uint32_t walker, uint32_t stage, uint32_t index,
                 std::optional<uint32_t> model_word) {
  using guest::load_u32;
  const uint32_t model = load_u32(base, load_u32(base, walker + kSkeletonModel));
  guest::call_virtual(ctx, base, model, 1);
  ctx.r3 = load_u32(base, guest::r32(ctx.r3));
  ctx.r4 = 16;
  guest::call_indirect(ctx, base, 0x82757A30);
  const uint32_t bones = guest::r32(ctx.r3);
  const uint32_t word = model_word ? *model_word : load_u32(base, model + 20);
  guest::store_u32(base, walker + kPoseStage, stage);
  const uint32_t pose = load_u32(base, walker + kPoseBuffers + 4 * index);
  ctx.r3 = walker + kSkeleton;
  ctx.r4 = word;
  ctx.r5 = bones;
  ctx.r6 = pose;
  guest::call_indirect(ctx, base, 0x825C4108);
  ctx.r3 = walker + kSkeleton;
  ctx.r4 = pose;
  ctx.r5 = word;
  ctx.r6 = bones;
  ctx.r7 = load_u32(base, walker + kBoneBuffers + 4 * index);
  ctx.r8 = 1;
  guest::call_indirect(ctx, base, 0x825C61C8);
  guest::store_u32(base, walker + kPoseReady, 1);
}

}  // namespace velra::game::location_scenes::walker

namespace {

namespace wk = velra::game::location_scenes::walker;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kDescriptionHead = 0x83C81150;
constexpr uint32_t kClipSections = 0x82B798C0;
constexpr uint32_t kSectionTable = 0x83986074;
constexpr uint32_t kSectionNumbers = 0x82B798E0;
constexpr uint32_t kBoneParameters = 0x82B798D0;
constexpr uint32_t kBindBones = 0x825C7AC8;
constexpr uint32_t kBindPose = 0x825C7C70;
constexpr uint32_t kPoseBlock = 0x83986088;
constexpr uint32_t kStartClip = 0x825C04B0;
constexpr uint32_t kWorldMatrixOf = 0x82610978;
constexpr uint32_t kWalkerSetup = 0x826112B0;
constexpr uint32_t kSegmentStart = 0x82610B18;
constexpr uint32_t kCharacterState = 0x833B8520;
constexpr uint32_t kReferenceSource = 0x839BC3F0;
constexpr uint32_t kFarCoordinate = 0x821CE340;

void call(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
}

uint32_t walker_at(const uint8_t* base, uint32_t i) {
  return load_u32(base, wk::kCrowd + wk::kCrowdWalkers) + wk::kWalkerSize * i;
}

// The walk clip from its first frame on the walker's animation player.
void start_walk_clip(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t bones) {
  ctx.r3 = player;
  ctx.r4 = load_u32(base, wk::kClipTable + 4 * wk::kWalkClip);
  ctx.r5 = 0;
  ctx.r6 = load_u32(base, wk::kDescription + 28) + 4 * wk::kWalkClip;
  ctx.r7 = 1;
  ctx.r8 = bones;
  ctx.r9 = 2;
  call(ctx, base, kStartClip);
}

// The heading controller turns toward the segment from the start heading.
void face_segment(uint8_t* base, uint32_t walker) {
  const uint32_t c = walker + wk::kHeadingControl;
  guest::copy_guest(base, c + wk::kTurnStart, wk::kZero, 4);
  store_u32(base, c + wk::kTurnMode, 1);
  store_u32(base, c + wk::kTurnLeft, 0);
  store_u32(base, c + wk::kTurnTotal, 0);
}

// The walker stands at the to point of its segment (when it has a path and
// a segment), with the start heading.
void place_at_to_point(uint8_t* base, uint32_t walker) {
  const uint32_t f = walker + wk::kFollower;
  const uint32_t path = load_u32(base, f + wk::kFollowPath);
  const uint32_t to = load_u32(base, f + wk::kFollowTo);
  if (path != 0 && to != wk::kNoPoint && load_u32(base, path + 4) != 0) {
    guest::copy_guest(base, walker + wk::kPosition, wk::path_point(base, path, to), 16);
  }
  guest::copy_guest(base, walker + wk::kHeading, wk::kZero, 4);
}

void build_description(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  const uint32_t p = wk::location_data(base, load_u32(base, scene + 36));
  for (uint32_t k = 0; k < 4; ++k) {
    store_u32(base, wk::kClipTable + 4 * k, p + load_u32(base, p + 16 + 4 * k));
    const int32_t n = static_cast<int32_t>(load_u32(base, kSectionNumbers + 4 * k));
    store_u32(base, kSectionTable + 4 * k,
              n == -1 ? 0 : p + load_u32(base, p + 4 * static_cast<uint32_t>(n)));
  }
  const uint32_t d = wk::kDescription;
  guest::copy_guest(base, d, kDescriptionHead, 16);
  store_u32(base, d + 16, wk::kBoneCount);
  store_u32(base, d + 20, 4);
  store_u32(base, d + 24, wk::kClipTable);
  store_u32(base, d + 28, wk::kClipRanges);
  store_u32(base, d + 32, kClipSections);
  store_u32(base, d + 36, kSectionTable);
  store_u32(base, d + 40, kBoneParameters);

  const uint32_t crowd = wk::kCrowd;
  ctx.r3 = d;
  ctx.r4 = load_u32(base, crowd + wk::kCrowdModel);
  ctx.r5 = load_u32(base, crowd + wk::kCrowdSecondModel);
  ctx.r6 = 0x834BF1E0;
  ctx.r7 = 1;
  ctx.r8 = kBoneParameters;
  ctx.r9 = kClipSections;
  ctx.r10 = wk::kClipTable;
  call(ctx, base, kBindBones);
  const uint32_t model = load_u32(base, load_u32(base, crowd + wk::kCrowdModel));
  ctx.r3 = d;
  ctx.r4 = load_u32(base, crowd + wk::kCrowdModel);
  ctx.r5 = 0x834BE6E8;
  ctx.r6 = 0x834BF150;
  ctx.r7 = 0x834BE778;
  ctx.r8 = load_u32(base, kPoseBlock);
  ctx.r9 = load_u32(base, model + 20);
  ctx.r10 = model;
  call(ctx, base, kBindPose);
}

// Segment lengths: the 3-D length from the from point to the to point.
void measure_segment(uint8_t* base, uint32_t f) {
  const uint32_t path = load_u32(base, f + wk::kFollowPath);
  const uint32_t from = load_u32(base, f + wk::kFollowFrom);
  const uint32_t to = load_u32(base, f + wk::kFollowTo);
  // A path without points has no segment to measure.
  if (load_u32(base, path + 4) == 0) {
    guest::copy_guest(base, f + wk::kFollowLength, wk::kZero, 4);
    return;
  }
  store_f32(base, f + wk::kFollowLength,
            wk::distance3(base, wk::path_point(base, path, to), wk::path_point(base, path, from)));
}

}  // namespace

// Crowd set-up (r4 = the scene): the first time the description, its tables,
// its bone binding and every walker; later only each walker's walk clip,
// segment, heading and place. A crowd without paths gives its walkers none.
PPC_FUNC_IMPL(__imp__sub_82611B50) {
  const uint32_t scene = r32(ctx.r4);
  const uint32_t crowd = wk::kCrowd;
  guest::Frame frame(ctx, base, 0x80);
  if (load_u32(base, crowd + wk::kCrowdBuilt) == 0) {
    build_description(ctx, base, scene);
    const uint32_t paths = load_u32(base, crowd + wk::kCrowdPathCount);
    for (uint32_t i = 0; i < load_u32(base, crowd + wk::kCrowdWalkerCount); ++i) {
      ctx.r3 = walker_at(base, i);
      ctx.r4 = wk::kDescription;
      ctx.r5 = load_u32(base, crowd + wk::kCrowdModel);
      ctx.r6 = load_u32(base, crowd + wk::kCrowdSecondModel);
      ctx.r7 = load_u32(base, wk::kBoneBlocks) + wk::kBoneBlockSize * i;
      ctx.r8 =
          paths == 0 ? 0 : load_u32(base, crowd + wk::kCrowdPaths) + wk::kPathSize * (i % paths);
      call(ctx, base, kWalkerSetup);
    }
    store_u32(base, crowd + wk::kCrowdBuilt, 1);
    return;
  }
  for (uint32_t i = 0; i < load_u32(base, crowd + wk::kCrowdWalkerCount); ++i) {
    const uint32_t walker = walker_at(base, i);
    start_walk_clip(ctx, base, load_u32(base, walker + wk::kSkeletonOwner),
                    load_u32(base, load_u32(base, walker + wk::kSkeleton) + 16));
    ctx.r3 = walker + wk::kFollower;
    ctx.r4 = 0;
    call(ctx, base, kSegmentStart);
    face_segment(base, walker);
    place_at_to_point(base, walker);
  }
}

// One walker's set-up: r3 = walker, r4 = description, r5 and r6 = the model
// handles, r7 = its bone buffer block, r8 = its path record (0: none).
PPC_FUNC_IMPL(__imp__sub_826112B0) {
  const uint32_t walker = r32(ctx.r3);
  const uint32_t model = r32(ctx.r5), second = r32(ctx.r6), block = r32(ctx.r7);
  const uint32_t path = r32(ctx.r8);
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t matrix = frame.local(0x50);
  ctx.r3 = matrix;
  ctx.r4 = walker;
  call(ctx, base, kWorldMatrixOf);
  guest::copy_guest(base, walker + wk::kWorldMatrix, matrix, 64);
  store_u32(base, walker + wk::kSkeletonModel, model);
  store_u32(base, walker + wk::kSkeletonSecondModel, second);
  store_u32(base, walker + wk::kSkeletonOwner, walker);
  store_u32(base, walker + wk::kSkeleton, wk::kDescription);
  start_walk_clip(ctx, base, walker, wk::kBoneCount);
  store_u32(base, walker + wk::kShownBuffer, 0);
  store_u32(base, walker + wk::kWriteBuffer, 1);
  store_u32(base, walker + wk::kPoseBuffers, block);
  store_u32(base, walker + wk::kPoseBuffers + 4, block + 1472);
  store_u32(base, walker + wk::kBoneBuffers, block + 2944);
  store_u32(base, walker + wk::kBoneBuffers + 4, block + 5888);
  wk::pose_walker(ctx, base, walker, 0, load_u32(base, walker + wk::kShownBuffer), std::nullopt);
  ctx.r3 = walker + wk::kFollower;
  ctx.r4 = path;
  call(ctx, base, kSegmentStart);
  face_segment(base, walker);
  place_at_to_point(base, walker);
  call(ctx, base, wk::kRandom);
  store_u32(base, walker + wk::kCallTimer, r32(ctx.r3) % 120 + 180);
}

// Path segment start: r3 = follower, r4 = a path record (0 keeps the
// current one); the path's first segment from its start, rest counter 200.
PPC_FUNC_IMPL(__imp__sub_82610B18) {
  const uint32_t f = r32(ctx.r3);
  if (r32(ctx.r4) != 0) store_u32(base, f + wk::kFollowPath, r32(ctx.r4));
  const uint32_t path = load_u32(base, f + wk::kFollowPath);
  if (path == 0) return;
  store_u32(base, f + wk::kFollowFrom, load_u32(base, path + 16));
  store_u32(base, f + wk::kFollowTo, load_u32(base, path + 20));
  store_u32(base, f + wk::kFollowRest, wk::kRestStart);
  guest::copy_guest(base, f + wk::kFollowTravelled, wk::kZero, 4);
  measure_segment(base, f);
}

// Segment set: r3 = follower, r4 = from point, r5 = to point (-1: none yet).
PPC_FUNC_IMPL(__imp__sub_82610BB8) {
  const uint32_t f = r32(ctx.r3);
  store_u32(base, f + wk::kFollowFrom, r32(ctx.r4));
  store_u32(base, f + wk::kFollowTo, r32(ctx.r5));
  if (load_u32(base, f + wk::kFollowPath) == 0) return;
  guest::copy_guest(base, f + wk::kFollowTravelled, wk::kZero, 4);
  if (r32(ctx.r5) != wk::kNoPoint) measure_segment(base, f);
}

// The two reference positions: the listener point, and the character's
// ground point while it is shown (far away otherwise), both at height zero.
PPC_FUNC_IMPL(__imp__sub_82611A50) {
  const uint32_t crowd = wk::kCrowd;
  guest::copy_guest(base, crowd + wk::kCrowdReference0, kReferenceSource, 16);
  const float c0 = guest::load_f32(base, wk::kZero);
  velra::game::engine::Vec4 second;
  if (guest::load_u8(base, kCharacterState + 10) != 0) {
    second = {guest::load_f32(base, kCharacterState + 12), c0,
              guest::load_f32(base, kCharacterState + 20), c0};
  } else {
    const float far = guest::load_f32(base, kFarCoordinate);
    second = {far, c0, far, c0};
  }
  velra::game::engine::store_vec4(base, crowd + wk::kCrowdReference1, second);
  store_f32(base, crowd + 4, c0);
  store_f32(base, crowd + 20, c0);
}
