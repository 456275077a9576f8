// Effect spawn by effect number: the template lists walked for most numbers,
// the dedicated creators of the others, the template-to-kind map and the
// allocator that takes a free particle of the active pool and sets it up.
#include "scene/effect_emitters/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::effects;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kFirstEffectNumber = 64;
constexpr uint32_t kLastListCase = 28;  // effect number 92
constexpr uint32_t kSingleTemplate = 32;
constexpr uint32_t kSingleTemplateKind = 11;

// The draw kind of each template index; -1 where the template has none.
constexpr int8_t kTemplateKind[kTemplateCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  13, 14, 15, 14, 17, 18, 16, 17, 18, 16, -1,
    -1, -1, -1, -1, -1, -1, -1, 12, 8,  12, -1, -1, -1, -1, 17, 18, 1,  2,  7,  8,  7,
    8,  3,  4,  5,  6,  5,  19, 20, 21, 16, 17, 18, 16, 17, 18, 22, 22, 22, 16, 17, 18};

int32_t template_kind(uint32_t index) { return index < kTemplateCount ? kTemplateKind[index] : -1; }

// The spawn's creators by guest address, each called with f1 = scalar,
// v1 = position and v2 = velocity, and r3 = the case's list row where it
// takes one.
constexpr uint32_t kEveryTemplateCreator = 0x826758C8;
struct CreatorCase {
  uint32_t number;
  uint32_t creator;
};
constexpr CreatorCase kCreators[] = {
    {64, 0x826741F8}, {68, 0x82674438}, {69, 0x82674518}, {70, 0x826745F8}, {71, 0x826746D8},
    {72, 0x82674918}, {75, 0x82674B60}, {76, 0x82674C48}, {81, 0x82674EA0}, {83, 0x826750A8},
    {84, 0x826750A8}, {85, 0x82675688}, {86, 0x82675688},
};

}  // namespace

namespace velra::game::effects {

void allocate_particle(PPCContext& ctx, uint8_t* base, int32_t kind, uint32_t tmpl,
                       const guest::v128& position, const guest::v128& velocity, double scalar) {
  ctx.r3 = guest::sign_extend(kind);
  ctx.r4 = tmpl;
  ctx.f1 = scalar;
  ctx.v[1] = position;
  ctx.v[2] = velocity;
  sub_82672D10(ctx, base);
}

int32_t template_count(PPCContext& ctx, uint8_t* base, uint32_t tmpl) {
  ctx.r3 = tmpl + kTemplateCountRange;
  sub_8273FB98(ctx, base);
  return static_cast<int32_t>(load_u32(base, tmpl + kTemplateCountBase)) +
         static_cast<int32_t>(r32(ctx.r3));
}

void spawn_template(PPCContext& ctx, uint8_t* base, uint32_t tmpl, int32_t kind) {
  const double scalar = ctx.f1;
  const guest::v128 position = ctx.v[1];
  const guest::v128 velocity = ctx.v[2];
  const int32_t count = template_count(ctx, base, tmpl);
  for (int32_t i = 0; i < count; ++i)
    allocate_particle(ctx, base, kind, tmpl, position, velocity, scalar);
  ctx.f1 = scalar;
  ctx.v[1] = position;
  ctx.v[2] = velocity;
}

}  // namespace velra::game::effects

namespace {

// Spawns every template of a list row, up to its -1 or its last word.
// Indices without a template or without a draw kind of their own create
// nothing: a particle set up with kind -1 would be free while linked.
void spawn_row(PPCContext& ctx, uint8_t* base, uint32_t row) {
  for (uint32_t w = 0; w < kTemplateListRowWords; ++w) {
    const uint32_t index = load_u32(base, row + 4 * w);
    if (index == 0xFFFFFFFF) break;
    if (index >= kTemplateCount) continue;
    const uint32_t tmpl = load_u32(base, kEffectTemplateTable + 4 * index);
    const int32_t kind = template_kind(index);
    if (tmpl == 0 || kind < 0) continue;
    spawn_template(ctx, base, tmpl, kind);
  }
}

}  // namespace

// Spawns effect number r3 with the scalar f1 at the position v1 with the
// velocity v2. Always returns 0.
PPC_FUNC_IMPL(__imp__sub_82672E40) {
  const int32_t number = static_cast<int32_t>(r32(ctx.r3));
  if (number < static_cast<int32_t>(kFirstEffectNumber)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t c = static_cast<uint32_t>(number) - kFirstEffectNumber;
  const uint32_t row = kEffectTemplateList + kTemplateListRowSize * c;
  if (c > kLastListCase) {
    ctx.r3 = row;
    guest::call_indirect(ctx, base, kEveryTemplateCreator);
  } else if (number == 67) {
    // No effect of its own.
  } else if (number == 74) {
    const uint32_t tmpl = load_u32(base, kEffectTemplateTable + 4 * kSingleTemplate);
    if (tmpl != 0) spawn_template(ctx, base, tmpl, kSingleTemplateKind);
  } else {
    bool created = false;
    for (const CreatorCase& entry : kCreators) {
      if (entry.number != static_cast<uint32_t>(number)) continue;
      ctx.r3 = row;
      guest::call_indirect(ctx, base, entry.creator);
      created = true;
      break;
    }
    if (!created) spawn_row(ctx, base, row);
  }
  ctx.r3 = 0;
}

// The draw kind of template index r3 (unsigned), -1 above 62.
PPC_FUNC_IMPL(__imp__sub_826725F8) { ctx.r3 = guest::sign_extend(template_kind(r32(ctx.r3))); }

// Takes the first free record of the active pool in cyclic order from the
// search start, appends it to the live list and calls its Setup with r4 =
// the kind r3, r5 = the template r4 and v1, v2, f1 as given. r3 = 1, or 0
// when no record is free.
PPC_FUNC_IMPL(__imp__sub_82672D10) {
  const uint32_t slot = guest::load_u8(base, kActiveSlotByte);
  const uint32_t capacity = load_u32(base, kParticlePoolCapacity + 4 * slot);
  const uint32_t pool = load_u32(base, kParticlePoolBase + 4 * slot);
  const uint32_t start = load_u32(base, kAllocSearchStart);
  for (uint32_t i = 0; i < capacity; ++i) {
    const uint32_t j = (start + i) % capacity;
    const uint32_t particle = pool + kParticleSize * j;
    if (static_cast<int32_t>(load_u32(base, particle + kParticleKind)) != kFreeKind) continue;
    const uint32_t tail = load_u32(base, kLiveListTail);
    if (tail != 0) store_u32(base, tail + kParticleNext, particle);
    store_u32(base, kLiveListTail, particle);
    store_u32(base, particle + kParticlePrev, tail);
    store_u32(base, particle + kParticleNext, 0);
    if (load_u32(base, kLiveListHead) == 0) store_u32(base, kLiveListHead, particle);
    store_u32(base, kAllocSearchStart, (start + i + 1) % capacity);
    ctx.r5 = ctx.r4;
    ctx.r4 = ctx.r3;
    guest::call_virtual(ctx, base, particle, kClassSetup);
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 0;
}
