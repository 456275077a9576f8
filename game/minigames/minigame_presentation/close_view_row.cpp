// The close view's card row: the cards' pop-ins run first; while one is
// shown the other cards are drawn with their landing springs (effect pass),
// while a spring still moves the row is drawn with the springs (spring pass),
// and only a settled row advances its exchange phases.
#include "minigames/minigame_presentation/close_view_row.h"

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::minigame_presentation {

CloseRowLayout CloseRowLayout::read(const uint8_t* base) {
  const uint32_t set = guest::load_u32(base, kLayoutFlag) & 1;
  CloseRowLayout l;
  l.positions = kClosePositions[set];
  l.spins = kCloseSpins[set];
  l.scale = engine::load_vec4(base, kCloseScale[set]);
  l.arc_centre = engine::load_vec4(base, kCloseArcCentre[set]);
  l.arc_radius = guest::load_f32(base, kCloseArcRadius[set]) * l.scale[0];
  return l;
}

Vec4 CloseRowLayout::position(const uint8_t* base, uint32_t card) const {
  return engine::load_vec4(base, positions + 16 * card);
}

float CloseRowLayout::spin(const uint8_t* base, uint32_t card) const {
  return guest::load_f32(base, spins + 4 * card);
}

uint32_t close_row_pieces(const uint8_t* base, uint32_t player) { return hand_cards(base, player); }

uint32_t close_row_images(const uint8_t* base) {
  return hand_cards(base, kCloseRow + kRowSnapshot);
}

void place_close_card(CardPlacer& placer, const Vec4& point, uint32_t tilt, float spin,
                      const Vec4& scale, Facing facing, uint32_t piece) {
  const ChainStep chain[] = {{Axis::X, tilt}, {Axis::Z, kOwnRoll}};
  placer.place(scale, chain, spin, facing, point, piece);
}

}  // namespace velra::game::minigame_presentation

namespace {

using namespace velra::game::minigame_presentation;

constexpr uint32_t kPlayerSize = 3992;
constexpr uint32_t kFrameSize = 0x1000;
constexpr uint32_t kImageBuffer = 0x50;
static_assert(kImageBuffer + kPlayerSize <= kFrameSize);

uint32_t image(uint32_t card) { return kCloseRow + kRowSnapshot + kCardEntrySize * card; }

// Stage 1: every card whose pop-in is shown runs it on a copy of the player
// record that carries the row snapshot's pieces. The effect word of a card
// is 0 while its pop-in is not shown and 1 in the frame in which it ends.
// Returns whether any pop-in was shown.
bool run_pop_ins(PPCContext& ctx, uint8_t* base, uint32_t player) {
  bool any = false;
  for (uint32_t j = 0; j < kMaxHandCards; ++j) {
    const uint32_t shown = kCloseShownBytes + 12 * j;
    const uint8_t a = guest::load_u8(base, shown);
    any = any || a != 0;
    if (a == 0) {
      guest::store_u32(base, image(j) + kCardHandle, 0);
      continue;
    }
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t local = frame.local(kImageBuffer);
    ctx.r3 = local;
    ctx.r4 = player;
    ctx.r5 = kPlayerSize;
    sub_829EFE60(ctx, base);
    ctx.r3 = local;
    ctx.r4 = kCloseRow + kRowSnapshot;
    ctx.r5 = kRowSnapshotSize;
    sub_829EFE60(ctx, base);
    ctx.r3 = local;
    ctx.r4 = 2;
    ctx.r5 = j;
    sub_82464AE8(ctx, base);
    if (guest::load_u8(base, shown) != a) guest::store_u32(base, image(j) + kCardHandle, 1);
  }
  return any;
}

bool spring_moving(const uint8_t* base) {
  const float threshold = guest::load_f32(base, kRestThreshold);
  for (uint32_t i = 0; i < kMaxHandCards; ++i)
    if (guest::load_f32(base, kCloseSprings + kCloseSpringSize * i) > threshold) return true;
  return false;
}

// The effect pass and the spring pass: the snapshot's cards that are live,
// have no effect word and no shown pop-in, counted by the player's piece
// count, each swollen by its landing spring's displacement before the step.
void draw_with_springs(PPCContext& ctx, uint8_t* base, uint32_t player, Facing facing) {
  const CloseRowLayout layout = CloseRowLayout::read(base);
  const float k0 = guest::load_f32(base, kZeroFloat), k1 = guest::load_f32(base, kUnitFloat);
  const float dt = guest::load_f32(base, kRowSpringStep);
  CardPlacer placer(ctx, base);
  for (uint32_t j = 0; j < close_row_pieces(base, player); ++j) {
    const uint32_t piece = image(j);
    if (guest::load_u32(base, piece + kCardReplace) != 0 ||
        guest::load_u32(base, piece + kCardHandle) != 0 ||
        guest::load_u8(base, kCloseShownBytes + 12 * j) != 0)
      continue;
    const float x0 = step_spring(base, kCloseSprings + kCloseSpringSize * j, dt);
    const float w = x0 * dt;
    const Vec4 scale = {layout.scale[0] + w * k1, layout.scale[1] + w * k0,
                        layout.scale[2] + w * k1, layout.scale[3]};
    place_close_card(placer, layout.position(base, j), kTableTilt, layout.spin(base, j), scale,
                     facing, piece);
  }
}

}  // namespace

// ---- Close-view card row: r3 = the player's TablePlayer. Works on table
// slot 2's records whatever the player's seat.
PPC_FUNC_IMPL(__imp__sub_82468CA0) {
  const uint32_t player = guest::r32(ctx.r3);
  if (run_pop_ins(ctx, base, player)) {
    draw_with_springs(ctx, base, player, Facing::Service);
  } else if (spring_moving(base)) {
    draw_with_springs(ctx, base, player, Facing::Camera);
  } else {
    close_row_phase(ctx, base, player);
  }
}
