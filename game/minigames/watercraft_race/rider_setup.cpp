// The race's rider and camera set-up, run once per race after the racer
// records are initialised: the four rider records start over in their first
// state, each racer's position table is filled with its actor's position,
// the pose values of the rider motions are taken once, and the race camera
// is pointed at the player's racer with the racer order table reset.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/rider_character.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace rd = velra::game::watercraft::riding;
namespace st = velra::game::scene_timeline;

constexpr uint32_t kPositionTables = 0x834D8D50;  // 48 vectors per racer
constexpr uint32_t kPositionEntries = 48;
constexpr uint32_t kPositionTableSize = 16 * kPositionEntries;
constexpr uint32_t kActorPositions = 0x833B53C0;  // actor record +176, 2048 apart
constexpr uint32_t kActorSize = 2048;
constexpr uint32_t kDirectionMotions = 8;  // row 0 of the rider motion table
constexpr uint32_t kNeutralMotion = 9204;
constexpr uint32_t kKeyTrack = 2;
constexpr int32_t kFirstRiderState = 14;
constexpr uint32_t kRacerOrder = 0x834D9954;  // four s32
constexpr uint32_t kCameraMode = 9;           // follows the player's racer

float last_frame_value(PPCContext& ctx, uint8_t* base, uint32_t motion) {
  ctx.r3 = motion;
  ctx.r4 = 0;
  sub_82638438(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Rider set-up: every rider record cleared into state 14 with no motion seen,
// every position table entry at the actor's position, then the pose values
// of the eight directional motions, of motion 9222 and of motion 9204.
PPC_FUNC_IMPL(__imp__sub_82642F28) {
  for (uint32_t i = 0; i < race::kRacerCount; ++i) {
    guest::fill_guest(base, race::rider_address(i), 0, sizeof(race::RiderState));
    const uint32_t table = kPositionTables + kPositionTableSize * i;
    for (uint32_t n = 0; n < kPositionEntries; ++n) {
      guest::copy_guest(base, table + 16 * n, kActorPositions + kActorSize * i, 16);
    }
    race::RiderState& r = race::rider(base, i);
    r.seen_state = kFirstRiderState;
    r.seen_motion = -1;
  }
  for (uint32_t j = 0; j < kDirectionMotions; ++j) {
    const uint32_t motion = guest::load_u32(base, rd::kMotionTable + 4 * j);
    guest::store_f32(base, rd::kPoseValues + 4 * j, last_frame_value(ctx, base, motion));
  }
  guest::store_f32(base, rd::kValue9222, last_frame_value(ctx, base, rd::kLeanMotion));
  ctx.r3 = kNeutralMotion;
  ctx.r4 = 0;
  ctx.r5 = kKeyTrack;
  ctx.f1 = guest::load_f32(base, rd::kZero);
  sub_825D2D68(ctx, base);
  guest::store_f32(base, rd::kNeutralValue, velra::game::engine::vreg(ctx, 1)[0]);
}

// Camera set-up: track slots 1 to 3 of the race camera restarted, then the
// player's slot made current and asked for the follow mode with a cleared
// parameter block, when that slot exists and runs; the order table 0..3.
PPC_FUNC_IMPL(__imp__sub_82642D08) {
  for (uint32_t slot = 1; slot <= 3; ++slot) {
    ctx.r3 = st::kTimelinePlayer;
    ctx.r4 = slot;
    sub_82418C88(ctx, base);
  }
  const uint32_t h = static_cast<uint32_t>(race::kLocalRacer(base).get());
  if (h < static_cast<uint32_t>(st::kSlotCount)) {
    auto& slot =
        guest::at<st::SceneTrackSlot>(base, st::slot_address(base, st::kTimelinePlayer, h));
    if (slot.active != 0) {
      guest::at<st::SceneTimelinePlayer>(base, st::kTimelinePlayer).currentSlot =
          static_cast<int32_t>(h);
      slot.shotParamsSet = 1;
      slot.shotKind = kCameraMode;
      guest::fill_guest(
          base,
          st::slot_address(base, st::kTimelinePlayer, h) + offsetof(st::SceneTrackSlot, shotParams),
          0, sizeof(st::ModeRequest));
    }
  }
  for (uint32_t k = 0; k < race::kRacerCount; ++k) guest::store_u32(base, kRacerOrder + 4 * k, k);
}
