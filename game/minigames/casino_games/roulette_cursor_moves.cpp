// Cursor navigation over the roulette layout: each auto-repeat pulse of a
// direction moves the selected spot (RouletteRecord +19299) one step. Spots
// 0..137 are the number grid of 23 rows of 6 (a left or right move changes
// the row, a down or up move the column); the other spots (zero box, the
// strip beside row 0, dozens, columns and even-money bets) have their
// neighbours listed. Every line of the layout wraps round.
#include <array>
#include <cstdint>

#include "minigames/casino_games/roulette_input.h"
#include "minigames/casino_games/roulette_record.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

enum Direction : uint8_t { kLeft, kRight, kDown, kUp };
using Moves = std::array<uint8_t, 4>;  // left, right, down, up

constexpr uint32_t kGridSpots = 138;
constexpr uint32_t kGridRows = 23;

// Neighbours of the spots beyond the grid, 138..159.
constexpr Moves kOuterSpots[] = {
    {146, 156, 139, 140}, {148, 159, 140, 138}, {147, 141, 138, 139}, {140, 3, 157, 158},
    {138, 0, 159, 156},   {145, 144, 149, 18},  {143, 155, 153, 66},  {155, 143, 152, 114},
    {133, 138, 148, 147}, {135, 140, 146, 148}, {137, 139, 147, 146}, {150, 151, 11, 143},
    {152, 149, 131, 145}, {149, 153, 35, 143},  {154, 150, 107, 145}, {151, 154, 59, 144},
    {153, 152, 83, 144},  {144, 145, 154, 90},  {138, 1, 142, 157},   {138, 2, 156, 141},
    {139, 4, 141, 159},   {139, 5, 158, 142},
};
static_assert(std::size(kOuterSpots) == kRouletteSpotCount - kGridSpots);

// Row 0's left neighbours: the strip between the zero box and the grid.
constexpr uint8_t kStripSpots[6] = {142, 156, 157, 141, 158, 159};
// The column bets beyond row 22, two grid columns each.
constexpr uint8_t kColumnBets[6] = {146, 146, 147, 147, 148, 148};

constexpr uint8_t grid_down(uint32_t s) {
  if (s % 6 != 0) return static_cast<uint8_t>(s - 1);
  if (s <= 36) return 143;
  if (s <= 84) return 144;
  return s == 90 ? 155 : 145;
}

constexpr uint8_t grid_up(uint32_t s) {
  if (s % 6 != 5) return static_cast<uint8_t>(s + 1);
  if (s < 23) return 149;
  if (s < 47) return 151;
  if (s < 71) return 153;
  if (s < 95) return 154;
  return s < 119 ? 152 : 150;
}

constexpr std::array<Moves, kRouletteSpotCount> build_moves() {
  std::array<Moves, kRouletteSpotCount> moves{};
  for (uint32_t s = 0; s < kGridSpots; ++s) {
    const uint32_t row = s / 6, column = s % 6;
    moves[s][kLeft] = row == 0 ? kStripSpots[column] : static_cast<uint8_t>(s - 6);
    moves[s][kRight] = row == kGridRows - 1 ? kColumnBets[column] : static_cast<uint8_t>(s + 6);
    moves[s][kDown] = grid_down(s);
    moves[s][kUp] = grid_up(s);
  }
  for (uint32_t i = 0; i < std::size(kOuterSpots); ++i) moves[kGridSpots + i] = kOuterSpots[i];
  return moves;
}
constexpr std::array<Moves, kRouletteSpotCount> kMoves = build_moves();

struct DirectionBits {
  uint32_t pad, stick;
};
constexpr DirectionBits kBits[4] = {{0x4, 0x40000}, {0x8, 0x80000}, {0x2, 0x20000}, {0x1, 0x10000}};
constexpr uint32_t kStickBits = 0xF0000;

constexpr uint32_t kCursorDirection = kBetCursor + 41;
constexpr uint32_t kCursorSnap = kBetCursor + 42;
constexpr uint8_t kZeroBoxLow = 138, kZeroBoxHigh = 139;

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundIdTableWord = 0x839866A0;
constexpr uint32_t kMoveSoundEntry = 0x148;

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Moves the selected spot of the record in r3 by this frame's repeat pulses,
// left, right, down and up in that order, each from the result of the one
// before; answers the new spot. The snap byte of the bet cursor is 1 after
// the wrapping moves between 138 and 139 (down from 138, up from 139), else
// 0. A selected spot past the layout does not move.
PPC_FUNC_IMPL(__imp__sub_8244B468) {
  RouletteRecord& r = roulette_at(base, guest::r32(ctx.r3));
  uint8_t s = r.selected_spot;
  const uint32_t pad = roulette_pad_record(base);
  const bool stick = (guest::load_u32(base, pad) & kStickBits) != 0;
  const uint32_t repeat = guest::load_u32(base, pad + 16);
  bool moved = false, snap = false;
  for (uint8_t d = kLeft; d <= kUp; ++d) {
    if ((repeat & (stick ? kBits[d].stick : kBits[d].pad)) == 0) continue;
    guest::store_u8(base, kCursorDirection, d);
    moved = true;
    if (s >= kRouletteSpotCount) continue;
    const uint8_t to = kMoves[s][d];
    if (d == kDown && s == kZeroBoxLow && to == kZeroBoxHigh) snap = true;
    if (d == kUp && s == kZeroBoxHigh && to == kZeroBoxLow) snap = true;
    s = to;
  }
  r.selected_spot = s;
  if (moved) {
    ctx.r3 = guest::load_u32(base, kSoundManagerWord);
    ctx.r4 = guest::load_u32(base, guest::load_u32(base, kSoundIdTableWord) + kMoveSoundEntry);
    sub_82666EB0(ctx, base);
  }
  guest::store_u8(base, kCursorSnap, snap ? 1 : 0);
  ctx.r3 = s;
}
