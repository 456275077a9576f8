// The flights of dealt cards: a card flies for six frames from the deal point
// to its place, tumbling in the table's orientation at first and then turning
// toward its place's camera-facing orientation, and on landing kicks the
// card's landing spring. The seat view's pop-in and the close view's flight
// are one engine over a row each (sound, tables, path, turn). Also the arc
// path of the close view and the camera-facing orientation. Main thread
// only, inside the card table's draw.
#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "minigames/minigame_presentation/card_elements.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "scene/scene_timeline/lane_vectors.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
namespace lane = velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::load_vec4;

constexpr uint32_t kDealPoint = 0x82289340;
constexpr uint32_t kTableAngles = 0x83A92140;  // CasinoTableView +96
constexpr uint32_t kSoundRequest0 = 0x83983FB0;
constexpr uint32_t kStepTime = 0x8228A5C0;
constexpr uint32_t kHalfFloat = 0x820BD90C;  // K2
constexpr uint32_t kTurnGain = 0x821CE4A4;
constexpr uint32_t kLandingDamping = 0x82064468;

constexpr uint32_t kSeatSound = 0xFFFFFFFF;  // the request's index is the seat
constexpr uint32_t kCloseViewSeat = 2;
constexpr int32_t kDoneFrom = 3, kLandsAt = 5;

// What tells one kind of card flight from the other.
struct FlightRow {
  uint32_t sound_index;                 // parameter index of the first frame's request
  bool close_view;                      // slot 2's springs and places; spring cleared on frame 0
  void (*path)(PPCContext&, uint8_t*);  // v1 = start, v2 = end, f1 = time
  bool negated_tilt;
  uint32_t angles[2];  // per-card turn angles about Z, by the layout flag
  uint32_t scale[2];   // scale vector, by the layout flag
};

// Frame of the flight, inside the placer's: the blend's by-value matrix tail
// at +88 and its second matrix at +96; the placer's scratch of the innermost
// frame at +0x80..+0xFF; then the blend's and the Euler rotation's output.
constexpr uint32_t kFlightFrame = 0x190;
constexpr uint32_t kBlendTail = 88, kBlendSecond = 96, kBlendOut = 0x100, kEulerOut = 0x140;

Mat4 diagonal(float x, float y, float z, float w, float off) {
  Mat4 m;
  for (int r = 0; r < 4; ++r)
    for (int l = 0; l < 4; ++l) m.m[r][l] = off;
  m.m[0][0] = x;
  m.m[1][1] = y;
  m.m[2][2] = z;
  m.m[3][3] = w;
  return m;
}

// One frame of the flight of card `card` of the player `player` at `seat`.
// Only cards 0-4 of seats 0-3 have entries, springs and places: any other
// pair (a handle's sub-index holds 0-7) does nothing.
void fly_card(PPCContext& ctx, uint8_t* base, const FlightRow& row, uint32_t player, uint32_t seat,
              uint32_t card) {
  if (seat >= kElementSeats || card >= kElementCards) return;
  auto& entry = guest::at<ElementEffectEntry>(base, effect_entry(seat, card));
  const uint32_t table_seat = row.close_view ? kCloseViewSeat : seat;
  auto& spring = guest::at<ElementSpring>(base, element_spring(table_seat, card));
  const float k0 = guest::load_f32(base, kZeroFloat), k1 = guest::load_f32(base, kUnitFloat);
  const float half = guest::load_f32(base, kHalfFloat);

  entry.shown = 1;
  const int32_t n = entry.steps;
  if (n == 0) {
    guest::store_u32(base, kSoundRequest0, guest::load_u32(base, kSoundRequest0) + 1);
    guest::store_u32(base, kSoundRequest0 + 4,
                     row.sound_index == kSeatSound ? seat : row.sound_index);
    if (row.close_view) {
      spring.displacement = k0;
      spring.velocity = k0;
      spring.acceleration = k0;
    }
  }
  entry.steps = n + 1;
  float t = guest::load_f32(base, kStepTime) * static_cast<float>(n);
  if (n >= kDoneFrom) entry.done = 1;
  if (n >= kLandsAt) {
    t = k1;
    entry.done = 1;
    entry.shown = 0;
    spring.displacement = k1;
    spring.velocity = k0;
    spring.acceleration = k0;
    spring.stiffness = half;
    spring.damping = guest::load_f32(base, kLandingDamping);
  }

  const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;
  CardPlacer placer(ctx, base);
  const Vec4 place = placer.unproject(
      load_vec4(base, kElementPoints[layout] + 16 * element_index(table_seat, card)));
  engine::set_vreg(ctx, 1, load_vec4(base, kDealPoint));
  engine::set_vreg(ctx, 2, place);
  ctx.f1 = t;
  row.path(ctx, base);
  const Vec4 pos = engine::vreg(ctx, 1);

  guest::Frame frame(ctx, base, kFlightFrame);
  const uint32_t sp = frame.sp();
  ctx.r3 = sp + kEulerOut;
  engine::set_vreg(ctx, 1, load_vec4(base, kTableAngles));
  sub_82440050(ctx, base);
  const Mat4 tumble = engine::lanes::load_mat4(base, sp + kEulerOut);

  Mat4 orientation = tumble;
  if (n + 1 > 2) {
    const float tilt = guest::load_f32(base, kTableTilt);
    const Mat4 rx = placer.rotation(Axis::X, row.negated_tilt ? -tilt : tilt);
    const Mat4 rz = placer.rotation(Axis::Z, guest::load_f32(base, row.angles[layout] + 4 * card));
    const Mat4 facing = placer.facing(Facing::Service);
    Mat4 turned = engine::lanes::multiply(engine::lanes::multiply(rx, rz), facing);
    turned.m[3][0] = turned.m[3][1] = turned.m[3][2] = k0;
    turned.m[3][3] = k1;
    const float f = guest::load_f32(base, kTurnGain) * (t - half);

    // From the tumble pose toward the turned pose by f.
    engine::lanes::store_mat4(base, sp + kBlendSecond, turned);
    // The tumble pose by value: r4..r10, its last doubleword at +88.
    uint64_t* regs[7] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (uint32_t i = 0; i < 7; ++i) *regs[i] = guest::load_u64(base, sp + kEulerOut + 8 * i);
    guest::copy_guest(base, sp + kBlendTail, sp + kEulerOut + 56, 8);
    ctx.r3 = sp + kBlendOut;
    ctx.f1 = f;
    sub_82742F10(ctx, base);
    orientation = engine::lanes::load_mat4(base, sp + kBlendOut);
    for (int l = 0; l < 4; ++l)
      orientation.m[3][l] = guest::fma(f, turned.m[3][l] - tumble.m[3][l], tumble.m[3][l]);
  }

  const Vec4 scale = load_vec4(base, row.scale[layout]);
  Mat4 to = diagonal(k1, k1, k1, k1, k0);
  to.m[3][0] = pos[0];
  to.m[3][1] = pos[1];
  to.m[3][2] = pos[2];
  const Mat4 world = engine::lanes::multiply(
      engine::lanes::multiply(diagonal(scale[0], scale[1], scale[2], k1, k0), orientation), to);
  placer.append(world, entry_model(base, player + kCardEntrySize * card), card_item_value(base));
}

// The seat view's pop-in: the request names the seat, the path is the deal
// path, the card turns back by the tilt to its seat's spin angle.
const FlightRow kPopInRow = {
    kSeatSound, false, sub_8246F010, true, {0x82E55964, 0x82E55964}, {0x82289430, 0x82289420}};
// The close view: request 2, the arc path, the card turns by the tilt to its
// fan angle, at the fan's scale.
const FlightRow kCloseFlightRow = {
    2, true, sub_8246EE38, false, {0x82E5598C, 0x82E55950}, {0x822894D0, 0x822894D0}};

}  // namespace

// Pop-in of a card in the seat view: r3 = PokerSeat (or a copy of one), r4 =
// seat, r5 = card. One frame; called while the card's entry is shown.
PPC_FUNC_IMPL(__imp__sub_82465528) {
  fly_card(ctx, base, kPopInRow, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5));
}

// Flight of a card into the close view's fan: r3 = PokerSeat, r4 = seat, r5 =
// card. One frame; the close view's springs and places are slot 2's.
PPC_FUNC_IMPL(__imp__sub_82464AE8) {
  fly_card(ctx, base, kCloseFlightRow, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5));
}

// Arc path: v1 = start P0, v2 = end P1, f1 = time t; v1 = the point. The
// centre C lies at the chord's half point moved off it by half the chord
// crossed with the axis (h, -K0, K0); the point keeps C's distance from P0 in
// the direction of the eased blend of P0 and P1 (a blend on C itself stays
// at C). A leaf: nothing is written.
PPC_FUNC_IMPL(__imp__sub_8246EE38) {
  const lane::LaneVec p0 = lane::lanes_of(ctx.v[1]);
  const lane::LaneVec p1 = lane::lanes_of(ctx.v[2]);
  const auto t = static_cast<float>(ctx.f1);
  const float half = guest::load_f32(base, kHalfFloat);
  const float z = guest::load_f32(base, kZeroFloat);
  const lane::LaneVec axis = {guest::load_f32(base, 0x82289314), -z, z, z};

  const lane::LaneVec d = lane::lanes_sub(p1, p0);
  const lane::LaneVec cross = {
      lane::lane_sub(lane::lane_mul(d[1], axis[2]), lane::lane_mul(d[2], axis[1])),
      lane::lane_sub(lane::lane_mul(d[2], axis[0]), lane::lane_mul(d[0], axis[2])),
      lane::lane_sub(lane::lane_mul(d[0], axis[1]), lane::lane_mul(d[1], axis[0])), z};
  const lane::LaneVec centre =
      lane::lanes_add(lane::lanes_scaled_plus(half, d, p0), lane::lanes_scaled(half, cross));
  const float radius = lane::lane_length3(lane::lanes_sub(p0, centre));

  const float c3 = guest::load_f32(base, 0x821CE4A4), c2 = guest::load_f32(base, 0x821CB16C);
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float w0 = c3 * t3 - c2 * t2 + guest::load_f32(base, kUnitFloat);
  const float w1 = c2 * t2 - c3 * t3;
  const lane::LaneVec v =
      lane::lanes_sub(lane::lanes_scaled_plus(w1, p1, lane::lanes_scaled(w0, p0)), centre);
  lane::set_lanes(ctx.v[1],
                  lane::lanes_add(centre, lane::lanes_scaled(radius, lane::lanes_normalised(v))));
}

// Camera-facing orientation: r3 = 64-byte output, kept. The look-at frame at
// the world point under the aim screen point, its Z axis toward the camera.
PPC_FUNC_IMPL(__imp__sub_82461378) {
  const uint32_t out = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 96);
  write_camera_facing(ctx, base, out);
}
