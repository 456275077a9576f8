// Motion players: the set-up of a layer's player with its fixed buffers, the
// cache of three pose blocks keyed by frame, and the sampling of the playing
// motion at a whole frame into a pose block, mirrored left/right on request.
#include "scene/character_motion/motion_players.h"

#include "scene/character_motion/character_body.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// Mirror operation of each channel group: word +0 of 24 entries of 16 bytes.
constexpr uint32_t kMirrorList = 0x82BE2000;
constexpr uint32_t kMirrorEntries = 24;
constexpr uint32_t kMirrorEntrySize = 16;
// Character id of slot 0: the rest motion always takes this one's skeleton.
constexpr uint32_t kSlot0CharacterId = 0x833B8521;

void rest_pose(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t skeleton) {
  ctx.r3 = block;
  ctx.r4 = skeleton;
  sub_82512EC0(ctx, base);
}

uint32_t pose_key_address(uint32_t block) { return block + kPoseWord0; }
int32_t pose_key(const uint8_t* base, uint32_t block) {
  return static_cast<int32_t>(load_u32(base, pose_key_address(block)));
}

// The cached block with this key, else the one with the smallest key (the
// first of equal ones), freed for reuse.
uint32_t cached_pose(uint8_t* base, uint32_t player, int32_t key) {
  const uint32_t blocks = motion_player(base, player).poseBlocks.get();
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t block = blocks + kPoseBlockSize * i;
    if (pose_key(base, block) == key) return block;
  }
  uint32_t taken = blocks;
  for (uint32_t i = 1; i < 3; ++i) {
    const uint32_t block = blocks + kPoseBlockSize * i;
    if (pose_key(base, block) < pose_key(base, taken)) taken = block;
  }
  store_u32(base, taken + kPoseWord0, 0);
  store_u32(base, taken + kPoseFlags, 0);
  return taken;
}

// Mirrors a sampled pose left/right: each channel group's operation negates
// some of its floats and steps over them.
void mirror_pose(uint8_t* base, uint32_t block) {
  uint32_t q = block + kPoseChannels;
  auto negate = [&](uint32_t i) { store_f32(base, q + 4 * i, -load_f32(base, q + 4 * i)); };
  for (uint32_t k = 0; k < kMirrorEntries; ++k) {
    switch (load_u32(base, kMirrorList + kMirrorEntrySize * k)) {
      case 0:
        negate(0);
        q += 12;
        break;
      case 1:
        negate(1);
        negate(2);
        q += 12;
        break;
      case 2:
      case 3:
        negate(1);
        q += 8;
        break;
      case 4:
        negate(0);
        negate(1);
        q += 8;
        break;
      case 5: q += 4; break;
      default: break;
    }
  }
}

uint32_t sample_pose(PPCContext& ctx, uint8_t* base, uint32_t player, int32_t frame) {
  const uint32_t block = cached_pose(base, player, frame);
  const MotionPlayer& p = motion_player(base, player);
  if (p.motionIndex.get() == kRestMotion) {
    rest_pose(ctx, base, block, skeleton_of(base, load_u8(base, kSlot0CharacterId)));
    return block;
  }
  if (pose_key(base, block) == frame) return block;
  store_u32(base, block + kPoseWord0, static_cast<uint32_t>(frame));
  store_u32(base, block + kPoseFlags, 0);
  store_u32(base, block + kPoseMask, 0x0000FFFF);
  const uint32_t channels = p.channels.get();
  for (uint32_t i = 0; i < kPlayerChannelCount; ++i) {
    const uint32_t cursor = channels + kMotionChannelSize * i;
    ctx.r3 = cursor;
    ctx.r4 = guest::sign_extend(frame);
    sub_82510680(ctx, base);
    const MotionChannel& c = guest::at<MotionChannel>(base, cursor);
    const float t = static_cast<float>(frame) - static_cast<float>(c.spanStart.get());
    const float v = guest::fma(
        guest::fma(guest::fma(c.c[3].get(), t, c.c[2].get()), t, c.c[1].get()), t, c.c[0].get());
    store_f32(base, block + kPoseChannels + 4 * i, v);
  }
  if (motion_player(base, player).mirror != 0) mirror_pose(base, block);
  return block;
}

}  // namespace

// Sets up the motion player of slot r3, layer r4 and makes it the current
// player: a cleared record, finished, bound to its fixed pose blocks and
// channel cursors, the three blocks holding the rest pose of the slot's
// character.
PPC_FUNC_IMPL(__imp__sub_8250FA38) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4);
  const uint32_t d = player_index(slot, layer);
  const uint32_t player = motion_player_address(slot, layer);
  kCurrentPlayer(base) = player;
  guest::fill_guest(base, player, 0, sizeof(MotionPlayer));
  MotionPlayer& p = motion_player(base, player);
  const uint32_t blocks = kPlayerPoseBlocks + 3 * kPoseBlockSize * d;
  p.poseBlocks = blocks;
  p.channels = kPlayerChannels + kPlayerChannelCount * kMotionChannelSize * d;
  p.framePose = blocks;
  p.finished = 1;
  p.slot = static_cast<uint8_t>(slot);
  p.previousFrame = 0;
  p.nextFramePose = blocks + kPoseBlockSize;
  p.outputPose = blocks + 2 * kPoseBlockSize;
  const uint32_t character_id = load_u8(base, character_state(slot) + kCharacterId);
  for (uint32_t i = 0; i < 3; ++i) {
    rest_pose(ctx, base, blocks + kPoseBlockSize * i, skeleton_of(base, character_id));
  }
}

// Pose block cache of player r3: r3 = its block keyed r4, or the block with
// the smallest key, with key and flags cleared for reuse.
PPC_FUNC_IMPL(__imp__sub_825117E0) {
  ctx.r3 = cached_pose(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)));
}

// Samples the motion of player r3 at whole frame r4 (signed): r3 = the pose
// block. A block already keyed with the frame is returned as it is; the rest
// motion always rebuilds the rest pose (of slot 0's character).
PPC_FUNC_IMPL(__imp__sub_82511850) {
  ctx.r3 = sample_pose(ctx, base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)));
}
