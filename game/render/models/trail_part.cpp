// Trail parts: a ring of 32 points recorded behind a moving source of the
// slot. Every update frame the source's position goes to the ring's head with
// a size (from an 11-entry start-up table, later from one random draw) and all
// older points fade; every frame one mesh is drawn at each visible point and
// at three in-between points on the segment to its older neighbour, turned by
// two global angles, scaled by the point's size, with its fade as opacity.
#include "core/engine/mt_random.h"
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "render/models/bone_mesh.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;
using velra::game::services::kBaseMatrix;
using velra::game::services::kCurrentMatrix;

namespace {

// The generator that serves the trails alone.
constexpr uint32_t kTrailRandom = 0x83AB3938;

constexpr uint32_t kSourceRecord = 88;  // slot word: the source, whose +320 and +336 add up

constexpr uint32_t kAngle1 = 0x833B4E0C;
constexpr uint32_t kAngle2 = 0x833B87A0;

constexpr uint32_t kStartSizes = 0x82E71960;
constexpr uint32_t kRandomScale = 0x823EC864;
constexpr uint32_t kRandomOffset = 0x82200B94;
constexpr uint32_t kNewFade = 0x823EBA10;
constexpr uint32_t kSizeFactor = 0x8228B9D8;
constexpr uint32_t kSecondPointFactor = 0x820BD90C;
constexpr uint32_t kFadeStep = 0x823EBD38;
constexpr uint32_t kDrawSizeFactor = 0x821CE4A4;
constexpr uint32_t kBetweenStep = 0x821CE554;

constexpr uint32_t kInBetween = 3;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Sets words +84 and +88 of every part of mesh `mesh` to 1, when the model
// has that mesh.
void mark_mesh(uint8_t* base, uint32_t model, uint16_t mesh) {
  const uint32_t data = guest::load_u32(base, guest::load_u32(base, model));
  const uint32_t header = data + guest::load_u32(base, data + 36);
  if (mesh >= guest::load_u32(base, header + 32)) return;
  const uint32_t record = guest::load_u32(base, guest::load_u32(base, header + 44) + 4 * mesh);
  const uint32_t parts = guest::load_u32(base, record + 20);
  const uint32_t list = guest::load_u32(base, record + 32);
  for (uint32_t j = 0; j < parts; ++j) {
    const uint32_t part = guest::load_u32(base, list + 4 * j);
    guest::store_u32(base, part + 84, 1);
    guest::store_u32(base, part + 88, 1);
  }
}

Vec4 load_vec(const uint8_t* base, uint32_t address) {
  const uint32_t a = address & ~15u;
  return {guest::load_f32(base, a), guest::load_f32(base, a + 4), guest::load_f32(base, a + 8),
          guest::load_f32(base, a + 12)};
}

void store_vec(uint8_t* base, uint32_t address, const Vec4& v) {
  const uint32_t a = address & ~15u;
  for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, a + 4 * l, v[l]);
}

// One drawn copy of the trail's mesh.
struct Copy {
  Vec4 position;
  float fade;
  float size;
  int32_t angle;
  uint32_t mesh;
};

struct TrailDraw {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t model;
  uint32_t pass_word;

  // C = factor x C, the factor built into the scratch matrix.
  void premultiply(uint32_t scratch) {
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = scratch;
    ctx.r5 = kCurrentMatrix;
    sub_8278DBE0(ctx, base);
  }

  void draw(const Copy& c) {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t scratch = frame.local(0x20);
    const float angle_factor = constant(base, kTurnsToRadians);
    guest::copy_guest(base, kCurrentMatrix, kBaseMatrix, 64);
    ctx.r3 = scratch;
    ctx.f1 = c.position[0];
    ctx.f2 = c.position[1];
    ctx.f3 = c.position[2];
    sub_8278E0F8(ctx, base);
    premultiply(scratch);
    ctx.r3 = scratch;
    ctx.f1 = static_cast<float>(c.angle) * angle_factor;
    sub_8278E4A0(ctx, base);
    premultiply(scratch);
    const int32_t second = static_cast<int32_t>(0u - guest::load_u32(base, kAngle2));
    ctx.r3 = scratch;
    ctx.f1 = static_cast<float>(second) * angle_factor;
    sub_8278E218(ctx, base);
    premultiply(scratch);
    const float s = c.size * constant(base, kDrawSizeFactor);
    for (uint32_t i = 0; i < 12; ++i) {
      const uint32_t a = kCurrentMatrix + 4 * i;
      guest::store_f32(base, a, guest::load_f32(base, a) * s);
    }
    draw_faded_mesh_at_matrix(ctx, base, model, c.mesh, kCurrentMatrix, c.fade, pass_word);
  }
};

}  // namespace

// Trail part: r3 = model slot index (low byte), r4 = `TrailPart`. Marks both
// meshes of the trail, records and fades the ring unless the slot draws only
// this frame (a trail at most two frames old collapses onto the source in
// either case), then draws up to 32 + 31 x 3 copies, newest point first.
PPC_FUNC_IMPL(__imp__sub_824817D0) {
  const uint32_t s = slot_address(static_cast<uint8_t>(ctx.r3));
  auto& trail = guest::at<TrailPart>(base, r32(ctx.r4));
  const uint32_t owner = trail.owner;
  const uint32_t model = guest::load_u32(base, owner + 0xD7F8 + 4 * trail.model_index);
  const uint32_t ring = trail.ring;
  auto point = [&](uint32_t i) -> TrailPoint& {
    return guest::at<TrailPoint>(base, ring + sizeof(TrailPoint) * (i & (kTrailPoints - 1)));
  };
  const float k0 = constant(base, kLayerZero);

  mark_mesh(base, model, trail.mesh);
  mark_mesh(base, model, trail.second_mesh);

  const uint32_t source = guest::load_u32(base, s + kSourceRecord);
  const Vec4 pos = add(load_vec(base, source + 320), load_vec(base, source + 336));
  trail.state = 1;
  if (trail.age <= 2) {
    for (uint32_t i = 0; i < kTrailPoints; ++i) store_vec(base, ring + sizeof(TrailPoint) * i, pos);
  }

  if (guest::load_u32(base, s + kSlotFreeze) == 0) {
    const uint8_t h = trail.head;
    TrailPoint& head = point(h);
    store_vec(base, ring + sizeof(TrailPoint) * h, pos);
    const uint16_t c = trail.start_up;
    if (c < kTrailStartSizes) {
      guest::store_u32(base, ring + sizeof(TrailPoint) * h + offsetof(TrailPoint, size),
                       guest::load_u32(base, kStartSizes + 4 * c));
      trail.start_up = static_cast<uint16_t>(c + 1);
    } else {
      const float y = static_cast<float>(
          static_cast<double>(velra::game::engine::draw_tempered_word(ctx, base, kTrailRandom)));
      head.size = guest::fma(y, constant(base, kRandomScale), constant(base, kRandomOffset));
    }
    head.fade = constant(base, kNewFade);
    head.size = head.size * constant(base, kSizeFactor);
    head.mesh = uint16_t{trail.mesh};

    trail.head = static_cast<uint8_t>((h + 1) & (kTrailPoints - 1));
    const uint32_t q = (h - 1u) & (kTrailPoints - 1);
    const float second = constant(base, kSecondPointFactor);
    point(q).fade = point(q).fade * second;
    point(q).size = point(q).size * second;
    const float step = constant(base, kFadeStep);
    for (uint32_t i = 0; i < kTrailPoints - 1; ++i) {
      TrailPoint& p = point(q - i);
      const float fade = p.fade - step;
      p.fade = fade < k0 ? k0 : fade;
      const float size = p.size - step;
      p.size = size < k0 ? k0 : size;
    }
    int16_t age = static_cast<int16_t>(trail.age + 1);
    if (age < 0) age = 0;
    if (age > kTrailAgeLimit) age = kTrailAgeLimit;
    trail.age = age;
  }

  TrailDraw draw{ctx, base, model, guest::load_u32(base, owner + 0xD824)};
  const int32_t angle1 = static_cast<int32_t>(guest::load_u32(base, kAngle1));
  const float one = constant(base, kLayerOne);
  const float between = constant(base, kBetweenStep);
  const uint32_t newest = (trail.head - 1u) & (kTrailPoints - 1);
  for (uint32_t v = 0; v < kTrailPoints; ++v) {
    const TrailPoint& q = point(newest - v);
    if (!(q.fade > k0 && q.size > k0)) continue;
    const uint32_t mesh = q.mesh;
    const Vec4 qp = load_vec(base, ring + sizeof(TrailPoint) * ((newest - v) & 31));
    draw.draw(
        {qp, q.fade, q.size, static_cast<int32_t>(static_cast<uint32_t>(angle1) + 0x8000u), mesh});
    if (v == kTrailPoints - 1) continue;
    const TrailPoint& n = point(newest - v - 1);
    const Vec4 np = load_vec(base, ring + sizeof(TrailPoint) * ((newest - v - 1) & 31));
    for (uint32_t k = 1; k <= kInBetween; ++k) {
      const float t = static_cast<float>(k) * between;
      const float u = one - t;
      const Vec4 position = add(scale(np, u), scale(qp, t));
      const float fade = guest::fma(u, float{n.fade}, t * q.fade);
      const float size = guest::fma(u, float{n.size}, t * q.size);
      draw.draw({position, fade, size, angle1, mesh});
    }
  }
}
