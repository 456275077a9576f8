// Catch-up of the computer racers: two per-update values of a racer's
// computer control are rescaled by the row of the image's catch-up table that
// the racer's lead over racer 0 selects. Racer 0 and the free-race mode keep
// their values.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr Global<be<int32_t>> kRaceMode{0x834D9950};
constexpr int32_t kFreeRaceMode = 4;
constexpr uint32_t kRaceProgress = 0x83CA5050;          // f32 per racer, in course lengths
constexpr Global<be<float>> kCourseLength{0x834D89BC};  // total length of the course
constexpr uint32_t kCatchUpTable = 0x82B5EAD8;

// One row: the lead up to which it applies, and scale and offset of A and B.
struct CatchUpRow {
  be<float> limit;
  be<float> scale_a, offset_a;
  be<float> scale_b, offset_b;
};
static_assert(sizeof(CatchUpRow) == 20);
constexpr uint32_t kRows = 12;

}  // namespace

// r3 = racer k, r4 = address of value A, r5 = address of value B.
PPC_FUNC_IMPL(__imp__sub_82638E50) {
  const uint32_t i = guest::r32(ctx.r3);
  // Racer 0 is the one caught up with; an index past the four racers would
  // read past the progress words.
  if (i == 0 || i >= kRacerCount) return;
  if (kRaceMode(base) == kFreeRaceMode) return;
  const auto lead_of = [&](uint32_t n) { return guest::load_f32(base, kRaceProgress + 4 * n); };
  const float lead = (lead_of(i) - lead_of(0)) * kCourseLength(base);
  // The first row whose limit is not below the lead (a NaN lead takes row 0);
  // past every limit, the last row.
  uint32_t r = 0;
  while (r + 1 < kRows &&
         lead > guest::at<CatchUpRow>(base, kCatchUpTable + sizeof(CatchUpRow) * r).limit) {
    ++r;
  }
  const CatchUpRow& row = guest::at<CatchUpRow>(base, kCatchUpTable + sizeof(CatchUpRow) * r);
  const uint32_t a = guest::r32(ctx.r4);
  const uint32_t b = guest::r32(ctx.r5);
  guest::store_f32(base, a,
                   guest::fma(row.scale_a.get(), guest::load_f32(base, a), row.offset_a.get()));
  guest::store_f32(base, b,
                   guest::fma(row.scale_b.get(), guest::load_f32(base, b), row.offset_b.get()));
}
