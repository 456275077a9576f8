// A small course for the course tests: the image constants of the course
// code and groups of gates placed in guest memory and copied into the course
// layout. Answers for routines that are not translated yet go to
// `more_answers`.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "../watercraft_physics/racer_fixture.h"
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/course_records.h"

namespace velra::test {

using namespace velra::game::watercraft;
using game::engine::Vec4;

struct GateSpec {
  float x, y, z;
  float width = 2.0f;
  float heading = 0.0f;
};

class CourseFixture : public RacerFixture {
 protected:
  static constexpr uint32_t kGroups = 0x83E00000;       // the fixture's group array
  static constexpr uint32_t kGates = 0x83E01000;        // its gates, one group after another
  static constexpr uint32_t kLayoutImage = 0x83E00800;  // the course's layout image

  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.0f);  // zero
    put_f32(0x82063DE0, 1.0f);  // one
    put_f32(0x820BD90C, 0.5f);  // half
    put_f32(0x823EB93C, 1e-6f);
    put_f64(0x823EB870, 1.0);
    put_f64(0x823EB800, 0.0);
    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (more_answers) more_answers(address, c, b);
    };
  }

  // Places the groups (their gates one after another from kGates) and copies
  // the layout into place, as the course build does.
  void place_course(const std::vector<std::vector<GateSpec>>& groups) {
    uint32_t gate = kGates;
    for (size_t g = 0; g < groups.size(); ++g) {
      put_u32(kGroups + 8 * g, gate);
      put_u32(kGroups + 8 * g + 4, static_cast<uint32_t>(groups[g].size()));
      for (const GateSpec& s : groups[g]) {
        put_f32(gate + 0, s.width);
        put_f32(gate + 4, s.heading);
        put_vec(gate + 16, {s.x, s.y, s.z, 1.0f});
        gate += 80;
      }
    }
    put_u32(kLayoutImage, kGroups);
    put_u32(kLayoutImage + 4, static_cast<uint32_t>(groups.size()));
    guest::copy_guest(base, kCourseLayout, kLayoutImage, 32);
  }
  // Runs the whole course build on the placed course (course number 0).
  void build_course() {
    put_u32(kCourseLayoutTable, kLayoutImage);
    put_u32(kCourseTrack, 0);
    sub_82638F30(ctx, base);
  }
  uint32_t gate(int32_t g, int32_t j) const { return u32(kGroups + 8 * g) + 80 * j; }

  void put_vec(uint32_t a, const Vec4& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec4 vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  Vec4 v1() const { return game::engine::vreg(ctx, 1); }

  std::function<void(uint32_t, PPCContext&, uint8_t*)> more_answers;
};

}  // namespace velra::test
