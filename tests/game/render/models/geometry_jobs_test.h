// GeometryJobTest: a model resource laid out in guest memory (parts, meshes,
// bindings and their vertex buffers), the image constants of the model layer
// and helpers that queue geometry jobs and place anchored point sets.
#pragma once

#include <initializer_list>
#include <vector>

#include "game_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

namespace slots = velra::game::model_slots;

class GeometryJobTest : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
  static constexpr uint32_t kFrameNumber = 0x834A391C;
  static constexpr uint32_t kQueue = 0x833A0DF0, kDrainCount = 0x83984040;
  static constexpr uint32_t kQueueLock = 0x83AB3918;

  // Fixture data (guest 0x83E00000 up).
  static constexpr uint32_t kModel = 0x83E00000;  // model object: word -> header address
  static constexpr uint32_t kHeader = 0x83E00100;
  static constexpr uint32_t kDirectory = kHeader + 0x400;
  static constexpr uint32_t kPartArray = 0x83E00800;
  static constexpr uint32_t kParts = 0x83E01000;    // 0x200 per part
  static constexpr uint32_t kMeshes = 0x83E08000;   // 0x100 per mesh
  static constexpr uint32_t kBuffers = 0x83E20000;  // 0x40 per buffer object
  static constexpr uint32_t kData = 0x83E40000;     // 0x400 of vertex data per buffer
  static constexpr uint32_t kFree = 0x83E80000;     // further fixture records

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_u32(kModel, kModel + 8);
    put_u32(kModel + 8, kHeader);
    put_u32(kHeader + 0x24, kDirectory - kHeader);
    put_u32(kDirectory + 0x2C, kPartArray);
  }

  struct MeshSpec {
    uint32_t bindings;
    bool double_buffered = false;
  };

  // Adds part k (in order) with the given meshes; returns the addresses of
  // its meshes. Every binding j of a mesh gets a buffer object of its own
  // with 0x400 bytes of data.
  std::vector<uint32_t> add_part(std::initializer_list<MeshSpec> meshes) {
    const uint32_t k = u32(kDirectory + 0x20);
    put_u32(kDirectory + 0x20, k + 1);
    const uint32_t part = kParts + 0x200 * k, list = part + 0x80, array = part + 0x100;
    put_u32(kPartArray + 4 * k, part);
    put_u32(part + 0x28, list);
    put_u32(list + 0x14, static_cast<uint32_t>(meshes.size()));
    put_u32(list + 0x20, array);
    std::vector<uint32_t> out;
    for (const MeshSpec& spec : meshes) {
      const uint32_t mesh = kMeshes + 0x100 * mesh_count++;
      const uint32_t bindings = mesh + 0xC0;
      put_u32(array + 4 * out.size(), mesh);
      put_u32(mesh, bindings);
      put_u32(mesh + 4, spec.bindings);
      put_u32(mesh + 0x20, spec.double_buffered ? 1 : 0);
      for (uint32_t j = 0; j < spec.bindings; ++j) {
        put_u32(bindings + 16 * j + 4, 0x100 + j);
        put_u32(bindings + 16 * j + 8, new_buffer());
      }
      out.push_back(mesh);
    }
    return out;
  }

  uint32_t new_buffer() {
    const uint32_t n = buffer_count++;
    const uint32_t object = kBuffers + 0x40 * n;
    put_u32(object + 0x18, (kData + 0x400 * n) | 3);
    put_u32(object + 0x1C, 0xFC000400 | 3);
    return object;
  }
  static uint32_t buffer_data(uint32_t object) {
    return kData + 0x400 * ((object - kBuffers) / 0x40);
  }

  // The slot's model data word j and its frame stamp set to the current frame.
  uint32_t prepare_slot(uint32_t s, uint32_t frame = 7) {
    const uint32_t m = slots::slot_address(s);
    put_u32(kFrameNumber, frame);
    put_u32(m + 0xD80C, frame);
    put_u32(m + 0xD7F8, kModel);
    return m;
  }

  // Entry i of the queue: owner, slot and the three job words.
  void queue(uint32_t i, int32_t owner, uint32_t s, uint32_t flags, uint32_t freeze,
             uint32_t pass) {
    const uint32_t e = kQueue + 20 * i;
    put_u32(e, static_cast<uint32_t>(owner));
    put_u32(e + 4, s);
    put_u32(e + 8, flags);
    put_u32(e + 12, freeze);
    put_u32(e + 16, pass);
  }
  void clear_queue() {
    for (uint32_t i = 0; i < 25; ++i) queue(i, -1, 0, 0, 0, 0);
    put_u32(kDrainCount, 0);
  }

  // A vertex normal rebuild record for the extra-list draw: one vertex read
  // from record 0, no strips, no destinations.
  uint32_t rebuild_record() {
    const uint32_t r = kFree + 0x7000;
    put_u16(r, 1);
    put_u32(r + 4, r + 0x40);
    put_u32(r + 0x40, 0);
    put_u32(r + 12, r + 0x50);
    put_u32(r + 16, r + 0x60);
    return r;
  }

  uint32_t mesh_count = 0, buffer_count = 0;
  static uint32_t r32(uint64_t v) { return static_cast<uint32_t>(v); }
};

}  // namespace velra::test
