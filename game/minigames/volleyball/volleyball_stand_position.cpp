// The stand position for a chosen action: every action meets the ball at a
// fixed contact offset from the player's body, so the AI places the player
// where that offset, turned by a facing, lands on the ball point. The ball
// point in the player's `VolleyMoveTarget` is turned into the stand position
// in place; the three entry points differ only in the facing they use.
#include <cstddef>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kSineFactor = 0x8228B9B0;  // FR
constexpr uint32_t kQuarterTurn = 0x4000;

uint32_t move_target(uint32_t p) { return kMoveTargets + 72 * p; }
uint32_t ai_script(uint32_t p) { return kAiScripts + 56 * p; }

// Moves the ball point of player p by the chosen action's contact offset
// turned by `facing`; the height only when `height` is set.
void stand_position(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t facing, bool height) {
  VolleyMoveTarget& target = guest::at<VolleyMoveTarget>(base, move_target(p));
  VolleyAiScript& script = guest::at<VolleyAiScript>(base, ai_script(p));
  const uint16_t a = script.chosen;
  // An id past the timing table is no action: no offset, no contact frames.
  const bool timed = a < kActionCount;
  const uint32_t timing = kActionTiming + 24u * a;
  const VolleyVec3 offset =
      timed ? guest::at<VolleyActionTiming>(base, timing).contact : VolleyVec3{0.0f, 0.0f, 0.0f};

  guest::Frame frame(ctx, base, 112);
  const uint32_t sine = frame.local(80), cosine = frame.local(84);
  ctx.r3 = facing + kQuarterTurn;
  ctx.r4 = sine;
  ctx.r5 = cosine;
  sub_8262C1B8(ctx, base);
  const float s = guest::load_f32(base, sine) * guest::load_f32(base, kSineFactor);
  const float c = guest::load_f32(base, cosine);

  const float ox = offset.x, oy = offset.y, oz = offset.z;
  const float side = ox * c - oz * s;
  const float forward = oz * c + ox * s;
  target.contact.x = target.contact.x.get() - side;
  target.contact.z = target.contact.z.get() - forward;
  if (height) target.contact.y = target.contact.y.get() - oy;

  const CharacterState& cs = character(base, p);
  target.from = cs.position;
  const uint32_t neutral = guest::load_u32(base, kNeutralFloat);
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, ai_script(p) + offsetof(VolleyAiScript, aim_point) + 4 * i, neutral);
  }
  script.aim_frames =
      timed ? guest::at<VolleyActionTiming>(base, timing).contact_frames.get() : uint16_t{0};
}

}  // namespace

// Stand position by the player's own facing, with the contact height.
PPC_FUNC_IMPL(__imp__sub_82679E30) {
  const uint32_t p = guest::r32(ctx.r3);
  stand_position(ctx, base, p, character(base, p).facing, true);
}

// Stand position by the script's target facing.
PPC_FUNC_IMPL(__imp__sub_82679F60) {
  const uint32_t p = guest::r32(ctx.r3);
  stand_position(ctx, base, p, guest::at<VolleyAiScript>(base, ai_script(p)).target_facing, false);
}

// Stand position by the facing r4, which becomes the move target's facing.
PPC_FUNC_IMPL(__imp__sub_8267A080) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t facing = guest::r32(ctx.r4);
  stand_position(ctx, base, p, facing, false);
  guest::at<VolleyMoveTarget>(base, move_target(p)).facing = facing;
}
