// A grid sheet bound to a loaded model for the sheet tests: the sheet, its
// parameters and its work area in fixture memory; a model in an asset slot
// whose part has elements with two write buffers each, every buffer on its
// own page of a virtual allocation that rests at protection 0x402; and the
// image constants the sheet routines read.
#pragma once

#include <array>
#include <vector>

#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "scene/animation_evaluators/grid_sheets.h"
#include "trig_constants.h"

namespace velra::test {

class GridSheetTest : public virtual GameTest {
 protected:
  using Vec3 = std::array<float, 3>;
  static constexpr uint32_t kSlot = 3, kPart = 2;
  static constexpr uint32_t kSheet = 0x83E00000, kParams = 0x83E00100;
  static constexpr uint32_t kArea = 0x83E01000;  // the work area
  static constexpr uint32_t kHolder = 0x83E0F000, kModelObject = 0x83E0F010;
  static constexpr uint32_t kData = 0x83E10000;  // ModelData
  static constexpr uint32_t kFirstSlot = 1;      // the model's first vertex buffer slot
  static constexpr uint32_t kPage = 0x1000, kPages = 16;
  static constexpr uint32_t kStride = 20;
  static constexpr float kS0 = 1.0f, kS1 = 0.5f, kLimit = 1.2f, kHalf = 0.5f, kReference = -1.0f;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    place_linear_arc_cosine(base);
    put_f32(game::animation_evaluators::kSheetZero, 0.0f);
    put_f32(0x823EBEBC, kLimit);
    put_f32(0x820BD90C, kHalf);
    put_f32(0x8228B9B0, kReference);
    pages_ = kernel.AllocateVirtual(0, kPages * kPage, orun::kMemCommit | orun::kMemReserve, 0x402)
                 .address;
    ASSERT_NE(pages_, 0u);
    put_f32(kParams + 0, kS0);
    put_f32(kParams + 4, kS1);
  }
  void TearDown() override {
    kernel.FreeVirtual(pages_);
    GameTest::TearDown();
  }

  // The sheet record as its initialiser and set-up leave it: W x H nodes
  // from the work area, bound to the model's part in kSlot.
  void make_sheet(uint32_t w, uint32_t h) {
    put_u32(kSheet + 32, kPart);
    put_u32(kSheet + 40, 1);
    put_u32(kSheet + 52, kParams);
    put_u32(kSheet + 72, w);
    put_u32(kSheet + 76, h);
  }

  // The model: one part (index kPart) with one element per vertex list;
  // element e draws from slots kFirstSlot + 2e + 1 + t, t = 0 or 1.
  void make_model(const std::vector<std::vector<Vec3>>& elements) {
    put_u32(0x839478A0 + 4 * kSlot, kHolder);
    put_u32(kHolder, kModelObject);
    put_u32(kModelObject, kData);
    put_u32(kData + 20, 0x100);
    put_u32(kData + 0x100 + 32, kFirstSlot);
    put_u32(kData + 36, 0x200);
    put_u32(kData + 0x200 + 32, kPart + 1);
    put_u32(kData + 0x200 + 44, kData + 0x300);
    put_u32(kData + 0x300 + 4 * kPart, kData + 0x400);
    put_u32(kData + 0x400 + 40, kData + 0x500);
    put_u32(kData + 0x500 + 20, static_cast<uint32_t>(elements.size()));
    put_u32(kData + 0x500 + 32, kData + 0x540);
    for (uint32_t e = 0; e < elements.size(); ++e) {
      const uint32_t element = element_record(e), geometry = kData + 0x800 + 0x20 * e;
      put_u32(kData + 0x540 + 4 * e, element);
      put_u32(element, geometry);
      put_u32(element + 20, static_cast<uint32_t>(elements[e].size()));
      put_u32(geometry, 2 * e + 1);
      put_u32(geometry + 4, kStride);
      for (uint32_t t = 0; t < 2; ++t) {
        const uint32_t n = slot_number(e, t), block = kData + 0x1000 + 0x40 * n;
        put_u32(kData + 16 * n + 36, block - kData);
        put_u32(block + 12 + 20, 0xFFFF0000u);
        put_u32(block + 12 + 24, buffer(e, t));
        put_u32(block + 12 + 28, kPage);
        guest::fill_guest(base, buffer(e, t), 0xAB, kPage);
        for (uint32_t v = 0; v < elements[e].size(); ++v) set_vertex(e, t, v, elements[e][v]);
      }
    }
  }

  static uint32_t slot_number(uint32_t e, uint32_t t) { return kFirstSlot + 2 * e + 1 + t; }
  static uint32_t element_record(uint32_t e) { return kData + 0x600 + 0x40 * e; }
  uint32_t buffer(uint32_t e, uint32_t t) const { return pages_ + kPage * (2 * e + t); }
  uint32_t header(uint32_t e, uint32_t t) const {
    return kData + 0x1000 + 0x40 * slot_number(e, t) + 12;
  }
  // The header the element is drawn from (its geometry record +8).
  uint32_t drawn(uint32_t e) const { return u32(u32(element_record(e)) + 8); }

  void set_vertex(uint32_t e, uint32_t t, uint32_t v, Vec3 p) {
    for (uint32_t l = 0; l < 3; ++l) put_f32(buffer(e, t) + kStride * v + 4 * l, p[l]);
  }
  Vec3 vertex(uint32_t e, uint32_t t, uint32_t v) const {
    const uint32_t at = buffer(e, t) + kStride * v;
    return {f32(at), f32(at + 4), f32(at + 8)};
  }

  // Runs the set-up with the work area at kArea.
  uint32_t set_up() {
    ctx.r3 = kSheet;
    ctx.r4 = kArea;
    ctx.r5 = kSlot;
    sub_825B5C58(ctx, base);
    return guest::r32(ctx.r3);
  }
  void call(PPCFunc* routine) {
    ctx.r3 = kSheet;
    routine(ctx, base);
  }

  uint32_t node(uint32_t j, uint32_t i) const {
    return u32(kSheet + 56) + 96 * (j * u32(kSheet + 72) + i);
  }
  std::array<float, 4> vec(uint32_t at) const {
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
  void set_vec(uint32_t at, std::array<float, 4> v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(at + 4 * l, v[l]);
  }

  orun::KernelState& kernel = orun::CurrentKernelState();
  uint32_t pages_ = 0;
};

}  // namespace velra::test
