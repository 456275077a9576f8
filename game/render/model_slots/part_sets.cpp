// Set-up of the two swinging-chain records of a slot from their element
// descriptions (ModelPart and DynamicChain), and the slot arena's allocator.
// With an arena cursor the set-up also places the record's arrays; without
// one (a variant change) only the values are written again.
#include <bit>

#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

namespace {

constexpr uint32_t kUnitFactor = 0x82063DE0;        // float K2
constexpr uint32_t kAngleToRadians = 0x823EB9AC;    // float KA
constexpr uint32_t kRadiansToAngle = 0x823EB94C;    // float K6
constexpr uint32_t kDefaultValueMark = 0x821E2D34;  // float K5
constexpr uint32_t kPartTag = 0x822A7890;           // text
constexpr uint32_t kTaggedVersionFlags = 32;
constexpr int32_t kQuarterTurn = 0x4000;

// The element description of a ModelPart.
struct PartDescription {
  uint8_t node_count;
  uint8_t bone;
  uint8_t mesh_index;
  uint8_t chain_kind;
  be<uint32_t> words4[7];  // +4 to +28
  uint8_t unused32[4];
  be<uint32_t> rest[3];  // +36 to +44
  uint8_t unused48[4];
  be<uint32_t> words52[5];  // +52 to +68
  be<uint32_t> words72[7];  // +72 to +96
  char tag[16];             // +100, zero-terminated
  be<uint32_t> version;
  be<uint32_t> variant_words;
  be<uint32_t> variant_table;
  be<uint32_t> flags;
};
static_assert(offsetof(PartDescription, tag) == 100);
static_assert(offsetof(PartDescription, flags) == 128);

// The element description of a DynamicChain.
struct ChainDescription {
  uint8_t kind;
  uint8_t ring_mode;
  uint8_t bone;
  uint8_t extra;
  be<uint16_t> part;
  uint8_t chain_count;
  uint8_t node_levels;
  uint8_t split;
  uint8_t unused9[3];
  be<uint32_t> flags;
  be<uint32_t> parameters[10];  // +16 to +52
  be<uint32_t> level_floats;    // +56
  be<uint32_t> chain_values;    // +60
  be<uint32_t> angles;          // +64
  be<uint32_t> words68[7];      // +68 to +92
};
static_assert(offsetof(ChainDescription, flags) == 12);
static_assert(offsetof(ChainDescription, level_floats) == 56);
static_assert(offsetof(ChainDescription, words68) == 68);

// Takes `bytes` from the arena whose cursor word is at `cursor_word`.
void take(PPCContext& ctx, uint8_t* base, uint32_t cursor_word, uint32_t bytes) {
  ctx.r3 = cursor_word;
  ctx.r4 = bytes;
  sub_82471908(ctx, base);
}

bool tag_matches(const uint8_t* base, uint32_t text) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t a = guest::load_u8(base, text + i), b = guest::load_u8(base, kPartTag + i);
    if (a != b) return false;
    if (a == 0) return true;
  }
}

// Single-precision product converted to an integer angle (truncation,
// saturating as the guest's conversion does).
int32_t to_angle(double radians, float factor) {
  return guest::to_s32(static_cast<float>(radians * factor));
}

double runtime_call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, double a, double b = 0.0) {
  ctx.f1 = a;
  ctx.f2 = b;
  fn(ctx, base);
  return ctx.f1;
}

// Lays the chain heads out on the ring of radius r at offset d, in the plane
// the mode byte chooses; a head's angle comes from the description's angle
// list or from the direction of its chain.
void lay_out_ring(PPCContext& ctx, uint8_t* base, DynamicChain& set, const ChainDescription& e) {
  const float radius = float{set.ring_radius};
  const float offset = -float{set.ring_offset};
  const float ka = guest::load_f32(base, kAngleToRadians);
  const float k6 = guest::load_f32(base, kRadiansToAngle);
  uint32_t list = e.angles;
  for (uint32_t k = 0; k < set.point_count; ++k) {
    const uint32_t head_address = set.links + sizeof(ChainLink) * k;
    const uint32_t direction = set.rest_points + 16 * k;
    const float vx = guest::load_f32(base, direction), vy = guest::load_f32(base, direction + 4),
                vz = guest::load_f32(base, direction + 8);
    const bool given = list != 0;
    int32_t a = -1;
    if (given) {
      a = static_cast<int32_t>(guest::load_u32(base, list));
      list += 4;
    }
    const uint8_t mode = set.ring_mode;
    if (a == -1) {
      const double along = mode == 0   ? runtime_call(ctx, base, sub_829ECD18, vy, vz)
                           : mode == 1 ? runtime_call(ctx, base, sub_829ECD18, vz, vx)
                                       : runtime_call(ctx, base, sub_829ECD18, vy, vx);
      a = to_angle(along, k6);
    } else if (mode != 0) {
      a = static_cast<int32_t>(static_cast<uint32_t>(a) + kQuarterTurn);
    }
    const float theta = static_cast<float>(a) * ka;
    const float sine = radius * static_cast<float>(runtime_call(ctx, base, sub_829ECE48, theta));
    const float cosine = radius * static_cast<float>(runtime_call(ctx, base, sub_829ECF20, theta));
    auto& head = guest::at<ChainLink>(base, head_address);
    const float p[3][3] = {{offset, sine, cosine}, {cosine, offset, sine}, {cosine, sine, offset}};
    const int row = mode == 0 ? 0 : mode == 1 ? 1 : 2;
    for (int i = 0; i < 3; ++i) head.rest[i] = p[row][i];
    head.angle = a;
  }
}

}  // namespace

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;

// Arena allocation: r3 = address of the cursor word, r4 = byte count, rounded
// up to a multiple of 16; the bytes are zeroed and the cursor advances.
PPC_FUNC_IMPL(__imp__sub_82471908) {
  const uint32_t cursor_word = r32(ctx.r3);
  const uint32_t bytes = (r32(ctx.r4) + 15u) & ~15u;
  const uint32_t cursor = guest::load_u32(base, cursor_word);
  ctx.r3 = cursor;
  ctx.r4 = 0;
  ctx.r5 = bytes;
  sub_82782250(ctx, base);
  guest::store_u32(base, cursor_word, cursor + bytes);
}

// ModelPart set-up: r3 = the part, r4 = its description, r5 = arena cursor
// word or 0. A description tagged with the game's part tag carries a variant
// table (its default entry gives the hidden word) and, from version 32 on,
// the part flags.
PPC_FUNC_IMPL(__imp__sub_82476028) {
  const uint32_t part_address = r32(ctx.r3), description = r32(ctx.r4), cursor_word = r32(ctx.r5);
  auto& part = guest::at<ModelPart>(base, part_address);
  const auto& e = guest::at<PartDescription>(base, description);
  part.node_count = e.node_count;
  part.bone = e.bone;
  part.mesh_index = e.mesh_index;
  part.chain_kind = e.chain_kind;
  guest::copy_guest(base, part_address + 4, description + 4, 28);
  part.unit = guest::load_f32(base, kUnitFactor);
  guest::copy_guest(base, part_address + 36, description + 36, 12);
  guest::copy_guest(base, part_address + 52, description + 52, 20);
  if (cursor_word != 0) {
    part.nodes = guest::load_u32(base, cursor_word);
    take(ctx, base, cursor_word, sizeof(ChainNode) * e.node_count);
  }
  guest::copy_guest(base, part_address + 76, description + 72, 28);
  part.hidden = 0;
  if (tag_matches(base, description + offsetof(PartDescription, tag))) {
    const uint32_t table = e.variant_table, words = e.variant_words;
    part.variant_table = table;
    part.variant_words = words;
    if (table != 0 && words != 0) {
      for (uint32_t i = 0; i < words; i += 2) {
        if (guest::load_u32(base, table + 4 * i) == kNoLinkValue) {
          part.hidden = guest::load_u32(base, table + 4 * i + 4);
          break;
        }
      }
    }
    part.flags = e.version >= kTaggedVersionFlags ? uint32_t{e.flags} : 0u;
  } else {
    part.variant_table = 0;
    part.variant_words = 0;
    part.flags = 0;
  }
}

// DynamicChain set-up: r3 = the set, r4 = its description, r5 = arena cursor
// word or 0. At most 29 chains of 23 node levels; with an arena the chain
// heads, the level table and every chain's B + 1 node records are placed.
PPC_FUNC_IMPL(__imp__sub_8247C730) {
  const uint32_t set_address = r32(ctx.r3), description = r32(ctx.r4), cursor_word = r32(ctx.r5);
  auto& set = guest::at<DynamicChain>(base, set_address);
  const auto& e = guest::at<ChainDescription>(base, description);
  set.topology = e.kind;
  set.matrix_index = e.bone;
  set.draw = e.extra;
  set.mesh_part = e.part;
  const uint8_t chains = e.chain_count >= kMaxChains + 1 ? kMaxChains : e.chain_count;
  const uint8_t levels = e.node_levels >= kMaxChainLevels + 1 ? kMaxChainLevels : e.node_levels;
  set.point_count = chains;
  set.pass_count = levels;
  set.anchor_index = e.split != 0xFF ? e.split
                     : e.kind == 1   ? static_cast<uint8_t>(chains >> 1)
                                     : 0;
  set.flags = e.flags;
  set.ring_mode = e.ring_mode;
  guest::copy_guest(base, set_address + 16, description + 16, 40);
  guest::copy_guest(base, set_address + 80, description + 68, 28);
  if (cursor_word != 0) {
    set.links = guest::load_u32(base, cursor_word);
    take(ctx, base, cursor_word, sizeof(ChainLink) * chains);
    set.pass_distances = guest::load_u32(base, cursor_word);
    take(ctx, base, cursor_word, 4u * levels);
  }
  const uint32_t q0 = set.rest_value;
  for (uint32_t i = 0; i < levels; ++i) {
    const uint32_t value = e.level_floats != 0 ? guest::load_u32(base, e.level_floats + 4 * i) : q0;
    guest::store_u32(base, set.pass_distances + 4 * i, value);
  }
  const float mark = guest::load_f32(base, kDefaultValueMark);
  for (uint32_t k = 0; k < chains; ++k) {
    uint32_t value = q0;
    if (e.chain_values != 0) {
      value = guest::load_u32(base, e.chain_values + 4 * k);
      if (std::bit_cast<float>(value) == mark) value = q0;
    }
    guest::store_u32(base, set.links + sizeof(ChainLink) * k + offsetof(ChainLink, length), value);
  }
  lay_out_ring(ctx, base, set, e);
  if (cursor_word != 0) {
    set.node_buffer = guest::load_u32(base, cursor_word);
    const uint32_t bytes = sizeof(ChainNode) * (levels + 1u);
    for (uint32_t k = 0; k < chains; ++k) {
      const uint32_t cursor = guest::load_u32(base, cursor_word);
      guest::store_u32(base, set.links + sizeof(ChainLink) * k + offsetof(ChainLink, pass_states),
                       cursor);
      ctx.r3 = cursor;
      ctx.r4 = 0;
      ctx.r5 = bytes;
      sub_82782250(ctx, base);
      guest::store_u32(base, cursor_word, cursor + bytes);
    }
  }
}
