// Hand-over between the race side and the craft physics, once per race update
// before the racers write new commands: each racer's command block goes into
// its craft record, the craft's published state is copied out as the racer's
// `JetRig`, and the command block is cleared for the next update except for
// its placement position and rotation. Nothing moves while the racers are not
// set up or the game is paused, so a command written during a pause takes
// effect on the first update after it.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kZero = 0x823E9434;  // the image's zero, the reset steer offset
constexpr uint32_t kClearedFrom = offsetof(CraftCommand, force);

}  // namespace

PPC_FUNC_IMPL(__imp__sub_826328D8) {
  if (kRacersSetUp(base) == 0 || kPauseByte(base) != 0) return;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    const uint32_t block = kCraftCommands + sizeof(CraftCommand) * k;
    const uint32_t record = craft_address(base, k);
    guest::copy_guest(base, record + offsetof(CraftPhysics, command_copy), block,
                      sizeof(CraftCommand));
    guest::copy_guest(base, rig_address(k), record + offsetof(CraftPhysics, state_block),
                      sizeof(JetRig));
    CraftCommand& c = command(base, k);
    c.place = 0;
    guest::store_u32(base, block + offsetof(CraftCommand, steer_offset),
                     guest::load_u32(base, kZero));
    guest::fill_guest(base, block + kClearedFrom, 0, sizeof(CraftCommand) - kClearedFrom);
  }
}
