// The race course as the race uses it while it runs. The loaded image holds a
// short description per course (groups of 80-byte gates); the course build
// copies the chosen course's layout words to 0x834D8690 and derives, into the
// gates themselves and into the track record that follows the layout, every
// gate's planes, the flat list of gates with the segment lengths and the
// normalised distances, and a bounding sphere per segment. All of it is
// rebuilt at every race start and read-only while the race runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

// A group of gates: the address of its first gate and its gate count.
struct CourseGroup {
  be<uint32_t> gates;      // +0
  be<int32_t> gate_count;  // +4
};
static_assert(sizeof(CourseGroup) == 8);

// A gate, 80 bytes, consecutive within a group. Each plane is a normal and
// the offset that makes n . p + offset the signed distance of p.
struct CourseGate {
  be<float> width;    // +0: distance from the position to either end
  be<float> heading;  // +4: turn of the gate normal, radians
  uint8_t unused_8[8];
  RaceVec4 position;    // +16
  RaceVec4 gate_plane;  // +32: faces along the course towards the next gate
  RaceVec4 side_a;      // +48: edge on the + side, facing into the segment
  RaceVec4 side_b;      // +64: edge on the - side, facing into the segment
};
static_assert(sizeof(CourseGate) == 80 && offsetof(CourseGate, position) == 16 &&
              offsetof(CourseGate, gate_plane) == 32 && offsetof(CourseGate, side_a) == 48 &&
              offsetof(CourseGate, side_b) == 64);

// The course's layout words, copied from the course's image entry.
struct CourseLayout {
  be<uint32_t> groups;          // +0: address of the `CourseGroup` array
  be<int32_t> group_count;      // +4
  be<uint32_t> buoy_entries;    // +8: 32-byte buoy entries
  be<int32_t> buoy_count;       // +12
  be<uint32_t> ranges;          // +16: 16-byte stretches of the course sample points
  be<int32_t> range_count;      // +20
  be<uint32_t> marker_entries;  // +24: 32-byte marker entries
  be<int32_t> marker_count;     // +28
};
static_assert(sizeof(CourseLayout) == 32 && offsetof(CourseLayout, ranges) == 16 &&
              offsetof(CourseLayout, marker_entries) == 24);

constexpr uint32_t kCourseSlots = 64;  // gates of the flat list

// The course number and the flat gate list with its lengths.
struct CourseTrack {
  be<int32_t> course;                         // +0: course number as the set-up stored it
  be<float> gate_distance[kCourseSlots];      // +4: normalised distance from the start
  be<float> segment_share[kCourseSlots];      // +260: normalised segment length
  be<float> segment_length[kCourseSlots];     // +516
  be<float> total_length;                     // +772
  be<int32_t> gate_count;                     // +776: gates listed, at most 64
  be<uint32_t> gate_addresses[kCourseSlots];  // +780: unused slots 0
};
static_assert(sizeof(CourseTrack) == 1036 && offsetof(CourseTrack, segment_share) == 260 &&
              offsetof(CourseTrack, segment_length) == 516 &&
              offsetof(CourseTrack, total_length) == 772 &&
              offsetof(CourseTrack, gate_count) == 776 &&
              offsetof(CourseTrack, gate_addresses) == 780);

// Bounding sphere of one segment.
struct CourseSegmentSphere {
  be<float> x, y, z;  // +0: centre
  be<float> radius;   // +12
};
static_assert(sizeof(CourseSegmentSphere) == 16);

constexpr uint32_t kCourseSpheres = 0x834D8290;  // 64 `CourseSegmentSphere`
constexpr uint32_t kCourseLayout = 0x834D8690;
constexpr uint32_t kCourseTrack = 0x834D86B0;
static_assert(kCourseSpheres + sizeof(CourseSegmentSphere) * kCourseSlots == kCourseLayout &&
              kCourseLayout + sizeof(CourseLayout) == kCourseTrack);
// 19 addresses of the courses' layout images, one per course number.
constexpr uint32_t kCourseLayoutTable = 0x82B5E9C0;
constexpr int32_t kLastCourse = 18;

inline CourseLayout& course_layout(uint8_t* base) {
  return guest::at<CourseLayout>(base, kCourseLayout);
}
inline CourseTrack& course_track(uint8_t* base, uint32_t address = kCourseTrack) {
  return guest::at<CourseTrack>(base, address);
}
// Group g of the layout (read through the layout's group pointer).
inline uint32_t course_group_address(const uint8_t* base, int32_t g) {
  return guest::load_u32(base, kCourseLayout) + 8 * static_cast<uint32_t>(g);
}
inline CourseGroup& course_group(uint8_t* base, int32_t g) {
  return guest::at<CourseGroup>(base, course_group_address(base, g));
}
inline uint32_t course_gate_address(uint8_t* base, int32_t g, int32_t j) {
  return course_group(base, g).gates + 80 * static_cast<uint32_t>(j);
}
inline CourseGate& course_gate(uint8_t* base, uint32_t address) {
  return guest::at<CourseGate>(base, address);
}

}  // namespace velra::game::watercraft
