// Services of the pushing contest's bouts: the reset that puts the platform
// and both contestants into the starting position of a bout, the placement
// on the two start marks, and the sound of an attacking move.
#include "minigames/pushing_contests/push_contest.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;

// Image constants.
constexpr uint32_t kCentreX = 0x821CB07C;
constexpr uint32_t kCentreY = 0x820B8E8C;
constexpr uint32_t kCentreZ = 0x821CB084;
constexpr uint32_t kMarkAngle = 0x823EB800;  // double
constexpr uint32_t kSpreadX = 0x823EBD68;
constexpr uint32_t kSpreadZ = 0x821CE554;
constexpr uint32_t kFirstMarkZ = 0x823EBD60;
constexpr uint32_t kStartHeight = 0x823EBD64;

// CharacterState fields the placement writes.
constexpr uint32_t kPositionX = 12, kPositionY = 16, kPositionZ = 20;
constexpr uint32_t kFacing = 24, kFacingCopy = 28;
constexpr uint32_t kMirror = 58, kPlacedFlag = 11;
constexpr uint32_t kHalfTurn = 0x8000;

constexpr uint32_t kMotionRequests = 0x8342CA10;  // one byte per motion slot
constexpr uint32_t kJointTable = 0x833B5310;      // 2048 bytes per character
constexpr uint32_t kRootRow = 176;                // the root joint's position row
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kPushSound = 429;   // action state 1
constexpr uint32_t kShoveSound = 428;  // action state 2

uint32_t character_address(uint32_t i) { return kCharacterStates + kCharacterStateSize * i; }

void place(uint8_t* base, uint32_t i, float x, float y, float z, uint32_t facing, uint8_t mirror) {
  const uint32_t c = character_address(i);
  guest::store_f32(base, c + kPositionX, x);
  guest::store_f32(base, c + kPositionY, y);
  guest::store_f32(base, c + kPositionZ, z);
  guest::store_u32(base, c + kFacing, facing);
  guest::store_u32(base, c + kFacingCopy, facing);
  auto& player = contest_state(base).players[i];
  player.target_heading = static_cast<int32_t>(facing);
  guest::store_u8(base, c + kMirror, mirror);
  guest::store_u8(base, c + kPlacedFlag, 1);
  player.on_floor = 1;
}

double call_unary(PPCContext& ctx, uint8_t* base, double x,
                  void (*routine)(PPCContext&, uint8_t*)) {
  ctx.f1 = x;
  routine(ctx, base);
  return ctx.f1;
}

}  // namespace

// Start marks: r3 = the contest record. The two contestants stand on
// opposite sides of the centre along the mark angle, facing each other;
// contestant 1 is mirrored.
PPC_FUNC_IMPL(__imp__sub_8269F298) {
  const double theta = guest::load_f64(base, kMarkAngle);
  const auto c = static_cast<float>(call_unary(ctx, base, theta, sub_829ECF20));
  const auto s = static_cast<float>(call_unary(ctx, base, theta, sub_829ECE48));
  const float a = guest::load_f32(base, kSpreadX) * c;
  const float b = guest::load_f32(base, kSpreadZ) * s;
  const float cx = guest::load_f32(base, kCentreX);
  const float cz = guest::load_f32(base, kCentreZ);
  const float y = guest::load_f32(base, kStartHeight);
  place(base, 0, cx + a, y, b - guest::load_f32(base, kFirstMarkZ), kHalfTurn, 0);
  place(base, 1, cx - a, y, cz - b, 0, 1);
}

// Bout reset: r3 = the contest record. Levels the platform at its centre,
// puts both contestants on their marks in move 0, clears the out word and
// the request bytes of motion slots 0 and 1 (after the two move starts, so
// that move 0 sends no request), and restarts the state's frame counter.
PPC_FUNC_IMPL(__imp__sub_8269F488) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& r = guest::at<PushContestState>(base, record);
  const float zero = guest::load_f32(base, kConstZero);
  r.camera_params[0] = zero;
  r.camera_params[1] = zero;
  r.tilt_z = zero;
  r.tilt_84 = zero;
  r.tilt_x = zero;
  r.tilt_92 = zero;
  r.platform_centre = {guest::load_f32(base, kCentreX), guest::load_f32(base, kCentreY),
                       guest::load_f32(base, kCentreZ), zero};
  r.heave_velocity = zero;
  r.tilt_rate_z = zero;
  r.tilt_rate_x = zero;
  ctx.r3 = record;
  sub_8269F298(ctx, base);
  r.out = 0;
  r.outcome_four = 0;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = record;
    ctx.r4 = i;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_8269DAD0(ctx, base);
  }
  guest::store_u8(base, kMotionRequests + 0, 0);
  guest::store_u8(base, kMotionRequests + 1, 0);
  r.phase_frames = 0;
  r.new_bout = 0;
}

// Move sound: r3 = the contest record, r4 = contestant, r5 = action state.
// A push (state 1) or shove (state 2) plays its event at the contestant's
// root joint; r3 = the play's result, 0 for any other state.
PPC_FUNC_IMPL(__imp__sub_8269F3A8) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const auto state = static_cast<int32_t>(guest::r32(ctx.r5));
  uint32_t event;
  if (state == 1) {
    event = kPushSound;
  } else if (state == 2) {
    event = kShoveSound;
  } else {
    ctx.r3 = 0;
    return;
  }
  const uint32_t player = record + 128 + 208 * i;
  const uint32_t root = kJointTable + 2048 * i + kRootRow;
  const float zero = guest::load_f32(base, kConstZero);
  for (int lane = 0; lane < 4; ++lane) {
    const float p = guest::load_f32(base, player + 112 + 4 * static_cast<uint32_t>(lane)) +
                    guest::load_f32(base, root + 4 * static_cast<uint32_t>(lane));
    guest::v128_set_element(ctx.v[1], lane, p);
    guest::v128_set_element(ctx.v[2], lane, zero);
  }
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = event;
  ctx.f1 = guest::load_f32(base, kConstOne);
  ctx.r6 = 1;
  ctx.r7 = 0xFFFFFFFFFFFFFFFFull;
  sub_82666FC0(ctx, base);
}
