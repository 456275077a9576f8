// Vertex exchange of a soft-body unit with the model's vertex data: the pins
// read their vectors back from the vertices their codes name, and the
// write-out puts the pins' vectors and one blended position per blend group
// into those vertices. Vertex data is reached only through the access
// records that the model's vertex access fills and releases again; a code
// whose record index is not among those filled is passed over.
#include <array>

#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vertex_views.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

constexpr uint32_t kFrameSize = 0x100 + kVertexAccessRecords * sizeof(VertexAccessRecord);
constexpr uint32_t kRecords = 0x80;  // frame offset of the access records

// Blend weights: u = C2 (C1 +- t), clamped to D_LOW below zero and to D_HIGH
// at or above C3.
constexpr uint32_t kBlendC1 = 0x821CE3C0;
constexpr uint32_t kBlendC2 = 0x8228B96C;
constexpr uint32_t kBlendLow = 0x823EB800;   // f64
constexpr uint32_t kBlendHigh = 0x823EB870;  // f64

// DeformBlendGroups: +12 mesh selector, +24 the group codes, +28.. seven
// streams of float triples, one triple per group.
constexpr uint32_t kGroupsSelector = 12;
constexpr uint32_t kGroupsCodes = 24;
constexpr uint32_t kGroupsStreams = 28;
constexpr int kStreams = 7;
constexpr int kRowLength = 7;

// The pin set of a unit when its pins take part in the exchange with model
// data word `model`: version 2 or later, a 48-byte header, exchange bit 0,
// codes present and a model; else 0.
uint32_t exchange_pins(uint8_t* base, uint32_t unit, uint32_t model) {
  const uint32_t b = guest::at<DeformUnit>(base, unit).pinSet;
  if (b == 0) return 0;
  const auto& set = guest::at<DeformPinSet>(base, b);
  if (set.version < 2u || set.headerBytes != 48u || (set.exchangeFlags & 1) == 0 ||
      set.vertexCodes == 0u || model == 0)
    return 0;
  return b;
}

// Walks the pins of an exchanging set in order with the vertex each names;
// pins without a code or marked as direction pins are passed over.
template <typename Visit>
void each_exchanged_pin(uint8_t* base, uint32_t set_address, const VertexViews& views,
                        Visit visit) {
  const auto& set = guest::at<DeformPinSet>(base, set_address);
  for (int32_t i = 0; i < set.pinCount.get(); ++i) {
    const uint32_t code = guest::load_u32(base, set.vertexCodes + 4 * static_cast<uint32_t>(i));
    const uint32_t e = set.pins + sizeof(DeformPin) * static_cast<uint32_t>(i);
    if (code == kVertexRefNone || (guest::at<DeformPin>(base, e).pinFlags & 1) != 0) continue;
    const uint32_t v = views.vertex(code);
    if (v != 0) visit(e, v);
  }
}

void copy_triple(uint8_t* base, uint32_t dest, uint32_t src) {
  for (uint32_t k = 0; k < 12; k += 4)
    guest::store_u32(base, dest + k, guest::load_u32(base, src + k));
}

// A blend weight from u: D_LOW when below zero (or not a number), then D_HIGH
// when at least C3, stored as a single float.
float blend_weight(const uint8_t* base, float u) {
  double w = u;
  if (!(w >= 0.0)) w = guest::load_f64(base, kBlendLow);
  if (guest::round_single(w - guest::load_f32(base, kOne)) >= 0.0)
    w = guest::load_f64(base, kBlendHigh);
  return static_cast<float>(w);
}

// The blended position of one group: the sum over both coefficient rows of
// (R[k] * P_k) * W, lane by lane, in row and source order.
std::array<float, 4> blend(uint8_t* base, uint32_t unit, const uint32_t (&sources)[kStreams]) {
  std::array<float, 4> p[kStreams];
  const float k0 = guest::load_f32(base, kZero);
  for (int k = 0; k < kStreams; ++k)
    p[k] = {guest::load_f32(base, sources[k]), guest::load_f32(base, sources[k] + 4),
            guest::load_f32(base, sources[k] + 8), k0};
  const float t = p[0][0];
  const float c1 = guest::load_f32(base, kBlendC1), c2 = guest::load_f32(base, kBlendC2);
  // The weights are scalar single-precision arithmetic.
  const float weights[2] = {blend_weight(base, c2 * (c1 + t)), blend_weight(base, c2 * (c1 - t))};
  std::array<float, 4> s{0.0f, 0.0f, 0.0f, 0.0f};
  const uint32_t settings = guest::at<DeformUnit>(base, unit).settings;
  for (int j = 0; j < 2; ++j) {
    const uint32_t row = guest::at<DeformSettings>(base, settings).blendRows[j];
    for (int k = 0; k < kRowLength; ++k) {
      const float r = guest::load_f32(base, row + 4 * static_cast<uint32_t>(k));
      for (int l = 0; l < 4; ++l) {
        const float term = guest::flush_denormal(guest::flush_denormal(r * p[k][l]) * weights[j]);
        s[l] = guest::flush_denormal(s[l] + term);
      }
    }
  }
  return s;
}

}  // namespace

// Guarded read-back: r3 = unit (may be 0), r4 = model data word, r5 = second
// model word. Runs the read-back for a signed, bound unit.
PPC_FUNC_IMPL(__imp__sub_824938B0) {
  if (!unit_usable(base, r32(ctx.r3))) return;
  guest::call_indirect(ctx, base, 0x82496F88);
}

// Read-back of the pins of bound unit r3 from the vertices of model data word
// r4 (second model word r5): each exchanging pin's vector becomes its
// vertex's (x, y, z) with w = K0. Nothing is opened when the pin set does not
// take part in the exchange.
PPC_FUNC_IMPL(__imp__sub_82496F88) {
  const uint32_t unit = r32(ctx.r3), model = r32(ctx.r4), second = r32(ctx.r5);
  const uint32_t set = exchange_pins(base, unit, model);
  if (set == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const VertexViews views(ctx, base, frame.local(kRecords), model,
                          guest::at<DeformPinSet>(base, set).meshSelector, second);
  each_exchanged_pin(base, set, views, [&](uint32_t pin, uint32_t vertex) {
    const uint32_t e = pin & ~15u;
    copy_triple(base, e, vertex);
    guest::store_u32(base, e + 12, guest::load_u32(base, kZero));
  });
}

// Write-out of unit r3 into the vertices of model data word r4 (second model
// word r5). First the exchanging pins' vectors (x, y, z) go to their
// vertices (a later pin naming the same vertex wins); then, for every blend
// group of the unit's blend source, one position blended from the group's
// seven source points with the settings' two coefficient rows goes to every
// vertex of the group. Nothing for a null, foreign or unbound unit or one
// without a blend source.
PPC_FUNC_IMPL(__imp__sub_824969F0) {
  const uint32_t unit = r32(ctx.r3), model = r32(ctx.r4), second = r32(ctx.r5);
  if (!unit_usable(base, unit)) return;
  const uint32_t source = guest::at<DeformUnit>(base, unit).blendSource;
  if (source == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t records = frame.local(kRecords);

  if (const uint32_t set = exchange_pins(base, unit, model); set != 0) {
    const VertexViews views(ctx, base, records, model,
                            guest::at<DeformPinSet>(base, set).meshSelector, second);
    each_exchanged_pin(base, set, views,
                       [&](uint32_t pin, uint32_t vertex) { copy_triple(base, vertex, pin); });
  }

  const uint32_t groups = guest::load_u32(base, source + kBlendGroups);
  uint32_t sources[kStreams];
  for (int k = 0; k < kStreams; ++k)
    sources[k] = guest::load_u32(base, groups + kGroupsStreams + 4 * static_cast<uint32_t>(k));
  const VertexViews views(ctx, base, records, model,
                          guest::load_u32(base, groups + kGroupsSelector), second);
  uint32_t at = guest::load_u32(base, groups + kGroupsCodes);
  uint32_t code = guest::load_u32(base, at);
  while (code != kVertexRefNone) {
    const std::array<float, 4> s = blend(base, unit, sources);
    do {
      if (const uint32_t v = views.vertex(code); v != 0)
        for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, v + 4 * l, s[l]);
      at += 4;
      code = guest::load_u32(base, at);
    } while ((code & kVertexRefGroupStart) == 0);
    for (uint32_t& p : sources) p += 12;
  }
}
