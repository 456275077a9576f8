// DrawObjectFixture: a scene draw object over a small model in fixture
// memory (one part with one matrix record, a draw record with element
// records and a shape record), its method table made of test functions, a
// scratch ring and the render queue of RenderQueueTest, and command method
// tables whose methods record their calls.
#pragma once

#include <cmath>
#include <vector>

#include "render/frame_services/scratch_allocator.h"
#include "render/render_helpers/render_queue_test.h"
#include "scene/animation_evaluators/draw_objects.h"

namespace velra::test {

class DrawObjectFixture : public RenderQueueTest {
 protected:
  static constexpr uint32_t kObject = 0x83E00000;  // second object at kObject + 40
  static constexpr uint32_t kMethods = 0x83E00100;
  static constexpr uint32_t kModelWord = 0x83E00200;
  static constexpr uint32_t kModel = 0x83E00300;
  static constexpr uint32_t kData = 0x83E00400;
  static constexpr uint32_t kDrawEntries = 0x83E00680, kShapeEntries = 0x83E006C0;
  static constexpr uint32_t kDrawRecord = 0x83E00700;
  static constexpr uint32_t kShapeRecord = 0x83E00800;
  static constexpr uint32_t kElementArray = 0x83E00900;
  static constexpr uint32_t kElements = 0x83E00A00;  // element i at + 0x40 i
  static constexpr uint32_t kPartLists = 0x83E01000;
  static constexpr uint32_t kMatrixRecords = 0x83E01100;  // 144 bytes each
  static constexpr uint32_t kCamera = 0x83E02000, kOtherCamera = 0x83E02200;
  static constexpr uint32_t kViewFrustum = 0x839BC2F0;
  static constexpr uint32_t kActiveCamera = 0x839850A0, kDrawOptions = 0x8398509C;
  static constexpr uint32_t kAppliedCamera = 0x83C21B30;
  static constexpr uint32_t kViewMode = 0x82E2DDD8;
  static constexpr uint32_t kRingStorage = 0x83E80000;
  static constexpr uint32_t kFakeCode = title::kCodeBase + 0x3800;  // test functions, 4 apart
  static constexpr uint32_t kCommandMatrix = 0x83E03000;

  struct Call {
    uint32_t method;  // command method table
    uint32_t slot;
    uint32_t r3;
  };

  void SetUp() override {
    RenderQueueTest::SetUp();
    lay_out();
    auto& ring = game::kScratchRing(base);
    ring.begin = kRingStorage;
    ring.capacity = 0x400;
    ring.next = kRingStorage;
    ring.last = 0;
    put_f32(0x823E9434, 0.0f);   // K0
    put_f32(0x82063DE0, 1.0f);   // K1
    put_f32(0x8228B9B0, -1.0f);  // the view test's minus one
    // The view passes every part: the near plane behind the eye.
    put_f32(kViewFrustum + 48, -5.0f);
    put_f32(kViewFrustum + 52, 5.0f);

    model_fake(1, [this](PPCContext& c, uint8_t*) {
      ++model_calls;
      c.r3 = kModelWord;
    });
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      prepared.push_back(guest::r32(c.r3));
      if (mask_by_prepare >= 0) put_u32(guest::r32(c.r3) + 36, uint32_t(mask_by_prepare));
    });
    put_u32(kModelWord, kModel);
    put_u32(kModel, kData);
    put_u32(kData + 36, 0x100);
    put_u32(kData + 0x100 + 32, 1);
    put_u32(kData + 0x100 + 44, kDrawEntries);
    put_u32(kDrawEntries, kDrawRecord);
    put_u32(kData + 52, 0x200);
    put_u32(kData + 0x200 + 32, 1);
    put_u32(kData + 0x200 + 44, kShapeEntries);
    put_u32(kShapeEntries, kShapeRecord);
    put_f32(kShapeRecord + 96 + 12, 1.0f);  // bounding radius
    set_elements(2, 2);
    // The first model part holds one matrix record whose world matrix is up to date.
    put_u32(kModel + 80 + 4, kPartLists);
    put_u32(kModel + 80 + 8, kPartLists + 16);
    put_u32(kPartLists + 4, kMatrixRecords);
    put_u32(kPartLists + 8, kMatrixRecords + 144);
    put_u8(kMatrixRecords + 128, 1);

    make_object(kObject);
    make_object(kObject + 40);
    for (uint32_t methods :
         {game::animation_evaluators::kPartDrawMethods,
          game::animation_evaluators::kMatrixDrawMethods,
          game::animation_evaluators::kFactorMethods, game::animation_evaluators::kFactorAltMethods,
          game::animation_evaluators::kCallbackMethods}) {
      command_methods(methods);
    }
  }

  // The draw record's element count and the shape record's.
  void set_elements(uint32_t draw_count, uint32_t shape_count) {
    put_u32(kDrawRecord + 20, draw_count);
    put_u32(kDrawRecord + 32, kElementArray);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kElementArray + 4 * i, kElements + 0x40 * i);
    put_u32(kShapeRecord + 20, shape_count);
  }

  void make_object(uint32_t object) {
    put_u32(object, kMethods);
    put_u16(object + 8, 0x20);
    put_u32(object + 12, 0);
    put_u32(object + 16, kCamera);
    put_u32(object + 20, 0);
    put_u32(object + 24, 255);
    put_u32(object + 28, 0);
    put_u32(object + 36, 0xFFFFFFFF);
  }

  void model_fake(uint32_t slot, std::function<void(PPCContext&, uint8_t*)> fn) {
    const uint32_t code = next_fake();
    put_u32(kMethods + 4 * slot, code);
    fake(code, std::move(fn));
  }

  // Methods +8 (ready: answers `ready`), +28 (answers kCommandMatrix) and +32
  // of a command class; each call is recorded.
  void command_methods(uint32_t methods) {
    for (uint32_t slot : {2u, 7u, 8u}) {
      const uint32_t code = next_fake();
      put_u32(methods + 4 * slot, code);
      fake(code, [this, methods, slot](PPCContext& c, uint8_t*) {
        command_calls.push_back({methods, slot, guest::r32(c.r3)});
        if (slot == 2) c.r3 = ready;
        if (slot == 7) c.r3 = kCommandMatrix;
      });
    }
  }
  uint32_t next_fake() { return kFakeCode + 4 * fakes++; }

  // The entries of render-queue list k.
  std::vector<uint32_t> entries(int k) {
    std::vector<uint32_t> out;
    for (uint32_t a = record(k).begin; a < record(k).next; a += 4) out.push_back(u32(a));
    return out;
  }
  // The commands of a chain, first to last, through their next words.
  std::vector<uint32_t> commands(uint32_t first) {
    std::vector<uint32_t> out;
    for (uint32_t c = first; c != 0 && out.size() < 16; c = u32(c + 4)) out.push_back(c);
    return out;
  }

  int fakes = 0;
  int model_calls = 0;
  int64_t mask_by_prepare = -1;  // the view mask the prepare method writes, when not negative
  uint32_t ready = 1;
  std::vector<uint32_t> prepared;
  std::vector<Call> command_calls;
};

}  // namespace velra::test
