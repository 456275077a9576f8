// Fixture of the ball frame tests: the flight constants of the flight
// fixture, a ball path table, a matrix stack with the image's base matrix,
// a scene ground far below the ball, and a trace of the routines of other
// topics that the ball frame reaches (ball events shown with their code),
// with answers a test can give in their place. Ball events sound through
// marked lists (ball_event_marks.h).
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ball_event_marks.h"
#include "ball_flight_fixture.h"
#include "core/system_services/system_services.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

constexpr uint32_t kKX = 0x823EB904;
constexpr uint32_t kKQ = 0x82064494;
constexpr uint32_t kAngleScale = 0x823EB9AC;
constexpr uint32_t kSceneTable = 0x82E30000;
constexpr uint32_t kGroundQuery = 0x82500000;
constexpr uint32_t kMatrixSlots = 0x40010000;
constexpr uint32_t kPathData = 0x82C40000;
constexpr float kEnd = 999.0f;

// Routines of other topics that the ball frame calls.
constexpr uint32_t kHistoryAppend = 0x826868D8;
constexpr uint32_t kNetContactRoutine = 0x82685570;
constexpr uint32_t kNetCrossedRoutine = 0x82685A60;
constexpr uint32_t kBounceSpin = 0x82686A30;

struct GroundQuery {
  uint32_t r3, r6;
  double f1, f2, f3;
};

class BallFrameFixture : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kKX, kEnd);
    put_f32(kKQ, 0.25f);
    put_f32(kAngleScale, 3.14159265f / 32768.0f);
    put_u32(kSceneObject, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      queries.push_back({guest::r32(c.r3), guest::r32(c.r6), c.f1, c.f2, c.f3});
      c.f1 = ground;
    });
    put_u32(game::services::kMatrixStackHeader, kMatrixSlots);
    put_u32(game::services::kMatrixStackHeader + 4, 4);
    put_u32(game::services::kMatrixStackHeader + 8, 4);
    put_matrix(game::services::kBaseMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X}", address));
      const auto answer = answers.find(address);
      if (answer != answers.end()) {
        answer->second(c);
      } else if (address == kNetContactRoutine || address == kNetCrossedRoutine) {
        c.r3 = 0;
      }
    });
    mark_ball_events(base);
    b().pending_code = 0xFF;
    b().gravity = 2.0f;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }

  void put_matrix(uint32_t at, const std::vector<float>& m) {
    for (uint32_t i = 0; i < m.size(); ++i) put_f32(at + 4 * i, m[i]);
  }
  // Path `number` of the path table: the points, then the end point.
  void put_path(uint16_t number, const std::vector<VolleyVec3>& points) {
    const uint32_t at = kPathData + 0x100 * number;
    put_u32(kPathTable + 4 * number, at);
    for (uint32_t i = 0; i < points.size(); ++i)
      guest::at<VolleyVec3>(base, at + 12 * i) = points[i];
    guest::at<VolleyVec3>(base, at + 12 * points.size()) = {kEnd, kEnd, kEnd};
  }
  uint32_t path_address(uint16_t number) const { return kPathData + 0x100 * number; }

  // One ball frame; the trace and the ground queries start empty.
  void ball_frame() {
    trace.clear();
    queries.clear();
    history_index = kContactHistoryIndex(base);
    sub_82681760(ctx, base);
    // The event sounds of the frame show last, as the patterns they started.
    for (const PlayingChannel& p : playing_channels(base))
      trace.push_back(fmt::format("event {}", p.id));
  }
  // The trace without the frame tail's net queries, led by the rally log
  // routine's name when the frame logged a contact.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    if (kContactHistoryIndex(base) != history_index)
      out.push_back(fmt::format("{:08X}", kHistoryAppend));
    for (const std::string& t : trace) {
      if (t != fmt::format("{:08X}", kNetContactRoutine) &&
          t != fmt::format("{:08X}", kNetCrossedRoutine))
        out.push_back(t);
    }
    return out;
  }

  // A ball on an arc whose third spin angle counts the replay frames that
  // step it.
  void spin_counting_flight() {
    b().ball_state = 1;
    b().spin[2] = 0;
    b().spin_rate[2] = 1;
    b().spin_damping = 1.0f;
  }

  std::vector<std::string> trace;
  std::map<uint32_t, std::function<void(PPCContext&)>> answers;
  std::vector<GroundQuery> queries;
  float ground = -100.0f;
  uint8_t history_index = 0;  // the rally log's write index before the frame
};

}  // namespace velra::test
