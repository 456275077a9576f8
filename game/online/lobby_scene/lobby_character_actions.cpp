// Lobby characters in the scene: the spawn that places a character (the
// local player at a random spot, a remote one where its peer's slot state
// says, already playing the peer's animation), the motion parameters from the
// body file, the per-frame action pass that turns action requests into
// animations, walks and sounds, and the two per-frame drivers of all 17
// characters.
#include "online/lobby_scene/lobby_anim_player.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kZero = 0x823E9434;         // K0
constexpr uint32_t kHeightLimit = 0x820B8E8C;  // Kh
constexpr uint32_t kParamScale = 0x8228A57C;   // Kp
constexpr uint32_t kWalkSpeed = 0x8228A5C0;
constexpr uint32_t kSpawnSpread = 0x821CB16C;
constexpr uint32_t kSpawnOffsetX = 0x82200B94;
constexpr uint32_t kSpawnOffsetZ = 0x821CE108;
constexpr uint32_t kPeerUnit = 0x823EB994;
constexpr uint32_t kDefaultTurn = 0x82063DE0;   // +340, +344 without a parameter block
constexpr uint32_t kDefaultReach = 0x8228B9D8;  // +348 without one, or when it scales to K0
constexpr uint32_t kDefaultSpan = 0x820BD90C;   // +352 without one
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kBodyFiles = 0x833B8B00;  // ActorAssetSlot +4, 36 bytes a slot
constexpr uint32_t kAssetSlotBytes = 36;
constexpr uint32_t kStartYaw = 0x4000;
constexpr int32_t kAlternateSet = 10;  // added to every animation number
constexpr uint16_t kRemoteWalkFrames = 540;
constexpr uint32_t kActionSoundArgument = 10;

constexpr uint8_t kIdle = 1, kWalk = 2;

// MotionParamBlock, offsets from its start.
constexpr uint32_t kParamWord = 0, kParamAngle = 6, kParamNormal = 8, kParamAlternate = 12,
                   kParamFlag = 16, kParamTurn = 18, kParamMask = 22, kParamReach = 24,
                   kParamSpan = 26, kParamNormal2 = 28, kParamAlternate2 = 32;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// The alternate animation and parameter set applies to a character below
// the height limit with a parameter word, or whose part mask has the bit
// that its own kind-0 part id names (bit numbers of 32 or more are never
// set). The alternate set adds 10 to every animation number.
bool alternate_set(const uint8_t* base, uint32_t actor) {
  const uint32_t word = guest::load_u32(base, actor + 320);
  if (word != 0 && guest::load_f32(base, actor + 28) < f32(base, kHeightLimit)) return true;
  const uint32_t bit = guest::load_u8(base, lobby_own_record(base, actor) + 469);
  return bit < 32 && ((guest::load_u32(base, actor + 324) >> bit) & 1) != 0;
}

int32_t animation_set(const uint8_t* base, uint32_t actor) {
  return alternate_set(base, actor) ? kAlternateSet : 0;
}

float scaled(const uint8_t* base, uint32_t block, uint32_t offset) {
  return f32(base, kParamScale) *
         static_cast<float>(static_cast<int16_t>(guest::load_u16(base, block + offset)));
}

// Starts animation n of the character at frame s on its player: the plain
// start, the root offset of that frame (+64, copied to +80), and the binding
// animation of a skinned body.
void start_at_frame(PPCContext& ctx, uint8_t* base, uint32_t actor, int32_t n, int32_t s) {
  auto& a = guest::at<LobbyActor>(base, actor);
  const uint32_t player = lobby_anim_player_address(actor);
  const LobbyMotion m = lobby_motion(base, actor, static_cast<uint32_t>(n));
  ctx.r3 = player;
  ctx.r4 = m.clip;
  ctx.r5 = guest::sign_extend(s);
  ctx.r6 = m.params;
  ctx.r7 = m.events;
  ctx.r9 = guest::sign_extend(n);
  sub_8256DDA0(ctx, base);
  const auto& p = guest::at<LobbyAnimPlayer>(base, player);
  const float zero = f32(base, kZero);
  float x = zero, z = zero;
  // Frame 0 lies before the clip's first frame: its offset is none, and the
  // clip's header is not read as one.
  if (p.animation >= 0 && p.frame_data != 0 && p.frame_data >= p.clip + kAnimClipFrames) {
    x = f32(base, p.frame_data);
    z = f32(base, p.frame_data + 8);
  }
  guest::store_f32(base, actor + 64, x);
  guest::store_f32(base, actor + 68, zero);
  guest::store_f32(base, actor + 72, z);
  guest::copy_guest(base, actor + 80, actor + 64, 16);
  const int32_t rem = n % 10;
  a.running_action = static_cast<uint8_t>(rem < 0 ? 0 : rem + 1);
  if (a.skinned == 1) {
    ctx.r3 = a.index;
    ctx.r4 = player;
    ctx.r5 = guest::sign_extend(s);
    ctx.r6 = m.params;
    ctx.r7 = guest::sign_extend(n);
    ctx.r8 = 0;
    sub_8256DF00(ctx, base);
  }
}

void action_sound(PPCContext& ctx, uint8_t* base, uint32_t index) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t argument = frame.local(80);
  guest::store_u32(base, argument, kActionSoundArgument);
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(-2);
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = index;
  ctx.r8 = guest::sign_extend(-2);
  ctx.r9 = argument;
  sub_82667B00(ctx, base);
}

void request_animation(PPCContext& ctx, uint8_t* base, uint32_t actor, int32_t n) {
  ctx.r3 = actor;
  ctx.r4 = guest::sign_extend(n);
  sub_8256E2F8(ctx, base);
}

}  // namespace

// Spawn of the character of slot r4 (r3 is not used): reads its motion
// parameters; places slot 0 (the local player) at a random spot facing a
// quarter turn; places slots 1-16 where their peer's slot state says, playing
// the peer's animation from the peer's frame unless an action is already
// pending. r3 = 1 when placed, 0 while the peer state has no frame yet. A
// peer's animation number outside the character's tables plays the idle
// animation of the character's set instead.
PPC_FUNC_IMPL(__imp__sub_82569EC0) {
  const uint32_t slot = r32(ctx.r4);
  if (slot >= kLobbyActorRecords) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t actor = lobby_actor_address(slot);
  auto& a = lobby_actor(base, slot);
  ctx.r4 = actor;
  sub_8256A180(ctx, base);
  if (slot == 0) {
    a.action_code = 0;
    ctx.r3 = kSpawnSpread;
    sub_8273F890(ctx, base);
    const float x = static_cast<float>(ctx.f1) - f32(base, kSpawnOffsetX);
    ctx.r3 = kSpawnSpread;
    sub_8273F890(ctx, base);
    const float z = static_cast<float>(ctx.f1) + f32(base, kSpawnOffsetZ);
    a.x = x;
    a.spawn_x = x;
    a.walk_end_x = x;
    a.z = z;
    a.spawn_z = z;
    a.walk_end_z = z;
    a.yaw = kStartYaw;
    a.target_yaw = kStartYaw;
    lobby_scene(base).gesture_latch = -1;
  } else {
    const auto& r = actor_state(base, slot);
    if (r.clock < 0) {
      ctx.r3 = 0;
      return;
    }
    if (a.requested_action == 0) {
      int32_t n = r.animation;
      int32_t s = r.clock;
      if (!lobby_motion_valid(base, actor, n)) {
        n = animation_set(base, actor);
        s = 0;
      }
      if (lobby_motion_valid(base, actor, n)) {
        start_at_frame(ctx, base, actor, n, s);
      } else {
        // Not even the idle animation exists: the first action pass asks
        // for it again.
        const float zero = f32(base, kZero);
        for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, actor + 64 + 4 * k, zero);
        guest::copy_guest(base, actor + 80, actor + 64, 16);
        a.running_action = 0;
      }
    } else {
      a.spawn_pending = 1;
    }
    a.skip_move = 1;
    const float unit = f32(base, kPeerUnit);
    const float x = static_cast<float>(r.x.get()) * unit;
    const float z = static_cast<float>(r.z.get()) * unit;
    a.x = x;
    a.walk_end_x = x;
    a.spawn_x = x;
    a.z = z;
    a.walk_end_z = z;
    a.spawn_z = z;
    const uint32_t yaw = r.target_yaw;
    a.yaw = yaw;
    a.target_yaw = yaw;
  }
  a.half356 = 0;
  a.hidden = 0;
  a.present = 1;
  ctx.r3 = 1;
}

// Motion parameters of the lobby character r4 from the parameter block of
// its body file, scaled by Kp (the alternate set where the alternate test
// holds); fixed defaults without a block.
PPC_FUNC_IMPL(__imp__sub_8256A180) {
  const uint32_t actor = r32(ctx.r4);
  auto& a = guest::at<LobbyActor>(base, actor);
  const uint32_t index = a.index;
  const uint32_t file =
      index < kLobbyActorRecords ? guest::load_u32(base, kBodyFiles + kAssetSlotBytes * index) : 0;
  const uint32_t offset = file != 0 ? guest::load_u32(base, file + 28) : 0;
  const float zero = f32(base, kZero);
  if (offset == 0) {
    a.word320 = 0;
    a.part_mask = 0;
    a.angle = 0;
    a.motion_params[0] = zero;
    a.motion_params[1] = zero;
    a.motion_params2[0] = zero;
    a.motion_params2[1] = zero;
    a.byte486 = 0;
    a.motion_params[2] = f32(base, kDefaultTurn);
    a.motion_params[3] = f32(base, kDefaultTurn);
    a.motion_params[4] = f32(base, kDefaultReach);
    a.motion_params[5] = f32(base, kDefaultSpan);
    return;
  }
  const uint32_t m = file + offset;
  a.word320 = guest::load_u32(base, m + kParamWord);
  const int32_t degrees =
      static_cast<int32_t>(uint32_t{guest::load_u16(base, m + kParamAngle)} << 16);
  a.angle = degrees / 360;
  uint32_t pair = alternate_set(base, actor) ? kParamAlternate : kParamNormal;
  a.motion_params[0] = scaled(base, m, pair);
  a.motion_params[1] = scaled(base, m, pair + 2);
  a.byte486 = guest::load_u16(base, m + kParamFlag) != 0 ? 1 : 0;
  a.motion_params[2] = scaled(base, m, kParamTurn);
  a.motion_params[3] = scaled(base, m, kParamTurn + 2);
  a.part_mask = guest::load_u16(base, m + kParamMask);
  const float reach = scaled(base, m, kParamReach);
  a.motion_params[4] = reach == zero ? f32(base, kDefaultReach) : reach;
  a.motion_params[5] = scaled(base, m, kParamSpan);
  pair = alternate_set(base, actor) ? kParamAlternate2 : kParamNormal2;
  a.motion_params2[0] = scaled(base, m, pair);
  a.motion_params2[1] = scaled(base, m, pair + 2);
}

// Action pass of the 17 lobby characters: an idle character asks for action
// 1; a remote walker stops after 540 counted frames and any walker restarts
// when its animation set changed; the request +480 then becomes the running
// action +482 with its animation (idle, walk, or gesture Q as animation Q - 1
// of the set), speed and sound. A gesture whose animation the character's
// tables lack plays idle instead.
PPC_FUNC_IMPL(__imp__sub_8256B930) {
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t actor = lobby_actor_address(i);
    auto& a = lobby_actor(base, i);
    if (a.present == 0) continue;
    if (a.requested_action == 0 && a.running_action == 0) a.requested_action = kIdle;
    const int32_t o = animation_set(base, actor);
    const uint8_t running = a.running_action;
    if (running == kWalk) {
      if (i != 0 && a.action_counter > kRemoteWalkFrames) a.requested_action = kIdle;
      if (a.action_code != o + 2) a.requested_action = kWalk;
    }
    uint8_t q = a.requested_action;
    if (q >= 3 && !lobby_motion_valid(base, actor, o + q - 1)) q = kIdle;
    if (q == kWalk) {
      a.requested_action = 0;
      a.running_action = kWalk;
      request_animation(ctx, base, actor, o + 1);
      a.walk_speed = f32(base, kWalkSpeed);
      a.walking = 1;
      a.action_code = static_cast<uint16_t>(o + 2);
      action_sound(ctx, base, i);
    } else if (q != 0) {
      const int32_t n = q == kIdle ? o : o + q - 1;
      if (q == kIdle) {
        a.requested_action = 0;
        a.running_action = kIdle;
        request_animation(ctx, base, actor, n);
        a.action_code = static_cast<uint16_t>(n);
      } else {
        a.running_action = q;
        a.action_code = static_cast<uint16_t>(n);
        request_animation(ctx, base, actor, n);
        a.requested_action = 0;
      }
      a.walk_speed = f32(base, kZero);
      a.walking = 0;
      action_sound(ctx, base, i);
      if (running == kWalk) {
        a.half356 = 0;
        a.walk_end_x = a.x;
        a.walk_end_z = a.z;
      }
    }
    if (a.spawn_pending != 0) a.spawn_pending = 0;
  }
}

// Animation step, then movement, of the present lobby characters: every
// player steps before any character moves.
PPC_FUNC_IMPL(__imp__sub_8256B118) {
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t actor = lobby_actor_address(i);
    if (lobby_actor(base, i).present == 0) continue;
    auto& p = lobby_anim_player(base, actor);
    ctx.r3 = actor;
    ctx.r4 = guest::sign_extend(p.frame);
    sub_8256E3F8(ctx, base);
    p.frame = static_cast<int32_t>(r32(ctx.r3));
  }
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    if (lobby_actor(base, i).present == 0) continue;
    ctx.r3 = lobby_actor_address(i);
    sub_8256BB68(ctx, base);
  }
}

// Pose routine and animation events of the present lobby characters, then
// the binding time of the skinned ones.
PPC_FUNC_IMPL(__imp__sub_8256B198) {
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t actor = lobby_actor_address(i);
    const auto& a = lobby_actor(base, i);
    if (a.present == 0) continue;
    ctx.r3 = actor;
    if (a.body_flag == 2) {
      sub_8256E520(ctx, base);
    } else {
      sub_825708E8(ctx, base);
    }
    ctx.r3 = actor;
    ctx.r4 = i;
    sub_82572E60(ctx, base);
  }
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint32_t actor = lobby_actor_address(i);
    const auto& a = lobby_actor(base, i);
    if (a.present == 0 || a.skinned == 0) continue;
    auto& p = lobby_anim_player(base, actor);
    ctx.r3 = actor;
    ctx.f1 = p.binding_time;
    sub_8256DAB8(ctx, base);
    p.binding_time = static_cast<float>(ctx.f1);
  }
}
