// View-blocking weights of scene elements. A `ViewBlockSet` keeps, for each
// of its elements and each of two views, a clear mark and a weight: every
// update tests the tested elements against the set's targets and the view,
// and moves the weight by the set's step towards clear or blocked, between
// the element's own floor and the cap. The scene's other code reads the
// weights; the test routines keep the per-view test state.
#include <cstddef>

#include "velra_pch.h"

namespace {

using guest::be;
using guest::r32;

struct ViewBlockSet {
  be<uint32_t> class_table;    // +0
  uint8_t pad4[12];            // +4
  be<float> targets[8][4];     // +16
  be<uint32_t> elements;       // +144
  be<uint32_t> shapes;         // +148
  uint8_t pad152[4];           // +152
  be<uint32_t> element_count;  // +156
  be<uint32_t> target_count;   // +160
  uint8_t pad164[4];           // +164
  be<float> step;              // +168
  be<uint32_t> view;           // +172
  be<uint32_t> spare_view;     // +176
  uint8_t pad180[12];          // +180
  be<float> view_point[4];     // +192
  be<float> view_near;         // +208
  be<float> view_scale;        // +212
};
static_assert(offsetof(ViewBlockSet, targets) == 16);
static_assert(offsetof(ViewBlockSet, elements) == 144);
static_assert(offsetof(ViewBlockSet, element_count) == 156);
static_assert(offsetof(ViewBlockSet, step) == 168);
static_assert(offsetof(ViewBlockSet, view_point) == 192);
static_assert(offsetof(ViewBlockSet, view_scale) == 212);

// ViewBlockElement: 176 bytes, `element_count` of them from `elements`. The
// view index selects a word, a float and a 64-byte test state by address.
constexpr uint32_t kElementSize = 176;
constexpr uint32_t kShapeIndex = 0;  // word
constexpr uint32_t kClear = 4;       // word a view: 1 clear, 0 blocked
constexpr uint32_t kWeight = 12;     // float a view
constexpr uint32_t kFloor = 20;      // float
constexpr uint32_t kFlags = 28;      // word, bit 0: tested
constexpr uint32_t kTargeted = 32;   // word, non-zero: also tested against the targets
constexpr uint32_t kTestState = 48;  // 64 bytes a view

constexpr uint32_t kStep = 0x82064494;         // float
constexpr uint32_t kWeightLimit = 0x82063DE0;  // float
constexpr uint32_t kCap = 0x823EB870;          // double
constexpr uint32_t kZero = 0x823E9434;         // float

constexpr uint32_t kCameraViewPoint = 0x839BC290;
constexpr uint32_t kCameraNear = 0x839BC2DC;
constexpr uint32_t kCameraScale = 0x839BC2D8;

constexpr uint32_t kCharacterPositions = 0x833B5340;  // 2048 bytes a character
constexpr uint32_t kCharacterRecordSize = 2048;
constexpr uint32_t kCharacters = 4;
constexpr uint32_t kMaxTargets = 8;

constexpr uint32_t kTested = 1;

// The triangle-list tests of an element's shape, reached by address.
constexpr uint32_t kSegmentClearTest = 0x825C0C18;   // r3 = 1 when clear
constexpr uint32_t kSphereContactTest = 0x825C0DC0;  // r3 = 1 on contact

ViewBlockSet& set_at(uint8_t* base, uint32_t address) {
  return guest::at<ViewBlockSet>(base, address);
}
uint32_t element_address(const ViewBlockSet& set, uint32_t i) {
  return set.elements + kElementSize * i;
}

}  // namespace

// Update of the ViewBlockSet r3 for its current view: every element's clear
// mark starts at 1; a tested element is tested against each target while it
// is still clear (when it takes targets) and then against the view; its weight
// rises by the step while clear and falls by it while blocked, held at its
// floor and taking the cap once it reaches the limit. An inactive set (no
// shape block) is left alone.
PPC_FUNC_IMPL(__imp__sub_825AB130) {
  const uint32_t set_address = r32(ctx.r3);
  if (set_at(base, set_address).shapes == 0) return;
  set_at(base, set_address).step = guest::load_f32(base, kStep);
  if (set_at(base, set_address).element_count == 0) return;

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t offset = frame.local(0x50);
  const uint32_t view_point = set_address + offsetof(ViewBlockSet, view_point);
  for (uint32_t i = 0; i < set_at(base, set_address).element_count; ++i) {
    const uint32_t view = set_at(base, set_address).view;
    const uint32_t e = element_address(set_at(base, set_address), i);
    const uint32_t mark = e + kClear + 4 * view;
    guest::store_u32(base, mark, 1);
    if (guest::load_u32(base, e + kFlags) & kTested) {
      const uint32_t shapes = set_at(base, set_address).shapes;
      const uint32_t index = guest::load_u32(base, e + kShapeIndex);
      const uint32_t shape = shapes + guest::load_u32(base, shapes + 20 + 4 * index);
      for (uint32_t lane = 0; lane < 3; ++lane) {
        guest::store_u32(base, offset + 4 * lane, guest::load_u32(base, shape + 16 + 4 * lane));
      }
      guest::store_u32(base, offset + 12, guest::load_u32(base, kZero));
      const uint32_t state = e + kTestState + 64 * view;
      auto set_test_registers = [&] {
        ctx.r3 = view_point;
        ctx.r5 = offset;
        ctx.r7 = shape;
        ctx.r8 = state;
      };
      if (guest::load_u32(base, e + kTargeted) != 0) {
        const uint32_t targets = set_at(base, set_address).target_count;
        for (uint32_t j = 0; j < targets && guest::load_u32(base, mark) != 0; ++j) {
          set_test_registers();
          ctx.r4 = set_address + offsetof(ViewBlockSet, targets) + 16 * j;
          ctx.f1 = guest::load_f32(base, shape + 28);
          guest::call_indirect(ctx, base, kSegmentClearTest);
          guest::store_u32(base, mark, guest::load_u32(base, mark) & r32(ctx.r3));
        }
      }
      if (guest::load_u32(base, mark) != 0) {
        const ViewBlockSet& s = set_at(base, set_address);
        const double near_value =
            guest::fma(static_cast<double>(s.view_near), 1.0 / static_cast<double>(s.view_scale),
                       static_cast<double>(s.step));
        set_test_registers();
        ctx.f1 = static_cast<float>(near_value);
        ctx.f2 = guest::load_f32(base, shape + 28);
        guest::call_indirect(ctx, base, kSphereContactTest);
        if (r32(ctx.r3) != 0) guest::store_u32(base, mark, 0);
      }
    }
    const float step = set_at(base, set_address).step;
    const uint32_t weight_at = e + kWeight + 4 * view;
    float weight = guest::load_f32(base, weight_at);
    weight = guest::load_u32(base, mark) != 0 ? weight + step : weight - step;
    const float floor = guest::load_f32(base, e + kFloor);
    if (!(weight - floor >= 0.0f)) weight = floor;
    if (weight - guest::load_f32(base, kWeightLimit) >= 0.0f) {
      weight = static_cast<float>(guest::load_f64(base, kCap));
    }
    guest::store_f32(base, weight_at, weight);
  }
}

// View refresh of the ViewBlockSet r3: the view point and the near and scale
// values from the scene camera, then every element's weight, clear mark and
// test state of the current view copied into the spare view.
PPC_FUNC_IMPL(__imp__sub_825AB408) {
  const uint32_t set_address = r32(ctx.r3);
  guest::copy_guest(base, set_address + offsetof(ViewBlockSet, view_point), kCameraViewPoint, 16);
  ViewBlockSet& set = set_at(base, set_address);
  set.view_near = guest::load_f32(base, kCameraNear);
  set.view_scale = guest::load_f32(base, kCameraScale);
  const uint32_t view = set.view, spare = set.spare_view;
  for (uint32_t i = 0; i < set.element_count; ++i) {
    const uint32_t e = element_address(set, i);
    guest::store_u32(base, e + kWeight + 4 * spare, guest::load_u32(base, e + kWeight + 4 * view));
    guest::store_u32(base, e + kClear + 4 * spare, guest::load_u32(base, e + kClear + 4 * view));
    guest::copy_guest(base, e + kTestState + 64 * spare, e + kTestState + 64 * view, 64);
  }
}

// Targets of the ViewBlockSet r3: the positions of the four characters.
PPC_FUNC_IMPL(__imp__sub_825AB398) {
  const uint32_t set_address = r32(ctx.r3);
  uint32_t copied = 0;
  for (; copied < kCharacters; ++copied) {
    guest::copy_guest(base, set_address + offsetof(ViewBlockSet, targets) + 16 * copied,
                      kCharacterPositions + kCharacterRecordSize * copied, 16);
  }
  set_at(base, set_address).target_count = copied < kMaxTargets ? copied : kMaxTargets;
}
