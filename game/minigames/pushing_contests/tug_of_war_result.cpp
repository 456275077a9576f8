// The tug of war's match result (state 7): the match winner plays a victory
// motion under a camera track, the result ambience sways a view record after
// the winner's weight and creaks, a win of the player's character is paid
// and shown on the payout screen, and the event-finished byte ends the
// minigame once the victory motion is over.
#include <cmath>

#include "minigames/pushing_contests/tug_of_war.h"
#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::tug_of_war;

// The result view record (0x839578D0): the sound position and base point,
// tilt angles and rates, and the creak's state.
struct TugOfWarResultView {
  be<float> point[4];    // +0
  be<float> tilt_z;      // +16
  be<float> tilt_20;     // +20
  be<float> tilt_x;      // +24
  be<float> tilt_28;     // +28
  be<float> rate_z;      // +32
  be<float> rate_x;      // +36
  be<int32_t> sounded;   // +40
  be<float> loudness;    // +44: of the last sound
  be<int32_t> hold_off;  // +48: frames before a sound may restart
};
static_assert(sizeof(TugOfWarResultView) == 52 && offsetof(TugOfWarResultView, rate_z) == 32 &&
              offsetof(TugOfWarResultView, hold_off) == 48);
constexpr uint32_t kResultView = 0x839578D0;

// Winnings.
constexpr int32_t kMatchPrize = 20000;
constexpr int32_t kShutoutBonus = 30000;
constexpr uint32_t kPayoutGame = 3;
constexpr uint32_t kPayoutData = 0x82E71DA8;

// Payout screen words.
constexpr Global<be<int32_t>> kPayoutCountdown{0x8341F984};
constexpr Global<be<int32_t>> kPayoutPhase{0x8341F9F8};
constexpr Global<be<int32_t>> kPayoutState{0x8341F9A8};  // 2 = credited
constexpr Global<uint8_t> kPayoutByte{0x8341F9A5};
constexpr uint32_t kPayoutWindowSlot = 8;
constexpr uint32_t kCloseFrames = 30;

// Victory motion and the camera track.
constexpr uint16_t kVictoryMotion = 37;
constexpr uint8_t kVictoryKind = 7;
constexpr int32_t kVictoryTail = 15;
constexpr uint32_t kCameraPlayer = 0x839BC0F0;
constexpr uint32_t kCameraSlots = 0x839BC490;
constexpr uint32_t kCameraSlotIndex = 0x839BC4B8;
constexpr uint32_t kSlotSize = 4144, kSlotCount = 8;
constexpr uint32_t kSlotActive = 3620, kSlotRelease = 4132, kSlotKind = 3600;
constexpr int32_t kCameraMode = 8;
constexpr uint32_t kResultCue = 5;

// Display item A of the message layer and its owner.
constexpr uint32_t kDisplayOwner = 0x833BC720;
constexpr uint32_t kDisplayItemA = 0x833BC7AC;

// Sounds.
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kResultSound = 425;
constexpr uint32_t kLoudCreak = 430, kCreak = 431;

// Joint rows of a character's joint block (2048 bytes each at 0x833B5310).
constexpr uint32_t kJointTable = 0x833B5310;
constexpr uint32_t kRootRow = 176, kSupportRow3 = 240, kSupportRow9 = 624;

// Image constants.
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kViewHeight = 0x821CB044;
constexpr uint32_t kSmallLength = 0x823EB93C;
constexpr uint32_t kDefaultBalance = 0x820BD90C;
constexpr uint32_t kGainZ = 0x82064494, kGainX = 0x821CD7CC;
constexpr uint32_t kWrapHigh = 0x82064320, kWrapLow = 0x823EB8E8, kFullTurn = 0x821E0854;
constexpr uint32_t kRateDamping = 0x82064468;
constexpr uint32_t kCreakThreshold = 0x823EC718;
constexpr uint32_t kLoudnessGain = 0x823EC714, kLoudnessCap = 0x82289490;
constexpr uint32_t kLoudThreshold = 0x823EBDE4, kRestartMargin = 0x821CE540;

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

struct Vec {
  float x, y, z, w;
};
Vec load_vec(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}
void store_vec(uint8_t* base, uint32_t address, const Vec& v) {
  guest::store_f32(base, address, v.x);
  guest::store_f32(base, address + 4, v.y);
  guest::store_f32(base, address + 8, v.z);
  guest::store_f32(base, address + 12, v.w);
}
float length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

uint32_t joint_row(uint32_t h, uint32_t row) { return kJointTable + 2048 * h + row; }

float wrap(const uint8_t* base, float e) {
  if (e > image_float(base, kWrapHigh)) return e - image_float(base, kFullTurn);
  if (e < image_float(base, kWrapLow)) return e + image_float(base, kFullTurn);
  return e;
}

void close_payout_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPayoutWindowSlot;
  ctx.r4 = kCloseFrames;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

// Elapsed frames and length of the winner's motion.
int32_t motion_elapsed_of(uint8_t* base, uint32_t h) { return motion_elapsed(base, h); }
int32_t motion_length_of(const uint8_t* base, uint32_t h) {
  return guest::load_u16(base, kMotionPlayback + 288 * h + 112);
}

// The camera track on the winner, started in slot 0.
void start_camera(PPCContext& ctx, uint8_t* base, uint32_t h) {
  const uint32_t slots = guest::load_u32(base, kCameraSlots);
  auto slot_active = [&](uint32_t i) {
    return guest::load_u32(base, slots + kSlotSize * i + kSlotActive) != 0;
  };
  if (slot_active(0)) {
    for (uint32_t offset : {3536u, 3548u, 3552u}) guest::store_u32(base, slots + offset, 0);
  }
  {
    guest::Frame frame(ctx, base, 0x90);
    velra::game::scene_timeline::request_track_mode(ctx, base, kCameraPlayer, 0, kCameraMode,
                                                    frame.local(0x50), {0, 1, 1, 0, h});
  }
  if (slot_active(0)) {
    guest::store_u32(base, kCameraSlotIndex, 0);
    guest::store_u32(base, slots + kSlotKind, 12);
  }
  const uint32_t current = guest::load_u32(base, kCameraSlotIndex);
  if (current < kSlotCount && slot_active(current)) {
    guest::store_u32(base, slots + kSlotSize * current + kSlotRelease, 0);
  }
}

// A win of player 0: 20,000, plus 30,000 when player 1 won no bout, added
// to the girl's money and shown on the payout screen with the money before
// the credit.
void pay_winner(PPCContext& ctx, uint8_t* base) {
  sub_826ED880(ctx, base);
  const uint32_t money = guest::load_u32(base, guest::r32(ctx.r3));
  const int32_t bonus = state_record(base).wins[1] == 0 ? kShutoutBonus : 0;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t amounts = frame.local(0x50);
  guest::store_u32(base, amounts, kMatchPrize);
  guest::store_u32(base, amounts + 4, static_cast<uint32_t>(bonus));
  ctx.r3 = static_cast<uint32_t>(kMatchPrize + bonus);
  sub_826CAAA8(ctx, base);
  ctx.r3 = kPayoutGame;
  ctx.r4 = money;
  ctx.r5 = amounts;
  ctx.r6 = kPayoutData;
  ctx.r7 = 2;
  sub_824F19F0(ctx, base);
  kPayoutCountdown(base) = 90;
  kPayoutPhase(base) = 0;
}

void enter_result(PPCContext& ctx, uint8_t* base, uint32_t h) {
  kModeWord(base) = kModeByte(base) == 1 ? 1 : 0;
  auto& winner = character(base, h);
  winner.request = kVictoryMotion;
  winner.flag11 = 1;
  character(base, 1 - h).participant = 0;

  auto& view = guest::at<TugOfWarResultView>(base, kResultView);
  const float zero = image_float(base, kZero);
  view.tilt_z = zero;
  view.tilt_20 = zero;
  view.tilt_x = zero;
  view.tilt_28 = zero;
  store_vec(base, kResultView,
            {winner.position[0], image_float(base, kViewHeight), winner.position[2], zero});
  view.rate_z = zero;
  view.rate_x = zero;
  view.loudness = zero;
  view.sounded = 0;
  view.hold_off = 0;

  hud_fade(base).step = -1;
  kCueWord(base) = kResultCue;
  start_camera(ctx, base, h);

  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = kResultSound;
  ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
  ctx.r6 = 1;
  ctx.r7 = 0xFFFFFFFFFFFFFFFFull;
  ctx.f1 = image_float(base, kUnit);
  sub_82666DA0(ctx, base);

  if (h == 0) pay_winner(ctx, base);
}

// The payout screen's sequence after a win of player 0.
void run_payout(PPCContext& ctx, uint8_t* base) {
  if (kPayoutCountdown(base) != 0) kPayoutCountdown(base) = kPayoutCountdown(base) - 1;
  switch (kPayoutPhase(base)) {
    case 0:
      if (kPayoutCountdown(base) == 0) {
        if (kPayoutState(base) == 0) kPayoutByte(base) = 1;
        kPayoutPhase(base) = 1;
      }
      break;
    case 1:
      if (kPayoutState(base) == 2) {
        kPayoutCountdown(base) = 60;
        kPayoutPhase(base) = 2;
      }
      break;
    case 2:
      if (kPayoutCountdown(base) == 0) {
        close_payout_window(ctx, base);
        kPayoutPhase(base) = 3;
      }
      break;
    default: break;
  }
}

void show_result_text(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  guest::fill_guest(base, t, 0, 32);
  guest::store_u8(base, t + 1, 1);
  guest::store_u8(base, t + 3, 1);
  guest::store_u32(base, t + 4, 1);
  guest::store_u16(base, t + 8, 15);
  guest::store_u8(base, t + 16, 18);
  ctx.r3 = kDisplayOwner;
  ctx.r4 = kDisplayItemA;
  ctx.r5 = t;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

}  // namespace

// Balance ratio of character r3 (f1): where its root lies between its two
// support joints in the horizontal plane, 1 on the first, 0 on the second;
// the default ratio for a support segment shorter than the small length.
PPC_FUNC_IMPL(__imp__sub_826A0AD0) {
  const uint32_t h = guest::r32(ctx.r3);
  const float k0 = image_float(base, kZero), k1 = image_float(base, kUnit);
  auto masked = [&](uint32_t row) {
    const Vec v = load_vec(base, joint_row(h, row));
    return Vec{v.x * k1, v.y * k0, v.z * k1, v.w * k0};
  };
  const Vec a = masked(kSupportRow3), b = masked(kSupportRow9), q = masked(kRootRow);
  Vec closest;
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t pa = frame.local(0x50), pb = frame.local(0x60), pq = frame.local(0x70);
    store_vec(base, pa, a);
    store_vec(base, pb, b);
    store_vec(base, pq, q);
    ctx.r3 = pa;
    ctx.r4 = pb;
    ctx.r5 = pq;
    sub_82749F70(ctx, base);
    closest = {guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
               guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3)};
  }
  const float l = length({a.x - b.x, a.y - b.y, a.z - b.z, 0.0f});
  if (l > image_float(base, kSmallLength)) {
    ctx.f1 = length({closest.x - b.x, closest.y - b.y, closest.z - b.z, 0.0f}) / l;
  } else {
    ctx.f1 = image_float(base, kDefaultBalance);
  }
}

// Result ambience of winner r3: the view record's tilt follows the winner's
// weight point (its angles stay level) and a sudden sway creaks at the view
// point.
PPC_FUNC_IMPL(__imp__sub_826A0C48) {
  const uint32_t h = guest::r32(ctx.r3);
  auto& view = guest::at<TugOfWarResultView>(base, kResultView);
  if (view.hold_off > 0) view.hold_off = view.hold_off - 1;
  ctx.r3 = h;
  sub_826A0AD0(ctx, base);
  const auto beta = static_cast<float>(ctx.f1);
  const float k1 = image_float(base, kUnit);
  const Vec point = load_vec(base, kResultView);
  const Vec s3 = load_vec(base, joint_row(h, kSupportRow3));
  const Vec s9 = load_vec(base, joint_row(h, kSupportRow9));
  const float other = k1 - beta;
  const float wx = beta * (point.x + s3.x) + other * (point.x + s9.x);
  const float wz = beta * (point.z + s3.z) + other * (point.z + s9.z);

  const float old_rates = std::fabs(float{view.rate_x}) + std::fabs(float{view.rate_z});
  const float damping = image_float(base, kRateDamping);
  const float ez = wrap(base, view.tilt_z - image_float(base, kGainZ) * wz);
  view.rate_z = (ez + view.rate_z) * damping;
  const float ex = wrap(base, view.tilt_x - image_float(base, kGainX) * wx);
  view.rate_x = (ex + view.rate_x) * damping;
  const float zero = image_float(base, kZero);
  view.tilt_z = zero;
  view.tilt_20 = zero;
  view.tilt_x = zero;
  view.tilt_28 = zero;

  const float sway = std::fabs(ez) + std::fabs(ex);
  if (!(old_rates < k1 && sway > image_float(base, kCreakThreshold))) return;
  const float loudness =
      std::fmin(image_float(base, kLoudnessGain) * sway, image_float(base, kLoudnessCap));
  if (view.hold_off != 0 && !(loudness > view.loudness + image_float(base, kRestartMargin))) return;
  const bool loud = loudness > image_float(base, kLoudThreshold);
  view.sounded = 1;
  view.loudness = loudness;
  view.hold_off = loud ? 70 : 50;
  ctx.r3 = loud ? kLoudCreak : kCreak;
  ctx.v[1] = guest::load_v128(base, kResultView);
  ctx.f1 = k1;
  ctx.r5 = 1;
  ctx.r6 = 0xFFFFFFFFFFFFFFFFull;
  sub_82668FB8(ctx, base);
}

// State 7 handler: the match result, by its step.
PPC_FUNC_IMPL(__imp__sub_826A0608) {
  TugOfWarState& s = state_record(base);
  const uint32_t h = s.winner;
  // Without a winner there is nothing to show: the event just ends.
  if (h >= kPlayerCount) {
    kEventFinished(base) = 1;
    return;
  }
  if (s.step == 0) {
    enter_result(ctx, base, h);
    s.step = 1;
    return;
  }
  if (s.step == 1) {
    ctx.r3 = h;
    sub_826A0C48(ctx, base);
    if (h == 0) run_payout(ctx, base);
    if (motion_elapsed_of(base, h) + kVictoryTail >= motion_length_of(base, h) &&
        character(base, h).kind == kVictoryKind) {
      show_result_text(ctx, base);
      sub_824F1B18(ctx, base);
      close_payout_window(ctx, base);
      s.step = 2;
    }
    return;
  }
  if (s.step == 2) {
    ctx.r3 = h;
    sub_826A0C48(ctx, base);
    if (motion_elapsed_of(base, h) >= motion_length_of(base, h)) {
      close_payout_window(ctx, base);
      s.step = 3;
      kEventFinished(base) = 1;
    }
    return;
  }
  kEventFinished(base) = 1;
}
