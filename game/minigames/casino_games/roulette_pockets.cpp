// Pocket coverage of the roulette layout: for each of the 38 pockets the list
// of bet spots that win when the ball falls into it, and for each spot the
// payout multiplier of its bet. The table set-up builds the lists once from the
// spot descriptor table of the image (3 bytes a spot: first pocket or special
// code, kind, variant); each kind has its coverage handler in the image's
// handler table. The fifteen handlers are rows of one engine: the pockets a
// bet covers, taken from the descriptor, and its multiplier.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "minigames/casino_games/roulette_record.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

constexpr uint32_t kSpotDescriptors = 0x8228A188;   // 160 x {b0, kind, variant}
constexpr uint32_t kCoverageHandlers = 0x8228A480;  // u32 per kind
constexpr uint32_t kCoverageKinds = 15;
constexpr uint8_t kEmptyEntry = 255;
constexpr uint32_t kListCapacity = sizeof(PocketList::spots);

// A set of pockets: offsets from the descriptor's first pocket, or the pockets
// themselves when `from_first` is false.
struct Pockets {
  bool from_first;
  std::span<const uint8_t> values;
};

// A first-pocket code with pockets of its own (the bets beside the zeros).
struct SpecialCode {
  uint8_t code;
  Pockets pockets;
};

struct CoverageRow {
  uint8_t multiplier;
  // Coverage by variant byte; a bet that ignores the variant has one entry.
  // Variants past the end cover nothing.
  std::span<const Pockets> by_variant;
  bool uses_variant;
  // Codes of variant 0 with their own pockets, and whether any other code of
  // variant 0 falls back to by_variant[0] (false: it covers nothing).
  std::span<const SpecialCode> specials;
  bool others_covered;
};

template <size_t N>
constexpr std::array<uint8_t, N> run(uint8_t start, uint8_t stride) {
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = static_cast<uint8_t>(start + stride * i);
  return out;
}

constexpr std::array<uint8_t, 1> kOne{0};
constexpr std::array<uint8_t, 2> kPair{0, 1};
constexpr std::array<uint8_t, 2> kAbove{0, 3};
constexpr auto kThree = run<3>(0, 1);
constexpr std::array<uint8_t, 4> kSquare{0, 1, 3, 4};
constexpr auto kSix = run<6>(0, 1);
constexpr auto kTwelve = run<12>(0, 1);
constexpr auto kColumn = run<12>(0, 3);
constexpr std::array<uint8_t, 5> kFive{0, 1, 2, 3, 37};
constexpr auto kLow = run<18>(1, 1);
constexpr auto kHigh = run<18>(19, 1);
constexpr auto kEven = run<18>(2, 2);
constexpr auto kOdd = run<18>(1, 2);
constexpr std::array<uint8_t, 18> kRed{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                       19, 21, 23, 25, 27, 30, 32, 34, 36};
constexpr std::array<uint8_t, 18> kBlack{2,  4,  6,  8,  10, 11, 13, 15, 17,
                                         20, 22, 24, 26, 28, 29, 31, 33, 35};
constexpr std::array<uint8_t, 2> kZeros{0, 37};
constexpr std::array<uint8_t, 2> kZeroOne{0, 1};
constexpr std::array<uint8_t, 2> kThreeZero{3, 37};
constexpr std::array<uint8_t, 3> kZeroTwoZero{0, 2, 37};
constexpr std::array<uint8_t, 3> kZeroOneTwo{0, 1, 2};
constexpr std::array<uint8_t, 3> kTwoThreeZero{2, 3, 37};

constexpr Pockets relative(std::span<const uint8_t> v) { return {true, v}; }
constexpr Pockets fixed(std::span<const uint8_t> v) { return {false, v}; }

constexpr std::array kStraight{relative(kOne)};
constexpr std::array kSplit{relative(kPair), relative(kAbove)};
constexpr std::array kSplitCodes{SpecialCode{0, fixed(kZeros)}, SpecialCode{156, fixed(kZeroOne)},
                                 SpecialCode{159, fixed(kThreeZero)}};
constexpr std::array kStreet{relative(kThree)};
constexpr std::array kNone{fixed({})};
constexpr std::array kTrioCodes{SpecialCode{0, fixed(kZeroTwoZero)},
                                SpecialCode{157, fixed(kZeroOneTwo)},
                                SpecialCode{158, fixed(kTwoThreeZero)}};
constexpr std::array kCorner{relative(kSquare)};
constexpr std::array kFiveNumbers{fixed(kFive)};
constexpr std::array kLine{relative(kSix)};
constexpr std::array kDozen{relative(kTwelve)};
constexpr std::array kColumnBet{relative(kColumn)};
constexpr std::array kLowBet{fixed(kLow)};
constexpr std::array kHighBet{fixed(kHigh)};
constexpr std::array kEvenBet{fixed(kEven)};
constexpr std::array kOddBet{fixed(kOdd)};
constexpr std::array kRedBet{fixed(kRed)};
constexpr std::array kBlackBet{fixed(kBlack)};

constexpr CoverageRow row(uint8_t multiplier, std::span<const Pockets> pockets) {
  return {multiplier, pockets, false, {}, true};
}

constexpr CoverageRow kStraightUp = row(36, kStraight);
constexpr CoverageRow kSplitBet{18, kSplit, true, kSplitCodes, true};
constexpr CoverageRow kStreetBet = row(12, kStreet);
constexpr CoverageRow kTrioBet{12, kNone, false, kTrioCodes, false};
constexpr CoverageRow kCornerBet = row(9, kCorner);
constexpr CoverageRow kFiveBet = row(7, kFiveNumbers);
constexpr CoverageRow kLineBet = row(6, kLine);
constexpr CoverageRow kDozenBet = row(3, kDozen);
constexpr CoverageRow kColumnRow = row(3, kColumnBet);
constexpr CoverageRow kLowRow = row(2, kLowBet);
constexpr CoverageRow kHighRow = row(2, kHighBet);
constexpr CoverageRow kEvenRow = row(2, kEvenBet);
constexpr CoverageRow kOddRow = row(2, kOddBet);
constexpr CoverageRow kRedRow = row(2, kRedBet);
constexpr CoverageRow kBlackRow = row(2, kBlackBet);

Pockets pockets_of(const CoverageRow& r, uint8_t first, uint8_t variant) {
  const size_t v = r.uses_variant ? variant : 0;
  if (v >= r.by_variant.size()) return fixed({});
  if (v == 0) {
    for (const SpecialCode& special : r.specials)
      if (special.code == first) return special.pockets;
    if (!r.others_covered) return fixed({});
  }
  return r.by_variant[v];
}

// Handler engine: r4 = the spot's RouletteBetSpot, r5 = PocketList 0, r6 =
// the descriptor in its three most significant bytes, r7 = the spot index.
// A pocket outside 0..37 (bad descriptor data) and a full list are skipped:
// each would write past the pocket lists.
void cover(PPCContext& ctx, uint8_t* base, const CoverageRow& r) {
  const uint32_t spot = guest::r32(ctx.r4);
  const uint32_t lists = guest::r32(ctx.r5);
  const auto first = static_cast<uint8_t>(ctx.r6 >> 56);
  const auto variant = static_cast<uint8_t>(ctx.r6 >> 40);
  const auto index = static_cast<uint8_t>(ctx.r7);
  const Pockets pockets = pockets_of(r, first, variant);
  for (const uint8_t value : pockets.values) {
    const uint32_t pocket = pockets.from_first ? uint32_t{first} + value : value;
    if (pocket >= kRoulettePocketCount) continue;
    PocketList& list = guest::at<PocketList>(base, lists + sizeof(PocketList) * pocket);
    if (list.count >= kListCapacity) continue;
    list.spots[list.count] = index;
    list.count = static_cast<uint8_t>(list.count + 1);
  }
  guest::store_u8(base, spot + offsetof(RouletteBetSpot, multiplier), r.multiplier);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Builds the 38 pocket lists of the record in r3: every list emptied, then the
// spots 0..159 handed in order to the handler of their kind, so each list
// ascends. A kind without a handler in the table covers nothing.
PPC_FUNC_IMPL(__imp__sub_8244BF60) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t lists = record + offsetof(RouletteRecord, pockets);
  for (uint32_t n = 0; n < kRoulettePocketCount; ++n) {
    PocketList& list = guest::at<PocketList>(base, lists + sizeof(PocketList) * n);
    for (uint8_t& s : list.spots) s = kEmptyEntry;
    list.count = 0;
  }
  for (uint32_t s = 0; s < kRouletteSpotCount; ++s) {
    const uint32_t descriptor = kSpotDescriptors + 3 * s;
    const uint8_t first = guest::load_u8(base, descriptor);
    const uint8_t kind = guest::load_u8(base, descriptor + 1);
    const uint8_t variant = guest::load_u8(base, descriptor + 2);
    if (kind >= kCoverageKinds) continue;
    ctx.r3 = record;
    ctx.r4 = spot_address(record, s);
    ctx.r5 = lists;
    ctx.r6 = (uint64_t{first} << 56) | (uint64_t{kind} << 48) | (uint64_t{variant} << 40);
    ctx.r7 = s;
    guest::call_indirect(ctx, base, guest::load_u32(base, kCoverageHandlers + 4 * kind));
  }
}

PPC_FUNC_IMPL(__imp__sub_8244C050) { cover(ctx, base, kStraightUp); }
PPC_FUNC_IMPL(__imp__sub_8244C080) { cover(ctx, base, kSplitBet); }
PPC_FUNC_IMPL(__imp__sub_8244C1A0) { cover(ctx, base, kStreetBet); }
PPC_FUNC_IMPL(__imp__sub_8244C210) { cover(ctx, base, kTrioBet); }
PPC_FUNC_IMPL(__imp__sub_8244C330) { cover(ctx, base, kCornerBet); }
PPC_FUNC_IMPL(__imp__sub_8244C3B8) { cover(ctx, base, kFiveBet); }
PPC_FUNC_IMPL(__imp__sub_8244C440) { cover(ctx, base, kLineBet); }
PPC_FUNC_IMPL(__imp__sub_8244C520) { cover(ctx, base, kDozenBet); }
PPC_FUNC_IMPL(__imp__sub_8244C570) { cover(ctx, base, kColumnRow); }
PPC_FUNC_IMPL(__imp__sub_8244C5C0) { cover(ctx, base, kLowRow); }
PPC_FUNC_IMPL(__imp__sub_8244C600) { cover(ctx, base, kHighRow); }
PPC_FUNC_IMPL(__imp__sub_8244C640) { cover(ctx, base, kEvenRow); }
PPC_FUNC_IMPL(__imp__sub_8244C688) { cover(ctx, base, kOddRow); }
PPC_FUNC_IMPL(__imp__sub_8244C6D0) { cover(ctx, base, kRedRow); }
PPC_FUNC_IMPL(__imp__sub_8244C878) { cover(ctx, base, kBlackRow); }
