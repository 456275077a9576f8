// The lobby characters' animation player: starting a clip at a frame or with
// a short cross-fade, the request that starts animation n of a character,
// the step of two frames per game frame with its loop range, queued segment
// and end flag, and the time-based animation of a skinned character's model
// binding object that every request restarts.
#include "online/lobby_scene/lobby_anim_player.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kOne = 0x82063DE0;             // K1
constexpr uint32_t kBindingStep = 0x821CE4A4;     // binding time per frame
constexpr uint32_t kNoNegativeTime = 0x823EB800;  // double taken for a negative time
constexpr int32_t kFadeFrames = 10;

// Model binding object components and the slots called on them.
constexpr uint32_t kAnimator = 8;   // slot 24 before a set, 11 time, 22 after it
constexpr uint32_t kList = 12;      // slot 9 count, slot 10 element
constexpr uint32_t kDrawPart = 16;  // slot 7
constexpr uint32_t kTransition = 20;

uint32_t binding_object(uint32_t index) {
  return kLobbyBindingObjects + kLobbyBindingBytes * index;
}

// The blend time of the binding object; a negative time is not kept.
void store_transition(uint8_t* base, uint32_t binding, float time) {
  if (time < 0.0f) time = static_cast<float>(guest::load_f64(base, kNoNegativeTime));
  guest::store_f32(base, binding + kTransition, time);
}

void call_component(PPCContext& ctx, uint8_t* base, uint32_t binding, uint32_t component,
                    uint32_t slot) {
  guest::call_virtual(ctx, base, guest::load_u32(base, binding + component), slot);
}

// The player set up for clip `clip` from frame s (s already within the
// count): frame data, loop range and count, no fade, nothing queued, the end
// flag clear and the event pointer at the first entry not before s.
void start_player(uint8_t* base, uint32_t player, uint32_t clip, int32_t s, uint32_t params,
                  uint32_t events, int32_t n) {
  auto& p = guest::at<LobbyAnimPlayer>(base, player);
  const auto& c = guest::at<AnimClip>(base, clip);
  const auto& e = guest::at<AnimClipParams>(base, params);
  const int32_t count = c.frame_count;
  p.frame_count = count;
  p.frame = s > 0 ? s : 0;
  p.clip = clip;
  p.started = 1;
  p.frame_data = clip + kAnimClipFrames + static_cast<uint32_t>(p.frame - 1) * c.frame_bytes;
  p.loop_start = e.loop_start;
  int32_t loop_end = e.loop_end;
  if (loop_end > count) loop_end = count % 2 == 0 ? count : count - 1;
  p.loop_end = loop_end;
  p.fade_length = 0;
  p.fade_left = 0;
  p.animation = n;
  p.ended = 0;
  p.queued_animation = -1;
  p.loops_left = e.loop_end != 0 ? -1 : 0;
  if (events == 0) {
    p.event_entry = 0;
    p.event_list = 0;
    return;
  }
  // An entry of no length ends the list: stepping by it would never move on.
  uint32_t entry = events;
  for (;;) {
    const auto& ev = guest::at<AnimEvent>(base, entry);
    if (!(s > ev.frame) || ev.kind == 0 || ev.words == 0) break;
    entry += 4 * ev.words;
  }
  p.event_entry = entry;
  p.event_list = events;
}

}  // namespace

// Plain start: r3 = player, r4 = clip, r5 = start frame, r6 = clip
// parameters, r7 = event list or 0, r9 = animation number (negative: no
// start). A start frame above the count wraps, one at or below 0 starts at 0.
PPC_FUNC_IMPL(__imp__sub_8256DDA0) {
  const int32_t n = static_cast<int32_t>(r32(ctx.r9));
  if (n < 0) return;
  const uint32_t clip = r32(ctx.r4);
  const int32_t count = guest::at<AnimClip>(base, clip).frame_count;
  int32_t s = static_cast<int32_t>(r32(ctx.r5));
  if (s > count) s -= guest::divw(s, count) * count;
  start_player(base, r32(ctx.r3), clip, s, r32(ctx.r6), r32(ctx.r7), n);
}

// Start with cross-fade: r3 = player, r4 = clip, r6 = parameters, r7 = event
// list or 0, r9 = animation number; always from frame 0. The fade lasts ten
// frames, or the new clip's count when that is shorter; a player whose clip
// is over, or a clip without frames, starts plainly.
PPC_FUNC_IMPL(__imp__sub_8256E148) {
  const int32_t n = static_cast<int32_t>(r32(ctx.r9));
  if (n < 0) return;
  const uint32_t player = r32(ctx.r3), clip = r32(ctx.r4);
  const auto& p = guest::at<LobbyAnimPlayer>(base, player);
  int32_t fade = kFadeFrames;
  const int32_t count = guest::at<AnimClip>(base, clip).frame_count;
  if (count < kFadeFrames) fade = count;
  if (p.frame >= p.frame_count || fade <= 0) {
    ctx.r5 = 0;
    sub_8256DDA0(ctx, base);
    return;
  }
  start_player(base, player, clip, 0, r32(ctx.r6), r32(ctx.r7), n);
  auto& q = guest::at<LobbyAnimPlayer>(base, player);
  q.fade_length = fade;
  q.fade_left = fade;
}

// Starts animation r4 of the lobby character r3: plainly when nothing has
// played yet, else with a cross-fade; asking for the queued animation does
// nothing. A skinned character's binding animation restarts with it. An
// animation number outside the character's tables starts nothing.
PPC_FUNC_IMPL(__imp__sub_8256E2F8) {
  const uint32_t actor = r32(ctx.r3);
  const int32_t n = static_cast<int32_t>(r32(ctx.r4));
  if (!lobby_motion_valid(base, actor, n)) return;
  const uint32_t player = lobby_anim_player_address(actor);
  const auto& p = guest::at<LobbyAnimPlayer>(base, player);
  const LobbyMotion m = lobby_motion(base, actor, static_cast<uint32_t>(n));
  int32_t fade = 0;
  ctx.r3 = player;
  ctx.r4 = m.clip;
  ctx.r5 = 0;
  ctx.r6 = m.params;
  ctx.r7 = m.events;
  ctx.r9 = static_cast<uint32_t>(n);
  if (p.animation < 0) {
    sub_8256DDA0(ctx, base);
  } else {
    if (p.queued_animation == n) return;
    ctx.r8 = 1;
    ctx.r10 = kFadeFrames;
    sub_8256E148(ctx, base);
    fade = kFadeFrames;
  }
  if (guest::load_u8(base, actor + 3) == 1) {
    ctx.r3 = guest::load_u8(base, actor + 1);
    ctx.r4 = player;
    ctx.r5 = 0;
    ctx.r6 = m.params;
    ctx.r7 = static_cast<uint32_t>(n);
    ctx.r8 = static_cast<uint32_t>(fade);
    sub_8256DF00(ctx, base);
  }
}

// Step of the player of lobby character r3 from frame r4 by two frames:
// r3 = the new frame. Counts the cross-fade down, jumps back to the loop
// start when the step reaches the loop end (while loops are left), and at
// the clip's end takes over the queued segment (frame 1) or raises the end
// flag. An idle player (no animation) keeps its frame.
PPC_FUNC_IMPL(__imp__sub_8256E3F8) {
  auto& p = lobby_anim_player(base, r32(ctx.r3));
  const int32_t f = static_cast<int32_t>(r32(ctx.r4));
  if (p.animation < 0) {
    ctx.r3 = guest::sign_extend(f);
    return;
  }
  if (p.fade_left > 0) {
    p.fade_left = p.fade_left - 2;
    if (p.fade_left <= 0) {
      p.fade_left = 0;
      p.fade_length = 0;
    }
  }
  const auto& c = guest::at<AnimClip>(base, p.clip);
  const int32_t bytes = c.frame_bytes;
  // Frames grow past the end by two a step; they wrap rather than overflow.
  int32_t next = static_cast<int32_t>(static_cast<uint32_t>(f) + 2);
  const int64_t loop_end = p.loop_end;
  if (f <= loop_end && loop_end < int64_t{f} + 2 && p.loops_left != 0) {
    next = p.loop_start;
    p.event_entry = p.event_list;
    p.frame_data =
        p.clip + kAnimClipFrames +
        4 * static_cast<uint32_t>(guest::divw(bytes, 4)) * static_cast<uint32_t>(p.loop_start - 2);
    if (p.loops_left > 0) p.loops_left = p.loops_left - 1;
  }
  if (next <= p.frame_count) {
    p.frame_data = p.frame_data + 2 * static_cast<uint32_t>(bytes);
    if (next < p.frame_count) {
      ctx.r3 = guest::sign_extend(next);
      return;
    }
  }
  if (p.queued_animation < 0) {
    p.ended = 1;
    ctx.r3 = guest::sign_extend(next);
    return;
  }
  p.loop_start = p.queued_loop_start;
  p.loop_end = p.queued_loop_end;
  p.loops_left = p.queued_loops_left;
  p.animation = p.queued_animation;
  p.frame_count = c.frame_count;
  p.frame_data = p.clip + kAnimClipFrames;
  p.queued_animation = -1;
  ctx.r3 = 1;
}

// Binding animation start: r3 = character index (byte), r4 = player, r5 =
// start frame, r6 = clip parameters, r7 = animation number, r8 = the frame
// player's fade length. Sets up the binding time range from the parameters,
// fades the binding object's list elements over half the fade and applies
// the parameters' set at its start time. Nothing for an index above 16 or a
// negative number.
PPC_FUNC_IMPL(__imp__sub_8256DF00) {
  const uint32_t index = static_cast<uint8_t>(ctx.r3);
  const uint32_t player = r32(ctx.r4);
  const int32_t s = static_cast<int32_t>(r32(ctx.r5));
  const auto& e = guest::at<AnimClipParams>(base, r32(ctx.r6));
  const int32_t n = static_cast<int32_t>(r32(ctx.r7));
  const int32_t d = static_cast<int32_t>(r32(ctx.r8));
  if (index >= kLobbyActorRecords || n < 0) return;
  const int32_t half = guest::divw(d, 2);
  int32_t span = e.binding_end - e.binding_start;
  if (span < 1) span = 1;
  const int32_t phase = (s - 1) - guest::divw(s - 1, span) * span;
  const uint32_t binding = binding_object(index);
  const float k1 = guest::load_f32(base, kOne);
  const float start = static_cast<float>(e.binding_start.get());
  const float end = static_cast<float>(e.binding_end.get());
  auto& p = guest::at<LobbyAnimPlayer>(base, player);
  p.binding_time = static_cast<float>(phase);
  p.binding_set = e.binding_set;
  p.binding_start = start;
  p.binding_clip_end = end;
  p.binding_word160 = -1;
  p.binding_word180 = -1;
  p.binding_ended = 0;
  p.binding_loop_ext = static_cast<float>(e.binding_loop_ext.get());
  p.binding_end = ((end - start) + k1) + k1;
  const float blend = static_cast<float>(half);
  store_transition(base, binding, blend);
  call_component(ctx, base, binding, kAnimator, 24);
  const uint32_t list = guest::load_u32(base, binding + kList);
  call_component(ctx, base, binding, kList, 9);
  const int32_t count = static_cast<int32_t>(r32(ctx.r3));
  for (int32_t k = 0; k < count; ++k) {
    ctx.r4 = static_cast<uint32_t>(k);
    guest::call_virtual(ctx, base, list, 10);
    ctx.r4 = r32(ctx.r3);
    ctx.r3 = binding;
    ctx.f1 = blend;
    sub_8275CD80(ctx, base);
    if (static_cast<uint8_t>(ctx.r3) == 0) break;
  }
  ctx.r3 = binding;
  ctx.r4 = guest::sign_extend(p.binding_set);
  ctx.f1 = start + blend;
  sub_8275CB98(ctx, base);
}

// Binding time step of lobby character r3 from time f1: f1 = the new time.
// Without a frame loop the end flag rises one K1 before the end and the time
// runs on; with one the time wraps to K1 at the end and the set is applied
// again from its start. The binding object then shows the time.
PPC_FUNC_IMPL(__imp__sub_8256DAB8) {
  const uint32_t actor = r32(ctx.r3);
  auto& p = lobby_anim_player(base, actor);
  const float k1 = guest::load_f32(base, kOne);
  float t = static_cast<float>(ctx.f1) + guest::load_f32(base, kBindingStep);
  const uint32_t index = guest::load_u8(base, actor + 1);
  if (t >= p.binding_end - k1 && p.loop_end <= 0) p.binding_ended = 1;
  // A damaged index names no binding object: the time still advances.
  if (index >= kLobbyActorRecords) {
    ctx.f1 = t;
    return;
  }
  const uint32_t binding = binding_object(index);
  if (t >= p.binding_end && p.loop_end > 0) {
    p.binding_end = (((p.binding_clip_end - p.binding_start) + k1) + p.binding_loop_ext) + k1;
    t = k1;
    store_transition(base, binding, p.binding_loop_ext);
    call_component(ctx, base, binding, kAnimator, 24);
    ctx.r3 = binding;
    ctx.r4 = guest::sign_extend(p.binding_set);
    ctx.f1 = p.binding_start;
    sub_8275CB98(ctx, base);
  }
  ctx.f1 = t;
  call_component(ctx, base, binding, kAnimator, 11);
  call_component(ctx, base, binding, kAnimator, 22);
  call_component(ctx, base, binding, kDrawPart, 7);
  ctx.f1 = t;
}
