// The lobby flow root's Update: the intro timeline that runs once after the
// root's Enter. Its timer adds up the frame step until it reaches the intro's
// end; on the exact frames of its three marks it starts the local
// character's appearance effect, releases the name tags and takes the first
// look at the character slots for the appearance table.
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_effects.h"
#include "online/lobby_scene/lobby_flow_tree.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::load_f32;

constexpr uint32_t kIntroEnd = 0x821CE7D4;    // f32: the timer stops here
constexpr uint32_t kIntroFill = 0x821CE610;   // f32: the appearance table's first fill
constexpr uint32_t kEffectLift = 0x820BD90C;  // f32

// The appearance table: an enabled byte, then per character slot its
// occupied byte and the visible state last seen.
constexpr uint32_t kAppearanceTable = 0x8349E1D4;

// The first fill: every slot's occupied byte from its character record; an
// occupied slot's visible state is 0 while its published status has the
// shown bit without the hidden bit, else 1 (a free slot keeps its byte).
// From then on the table follows the slots' changes.
void fill_appearance_table(uint8_t* base) {
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const uint8_t occupied = lobby_actor(base, i).slot_in_use;
    guest::store_u8(base, kAppearanceTable + 1 + 2 * i, occupied);
    if (occupied == 0) continue;
    const uint8_t status = actor_state(base, i).status;
    const bool flagged = (status & kStatusShown) != 0 && (status & kStatusHidden) == 0;
    guest::store_u8(base, kAppearanceTable + 2 + 2 * i, flagged ? 0 : 1);
  }
  guest::store_u8(base, kAppearanceTable, 1);
}

// The appearance effect that follows character 0.
void start_local_effect(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kLobbyEffectPool;
  ctx.r4 = lobby_actor_address(0);
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kEffectUnit);
  ctx.f2 = load_f32(base, kFlowRest);
  ctx.f3 = load_f32(base, kEffectLift);
  sub_82567E80(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Update of the lobby flow root: r3 = the root, f1 = the frame step. Once
// the timer is at or past the intro's end nothing happens; else it advances
// (single precision) and each mark is met only on the frame whose stored
// timer equals it exactly: the frame step's own value starts character 0's
// effect, the intro's end puts the name tags in state 1 at rest, the fill
// mark fills the appearance table. Requests nothing; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8258A9C8) {
  const uint32_t root = guest::r32(ctx.r3);
  const float end = load_f32(base, kIntroEnd);
  const float before = load_f32(base, root + kRootTimer);
  if (!(before < end)) {
    ctx.r3 = 0;
    return;
  }
  const float timer = static_cast<float>(static_cast<double>(before) + ctx.f1);
  guest::store_f32(base, root + kRootTimer, timer);
  if (timer == load_f32(base, kFlowFull)) start_local_effect(ctx, base);
  if (timer == end) {
    guest::store_u32(base, kNameTagMode, 1);
    guest::store_u32(base, kNameTagTime, guest::load_u32(base, kFlowRest));
    guest::store_u32(base, kNameTagFade, guest::load_u32(base, kFlowRest));
  }
  if (timer == load_f32(base, kIntroFill)) fill_appearance_table(base);
  ctx.r3 = 0;
}
