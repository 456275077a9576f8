// Per-frame work of a motion player: running its motion script, starting a
// requested motion (binding the 60 channel cursors and arming the event
// stream) and evaluating the playing motion at the current time, blended
// between the two neighbouring whole frames, with the root translation it
// gathers and the motion events that fall due.
#include "scene/character_motion/motion_players.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/pose_blocks.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;               // time used below one frame
constexpr uint32_t kSmallestFraction = 0x821CB0B8;  // fractions up to this are not blended
constexpr uint32_t kChannelMap = 0x82BE40C0;
constexpr uint32_t kMirroredChannelMap = 0x82BE41B0;
// Key stream of the game image for channels without data.
constexpr uint32_t kDefaultStream = 0x8398492C;

constexpr uint32_t kRawChannels = 0x40000000u;  // channel chunk header: float arrays
constexpr uint32_t kChannelChunk = 0;
constexpr uint32_t kEventChunk = 2;

uint32_t current_player(uint8_t* base) { return kCurrentPlayer(base).get(); }

uint32_t sample(PPCContext& ctx, uint8_t* base, uint32_t player, int32_t frame) {
  ctx.r3 = player;
  ctx.r4 = guest::sign_extend(frame);
  sub_82511850(ctx, base);
  return r32(ctx.r3);
}

void copy_zero(uint8_t* base, uint32_t dest) { store_u32(base, dest, load_u32(base, kZero)); }

// First payload word of the first event chunk after the channel chunk, or 0.
uint32_t event_stream(const uint8_t* base, uint32_t chunk, uint32_t header) {
  while ((header & kChunkFollows) != 0) {
    chunk = next_chunk(chunk, header);
    header = load_u32(base, chunk);
    if ((header & kChunkKindMask) == kEventChunk << 24) return load_u32(base, chunk + 4);
  }
  return 0;
}

}  // namespace

// Motion script of slot r3, layer r4 (made the current player): looks the
// script of the layer's motion up when a script start is asked for, then
// steps it every frame while it runs.
PPC_FUNC_IMPL(__imp__sub_8250FB18) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4);
  const uint32_t player = motion_player_address(slot, layer);
  kCurrentPlayer(base) = player;
  MotionPlayer& p = motion_player(base, player);
  if (p.scriptStart != 0) {
    p.scriptStart = 0;
    p.scriptRunning = 1;
    ctx.r3 = p.slot;
    ctx.r4 = guest::sign_extend(static_cast<int16_t>(p.motion.get()));
    sub_82515F30(ctx, base);
    p.scriptPosition = r32(ctx.r3);
  }
  if (p.scriptRunning != 0) {
    ctx.r3 = slot;
    ctx.r4 = layer;
    sub_82515FC0(ctx, base);
  }
}

// Player update of slot r3, layer r4 (made the current player): starts a
// requested motion at the current time, then evaluates the playing motion.
PPC_FUNC_IMPL(__imp__sub_8250FBB0) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4);
  const uint32_t player = motion_player_address(slot, layer);
  kCurrentPlayer(base) = player;
  MotionPlayer& p = motion_player(base, player);
  if (p.startRequest != 0) {
    p.timeBase = p.time.get();
    p.timeBaseFrame = guest::to_s32(p.time.get());
    p.startRequest = 0;
    p.playing = 1;
    ctx.r3 = slot;
    ctx.r4 = layer;
    sub_82511048(ctx, base);
  }
  if (p.playing != 0) {
    ctx.r3 = slot;
    sub_82511570(ctx, base);
  }
}

// Motion start of the current player (r3 = slot, r4 = layer): binds the 60
// channel cursors to the channels of the motion's channel chunk through the
// plain or the mirrored channel map, arms the slot's event cursor and marks
// the three cached pose blocks stale. Channels without data read the image's
// default key stream. A motion that has no channel chunk in a loaded bank
// plays as one without frames or channels.
PPC_FUNC_IMPL(__imp__sub_82511048) {
  const uint32_t player = current_player(base);
  MotionPlayer& p = motion_player(base, player);
  uint32_t index = static_cast<uint32_t>(static_cast<int16_t>(p.motionIndex.get()));
  if (static_cast<int16_t>(p.motion.get()) >= static_cast<int16_t>(kSecondBankMotion)) {
    index |= kSecondBankMotion;
  }
  ctx.r3 = p.slot;
  ctx.r4 = index;
  ctx.r5 = kChannelChunk;
  sub_82511AB8(ctx, base);
  const uint32_t chunk = r32(ctx.r3);
  // Without a chunk nothing is read from guest address 0: every channel word
  // counts as missing.
  const uint32_t header = chunk != 0 ? load_u32(base, chunk) : 0;
  auto channel_word = [&](uint32_t map, uint32_t i) -> uint32_t {
    if (chunk == 0) return 0;
    return load_u32(base, chunk + 4 + 4 * load_u32(base, map + 4 * i));
  };
  p.chunkHeader = header;
  p.frameCount = static_cast<uint16_t>(header & 0xFFFF);
  const uint32_t map = p.mirror != 0 ? kMirroredChannelMap : kChannelMap;
  const uint32_t channels = p.channels.get();
  const bool raw = (header & kRawChannels) != 0;
  for (uint32_t i = 0; i < kPlayerChannelCount; ++i) {
    const uint32_t w = channel_word(map, i);
    const uint32_t cursor = channels + kMotionChannelSize * i;
    MotionChannel& c = guest::at<MotionChannel>(base, cursor);
    c.spanStart = 0;
    if (!raw) {
      c.next = w != 0 ? w : kDefaultStream;
      c.spanEnd = 1;
      c.spanLength = 0;
      continue;
    }
    c.spanEnd = p.frameCount.get();
    for (uint32_t k = 0; k < 4; ++k) copy_zero(base, cursor + 16 + 4 * k);
    c.next = w != 0 ? w : kDefaultStream;
    c.spanLength = w != 0 ? kRawChannel : 0;
  }
  MotionEventCursor& events = guest::at<MotionEventCursor>(base, motion_event_cursor(p.slot));
  events.next = chunk != 0 ? event_stream(base, chunk, header) : 0;
  events.frame = 1;
  events.dueAt = 1;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t block = p.poseBlocks.get() + kPoseBlockSize * i;
    store_u32(base, block + kPoseWord0, static_cast<uint32_t>(kStalePoseKey));
    store_u32(base, block + kPoseFlags, 0);
  }
}

// Evaluation of the current player's motion (r3 = slot): re-bases the root
// reference when asked, samples the motion at the current time (two whole
// frames blended by the fraction between them, or one frame when the
// fraction is negligible), adds the root translation since the last frame
// and runs the slot's motion events that are due at the current frame.
PPC_FUNC_IMPL(__imp__sub_82511570) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t player = current_player(base);
  MotionPlayer& p = motion_player(base, player);
  const float zero = load_f32(base, kZero);
  const float one = load_f32(base, kOne);
  if (p.rebaseFrame.get() != zero) {
    const uint32_t block = sample(ctx, base, player, guest::to_s32(p.rebaseFrame.get()));
    for (uint32_t k = 0; k < 3; ++k) {
      p.rootReference[k] = load_f32(base, block + kPoseChannels + 4 * k);
    }
    copy_zero(base, player + offsetof(MotionPlayer, rebaseFrame));
  }
  const int32_t whole = guest::to_s32(p.time.get());
  p.previousTime = p.time.get();
  p.previousFrame = p.frame.get();
  int32_t f = 1;
  float t = one;
  if (whole > 0) {
    f = whole;
    t = p.time.get();
  }
  const float frac = t - static_cast<float>(f);
  uint32_t out;
  if (frac > load_f32(base, kSmallestFraction)) {
    p.fraction = frac;
    const uint32_t b0 = sample(ctx, base, player, f);
    p.framePose = b0;
    const uint32_t b1 = sample(ctx, base, player, f + 1);
    p.nextFramePose = b1;
    ctx.r3 = player;
    ctx.r4 = 0;
    sub_825117E0(ctx, base);
    out = r32(ctx.r3);
    // The blend of the two frames: groups only one of them holds are copied,
    // the shared ones blended by the fraction.
    ctx.r3 = out;
    ctx.r4 = b0;
    ctx.r5 = b1;
    ctx.r6 = 2;
    ctx.f1 = frac;
    ctx.f2 = 0.0;
    sub_825121A0(ctx, base);
  } else {
    copy_zero(base, player + offsetof(MotionPlayer, fraction));
    out = sample(ctx, base, player, f);
    p.framePose = out;
    p.nextFramePose = out;
  }
  p.outputPose = out;
  for (uint32_t k = 0; k < 3; ++k) {
    const float v = load_f32(base, out + kPoseChannels + 4 * k);
    p.rootAccum[k] = p.rootAccum[k].get() + (v - p.rootReference[k].get());
    p.rootReference[k] = v;
  }
  const uint32_t cursor = motion_event_cursor(slot);
  MotionEventCursor& events = guest::at<MotionEventCursor>(base, cursor);
  if (events.next.get() == 0) return;
  events.frame = p.frame.get();
  // The decoder ends the loop by a wait past the current frame or by the end
  // of the stream.
  while (events.next.get() != 0 && events.dueAt.get() <= events.frame.get()) {
    ctx.r3 = cursor;
    ctx.r4 = slot;
    ctx.r5 = p.mirror;
    sub_82510B38(ctx, base);
  }
}
