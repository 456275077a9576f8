// GeometryJobTest: a model resource laid out in guest memory (parts, meshes,
// bindings and their vertex buffers), the image constants of the model layer
// and helpers that queue geometry jobs. The layout lives in GeometryJobWorld
// so that fixtures of other bases (the worker-thread tests) can use it too.
#pragma once

#include <initializer_list>
#include <vector>

#include "game_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

namespace slots = velra::game::model_slots;

struct GeometryJobWorld {
  static constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
  static constexpr uint32_t kFrameNumber = 0x834A391C;
  static constexpr uint32_t kQueue = 0x833A0DF0, kDrainCount = 0x83984040;
  static constexpr uint32_t kPublishedOwner = 0x83358650;  // written by the first element list

  // Fixture data (guest 0x83E00000 up).
  static constexpr uint32_t kModel = 0x83E00000;  // model object: word -> header address
  static constexpr uint32_t kHeader = 0x83E00100;
  static constexpr uint32_t kDirectory = kHeader + 0x400;
  static constexpr uint32_t kPartArray = 0x83E00800;
  static constexpr uint32_t kParts = 0x83E01000;       // 0x200 per part
  static constexpr uint32_t kMeshes = 0x83E08000;      // 0x100 per mesh
  static constexpr uint32_t kBuffers = 0x83E20000;     // 0x40 per buffer object
  static constexpr uint32_t kData = 0x83E40000;        // 0x400 of vertex data per buffer
  static constexpr uint32_t kFree = 0x83E80000;        // further fixture records
  static constexpr uint32_t kJobRecords = 0x83EC0000;  // 0x400 per slot of job_slot()

  uint8_t* base = nullptr;
  uint32_t mesh_count = 0, buffer_count = 0;

  void put(uint32_t a, uint32_t v) const { guest::store_u32(base, a, v); }
  uint32_t get(uint32_t a) const { return guest::load_u32(base, a); }

  void init(uint8_t* b) {
    base = b;
    guest::store_f32(base, kK0, 0.0f);
    guest::store_f32(base, kK1, 1.0f);
    put(kModel, kModel + 8);
    put(kModel + 8, kHeader);
    put(kHeader + 0x24, kDirectory - kHeader);
    put(kDirectory + 0x2C, kPartArray);
  }

  struct MeshSpec {
    uint32_t bindings;
    bool double_buffered = false;
  };

  // Adds part k (in order) with the given meshes; returns the addresses of
  // its meshes. Every binding j of a mesh gets a buffer object of its own
  // with 0x400 bytes of data.
  std::vector<uint32_t> add_part(std::initializer_list<MeshSpec> meshes) {
    const uint32_t k = get(kDirectory + 0x20);
    put(kDirectory + 0x20, k + 1);
    const uint32_t part = kParts + 0x200 * k, list = part + 0x80, array = part + 0x100;
    put(kPartArray + 4 * k, part);
    put(part + 0x28, list);
    put(list + 0x14, static_cast<uint32_t>(meshes.size()));
    put(list + 0x20, array);
    std::vector<uint32_t> out;
    for (const MeshSpec& spec : meshes) {
      const uint32_t mesh = kMeshes + 0x100 * mesh_count++;
      const uint32_t bindings = mesh + 0xC0;
      put(array + 4 * static_cast<uint32_t>(out.size()), mesh);
      put(mesh, bindings);
      put(mesh + 4, spec.bindings);
      put(mesh + 0x20, spec.double_buffered ? 1 : 0);
      for (uint32_t j = 0; j < spec.bindings; ++j) {
        put(bindings + 16 * j + 4, 0x100 + j);
        put(bindings + 16 * j + 8, new_buffer());
      }
      out.push_back(mesh);
    }
    return out;
  }

  uint32_t new_buffer() {
    const uint32_t n = buffer_count++;
    const uint32_t object = kBuffers + 0x40 * n;
    put(object + 0x18, (kData + 0x400 * n) | 3);
    put(object + 0x1C, 0xFC000400 | 3);
    return object;
  }
  static uint32_t buffer_data(uint32_t object) {
    return kData + 0x400 * ((object - kBuffers) / 0x40);
  }

  // The slot's model data word 0 and its frame stamp set to the current frame.
  uint32_t prepare_slot(uint32_t s, uint32_t frame = 7) const {
    const uint32_t m = slots::slot_address(s);
    put(kFrameNumber, frame);
    put(m + 0xD80C, frame);
    put(m + 0xD7F8, kModel);
    return m;
  }

  // Entry i of the queue: owner, slot and the three job words.
  void queue(uint32_t i, int32_t owner, uint32_t s, uint32_t flags, uint32_t freeze,
             uint32_t pass) const {
    const uint32_t e = kQueue + 20 * i;
    put(e, static_cast<uint32_t>(owner));
    put(e + 4, s);
    put(e + 8, flags);
    put(e + 12, freeze);
    put(e + 16, pass);
  }
  void clear_queue() const {
    for (uint32_t i = 0; i < 25; ++i) queue(i, -1, 0, 0, 0, 0);
    put(kDrainCount, 0);
  }

  // A vertex normal rebuild record for the extra-list draw: one vertex read
  // from record 0, no strips, no destinations.
  uint32_t rebuild_record() const {
    const uint32_t r = kFree + 0x7000;
    guest::store_u16(base, r, 1);
    put(r + 4, r + 0x40);
    put(r + 0x40, 0);
    put(r + 12, r + 0x50);
    put(r + 16, r + 0x60);
    return r;
  }

  // Slot s made ready for a job: one anchored point set of one point (its
  // simulation asks the scene force once) and one extra pass whose draw sets
  // the cursor word of the job's worker area. Needs a part 0 in the model.
  uint32_t job_slot(uint32_t s) const {
    const uint32_t m = prepare_slot(s);
    const uint32_t records = kJobRecords + 0x400 * s, desc = records, extra = records + 0x100;
    guest::store_u8(base, m + 9, 1);
    const uint32_t set = m + 0xAE20;
    guest::store_u16(base, set, 1);
    put(set + 4, desc);
    put(set + 8, records + 0x200);
    put(set + 12, m);
    put(m + 0xD7F0, records + 0x300);  // bone table (zero matrices)
    put(desc + 28, records + 0x180);
    put(desc + 32, 1);  // offset-list draw variant
    put(m + 0xBD60, extra);
    put(extra + 4, rebuild_record());
    return m;
  }
  static uint32_t scratch_cursor(uint32_t w) { return 0x833A0C60 + 4 * w; }
  static uint32_t scratch_end(uint32_t w) { return 0x83358C60 + 0x18000 * (w + 1); }
};

class GeometryJobTest : public GameTest, protected GeometryJobWorld {
 protected:
  using GeometryJobWorld::kData;
  using GeometryJobWorld::kFree;
  using GeometryJobWorld::kModel;
  void SetUp() override {
    GameTest::SetUp();
    init(GameTest::base);
  }
  uint8_t* const& base = GameTest::base;
  static uint32_t r32(uint64_t v) { return static_cast<uint32_t>(v); }
};

}  // namespace velra::test
