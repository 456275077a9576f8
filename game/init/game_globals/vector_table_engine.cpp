// The engine of the vector-table builders (see vector_tables.h).
#include <bit>

#include "init/game_globals/vector_tables.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::game_globals {

namespace {

uint64_t formed(uint32_t address) { return guest::sign_extend(static_cast<int32_t>(address)); }

// The high half a load-immediate-shifted leaves for an address reached with a
// signed 16-bit displacement.
uint64_t high_half(uint32_t address) { return formed((address + 0x8000u) & 0xFFFF0000u); }

// The double a single-precision load makes of a word: exact, and by bit
// pattern, so a signalling NaN stays signalling (a host conversion would
// quiet it) and a denormal becomes its normalised double.
double single_image(uint32_t word) {
  const uint64_t sign = uint64_t{word >> 31} << 63;
  const uint32_t exponent = (word >> 23) & 0xFF;
  uint64_t fraction = word & 0x7FFFFF;
  if (exponent == 0xFF) return std::bit_cast<double>(sign | (0x7FFull << 52) | (fraction << 29));
  if (exponent == 0 && fraction == 0) return std::bit_cast<double>(sign);
  int64_t biased = int64_t{exponent} - 127 + 1023;
  if (exponent == 0) {
    biased = -126 + 1023;
    while ((fraction & 0x800000) == 0) fraction <<= 1, --biased;
    fraction &= 0x7FFFFF;
  }
  return std::bit_cast<double>(sign | (static_cast<uint64_t>(biased) << 52) | (fraction << 29));
}

// Guest word g (0 = x) of a vector register.
uint32_t& lane(guest::v128& v, int g) { return v.u32[3 - g]; }

// A left-justified vector load: the bytes from the address to the end of its
// 16-byte block, then zeros.
guest::v128 load_left(const uint8_t* base, uint32_t address) {
  guest::v128 v{};
  const uint32_t block_end = (address & ~15u) + 16;
  for (uint32_t a = address; a < block_end; ++a) {
    v.u8[15 - (a - address)] = guest::load_u8(base, a);
  }
  return v;
}

// Entries whose scratch order differs from x -80, y -76, z -72, w -68.
struct ScratchException {
  uint32_t entry;
  ScratchLanes lanes;
};
constexpr ScratchException kScratchExceptions[] = {
    {0, {-68, -76, -80, -72}},  {3, {-76, -72, -68, -80}},  {10, {-68, -72, -76, -80}},
    {17, {-80, -76, -68, -72}}, {20, {-68, -72, -76, -80}}, {27, {-80, -72, -68, -76}},
    {30, {-76, -72, -68, -80}}, {37, {-68, -72, -76, -80}}, {44, {-80, -76, -68, -72}},
    {47, {-68, -72, -76, -80}}, {54, {-80, -72, -68, -76}}, {57, {-76, -72, -68, -80}},
    {64, {-68, -72, -76, -80}}, {71, {-80, -76, -68, -72}}, {74, {-68, -72, -76, -80}},
    {81, {-80, -72, -68, -76}}, {84, {-76, -72, -68, -80}}, {91, {-68, -72, -76, -80}},
};

// Entries in which the two vector pairs swap roles (v13 holds the entry).
bool pairs_swapped(uint32_t entry) { return entry == 16 || entry == 43 || entry == 70; }

void save_registers(PPCContext& ctx, uint8_t* base, uint32_t saved) {
  if (saved == 29) return sub_829EFDEC(ctx, base);
  if (saved == 28) return sub_829EFDE8(ctx, base);
  sub_829EFDE4(ctx, base);
}

void restore_registers(PPCContext& ctx, uint8_t* base, uint32_t saved) {
  if (saved == 29) return sub_829EFE3C(ctx, base);
  if (saved == 28) return sub_829EFE38(ctx, base);
  sub_829EFE34(ctx, base);
}

}  // namespace

VectorSources vector_sources(const VectorTableRow& row, uint32_t entry) {
  for (const VectorRun& run : row.runs) {
    if (entry < run.first || entry > run.last) continue;
    const int32_t k = static_cast<int32_t>(entry - run.first);
    auto at = [k](const VectorLane& l) { return l.source + static_cast<uint32_t>(l.step * k); };
    return {at(run.x), at(run.y), at(run.z)};
  }
  return {kVectorTableW, kVectorTableW, kVectorTableW};  // not reached for a complete table
}

ScratchLanes scratch_lanes(uint32_t entry) {
  for (const ScratchException& e : kScratchExceptions) {
    if (e.entry == entry) return e.lanes;
  }
  return {-80, -76, -72, -68};
}

void vector_table(PPCContext& ctx, uint8_t* base, const VectorTableRow& row) {
  ctx.r12 = ctx.lr;
  save_registers(ctx, base, row.saved);
  if (row.frame != 0) {
    const uint32_t caller_sp = guest::r32(ctx.r1);
    guest::store_u32(base, caller_sp - row.frame, caller_sp);
    ctx.r1 -= row.frame;
  }
  crt::enter_scalar_mode(ctx);
  const uint32_t sp = guest::r32(ctx.r1);

  // The w word first, then entry 0's z, y and x, all through r11.
  const uint32_t w = guest::load_u32(base, kVectorTableW);
  const VectorSources first = vector_sources(row, 0);
  ctx.f0 = single_image(w);
  ctx.f13 = single_image(guest::load_u32(base, first.z));
  ctx.f12 = single_image(guest::load_u32(base, first.y));
  ctx.f11 = single_image(guest::load_u32(base, first.x));
  ctx.r11 = formed(row.table);

  for (uint32_t i = 0; i < row.count; ++i) {
    const VectorSources s = vector_sources(row, i);
    const uint32_t words[4] = {s.x, s.y, s.z, kVectorTableW};
    const ScratchLanes slots = scratch_lanes(i);
    const int32_t offsets[4] = {slots.x, slots.y, slots.z, slots.w};
    const bool last = i + 1 == row.count;
    const bool leading = s.x == first.x && s.y == first.y && s.z == first.z;
    for (int g = 0; g < 4; ++g) {
      const uint32_t source = words[g];
      const uint32_t value = source == kVectorTableW ? w : guest::load_u32(base, source);
      if (i > 0 && source != kVectorTableW && !leading) {
        ctx.r10 = high_half(source);
        (last ? ctx.f0 : ctx.f13) = single_image(value);
      }
      guest::store_u32(base, sp + static_cast<uint32_t>(offsets[g]), value);
    }

    // Gather: one pair assembles x and y, the other z and w.
    guest::v128 loads[4];
    for (int g = 0; g < 4; ++g) loads[g] = load_left(base, sp + static_cast<uint32_t>(offsets[g]));
    guest::v128 xy = loads[0], zw = loads[2];
    lane(xy, 1) = lane(loads[1], 0);
    lane(zw, 1) = lane(loads[3], 0);
    guest::v128 entry = xy;
    lane(entry, 2) = lane(zw, 0);
    lane(entry, 3) = lane(zw, 1);
    if (i > 0) ctx.r12 = 16u * i;
    guest::store_v128(base, (row.table + 16u * i) & ~15u, entry);
    if (pairs_swapped(i)) {
      ctx.v[13] = entry, ctx.v[11] = loads[1], ctx.v[0] = zw, ctx.v[12] = loads[3];
    } else {
      ctx.v[0] = entry, ctx.v[12] = loads[1], ctx.v[13] = zw, ctx.v[11] = loads[3];
    }
  }

  if (row.at_exit != 0) {
    ctx.r3 = formed(row.at_exit);
    sub_829ECB08(ctx, base);
  }
  ctx.r1 += row.frame;
  restore_registers(ctx, base, row.saved);
}

}  // namespace velra::game::game_globals
