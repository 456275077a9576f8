// The mode-indexed step record of scene objects: per-mode table entries, the
// parity of the mode's frame counter and a value folded back by one span.
#include "scene/animation_evaluators/animation_managers.h"

namespace velra::game::animation_evaluators {
namespace {

constexpr guest::Global<be<uint32_t>> kViewMode{0x82E2DDD8};
constexpr uint32_t kModeCounters = 0x82E2DD84;              // one word per view mode
constexpr guest::Global<uint8_t> kCounterHold{0x833B851B};  // 1 or 3: counters read as 0
constexpr uint32_t kFirstTable = 0x82B834FC;                // 8 bytes per mode
constexpr uint32_t kSecondTable = 0x82B83518;               // 8 bytes per mode
constexpr uint32_t kFoldSpan = 0x821E0854;
constexpr uint32_t kFoldThreshold = 0x82064320;
constexpr uint32_t kModeDivisors[4] = {2, 2, 2, 1};

}  // namespace
}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Fills the step record r3 for mode r4 (4 or more: the view mode word, and
// nothing at all when that is 4 or more too), f1 = value t: +16 and +20 the
// mode's entries of the two tables, +24 the mode's counter modulo its divisor
// (2, or 1 for mode 3), and, unless t is above the span, +28 = t less one
// span when t has reached the threshold, else t.
PPC_FUNC_IMPL(__imp__sub_825AD290) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t mode = guest::r32(ctx.r4);
  if (mode >= 4) {
    mode = kViewMode(base);
    if (mode >= 4) return;
  }
  guest::store_u32(base, record + 16, kFirstTable + 8 * mode);
  guest::store_u32(base, record + 20, kSecondTable + 8 * mode);
  const uint8_t hold = kCounterHold(base);
  const uint32_t counter =
      hold == 1 || hold == 3 ? 0 : guest::load_u32(base, kModeCounters + 4 * mode);
  guest::store_u32(base, record + 24, counter % kModeDivisors[mode]);
  const double t = ctx.f1;
  const float span = image_float(base, kFoldSpan);
  if (t > span) return;
  const double over = guest::round_single(t - image_float(base, kFoldThreshold));
  guest::store_f32(base, record + 28, static_cast<float>(over >= 0 ? t - span : t));
}
