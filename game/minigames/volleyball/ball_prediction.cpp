// The predicted trajectory of the ball: once per flight start the ball frame
// writes the model position of each coming frame, from the current clock
// until the flight comes down through the clearance height, so that the
// computer players look up reachable points without evaluating the flight.
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kClearance = 0x82064494;  // GC
constexpr uint8_t kRallyPhase = 3;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// After-launch update: when a flight set-up has raised the launch flag,
// consume it, rebuild the table and, in the rally, raise the side-change
// flag when the new flight lands on the other side from the recorded one.
PPC_FUNC_IMPL(__imp__sub_82684E58) {
  if (kLaunchFlag(base) == 0) return;
  kLaunchFlag(base) = 0;
  sub_82684F60(ctx, base);
  if (kMatchPhase(base) != kRallyPhase) return;
  const uint32_t far_side = ball(base).target.z.get() > image(base, kNeutralFloat) ? 1u : 0u;
  const uint32_t side = far_side ^ kSideWord(base).get();
  if (side != kBallSide(base)) kSideChangeFlag(base) = 1;
}

// Table build: one entry per frame up to the later crossing of the clearance
// height. The frame count keeps the low 16 bits of the converted difference,
// as a signed number, and is clamped to the table.
PPC_FUNC_IMPL(__imp__sub_82684F60) {
  VolleyBallState& b = ball(base);
  ctx.f1 = image(base, kClearance);
  sub_82685198(ctx, base);
  const float frames = static_cast<float>(ctx.f1) - b.ball_t.get();
  int32_t count = static_cast<int16_t>(guest::to_s32(frames) & 0xFFFF);
  if (count < 0) count = 0;
  if (count > static_cast<int32_t>(kTrajectoryLength)) count = kTrajectoryLength;
  b.trajectory_count = static_cast<int16_t>(count);
  const float step = image(base, kUnitFloat);
  float dt = image(base, kNeutralFloat);
  uint32_t entry = ball_field(offsetof(VolleyBallState, trajectory));
  for (int32_t i = 0; i < count; ++i, entry += sizeof(VolleyVec3)) {
    ctx.f1 = dt;
    ctx.r4 = entry;
    sub_826852B0(ctx, base);
    dt = dt + step;
  }
}
