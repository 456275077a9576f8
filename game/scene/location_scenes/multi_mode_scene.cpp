// MultiModeScene: the location scene of the table game. Its empty method and
// its reset method, which lets go of the camera-track overrides of the
// current track slot and of track 3 and forgets the scene's view words.
#include "scene/location_scenes/scene_methods.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_u32;
using guest::store_u32;

constexpr ls::ValueRow kMultiModeNothing{ls::ValueKind::kNothing};

constexpr uint32_t kTrackSlot = 0x839BC4B8;
constexpr uint32_t kTracks = 0x839BC490;
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kTrackSlots = 8;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_825FA8C4) { ls::value_method(ctx, base, kMultiModeNothing); }

// Reset method: clears the override words of the current track slot's record
// (when its override is set) and of the track-3 override, leaving the slot
// word 0xFFFFFFFF when that slot was 3; then clears the scene's view words.
PPC_FUNC_IMPL(__imp__sub_825FA8C8) {
  const uint32_t slot = load_u32(base, kTrackSlot);
  if (slot < kTrackSlots) {
    const uint32_t track = load_u32(base, kTracks) + kTrackSize * slot;
    if (load_u32(base, track + 3620) != 0) {
      store_u32(base, track + 3536, 0);
      store_u32(base, track + 3548, 0);
      store_u32(base, track + 3552, 0);
    }
  }
  const uint32_t tracks = load_u32(base, kTracks);
  if (load_u32(base, tracks + 16052) != 0) {
    store_u32(base, tracks + 16028, 0);
    store_u32(base, tracks + 16052, 0);
    store_u32(base, tracks + 16092, 0);
    if (load_u32(base, kTrackSlot) == 3) store_u32(base, kTrackSlot, 0xFFFFFFFF);
  }
  store_u32(base, 0x839857F8, 0);
  store_u32(base, 0x82B7CC08, 0xFFFFFFFF);
  store_u32(base, 0x8343191C, 0);
}
