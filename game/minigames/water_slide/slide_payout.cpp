// The payout of a successful ride: the three awards evaluated and shown in
// the payout window, their sum added to the current girl's money under the
// ceiling, a random winner motion, the rider bobbing in the pool for the
// winner scene, the jitter removed, the results camera track and a fade-in.
#include <algorithm>

#include "minigames/water_slide/slide_phase.h"
#include "minigames/water_slide/slide_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;

constexpr uint32_t kMoneyWords = 0x83986D9C;  // `GameStateBlock` +4, one word per girl
constexpr uint32_t kCurrentGirlCode = 0x83989EA9;
constexpr uint32_t kGirlCodeCount = 25;
constexpr int64_t kMoneyCeiling = 99999999;
constexpr uint32_t kPayoutLabels = 0x82E71DB0;
constexpr uint32_t kResultsTimer = 0x8341F984;
constexpr uint32_t kResultsStep = 0x8341F9F8;
constexpr uint16_t kWinnerMotions = 11352;  // six motions from here
constexpr uint32_t kBobRate = 0x821CD504, kBobScale = 0x823EB8F8;
constexpr uint32_t kBobAmplitude = 0x823EC26C, kBobDepth = 0x823EC268;
constexpr uint32_t kPoolZ = 0x823EC86C, kPoolX = 0x823EC868;
constexpr uint32_t kRiderHeight = 0x8219AB34;

// The girl whose money the payout shows and changes: the current girl code
// mapped to a girl (254 and 255, codes of 25 and above and codes without a
// girl use girl 0).
uint32_t payout_girl(const uint8_t* base) {
  const uint32_t c = guest::load_u8(base, kCurrentGirlCode);
  uint32_t g;
  if (c == 254 || c == 255) {
    g = c;
  } else {
    g = girl_of_code(base, c < kGirlCodeCount ? c : 0);
  }
  return g < kGirlCount ? g : 0;
}

uint32_t money_word(uint32_t girl) { return kMoneyWords + 4 * girl; }

void store_vec(uint8_t* base, uint32_t address, float x, float y, float z, float w) {
  guest::store_f32(base, address + 0, x);
  guest::store_f32(base, address + 4, y);
  guest::store_f32(base, address + 8, z);
  guest::store_f32(base, address + 12, w);
}

}  // namespace

// Payout (r3 = phase record), once per successful round: switches to the
// results phase. The credit is summed without wrapping, so a sum past the
// ceiling stores the ceiling and a negative one 0; a total of 0 leaves the
// money as it is.
PPC_FUNC_IMPL(__imp__sub_826A7748) {
  auto& phase = guest::at<SlidePhaseRecord>(base, guest::r32(ctx.r3));
  phase.step = 0;
  phase.countdown = 0;
  phase.phase = kSlidePhaseResults;

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t amounts = frame.local(0x50);
  int64_t total = 0;
  for (uint32_t i = 0; i < kSlideAwardCount; ++i) {
    auto& entry =
        guest::at<SlideAwardEntry>(base, kSlideAwardTableAddress + sizeof(SlideAwardEntry) * i);
    ctx.r3 = kSlideStateAddress;
    guest::call_indirect(ctx, base, entry.evaluator);
    const auto amount = static_cast<int32_t>(guest::r32(ctx.r3));
    entry.amount = amount;
    guest::store_u32(base, amounts + 4 * i, static_cast<uint32_t>(amount));
    total += amount;
  }

  const uint32_t girl = payout_girl(base);
  const auto money = static_cast<int32_t>(guest::load_u32(base, money_word(girl)));
  ctx.r3 = 4;
  ctx.r4 = guest::sign_extend(money);
  ctx.r5 = amounts;
  ctx.r6 = kPayoutLabels;
  ctx.r7 = kSlideAwardCount;
  sub_824F19F0(ctx, base);
  guest::store_u32(base, kResultsTimer, 90);
  guest::store_u32(base, kResultsStep, 0);

  if (total != 0) {
    const uint32_t g = payout_girl(base);
    const int64_t credited = std::clamp<int64_t>(
        total + static_cast<int32_t>(guest::load_u32(base, money_word(g))), 0, kMoneyCeiling);
    guest::store_u32(base, money_word(g), static_cast<uint32_t>(credited));
  }

  const auto k = static_cast<uint16_t>(random_upto(ctx, base, 5));
  const float zero = k0(base);
  guest::store_f32(base, kRider + rider::kScale44, k1(base));
  guest::store_f32(base, kRider + rider::kScale48, k1(base));
  guest::store_f32(base, kRider + rider::kMotionParam, zero);
  guest::store_u8(base, kRider + rider::kMotionStart, 1);
  guest::store_u8(base, kRider + rider::kMotionEnded, 1);
  guest::store_u16(base, kRider + rider::kFollowUp, 0xFFFF);
  guest::store_u8(base, kRider + rider::kFlag11, 1);
  guest::store_u16(base, kRider + rider::kMotionId, static_cast<uint16_t>(kWinnerMotions + k));
  guest::store_u8(base, kMotionRequestBytes + guest::load_u8(base, kRider + rider::kMotionSlot), 0);

  const auto clock = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kMotionClock)));
  const float angle = clock * guest::load_f32(base, kBobRate) * guest::load_f32(base, kBobScale);
  const float sine = velra::crt::math_sin(ctx, base, angle);
  const float bob =
      guest::fma(sine, guest::load_f32(base, kBobAmplitude), -guest::load_f32(base, kBobDepth));

  const float pool_x = guest::load_f32(base, kPoolX);
  const float pool_z = guest::load_f32(base, kPoolZ);
  store_vec(base, kSlideFrameAddress + offsetof(SlideFrame, position), pool_x, bob, pool_z, zero);
  for (uint32_t v : {offsetof(SlideFrame, velocity), offsetof(SlideFrame, acceleration),
                     offsetof(SlideFrame, attitude)})
    store_vec(base, kSlideFrameAddress + static_cast<uint32_t>(v), zero, zero, zero, zero);
  guest::store_f32(base, kRider + rider::kPosition, pool_x);
  guest::store_f32(base, kRider + rider::kPosition + 4, bob + guest::load_f32(base, kRiderHeight));
  guest::store_f32(base, kRider + rider::kPosition + 8, pool_z);
  guest::store_u32(base, kRider + rider::kFacing, 0);

  ctx.r3 = 0;
  sub_825CA6E0(ctx, base);
  hand_over_track_slot(ctx, base);
  start_slide_transition(ctx, base, 30);
}
