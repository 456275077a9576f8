// Discarded cards flying onto the pile of tossed cards, in the seat view
// (sub_82466B58) and the close view (sub_82465F30): one timeline over the
// CardTossRecord of the slot, two ways of drawing a card in flight.
#include "minigames/minigame_presentation/discard_toss.h"

#include "core/engine/matrix_lanes.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;
namespace engine = velra::game::engine;

// TableSoundRequest slot 2: request count, then the parameter index.
constexpr uint32_t kTossSound = 0x83983FC0;
constexpr uint32_t kFlightFactor = 0x8228A5C0;
// Element position tables of the CasinoTableView (80 bytes a slot), by layout.
constexpr uint32_t kRowPlaces[2] = {kCasinoTableView + 16240, kCasinoTableView + 16640};
constexpr uint32_t kRowPlacesStride = 80;

// Seat view.
constexpr uint32_t kStartPoints = 0x822894F0;  // 16 bytes a slot
constexpr uint32_t kSeatTilt = 0x82064320;

// Close view.
constexpr uint32_t kFanTilt = 0x8228B9A4;
constexpr uint32_t kTurnFactor = 0x821CE4A4;
constexpr uint32_t kTableOrientation = kCasinoTableView + 96;
constexpr uint32_t kTurnSteps = 3;  // from this step on the card lies as on the table

// The frame of a close-view card: the blend's two matrix arguments (the
// first's last doubleword at +88, the second at +96), then the results.
constexpr uint32_t kCloseFrame = 0x180;
constexpr uint32_t kBlendFirstLast = 88;
constexpr uint32_t kBlendSecond = 96;
constexpr uint32_t kEulerMatrix = 0xA0;
constexpr uint32_t kBlendedMatrix = 0xE0;

// The steps of the timeline.
constexpr uint32_t kChainStep = 4;
constexpr uint32_t kLandStep = 6;
constexpr uint32_t kLandedHold = 5;

enum class View { Seat, Close };

// What tells the two views apart, apart from the draw of a flying card.
struct DiscardTossRow {
  View view;
  uint32_t row_angles[2];  // five floats a layout: the resting row's angles
  uint32_t row_flag;       // r6 of the resting row
  uint32_t row_scale[2];   // scale vector of the resting row (and the close-view cards)
};
constexpr DiscardTossRow kSeatRow = {
    View::Seat, {0x82E55964, 0x82E55964}, 0, {0x82289430, 0x82289420}};
constexpr DiscardTossRow kCloseRow = {
    View::Close, {0x82E5598C, 0x82E55950}, 1, {0x822894D0, 0x822894C0}};

uint32_t piece_at(uint32_t player, uint32_t i) { return player + kCardEntrySize * i; }
bool tossed(const uint8_t* base, uint32_t player, uint32_t i) {
  return guest::load_u32(base, piece_at(player, i) + kCardReplace) != 0;
}

// Starts flight f: flying, a landing spot on the pile, one toss sound.
void start_flight(PPCContext& ctx, uint8_t* base, CardTossFlight& f, uint32_t slot) {
  f.flying = 1;
  sub_8246E638(ctx, base);
  engine::put(f.landing, engine::vreg(ctx, 1));
  guest::store_u32(base, kTossSound, guest::load_u32(base, kTossSound) + 1);
  guest::store_u32(base, kTossSound + 4, slot);
}

Mat4 with_translation(Mat4 m, const Vec4& p, float w) {
  m.m[3][0] = p[0];
  m.m[3][1] = p[1];
  m.m[3][2] = p[2];
  m.m[3][3] = w;
  return m;
}

// Seat view: from the slot's start point straight towards the landing spot,
// tilted about X.
Mat4 seat_matrix(CardPlacer& placer, uint8_t* base, uint32_t slot, const CardTossFlight& f,
                 float t) {
  const Vec4 s = engine::load_vec4(base, kStartPoints + 16 * slot);
  const Vec4 l = engine::get(f.landing);
  Vec4 p;
  for (int k = 0; k < 4; ++k) p[k] = guest::fma(t, l[k] - s[k], s[k]);
  const Mat4 tilt = placer.rotation(Axis::X, guest::load_f32(base, kSeatTilt));
  return with_translation(tilt, p, guest::load_f32(base, kUnitFloat));
}

// Close view: from the card's place in the fan along the flight path, turning
// from its fan orientation into the table orientation over its first steps.
Mat4 close_matrix(PPCContext& ctx, uint8_t* base, CardPlacer& placer, uint32_t card,
                  const CardTossFlight& f, float t, uint32_t layout) {
  const Vec4 place = placer.unproject(
      engine::load_vec4(base, kRowPlaces[layout] + kRowPlacesStride * kCloseTossSlot + 16 * card));
  engine::set_vreg(ctx, 1, place);
  engine::set_vreg(ctx, 2, engine::get(f.landing));
  ctx.f1 = t;
  sub_8246EE38(ctx, base);
  const Vec4 p = engine::vreg(ctx, 1);
  const Mat4 facing = placer.facing(Facing::Camera);

  guest::Frame frame(ctx, base, kCloseFrame);
  ctx.r3 = frame.local(kEulerMatrix);
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kTableOrientation));
  sub_82440050(ctx, base);
  const Mat4 table = engine::lanes::load_mat4(base, frame.local(kEulerMatrix));

  Mat4 o = table;
  if (f.step < kTurnSteps) {
    const float angle = guest::load_f32(base, kCloseRow.row_angles[layout] + 4 * card);
    const Mat4 fan = engine::lanes::multiply(
        engine::lanes::multiply(placer.rotation(Axis::X, guest::load_f32(base, kFanTilt)),
                                placer.rotation(Axis::Z, angle)),
        facing);
    engine::pass_matrix(ctx, base, fan, 1);
    engine::pass_matrix(ctx, base, table, 9);
    ctx.r3 = frame.local(kBlendedMatrix);
    ctx.f1 = t * guest::load_f32(base, kTurnFactor);
    sub_82742F10(ctx, base);
    o = engine::lanes::load_mat4(base, frame.local(kBlendedMatrix));
  }
  const Vec4 scale = engine::load_vec4(base, kCloseRow.row_scale[layout]);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) o.m[r][k] = scale[r] * o.m[r][k];
  return with_translation(o, p, guest::load_f32(base, kUnitFloat));
}

void run_discard_toss(PPCContext& ctx, uint8_t* base, const DiscardTossRow& row, uint32_t player,
                      uint32_t slot) {
  if (slot >= kTableSlots) return;
  auto& rec = guest::at<CardTossRecord>(base, kCardTossRecords + sizeof(CardTossRecord) * slot);
  const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;

  // 1. The first tossed card starts on the first call.
  if (rec.started == 0u) {
    for (uint32_t i = 0; i < kMaxHandCards; ++i) {
      if (!tossed(base, player, i)) continue;
      start_flight(ctx, base, rec.flights[i], slot);
      break;
    }
    rec.started = rec.started + 1;
  }

  // 2. Done once every card has landed (one call after the last landing).
  uint8_t done = 1;
  for (uint32_t i = 0; i < hand_cards(base, player); ++i) done &= rec.flights[i].landed;
  rec.done = done;

  // 3. The cards that stay in the hand.
  ctx.r3 = player;
  ctx.r4 = kRowPlaces[layout] + kRowPlacesStride * slot;
  ctx.r5 = row.row_angles[layout];
  ctx.r6 = row.row_flag;
  ctx.r7 = slot;
  engine::set_vreg(ctx, 1, engine::load_vec4(base, row.row_scale[layout]));
  sub_8246E738(ctx, base);

  // 4. Steps: a card at step 4 starts the next tossed one, a card at step 6
  // joins the pile once.
  for (uint32_t i = 0; i < hand_cards(base, player); ++i) {
    CardTossFlight& f = rec.flights[i];
    if (!tossed(base, player, i)) {
      f.landed = 1;
      continue;
    }
    if (f.flying != 0) f.step = f.step + 1;
    if (f.step == kChainStep) {
      for (uint32_t j = i + 1; j < hand_cards(base, player); ++j) {
        if (!tossed(base, player, j)) continue;
        start_flight(ctx, base, rec.flights[j], slot);
        break;
      }
    }
    if (f.step >= kLandStep) {
      if (f.landed == 0) {
        f.landed = 1;
        const uint32_t piece = piece_at(player, i);
        ctx.r3 = guest::load_u32(base, piece + kCardSuit);
        ctx.r4 = guest::load_u32(base, piece + kCardRank);
        engine::set_vreg(ctx, 1, engine::get(f.landing));
        sub_8246E548(ctx, base);
      }
      f.step = kLandedHold;
    }
  }

  // 5. Flying cards and those waiting for their start.
  CardPlacer placer(ctx, base);
  for (uint32_t i = 0; i < hand_cards(base, player); ++i) {
    const CardTossFlight& f = rec.flights[i];
    if (!tossed(base, player, i) || f.landed != 0) continue;
    const float t = static_cast<float>(f.step.get()) * guest::load_f32(base, kFlightFactor);
    const Mat4 m = row.view == View::Seat ? seat_matrix(placer, base, slot, f, t)
                                          : close_matrix(ctx, base, placer, i, f, t, layout);
    placer.append(m, entry_model(base, piece_at(player, i)), card_item_value(base));
  }
}

}  // namespace

// r3 = TablePlayer, r4 = table slot: one frame of the slot's discard toss as
// the seats see it.
PPC_FUNC_IMPL(__imp__sub_82466B58) {
  run_discard_toss(ctx, base, kSeatRow, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// r3 = TablePlayer: one frame of the discard toss up close, always on slot 2.
PPC_FUNC_IMPL(__imp__sub_82465F30) {
  run_discard_toss(ctx, base, kCloseRow, guest::r32(ctx.r3), kCloseTossSlot);
}
