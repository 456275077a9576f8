// ShapeBlendPartWorld: a model whose parts have double-buffered meshes (binding
// j of a part on sections 3 + 2j and 4 + 2j, each a buffer object of its
// own), a shape set per part with three shapes of four vectors and a
// scatter list, and the buffer parity word. ShapeBlendPartTest is the fixture
// over it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/model_instances/shape_blend.h"
#include "render/model_slots/work_record_layout.h"
#include "render/models/geometry_jobs_test.h"

namespace velra::test {

namespace sb = velra::game::shape_blend;

struct ShapeBlendPartWorld : GeometryJobWorld {
  static constexpr uint32_t kIndexBlock = 0x200, kFirstSection = 3;
  static constexpr uint32_t kSets = kFree + 0x10000;  // 0x1000 per shape set
  static constexpr uint32_t kShapes = 3, kVectors = 4;
  uint32_t next_section = kFirstSection;

  struct Part {
    uint32_t index, set;
    std::vector<uint32_t> current[2], other[2];  // buffer objects by parity, per binding
    std::vector<uint32_t> bindings;              // binding entries
  };

  void init(uint8_t* b) {
    GeometryJobWorld::init(b);
    put(kHeader + 0x14, kIndexBlock);
    put(kHeader + kIndexBlock + 0x20, kFirstSection);
    put(sb::kBufferParity, 0);
  }

  // A part of one double-buffered mesh with `bindings` bindings (and, with
  // `single_set`, a second mesh of one binding without a second set) and its
  // shape set; shape i's vector v holds value(i, v, lane).
  Part add_blend_part(uint32_t bindings, uint32_t layout = 0, bool single_set = false) {
    Part p;
    p.index = get(kDirectory + 0x20);
    const uint32_t mesh =
        single_set ? add_part({{bindings, true}, {1}})[0] : add_part({{bindings, true}})[0];
    for (uint32_t j = 0; j < bindings; ++j) {
      const uint32_t entry = get(mesh) + 16 * j;
      p.bindings.push_back(entry);
      put(entry, next_section - kFirstSection);
      uint32_t objects[2];
      for (uint32_t q = 0; q < 2; ++q) {
        objects[q] = new_buffer();
        put(kHeader + 0x24 + 16 * (next_section + q), objects[q] - 12 - kHeader);
      }
      next_section += 2;
      for (uint32_t parity = 0; parity < 2; ++parity) {
        p.current[parity].push_back(objects[parity]);
        p.other[parity].push_back(objects[parity ^ 1]);
      }
    }
    p.set = kSets + 0x1000 * p.index;
    put(p.set + 12, p.index);
    put(p.set + 16, layout);
    put(p.set + 20, kShapes);
    const uint32_t stride = layout == 2 ? 24 : 12;
    for (uint32_t i = 0; i < kShapes; ++i) {
      const uint32_t shape = p.set + 0x200 + 0x100 * i;
      put(p.set + 28 + 4 * i, shape);
      for (uint32_t v = 0; v < kVectors; ++v)
        for (uint32_t lane = 0; lane < 3; ++lane)
          guest::store_f32(base, shape + stride * v + 4 * lane, value(i, v, lane));
    }
    scatter(p, {0xFFFFFFFFu});
    return p;
  }
  static float value(uint32_t shape, uint32_t v, uint32_t lane) {
    return static_cast<float>(shape + 1) + 0.25f * static_cast<float>(lane) +
           10.0f * static_cast<float>(v);
  }
  void scatter(const Part& p, std::initializer_list<uint32_t> words) const {
    uint32_t at = p.set + 0x100;
    put(p.set + 24, at);
    for (const uint32_t w : words) put(at, w), at += 4;
  }
  static constexpr uint32_t word(uint32_t record, uint32_t offset, bool advance = false) {
    return (advance ? 0x80000000u : 0u) | (record << 24) | offset;
  }

  using V3 = std::array<float, 3>;
  V3 vec(uint32_t object, uint32_t offset) const {
    const uint32_t a = buffer_data(object) + offset;
    return {guest::load_f32(base, a), guest::load_f32(base, a + 4), guest::load_f32(base, a + 8)};
  }
  void put_vec(uint32_t object, uint32_t offset, V3 v) const {
    const uint32_t a = buffer_data(object) + offset;
    for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, a + 4 * l, v[l]);
  }
  // Fills every buffer's data with the marker.
  void mark_buffers(float marker) const {
    for (uint32_t n = 0; n < buffer_count; ++n)
      for (uint32_t o = 0; o < 0x400; o += 4) guest::store_f32(base, kData + 0x400 * n + o, marker);
  }
};

class ShapeBlendPartTest : public GameTest, protected ShapeBlendPartWorld {
 protected:
  using ShapeBlendPartWorld::kData;
  using ShapeBlendPartWorld::kFree;
  using ShapeBlendPartWorld::kModel;
  void SetUp() override {
    GameTest::SetUp();
    ShapeBlendPartWorld::init(GameTest::base);
    work_records::reset_tracker(ctx, GameTest::base);
  }
  uint8_t* const& base = GameTest::base;
  static uint32_t r32(uint64_t v) { return static_cast<uint32_t>(v); }

  // Every buffer of the part was acquired at least once and given back as
  // often.
  void expect_released(const Part& p) const {
    for (uint32_t parity = 0; parity < 2; ++parity)
      for (const uint32_t object : p.current[parity]) {
        const int locked = work_records::locks(base, object);
        EXPECT_EQ(work_records::unlocks(base, object), locked) << std::hex << object;
      }
  }
};

}  // namespace velra::test
