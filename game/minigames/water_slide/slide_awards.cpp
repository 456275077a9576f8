// The award evaluators of the water slide, reached through the code words of
// the award table: a fixed success award, a score award from the ride's bonus
// accumulator and a time award for every hundredth of a second the ride stayed
// under the time constant. Each pays only after a successful ride. The clear
// routine resets an entry's amount for the next ride.
#include "minigames/water_slide/slide_ride.h"

using namespace velra::game::water_slide;

namespace {

constexpr uint32_t kSuccessWord = kSlidePhaseRecordAddress + 12;
constexpr uint32_t kScore = kSlideStateAddress + 0x3C;
constexpr uint32_t kTimeConstant = 0x823EBD5C;  // K, seconds
constexpr int32_t kSuccessAward = 30000;

bool ride_succeeded(const uint8_t* base) { return guest::load_u32(base, kSuccessWord) == 1; }

}  // namespace

// The success award.
PPC_FUNC_IMPL(__imp__sub_826A8408) { ctx.r3 = ride_succeeded(base) ? kSuccessAward : 0; }

// The score award: 10 per whole point of the bonus accumulator.
PPC_FUNC_IMPL(__imp__sub_826A8428) {
  const int32_t points = guest::to_s32(kf(base, kScore));
  ctx.r3 = ride_succeeded(base)
               ? guest::sign_extend(static_cast<int32_t>(static_cast<uint32_t>(points) * 10u))
               : 0;
}

// r3 = `SlideState`: the time award, 100 per hundredth of a second by which
// the ride time stayed under -K seconds.
PPC_FUNC_IMPL(__imp__sub_826A8470) {
  const int32_t time = static_cast<int32_t>(guest::load_u32(base, guest::r32(ctx.r3) + 0x40));
  const uint32_t fps = slide_update_rate(base);
  const int32_t limit = guest::to_s32(kf(base, kTimeConstant) * static_cast<float>(fps));
  const int32_t d = static_cast<int32_t>(
      (static_cast<uint32_t>(-static_cast<int64_t>(time)) - static_cast<uint32_t>(limit)) * 100u);
  const int32_t q = guest::divw(d, static_cast<int32_t>(fps));
  ctx.r3 = ride_succeeded(base) && q > 0
               ? guest::sign_extend(static_cast<int32_t>(static_cast<uint32_t>(q) * 100u))
               : 0;
}

// r3 = `SlideAwardEntry`: clears its amount.
PPC_FUNC_IMPL(__imp__sub_826A8508) {
  guest::at<SlideAwardEntry>(base, guest::r32(ctx.r3)).amount = 0;
}
