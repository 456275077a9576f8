// Scene-timeline player services of the scene camera block: the player reset;
// the slot start and the current-slot evaluation are not translated yet (each
// reports its call and does nothing).
#include "ppc/unbuilt_routine.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

// ---- Player reset: r3 = player. Every slot is initialised with index -1 and
// left inactive, with mode argument and current-slot flag cleared; the four
// channel records are cleared but for their numbers 0 to 3. The current slot
// and the pause word are left as they are.
PPC_FUNC_IMPL(__imp__sub_82418AA8) {
  using namespace velra::game::scene_timeline;
  const uint32_t address = guest::r32(ctx.r3);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot_at = slot_address(base, address, i);
    ctx.r3 = slot_at;
    ctx.r4 = guest::sign_extend(-1);
    sub_8241A770(ctx, base);
    auto& slot = guest::at<SceneTrackSlot>(base, slot_at);
    slot.mode_argument = 0;
    slot.active = 0;
    slot.current_slot = 0;
  }
  auto& player = guest::at<SceneTimelinePlayer>(base, address);
  const uint32_t channels = player.channels;
  for (int k = 0; k < kChannelRecordCount; ++k) {
    auto& record = guest::at<ChannelRecord>(base, channels + sizeof(ChannelRecord) * k);
    for (auto& word : record.words) word = 0;
    record.number = k;
  }
  player.word_988 = 18;
  player.word_992 = 18;
  player.float_996 = guest::load_f32(base, kK0);
  player.word_1000 = 0;
}
PPC_FUNC_IMPL(__imp__sub_82418C88) { velra::game::unbuilt_routine(ctx, base, 0x82418C88); }
// Evaluates a camera track slot into the player: r3 = player, r4 = slot.
PPC_FUNC_IMPL(__imp__sub_824187E0) { velra::game::unbuilt_routine(ctx, base, 0x824187E0); }
// Prepares a slot before its ticks: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82421118) { velra::game::unbuilt_routine(ctx, base, 0x82421118); }
// Evaluates a slot's camera and motion tracks once and applies them: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82421680) { velra::game::unbuilt_routine(ctx, base, 0x82421680); }
