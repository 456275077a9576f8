// The water-slide location object's render-queue steps: the element-46 draw or
// the character-view draw (event 4 with the view forced or the vector above
// its threshold), the event-4 draw, and the closing draw with the last key.
#include "scene/location_scenes/queue_commands.h"
#include "scene/water_slide_scenes/water_slide_location.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kEventRunning = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kCharacterEvent = 4;
constexpr uint32_t kCharacterViewForced = 0x8395794C;
constexpr uint32_t kCharacterViewHeight = 0x833B53C4;
constexpr uint32_t kCharacterViewThreshold = 0x821CE7D4;

constexpr QueueEntryRow kCharacterViewDraw{2, 0, 0x825F5958, 0};
constexpr QueueEntryRow kElementDraw{2, 0, 0x825F5B08, 0};
constexpr QueueEntryRow kEventDraw{4, 0, 0x825F6B50, 0};
constexpr QueueEntryRow kClosingDraw{4, 0xFFFFFFFF, 0x825F8BE8, 0};

}  // namespace

bool water_slide_character_event(const uint8_t* base) {
  return guest::load_u32(base, kEventRunning) != 0 &&
         guest::load_u32(base, kEventId) == kCharacterEvent;
}
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// r3 = the object. The threshold comparison is ordered: a height equal to it,
// or NaN, keeps the element draw.
PPC_FUNC_IMPL(__imp__sub_825F5FF8) {
  const bool character_view =
      water_slide_character_event(base) && (guest::load_u32(base, kCharacterViewForced) == 1 ||
                                            guest::load_f32(base, kCharacterViewHeight) >
                                                guest::load_f32(base, kCharacterViewThreshold));
  queue_entry(ctx, base, character_view ? kCharacterViewDraw : kElementDraw);
}

PPC_FUNC_IMPL(__imp__sub_825F8888) {
  if (water_slide_character_event(base)) queue_entry(ctx, base, kEventDraw);
}

PPC_FUNC_IMPL(__imp__sub_825F8C20) { queue_entry(ctx, base, kClosingDraw); }
