// The course markers of the two kinds, built at race set-up from the
// course's marker entries into their pools (at most 32 of kind A, 10 of kind
// B; further entries are left out) and linked into one list per segment.
#include "minigames/watercraft_race/course_records.h"
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;

constexpr uint32_t kWaterLevel = 0x834F7ECC;
constexpr uint32_t kMarkerSize = 48;
constexpr uint32_t kMarkerPosition = 16, kMarkerFacing = 32;

struct MarkerKind {
  uint32_t pool, capacity, heads;
};
constexpr MarkerKind kKindA{0x834E6D90, 32, 0x834E68D0};
constexpr MarkerKind kKindB{0x834E69D0, 10, 0x834E7390};

// Links the `count` markers of the pool into the list heads by the segment
// that holds each; a marker in no segment, or past the status block's segment
// limit, is in no list.
void link(PPCContext& ctx, uint8_t* base, const MarkerKind& kind, uint32_t count) {
  guest::fill_guest(base, kind.heads, 0, 4 * kCourseSlots);
  const auto limit = static_cast<int32_t>(guest::load_u32(base, kRaceStatus + kStatusSegmentLimit));
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t marker = kind.pool + kMarkerSize * n;
    engine::set_vreg(ctx, 1, engine::load_vec4(base, marker + kMarkerPosition));
    sub_8263A308(ctx, base);
    const auto f = static_cast<int32_t>(guest::r32(ctx.r3));
    // The heads hold 64 segments whatever the limit says.
    if (f < 0 || f > limit - 1 || f >= static_cast<int32_t>(kCourseSlots)) continue;
    guest::store_u32(base, marker, 0);
    uint32_t link_word = kind.heads + 4 * static_cast<uint32_t>(f);
    while (guest::load_u32(base, link_word) != 0) link_word = guest::load_u32(base, link_word);
    guest::store_u32(base, link_word, marker);
  }
}

}  // namespace

// Builds the markers: each on the water at its entry's place, facing its
// entry's angle offset plus the course heading there, then the lists.
PPC_FUNC_IMPL(__imp__sub_826482E8) {
  const CourseLayout& layout = course_layout(base);
  uint32_t counts[2] = {0, 0};
  for (int32_t e = 0; e < layout.marker_count; ++e) {
    const uint32_t entry = layout.marker_entries + 32 * static_cast<uint32_t>(e);
    const bool kind_b = guest::load_u32(base, entry + 16) != 0;
    const MarkerKind& kind = kind_b ? kKindB : kKindA;
    uint32_t& count = counts[kind_b ? 1 : 0];
    if (count >= kind.capacity) continue;
    const uint32_t marker = kind.pool + kMarkerSize * count++;
    guest::fill_guest(base, marker, 0, kMarkerSize);
    const engine::Vec4 place = engine::load_vec4(base, entry);
    engine::store_vec4(base, marker + kMarkerPosition, place);
    guest::store_f32(base, marker + kMarkerPosition + 4, guest::load_f32(base, kWaterLevel));
    engine::set_vreg(ctx, 1, place);
    sub_826396C8(ctx, base);
    guest::store_f32(base, marker + kMarkerFacing,
                     guest::flush_denormal(place[3] + static_cast<float>(ctx.f1)));
  }
  guest::store_u32(base, kRaceStatus + kStatusMarkerCounts, counts[0]);
  guest::store_u32(base, kRaceStatus + kStatusMarkerCounts + 4, counts[1]);
  link(ctx, base, kKindA, counts[0]);
  link(ctx, base, kKindB, counts[1]);
}
