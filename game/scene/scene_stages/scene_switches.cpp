// The scene switches: the 32-bit switch mask, the scene control object and
// the list of conditional switch entries whose selected value follows the
// switches that are on.
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/location_scene_objects.h"

using namespace velra::game;
namespace scn = velra::game::scene;

namespace {

// Switch n (1 to 32) is on when bit n - 1 of the mask word is set; 0 names no
// switch and numbers above 32 are never on. The mask is read afresh per test.
bool switch_on(const uint8_t* base, uint32_t mask_address, uint32_t n) {
  if (n < 1 || n > 32) return false;
  return (guest::load_u32(base, mask_address) >> (n - 1) & 1) != 0;
}

void reset_switches(PPCContext& ctx, uint8_t* base) {
  guest::store_u32(base, scn::kSceneSwitchMask, scn::kSceneSwitchDefault);
  const double zero = guest::load_f32(base, kConstZero);
  guest::Frame frame(ctx, base, 0x70);
  ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = 0;
  ctx.f1 = zero;
  guest::call_virtual(ctx, base, scn::kSceneControlObject, 2);
  ctx.r4 = 0;
  ctx.r10 = 0;
  guest::set_stack_arg(base, frame.sp(), 8, uint32_t{0});
  ctx.f1 = ctx.f2 = ctx.f3 = ctx.f4 = zero;
  ctx.f5 = guest::load_f32(base, kConstOne);
  guest::call_virtual(ctx, base, scn::kSceneControlObject, 4);
  guest::store_u32(base, scn::kSceneSwitchList + scn::kSwitchListVertices, 0);
  guest::store_u32(base, scn::kSceneSwitchList + scn::kSwitchListEntries, 0);
  guest::store_u32(base, scn::kSceneSwitchList + scn::kSwitchListCount, 0);
}

}  // namespace

// r3 = switch entry, r4 = address of the switch mask. Selects the entry's
// value into +11: with one switch number for both (+9 = +10) the primary value
// when that switch is on (always when it is 0), else 0; with two different
// numbers the value of the one switch that is on alone, else 0. r3 to r7 are
// left as they came.
PPC_FUNC_IMPL(__imp__sub_825C0070) {
  const uint32_t entry = r32(ctx.r3);
  const uint32_t mask = r32(ctx.r4);
  const uint32_t primary = guest::load_u8(base, entry + scn::kSwitchEntryPrimarySwitch);
  const uint32_t alternate = guest::load_u8(base, entry + scn::kSwitchEntryAlternateSwitch);
  const uint8_t primary_value = guest::load_u8(base, entry + scn::kSwitchEntryPrimaryValue);
  uint8_t selected = 0;
  if (alternate == primary) {
    if (alternate == 0 || switch_on(base, mask, alternate)) selected = primary_value;
  } else {
    const bool p_on = switch_on(base, mask, primary);
    const bool a_on = switch_on(base, mask, alternate);
    if (p_on && !a_on) selected = primary_value;
    if (a_on && !p_on) selected = guest::load_u8(base, entry + scn::kSwitchEntryAlternateValue);
  }
  guest::store_u8(base, entry + scn::kSwitchEntrySelected, selected);
}

// r3 = switch list. Evaluates its entries in order against the scene switch
// mask; the count and the first entry's address are read again after every
// entry. A count of 0 or below evaluates nothing.
PPC_FUNC_IMPL(__imp__sub_825BF590) {
  const uint32_t list = r32(ctx.r3);
  for (int32_t i = 0; i < static_cast<int32_t>(guest::load_u32(base, list + scn::kSwitchListCount));
       ++i) {
    ctx.r3 = guest::load_u32(base, list + scn::kSwitchListEntries) +
             scn::kSwitchEntryBytes * static_cast<uint32_t>(i);
    ctx.r4 = scn::kSceneSwitchMask;
    sub_825C0070(ctx, base);
  }
  ctx.r3 = list;
}

// Resets the switches: only switch 1 on, the scene control object set up with
// no data (+8) and default parameters (+16), and the switch list emptied.
PPC_FUNC_IMPL(__imp__sub_825C03E0) { reset_switches(ctx, base); }

// The second entry of the switch reset.
PPC_FUNC_IMPL(__imp__sub_825C04A8) { reset_switches(ctx, base); }
