// The cue step of a lobby character: its animation's event list holds timed
// sound and effect cues, and once per frame the next cue fires when the
// character's clock has reached its frame. At most one cue fires per call;
// the list position only moves forward.
#include "core/engine/shader_state.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_anim_player.h"
#include "online/lobby_scene/lobby_effects.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint8_t kSoundCue = 1;
constexpr uint8_t kEffectCue = 2;
// Fields of a cue after its AnimEvent head.
constexpr uint32_t kCueIndex = 4;   // u16 sound index within the bank, or s16 effect id
constexpr uint32_t kCueOffset = 6;  // three s16: the effect's offset x, y, z
constexpr uint32_t kHighestSound = 255;
constexpr uint32_t kOffsetScale = 0x823EBE14;  // effect offset units
constexpr uint32_t kZero = 0x823E9434;         // fourth lane of the sound position

void play_sound_cue(PPCContext& ctx, uint8_t* base, const LobbyActor& a, uint32_t slot,
                    uint32_t index) {
  engine::set_vreg(ctx, 1, {a.x, a.y, a.z, guest::load_f32(base, kZero)});
  ctx.r3 = a.body_id;
  ctx.r4 = index;
  ctx.r5 = slot;
  sub_82669048(ctx, base);
}

void spawn_effect_cue(PPCContext& ctx, uint8_t* base, uint32_t actor, uint32_t cue) {
  const float unit = guest::load_f32(base, kOffsetScale);
  const auto offset = [&](uint32_t k) {
    return static_cast<double>(static_cast<float>(
        static_cast<float>(static_cast<int16_t>(guest::load_u16(base, cue + kCueOffset + 2 * k))) *
        unit));
  };
  ctx.r3 = kLobbyEffectPool;
  ctx.r4 = actor;
  ctx.r5 = static_cast<uint64_t>(
      static_cast<int64_t>(static_cast<int16_t>(guest::load_u16(base, cue + kCueIndex))));
  ctx.f1 = offset(0);
  ctx.f2 = offset(1);
  ctx.f3 = offset(2);
  sub_82567E80(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Cue step of a lobby character: r3 = the LobbyActor, r4 = its slot (0 to
// 16). The cue at the list position (player +128, actor +236) fires when the
// clock (player +16, actor +124) is at least its frame: a sound cue plays
// the cue's index of the character's bank (+468) at its position, an effect
// cue starts the cue's effect over the character, both passed over while the
// mute byte +479 is set; either way the position moves past the cue. A cue of
// kind 0 or an unknown kind holds the position. A cue of length 0 is the last
// of its list: it fires once and the list ends (the position becomes 0), so
// that it cannot fire again every frame.
PPC_FUNC_IMPL(__imp__sub_82572E60) {
  const uint32_t actor = r32(ctx.r3), slot = r32(ctx.r4);
  auto& player = lobby_anim_player(base, actor);
  const uint32_t cue = player.event_entry;
  if (cue == 0) return;
  const auto& event = guest::at<AnimEvent>(base, cue);
  if (event.kind == 0) return;
  if (player.frame < static_cast<int32_t>(event.frame)) return;
  const LobbyActor& a = guest::at<LobbyActor>(base, actor);
  const bool muted = a.hidden != 0;
  if (event.kind == kSoundCue) {
    const uint32_t index = guest::load_u16(base, cue + kCueIndex);
    if (!muted && index <= kHighestSound) play_sound_cue(ctx, base, a, slot, index);
  } else if (event.kind == kEffectCue) {
    if (!muted) spawn_effect_cue(ctx, base, actor, cue);
  } else {
    return;
  }
  const uint32_t at = player.event_entry;
  const uint32_t words = guest::load_u8(base, at + offsetof(AnimEvent, words));
  player.event_entry = words == 0 ? 0 : at + 4 * words;
}
