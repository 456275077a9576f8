// Items settling on the card table: the record of a settled item in the next
// slot of the placed-item ring, and the random landing spot of a thrown item
// around a fixed table point.
#include "minigames/minigame_presentation/placed_items.h"
#include "scene/scene_timeline/lane_vectors.h"
#include "velra_pch.h"

namespace {

namespace mp = velra::game::minigame_presentation;
namespace lane = velra::game::scene_timeline;
using guest::load_f32;
using guest::r32;
using Vec = lane::LaneVec;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kRestTilt = 0x82064320;       // the x angle of every placed item
constexpr uint32_t kHeightStep = 0x8228A57C;     // height per ring index
constexpr uint32_t kHeightBase = 0x82289354;     // height of ring index 0
constexpr uint32_t kScatterCentre = 0x82289350;  // four floats
constexpr uint32_t kScatterRadius = 0x821CD7C4;
constexpr uint32_t kRisePerCount = 0x823EC1A8;  // a double

float unit_random(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Records a settled item: r3 and r4 its two words, v1 its position. The used
// count rises to 20 at most and the ring index moves on, so the 21st record
// overwrites slot 0. The height is that of the index after the slot (slot 19
// takes index 0's), the rotation the rest tilt with a random turn. A ring
// index outside the twenty slots (never written so here) starts at slot 0.
PPC_FUNC_IMPL(__imp__sub_8246E548) {
  const uint32_t first = r32(ctx.r3), second = r32(ctx.r4);
  const guest::v128 position = ctx.v[1];
  auto ring = [&]() -> mp::PlacedItemRing& {
    return guest::at<mp::PlacedItemRing>(base, mp::kPlacedItemRing);
  };
  const uint32_t used = ring().used.get() + 1;
  ring().used = used >= mp::kPlacedItemSlots ? mp::kPlacedItemSlots : used;
  uint32_t slot = ring().next.get();
  if (slot >= mp::kPlacedItemSlots) slot = 0;
  const uint32_t next = slot + 1 >= mp::kPlacedItemSlots ? 0 : slot + 1;
  ring().next = next;

  const uint32_t record = mp::kPlacedItemRing + sizeof(mp::PlacedItem) * slot;
  guest::store_v128(base, record, position);
  ring().slots[slot].position[1] = guest::fma(static_cast<float>(next), load_f32(base, kHeightStep),
                                              load_f32(base, kHeightBase));
  ring().slots[slot].angles[0] = load_f32(base, kRestTilt);
  ring().slots[slot].angles[1] = unit_random(ctx, base);
  ring().slots[slot].angles[2] = load_f32(base, kZero);
  ring().slots[slot].first_word = first;
  ring().slots[slot].second_word = second;
}

// v1 = a random landing spot: the scatter centre moved in a random direction
// of the table plane by a random part of the scatter radius, and raised by the
// ring's rise count. A random direction of no length moves it only upwards.
PPC_FUNC_IMPL(__imp__sub_8246E638) {
  sub_827424D0(ctx, base);
  Vec r = lane::lanes_of(ctx.v[1]);
  r[1] = r[3] = load_f32(base, kZero);
  const Vec d = lane::lanes_normalised(r);

  const float radius = load_f32(base, kScatterRadius) * unit_random(ctx, base);
  const auto rise = guest::at<mp::PlacedItemRing>(base, mp::kPlacedItemRing).scatter_rise.get();
  const auto h =
      static_cast<float>(guest::load_f64(base, kRisePerCount) * static_cast<double>(rise));
  Vec offset = lane::lanes_scaled(radius, d);
  offset[1] = h;
  lane::set_lanes(ctx.v[1],
                  lane::lanes_add(lane::lanes_of(guest::load_v128(base, kScatterCentre)), offset));
}
