// Script duration queries: how many frame steps a slot script waits in all,
// and how many a running slot script still has ahead. Both walk the script's
// commands without running them and add up the durations of its waits.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/timeline_records.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

constexpr uint32_t kScriptCount = 0x82E15A08;     // s32
constexpr uint32_t kScriptPrograms = 0x82E15A0C;  // u32 address of the script address array

constexpr int16_t kHighestScriptOpcode = 26;
constexpr uint16_t kScriptWaitOpcode = 24;
constexpr int kWalkLimit = 512;

constexpr uint32_t kSlotScriptGate = 1940;  // f32 the running script's remaining wait

// The sum of frames(d) over the wait commands from `command` to the stream's
// end (address 0 or an opcode above 26 taken as signed), added to `sum`; -1
// when 512 commands were visited without reaching the end.
int32_t wait_sum(const uint8_t* base, uint32_t command, int32_t sum) {
  for (int visited = 0; visited < kWalkLimit; ++visited) {
    if (command == 0) return sum;
    const uint16_t opcode = command_opcode(base, command);
    if (static_cast<int16_t>(opcode) > kHighestScriptOpcode) return sum;
    if (opcode == kScriptWaitOpcode) {
      const int32_t d = static_cast<int32_t>(guest::load_u32(base, command + 4));
      sum =
          static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(frames(base, d)));
    }
    command = next_command(base, command);
  }
  return -1;
}

}  // namespace

// ---- Total wait of a script: r3 = script index. r3 = the sum of its wait
// durations in frame steps; -1 for an index outside the script table or a
// script of 512 commands or more.
PPC_FUNC_IMPL(__imp__sub_82419218) {
  const int32_t index = static_cast<int32_t>(ctx.r3);
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kScriptCount));
  if (index < 0 || index >= count) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const uint32_t script = guest::load_u32(
      base, guest::load_u32(base, kScriptPrograms) + 4 * static_cast<uint32_t>(index));
  ctx.r3 = guest::sign_extend(wait_sum(base, script, 0));
}

// ---- Wait left in a slot's running script: r3 = player, r4 = slot index.
// r3 = the rest of the current wait (truncate(R + gate)) plus the waits of
// the commands ahead; 0 for a slot not in script mode; -1 for an index of 8
// or more, an inactive slot or a walk that hit the 512-command limit.
PPC_FUNC_IMPL(__imp__sub_824195C8) {
  const uint32_t player = r32(ctx.r3), index = r32(ctx.r4);
  ctx.r3 = guest::sign_extend(-1);
  if (index >= static_cast<uint32_t>(kSlotCount)) return;
  const uint32_t slot = slot_address(base, player, index);
  const SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  if (s.active == 0) return;
  if (s.mode != kScriptMode) {
    ctx.r3 = 0;
    return;
  }
  const int32_t rest =
      guest::to_s32(guest::load_f32(base, kR) + guest::load_f32(base, slot + kSlotScriptGate));
  ctx.r3 = guest::sign_extend(wait_sum(base, s.objectCommandPointer, rest));
}
