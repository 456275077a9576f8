// The race effects' memory and records, laid out at every race start: two
// fixed 16 KB arenas carved into the particle pool, the effect list entries
// and their links; the four racers' effect records with their hull strips;
// the forty hull waterline items, built in mirrored pairs from one row per
// pair; the effect lists; the effect generator; and the race's slots of the
// emitter resource table, then the ready word that lets the frame pass run.
#include <array>

#include "minigames/watercraft_events/effect_records.h"
#include "scene/location_scenes/emitter_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

namespace {

// The two arenas and the words that describe what was carved out of them.
constexpr uint32_t kArenas = 0x834E8420;
constexpr uint32_t kArenaSize = 16384;
constexpr uint32_t kArenaCount = 2;
constexpr uint32_t kArenaCursors = 0x834E7D88;
constexpr uint32_t kArenaParticles = 0x834E83D8;
constexpr uint32_t kArenaListEntries = 0x834E83D0;
constexpr uint32_t kArenaLinks = 0x834E76D8;
constexpr uint32_t kListEntryCount = 40;

// An effect list entry: set-up frees it and leaves the rest of it alone.
struct JetEffectListEntry {
  uint8_t unused_0[56];
  be<int16_t> slot;  // +56: -1 free
  uint8_t unused_58[6];
  uint8_t flag_64;  // +64
  uint8_t unused_65;
  uint8_t flag_66;  // +66
  uint8_t unused_67[13];
};
static_assert(sizeof(JetEffectListEntry) == 80 && offsetof(JetEffectListEntry, slot) == 56 &&
              offsetof(JetEffectListEntry, flag_66) == 66);

// A link of an effect list: its entry (0 in a head link) and the next link.
struct JetEffectLink {
  be<uint32_t> entry;
  be<uint32_t> next;  // 0 at the end
};
static_assert(sizeof(JetEffectLink) == 8);
constexpr uint32_t kListEntrySize = sizeof(JetEffectListEntry);
constexpr uint32_t kLinkSize = sizeof(JetEffectLink);

// The effect lists in use: the entry and link arrays of arena 0, sixteen
// lists of a head link and a tail word each, and the list type of the race.
constexpr uint32_t kListEntries = 0x834E76D0;
constexpr uint32_t kLinks = 0x834E76D4;
constexpr uint32_t kListHeads = 0x834E7CE0;
constexpr uint32_t kListTails = 0x834E8090;
constexpr uint32_t kListCount = 16;
constexpr uint32_t kListTypeAddress = 0x82B48EB8;  // word: address of the u16 type

// Image floats.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kAngleScale = 0x823EBAC8;  // the pair rows' rotation inputs to 16-bit angles

constexpr int16_t kCountdownStart = 21;
constexpr uint32_t kLocationByte = 0x833B745F;

// Words the splash and trail stages start from cleared.
constexpr std::array<uint32_t, 5> kClearedWords{0x839865E4, 0x839865E8, 0x839865EC, 0x82B48DBC,
                                                0x839865F0};

// A hull strip of every racer: its template points, where the four racers'
// chains lie (racer-major, side 0 then side 1, n points each), its waterline
// items (10 i + item and the next) and its probes' coordinates in the
// racer's frame (image floats; w is the rest value).
struct StripRow {
  uint32_t points_template;
  uint32_t chains;
  int32_t point_count;
  uint8_t item;
  std::array<uint32_t, 3> probe_a;
  std::array<uint32_t, 3> probe_b;
};
constexpr std::array<StripRow, kStripCount> kStrips{{
    {0x82B48ED0,
     0x834E76E0,
     7,
     2,
     {0x821CD64C, 0x821CD650, 0x821CE80C},
     {0x821CD658, 0x8228A5C0, 0x821CE80C}},
    {0x82B48E40,
     0x834E7D90,
     6,
     4,
     {0x821CD64C, 0x821CD66C, 0x821CE80C},
     {0x821CD7C4, 0x821CD678, 0x821CE80C}},
    {0x82B48F20,
     0x834E80D0,
     6,
     6,
     {0x821CD64C, 0x821CD66C, 0x821CE80C},
     {0x821CD64C, 0x821CD66C, 0x821CE80C}},
    {0x82B48E80,
     0x834E7A60,
     5,
     8,
     {0x82064494, 0x821CB044, 0x821CD6E8},
     {0x821CD6EC, 0x821CD6F0, 0x821CD6F4}},
    {0x82B48F60,
     0x834F0420,
     5,
     0,
     {0x82064494, 0x820B8E8C, 0x821CD7CC},
     {0x82064494, 0x820B8E8C, 0x821CD7CC}},
}};

// A mirrored pair of waterline items: offset x, y, z and extents along y and
// z (image floats), and the rotation inputs about Y (r9) and Z (r10).
struct ItemPairRow {
  std::array<uint32_t, 5> floats;
  int32_t yaw;
  int32_t roll;
};
constexpr std::array<ItemPairRow, 5> kItemPairs{{
    {{0x821CD7C4, 0x821CD7C8, 0x821CD7CC, 0x82200B40, 0x821CD7D4}, -11, -19},
    {{0x8228A5C0, 0x821CD79C, 0x823E9434, 0x821CD7A4, 0x821CD7A8}, 0, 0},
    {{0x821CD694, 0x821CD79C, 0x821CB09C, 0x82064468, 0x820BD90C}, -4, -32},
    {{0x821CB088, 0x8228BAEC, 0x821CD7C8, 0x821CD7A4, 0x821CD7C0}, 0, 0},
    {{0x821CD6CC, 0x821CD6D0, 0x821CD6D4, 0x82063DE0, 0x821CD6DC}, -3, -5},
}};
constexpr uint32_t kItemPairStride = 2 * sizeof(JetEffectItem);

// The race's emitter slots and the elements of the shared packed data block
// they draw with, in the order they are assigned.
constexpr std::array<velra::game::location_scenes::EmitterResource, 12> kEmitterSlots{{
    {93, 2},
    {107, 3},
    {93, 4},
    {107, 5},
    {93, 6},
    {96, 7},
    {107, 8},
    {93, 9},
    {92, 16},
    {95, 17},
    {98, 18},
    {99, 12},
}};

void clear(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size) {
  ctx.r3 = address;
  ctx.r4 = 0;
  ctx.r5 = size;
  sub_829F0480(ctx, base);
}

void store_vec(uint8_t* base, uint32_t address, float x, float y, float z, float w) {
  store_f32(base, address, x);
  store_f32(base, address + 4, y);
  store_f32(base, address + 8, z);
  store_f32(base, address + 12, w);
}

// T(n x K): n as a float times K in double precision, rounded to single and
// truncated with saturation; the low 16 bits make the angle.
int16_t pair_angle(const uint8_t* base, int32_t n) {
  const double product = static_cast<double>(static_cast<float>(n)) * load_f32(base, kAngleScale);
  return static_cast<int16_t>(guest::to_s32(static_cast<float>(product)));
}

}  // namespace

// Carves arena r3 (0 or 1): its particle pool, effect list entries and links,
// each at the cursor when it fits before the arena's end (else address 0).
// An arena number past the two is refused: there is no arena to carve.
PPC_FUNC_IMPL(__imp__sub_8264C268) {
  const uint32_t n = r32(ctx.r3);
  if (n >= kArenaCount) return;
  const uint32_t start = kArenas + kArenaSize * n;
  const uint32_t end = start + kArenaSize;
  const uint32_t cursor_word = kArenaCursors + 4 * n;
  store_u32(base, cursor_word, start);
  auto allocate = [&](uint32_t size) -> uint32_t {
    const uint32_t cursor = load_u32(base, cursor_word);
    if (cursor + size > end) return 0;
    store_u32(base, cursor_word, cursor + size);
    return cursor;
  };
  const uint32_t particles = allocate(kParticleCount * sizeof(JetParticle));
  const uint32_t entries = allocate(kListEntryCount * kListEntrySize);
  const uint32_t links = allocate(kListEntryCount * kLinkSize);
  store_u32(base, kArenaParticles + 4 * n, particles);
  store_u32(base, kArenaListEntries + 4 * n, entries);
  store_u32(base, kArenaLinks + 4 * n, links);
}

// The race effect system set-up of the race scene's start: the records, the
// emitter system of the current location, the race's emitter slots, then the
// ready word.
PPC_FUNC_IMPL(__imp__sub_82650A78) {
  sub_8264C320(ctx, base);
  ctx.r3 = guest::load_u8(base, kLocationByte);
  sub_826727C8(ctx, base);
  velra::game::location_scenes::assign_emitter_resources(base, kEmitterSlots);
  kEffectsReady(base) = 1;
}

// The effect records: the generator seeded, the four racer records, the
// items, the particle pool of arena 0, the lists and the racers' pool shares.
PPC_FUNC_IMPL(__imp__sub_8264C320) {
  ctx.r3 = kEffectRandom;
  ctx.r4 = kEffectRandomSeed;
  sub_824707C0(ctx, base);

  for (uint32_t i = 0; i < kRacerCount; ++i) {
    const uint32_t record = racer_effects_address(i);
    clear(ctx, base, record, sizeof(JetRacerEffects));
    JetRacerEffects& r = racer_effects(base, record);
    r.racer = static_cast<int32_t>(i);
    r.position = {};
    r.rotation_address = record + offsetof(JetRacerEffects, rotation);
    r.position_address = record + offsetof(JetRacerEffects, position);
    r.velocity_address = record + offsetof(JetRacerEffects, velocity);
    r.reference = r.position;
    r.strip3_rate = load_f32(base, kOne);
    r.first_particle = 0;
    ctx.r3 = record;
    sub_8264C5F0(ctx, base);
    r.countdown[0] = kCountdownStart;
    r.countdown[1] = kCountdownStart;
  }

  sub_8264E410(ctx, base);

  // A pool that arena 0 has not given (address 0) is not there to mark.
  const uint32_t pool = load_u32(base, kArenaParticles);
  kParticlePool(base) = pool;
  if (pool != 0) {
    for (uint32_t k = 0; k < kParticleCount; ++k) {
      JetParticle& p = guest::at<JetParticle>(base, pool + sizeof(JetParticle) * k);
      p.life = -1;
      p.flag = 0;
    }
  }

  ctx.r3 = 0;
  sub_8264EC18(ctx, base);

  for (uint32_t i = 0; i < kRacerCount; ++i) {
    JetRacerEffects& r = racer_effects(base, racer_effects_address(i));
    const auto n = static_cast<int32_t>(i);
    r.shares[0] = {10, 10 * n};
    r.shares[1] = {10, 10 * n};
    r.shares[2] = {20, 20 * n};
  }
  for (const uint32_t word : kClearedWords) store_u32(base, word, 0);
}

// The five hull strips of racer record r3 (its racer index already at +0).
PPC_FUNC_IMPL(__imp__sub_8264C5F0) {
  const uint32_t record = r32(ctx.r3);
  clear(ctx, base, record + offsetof(JetRacerEffects, strips), kStripCount * sizeof(JetSideStrip));
  JetRacerEffects& r = racer_effects(base, record);
  const auto i = static_cast<uint32_t>(static_cast<int32_t>(r.racer));
  const float zero = load_f32(base, kZero);
  for (uint32_t s = 0; s < kStripCount; ++s) {
    const StripRow& row = kStrips[s];
    JetSideStrip& strip = r.strips[s];
    const uint32_t chain_size = 16 * static_cast<uint32_t>(row.point_count);
    strip.points_template = row.points_template;
    strip.chain[0] = row.chains + 2 * chain_size * i;
    strip.chain[1] = strip.chain[0] + chain_size;
    strip.point_count = row.point_count;
    strip.end_lift = zero;
    strip.item[0] = static_cast<uint8_t>(kItemsPerRacer * i + row.item);
    strip.item[1] = static_cast<uint8_t>(kItemsPerRacer * i + row.item + 1);
    const uint32_t strip_address = record + offsetof(JetRacerEffects, strips) + 160 * s;
    store_vec(base, strip_address + offsetof(JetSideStrip, probe_a), load_f32(base, row.probe_a[0]),
              load_f32(base, row.probe_a[1]), load_f32(base, row.probe_a[2]), zero);
    store_vec(base, strip_address + offsetof(JetSideStrip, probe_b), load_f32(base, row.probe_b[0]),
              load_f32(base, row.probe_b[1]), load_f32(base, row.probe_b[2]), zero);
  }
}

// The forty waterline items: five mirrored pairs per racer, from the rows.
PPC_FUNC_IMPL(__imp__sub_8264E410) {
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    for (uint32_t m = 0; m < kItemPairs.size(); ++m) {
      const ItemPairRow& row = kItemPairs[m];
      ctx.r3 = effect_item_address(kItemsPerRacer * i) + kItemPairStride * m;
      ctx.f1 = load_f32(base, row.floats[0]);
      ctx.f2 = load_f32(base, row.floats[1]);
      ctx.f3 = load_f32(base, row.floats[2]);
      ctx.f4 = load_f32(base, row.floats[3]);
      ctx.f5 = load_f32(base, row.floats[4]);
      ctx.r9 = guest::sign_extend(row.yaw);
      ctx.r10 = guest::sign_extend(row.roll);
      sub_8264D970(ctx, base);
    }
  }
}

// One mirrored pair of waterline items at r3 (side 1 the item after it):
// offset (f1 mirrored, f2, f3), half extents f4 and f5 halved, the angles of
// r10 about Z and r9 about Y (low 16 bits, mirrored), and the four corners
// of the quad around the offset; every corner keeps the offset's w.
PPC_FUNC_IMPL(__imp__sub_8264D970) {
  const uint32_t pair = r32(ctx.r3);
  const auto roll = static_cast<int16_t>(ctx.r10);
  const auto yaw = static_cast<int16_t>(ctx.r9);
  const float half = load_f32(base, kHalf);
  for (uint32_t s = 0; s < 2; ++s) {
    const int32_t sign = s == 0 ? 1 : -1;
    JetEffectItem& item = guest::at<JetEffectItem>(base, pair + sizeof(JetEffectItem) * s);
    item.offset.x = static_cast<float>(sign * ctx.f1);
    item.offset.y = static_cast<float>(ctx.f2);
    item.offset.z = static_cast<float>(ctx.f3);
    item.half_height = static_cast<float>(ctx.f4) * half;
    item.half_length = static_cast<float>(ctx.f5) * half;
    item.roll = pair_angle(base, sign * roll);
    item.yaw = pair_angle(base, sign * yaw);
    const float x = item.offset.x, y = item.offset.y, z = item.offset.z, w = item.offset.w;
    const float a = item.half_height, b = item.half_length;
    item.local[0] = {x, y - a, z - b, w};
    item.local[1] = {x, y - a, z + b, w};
    item.local[2] = {x, y + a, z - b, w};
    item.local[3] = {x, y + a, z + b, w};
  }
}

// The effect lists (r3 is not read): arena 0's entry and link arrays taken
// into use, the sixteen lists emptied, and ten entries, in array order, put
// on list (type + 4 g) for each racer group g. The list type comes from the
// image; a type that would name a list past the sixteen leaves its group's
// entries unlisted, and without arena 0's arrays the lists stay empty.
PPC_FUNC_IMPL(__imp__sub_8264EC18) {
  const uint32_t entries = load_u32(base, kArenaListEntries);
  const uint32_t links = load_u32(base, kArenaLinks);
  store_u32(base, kListEntries, entries);
  store_u32(base, kLinks, links);
  for (uint32_t j = 0; j < kListCount; ++j) {
    const uint32_t head = kListHeads + kLinkSize * j;
    store_u32(base, kListTails + 4 * j, head);
    guest::at<JetEffectLink>(base, head) = {0, 0};
  }
  if (entries == 0 || links == 0) return;
  const uint32_t type = guest::load_u16(base, load_u32(base, kListTypeAddress));
  uint32_t entry = entries, link = links;
  for (uint32_t g = 0; g < kListCount; g += 4) {
    const uint32_t list = type + g;
    for (uint32_t k = 0; k < kItemsPerRacer; ++k, entry += kListEntrySize, link += kLinkSize) {
      auto& e = guest::at<JetEffectListEntry>(base, entry);
      e.slot = -1;
      e.flag_64 = 0;
      e.flag_66 = 0;
      if (list >= kListCount) continue;
      const uint32_t tail_word = kListTails + 4 * list;
      guest::at<JetEffectLink>(base, load_u32(base, tail_word)).next = link;
      store_u32(base, tail_word, link);
      auto& l = guest::at<JetEffectLink>(base, link);
      l.next = 0;
      l.entry = entry;
    }
  }
}
