// CreatureLocation's 13 ground creatures: their start placement (a random
// ring around the tracked point, or a random square with four fixed places
// while scripted scene 124 is selected), the random duration of a behaviour
// row, the behaviour step of one creature (frame timer, row step function,
// row changes, flight from the tracked point, ground height, world matrix)
// and the per-frame work of the creatures and of scripted scene 124.
#include "core/engine/shader_state.h"
#include "scene/crowd_scenes/creature_location.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::creature_location {
namespace {

using engine::Mat4;
using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

// This address and the next belong to routines defined at the end of this file. Code here still
// calls them through the guest address, with the argument in r3.
constexpr uint32_t kRowDuration = 0x8260AD28;
constexpr uint32_t kCreatureStep = 0x8260ADB8;
constexpr uint32_t kRandomWord = 0x8273FA10;
constexpr uint32_t kRandomUnit = 0x8273F948;
constexpr uint32_t kRandomBelow = 0x8273F890;
constexpr uint32_t kRotationX = 0x82417988;
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kRotationZ = 0x82417B28;
constexpr uint32_t kModelStep = 0x825A57F8;
constexpr uint32_t kModelTakesProp = 0x825A70C8;
constexpr uint32_t kSpawnEffect = 0x82672E40;
constexpr uint32_t kSceneEnvironment = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;

// Scatter constants.
constexpr uint32_t kRingBase = 0x821CE4A4;  // also the square's random range
constexpr uint32_t kRingSpread = 0x821E2778;
constexpr uint32_t kFullAngle = 0x821E0854;
constexpr uint32_t kSquareScale = 0x821CE7D4;
constexpr uint32_t kSquareCentreX = 0x8219477C;
constexpr uint32_t kSquareCentreZ = 0x821E28D0;
// Places for creatures 0 to 3 in scene 124. They replace the random positions but leave the random
// headings.
constexpr uint32_t kFixedPlaces = 0x83C7CB40;  // four 16-byte vectors
constexpr uint32_t kNearDistance = 0x821CB16C;
constexpr uint32_t kGroundParameter = 0x82064494;

// Scripted scene 124.
constexpr uint32_t kScene124Pick = 0x82E49D40;  // x lane: the prop offset
constexpr uint32_t kScene124PropBase = 0x83985F10;
constexpr uint32_t kScene124Place = 0x82E49CB0;  // translation row of model A
constexpr uint32_t kEffectId = 66;
constexpr uint32_t kEffectParameter = 0x821CD7A8;
constexpr uint32_t kEffectDirectionY = 0x821CE4BC;
// Compared with the scene clock after its conversion to an integer, so a fractional clock value
// can still match.
constexpr int32_t kEffectFrame = 504;

float zero(const uint8_t* base) { return load_f32(base, kZero); }

float random_unit(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, kRandomUnit);
  return static_cast<float>(ctx.f1);
}

void store_vec(uint8_t* base, uint32_t a, const Vec4& v) {
  for (uint32_t k = 0; k < 4; ++k) store_f32(base, a + 4 * k, v[k]);
}

// A rotation matrix from one of the timeline's builders (r3 = a 16-byte
// aligned block, f1 = the angle).
Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t block, float angle) {
  ctx.r3 = block;
  ctx.f1 = angle;
  guest::call_indirect(ctx, base, builder);
  return engine::load_mat4(base, block);
}

void row_duration(PPCContext& ctx, uint8_t* base, uint32_t row_address) {
  ctx.r3 = row_address;
  guest::call_indirect(ctx, base, kRowDuration);
}

// The square of scripted scene 124: random places around its centre, and the
// four fixed places for the first four creatures.
void scatter_in_square(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound = frame.local(0x50);
  const float k = zero(base);
  const float c1 = load_f32(base, kUnit);
  const float s = load_f32(base, kSquareScale);
  for (uint32_t i = 0; i < kCreatureCount; ++i) {
    float r[2];
    for (float& value : r) {
      // The bound goes to the generator by address. It is stored again before every draw, so no
      // draw depends on what the previous call left in that word.
      store_f32(base, bound, load_f32(base, kRingBase));
      ctx.r3 = bound;
      guest::call_indirect(ctx, base, kRandomBelow);
      value = static_cast<float>(ctx.f1);
    }
    const float y = k + s * k;
    // The first draw sets z and the second sets x, so swapping them would change the layout for a
    // given random sequence. As c1 is 1.0, a draw of 1 lands on the centre coordinate and a draw
    // of 0 lands s below it.
    store_vec(base, creature(i) + kCreaturePosition,
              {load_f32(base, kSquareCentreX) + s * (r[1] - c1), y,
               load_f32(base, kSquareCentreZ) + s * (r[0] - c1), y});
    const float turn = random_unit(ctx, base) * load_f32(base, kFullAngle);
    store_vec(base, creature(i) + kCreatureHeading, {k, turn, k, k});
  }
  // This runs after the loop over all creatures, since that loop would otherwise overwrite the
  // fixed places.
  for (uint32_t i = 0; i < 4; ++i) {
    guest::copy_guest(base, creature(i) + kCreaturePosition, kFixedPlaces + 16 * i, 16);
  }
}

// A random ring around the tracked point.
void scatter_on_ring(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0xA0);
  // Rounds up to a 16-byte boundary, for example 0x1058 to 0x1060. Rounding costs at most 15
  // bytes, so the 64-byte matrix ends within the 0xA0-byte frame that starts 0x50 bytes lower.
  const uint32_t block = (frame.local(0x50) + 15) & ~15u;
  const float k = zero(base);
  for (uint32_t i = 0; i < kCreatureCount; ++i) {
    const Vec4 p = load_vector(base, kTrackedPoint);
    // The draws per creature come in a fixed order: distance, angle around the point, then
    // heading. The distance is the random factor times the spread, plus the base, so the base is
    // the ring's inner radius when the factor is 0.
    const float d =
        guest::fma(random_unit(ctx, base), load_f32(base, kRingSpread), load_f32(base, kRingBase));
    const float angle = random_unit(ctx, base) * load_f32(base, kFullAngle);
    const Mat4 m = rotation(ctx, base, kRotationY, block, angle);
    // Turns the point (d, 0, 0) about the Y axis, which gives an offset of length d in the ground
    // plane. The tracked point is added afterwards.
    const Vec4 q = engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                           engine::row(m, 3), d, k, k);
    store_vec(base, creature(i) + kCreaturePosition,
              {p[0] + q[0], p[1] + q[1], p[2] + q[2], p[3] + q[3]});
    const float turn = random_unit(ctx, base) * load_f32(base, kFullAngle);
    store_vec(base, creature(i) + kCreatureHeading, {k, turn, k, k});
  }
}

// Restarts a row: both clocks go to zero and a new duration is drawn from the row's own limits.
// With limits 60 and 120 and a random factor of 0.5, the span is 60 and the duration becomes 60 +
// 30 = 90. Equal limits give a fixed duration.
void new_row_duration(PPCContext& ctx, uint8_t* base, uint32_t row_address) {
  auto& row = guest::at<BehaviourRow>(base, row_address);
  const float k = zero(base);
  row.timer = k;
  const float span = static_cast<float>(row.max_duration - row.min_duration);
  const float r = random_unit(ctx, base);
  row.time_in_row = k;
  row.duration = static_cast<uint32_t>(row.min_duration + guest::to_s32(r * span));
}

// Clears the records first and scatters afterwards, because the clearing loop zeroes the position
// and heading that the scatter fills in. Row 0 alone is restarted here; creature_step restarts
// another row when it enters it. The rows' frame lists, step functions and limits are left as they
// are, so they must already be set up.
void place_creatures(PPCContext& ctx, uint8_t* base) {
  const float k = zero(base);
  const Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (uint32_t i = 0; i < kCreatureCount; ++i) {
    const uint32_t record = creature(i);
    store_vec(base, record + kCreaturePosition, {k, k, k, k});
    store_vec(base, record + kCreatureHeading, {k, k, k, k});
    engine::store_mat4(base, record + kCreatureMatrix, identity);
    store_u32(base, record + kCreatureFrame, 0);
    store_u32(base, record + kCreatureRow, 0);
    row_duration(ctx, base, behaviour_row(record, 0));
  }
  // The scene number alone decides, whether the scene plays or not.
  if (guest::load_u16(base, kSceneNumber) == 124) {
    scatter_in_square(ctx, base);
  } else {
    scatter_on_ring(ctx, base);
  }
}

void creature_step(PPCContext& ctx, uint8_t* base, uint32_t record) {
  // A pause leaves the whole record untouched, including the world matrix from the last unpaused
  // step.
  if (paused(base)) return;
  const float step = load_f32(base, kFrameStep);
  const float k = zero(base);
  const uint32_t w = behaviour_row(record, load_u32(base, record + kCreatureRow));
  auto& row = guest::at<BehaviourRow>(base, w);
  row.timer = row.timer + step;
  // The timer restarts at zero and drops the excess. With 10 frames, 9.75 + 0.5 = 10.25 converts
  // to 10 and wraps to frame 0. This keeps the index used below inside the frame list.
  if (static_cast<uint32_t>(guest::to_s32(row.timer)) >= row.frame_count) row.timer = k;
  ctx.r3 = record;
  guest::call_indirect(ctx, base, row.step);
  // The frame comes from the row that was current on entry, even if the step function has just
  // switched rows. A row chosen further down supplies its first frame on the next step.
  store_u32(base, record + kCreatureFrame,
            load_u32(base, row.frames + 4 * static_cast<uint32_t>(guest::to_s32(row.timer))));
  row.time_in_row = row.time_in_row + step;

  // The row index is read again because the step function receives the whole record and may have
  // changed it. The expiry test then applies to the row now in force.
  auto& now =
      guest::at<BehaviourRow>(base, behaviour_row(record, load_u32(base, record + kCreatureRow)));
  // The comparison is strict: a duration of 90 ends when the converted time reaches 91.
  if (static_cast<uint32_t>(guest::to_s32(now.time_in_row)) > now.duration) {
    guest::call_indirect(ctx, base, kRandomWord);
    // A creature without rows traps and then takes row 0: the raw random
    // word would index past its rows.
    const uint32_t count = load_u32(base, record + kCreatureRowCount);
    // A random word of 23 with 7 rows picks row 2. The current row can come up again, in which
    // case it simply restarts with a new duration.
    const uint32_t picked = checked_remainder(ctx, guest::r32(ctx.r3), count);
    const uint32_t r = count == 0 ? 0 : picked;
    store_u32(base, record + kCreatureRow, r);
    row_duration(ctx, base, behaviour_row(record, r));
  }

  // Flight from the tracked point, measured over the ground plane.
  const float c1 = load_f32(base, kUnit);
  const Vec4 p = load_vector(base, kTrackedPoint);
  const Vec4 pos = load_vector(base, record + kCreaturePosition);
  // Multiplying by one keeps x and z, and multiplying by zero removes y and w, so a height
  // difference does not count towards the distance.
  const Vec4 d{(p[0] - pos[0]) * c1, (p[1] - pos[1]) * k, (p[2] - pos[2]) * c1,
               (p[3] - pos[3]) * k};
  const float length = scene_timeline::lane_length3(d);
  // Without the row test, a creature near the point would restart its flight row on every step and
  // never get past its first moments. When flight expires while the point is still near, the
  // random pick above is replaced by row 6 in the same step. The row count is not consulted, so
  // every record needs a usable row 6.
  if (load_f32(base, kNearDistance) > std::fabs(length) &&
      load_u32(base, record + kCreatureRow) != kFlightRow) {
    store_u32(base, record + kCreatureRow, kFlightRow);
    row_duration(ctx, base, behaviour_row(record, kFlightRow));
  }

  ctx.f1 = load_f32(base, record + kCreaturePosition);
  ctx.f2 = load_f32(base, record + kCreaturePosition + 8);
  ctx.f3 = load_f32(base, kGroundParameter);
  ctx.r6 = 1;
  guest::call_virtual(ctx, base, kSceneEnvironment, kGroundHeightSlot);
  // The ground height replaces whatever y the step function left, and it must be stored before the
  // position is read for the translation below.
  store_f32(base, record + kCreaturePosition + 4, static_cast<float>(ctx.f1));

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t block = (frame.local(0x50) + 15) & ~15u;
  const Vec4 heading = load_vector(base, record + kCreatureHeading);
  const uint32_t world = record + kCreatureMatrix;
  // The world matrix is built up in the record itself: X rotation, then Y, then Z, then
  // translation. Translation comes last so that the heading turns the creature about its own
  // origin and does not swing its position around the world origin.
  engine::store_mat4(base, world, rotation(ctx, base, kRotationX, block, heading[0]));
  const Mat4 ry = rotation(ctx, base, kRotationY, block, heading[1]);
  engine::store_mat4(base, world, engine::multiply(engine::load_mat4(base, world), ry));
  const Mat4 rz = rotation(ctx, base, kRotationZ, block, heading[2]);
  engine::store_mat4(base, world, engine::multiply(engine::load_mat4(base, world), rz));
  const Vec4 at = load_vector(base, record + kCreaturePosition);
  // The last element is a literal 1, so the w lane that scattering left in the position never
  // reaches the matrix.
  const Mat4 translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {at[0], at[1], at[2], 1}}};
  engine::store_mat4(base, world, engine::multiply(engine::load_mat4(base, world), translation));
}

// Creatures move while a scripted scene plays or the mode byte is 2. The rest is for scene 124
// alone, and there the pause test covers just the effect, not the model steps or the prop
// assignment.
void creatures_frame(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (scene_plays(base) || guest::load_u8(base, kModeByte) == 2) {
    for (uint32_t i = 0; i < kCreatureCount; ++i) {
      ctx.r3 = creature(i);
      guest::call_indirect(ctx, base, kCreatureStep);
    }
  }
  if (!scene_number_plays(base, 124)) return;
  for (uint32_t model : {kScene124ModelA, kScene124ModelB}) {
    ctx.r3 = model;
    guest::call_indirect(ctx, base, kModelStep);
  }
  const uint32_t n = static_cast<uint32_t>(guest::to_s32(load_f32(base, kScene124Pick)));
  ctx.r3 = kScene124ModelA;
  // The word at object + 4 is the base of the prop array. With a prop base of 10 and an offset of
  // 2, the address is 40 x 12 = 480 bytes past it.
  ctx.r4 = load_u32(base, object + 4) + kPropSize * (load_u32(base, kScene124PropBase) + n);
  guest::call_indirect(ctx, base, kModelTakesProp);
  // The pause test matters because a clock held at 504 would otherwise spawn the effects again on
  // every frame.
  if (paused(base) || guest::to_s32(load_f32(base, kSceneClock)) != kEffectFrame) return;
  const float k = zero(base);
  for (int e = 0; e < 4; ++e) {
    // The arguments are loaded anew for each of the four spawns, since r3, f1, v1 and v2 are
    // volatile registers that a call may overwrite.
    ctx.r3 = kEffectId;
    ctx.f1 = load_f32(base, kEffectParameter);
    engine::set_vreg(ctx, 1, load_vector(base, kScene124Place));
    engine::set_vreg(ctx, 2, {k, load_f32(base, kEffectDirectionY), k, k});
    guest::call_indirect(ctx, base, kSpawnEffect);
  }
}

}  // namespace
}  // namespace velra::game::location_scenes::creature_location

using namespace velra::game::location_scenes::creature_location;

PPC_FUNC_IMPL(__imp__sub_8260AD28) { new_row_duration(ctx, base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_8260BE30) { place_creatures(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_8260ADB8) { creature_step(ctx, base, guest::r32(ctx.r3)); }
// r3 is the location object, needed here for its prop array.
PPC_FUNC_IMPL(__imp__sub_8260C218) { creatures_frame(ctx, base, guest::r32(ctx.r3)); }
