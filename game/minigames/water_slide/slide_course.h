// The water slide's course surface: the grid of control points it is spanned
// by, the curve segment a parameter falls in, and the calls of the course
// routines other slide code makes (surface point, tangents, normal, the
// projection of a world position into course coordinates). Course
// coordinates are a vector whose x lane is the lateral parameter (a real row
// index), whose y lane is the height along the surface normal and whose z
// lane is the along-course parameter (a real column index). The course set-up
// fills the grid; the routines here only read it and keep no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace velra::game::water_slide {

using engine::Vec4;

// ---- Course grid ----

// The control points, row by row: `rows` addresses an array of one u32 row
// address per row; a row holds its control points as 16-byte vectors, column
// k at row address + 16 * k. Every fetch clamps its row into 0..last_row and
// its column into 0..last_column.
struct SlideCourseGrid {
  be<uint32_t> rows;        // +0 (0x82E53AF4): row-pointer array
  be<int32_t> last_column;  // +4 (0x82E53AF8): Mc, the number of columns minus one
  be<int32_t> last_row;     // +8 (0x82E53AFC): Mr, the number of rows minus one
};
static_assert(sizeof(SlideCourseGrid) == 12);
static_assert(offsetof(SlideCourseGrid, last_column) == 4 &&
              offsetof(SlideCourseGrid, last_row) == 8);

constexpr Global<SlideCourseGrid> kSlideCourseGrid{kSlideCourseGridAddress};

// ---- Curve segments ----

enum SlideSegmentKind : int32_t {
  kSlideSegmentFirst = 0,   // three points, from index 0
  kSlideSegmentMiddle = 1,  // four points, from one index before the parameter's whole part
  kSlideSegmentLast = 2,    // three points, from index N - 2
};

// The part of a parameter range a parameter falls in, as the segment locator
// fills it on its caller's stack.
struct SlideSegment {
  be<float> u;        // +0: local parameter within the segment (not clamped)
  be<int32_t> kind;   // +4: `SlideSegmentKind`
  be<int32_t> first;  // +8: index of the segment's first control point
  be<int32_t> count;  // +12: control points the segment uses, 3 or 4
};
static_assert(sizeof(SlideSegment) == 16);
static_assert(offsetof(SlideSegment, kind) == 4 && offsetof(SlideSegment, first) == 8 &&
              offsetof(SlideSegment, count) == 12);

// ---- Image data of the course evaluation ----

constexpr uint32_t kSlideCubicCoefficients = 0x822A7640;    // c0..c3 of the middle weights
constexpr uint32_t kSlideSegmentKindRoutines = 0x82194B4C;  // 3 code addresses, by kind
constexpr uint32_t kSlideMatrixLastRow = 0x8219AAC0;        // row 3 of built matrices
constexpr uint32_t kSlideProjectionTolerance = 0x8228A57C;  // residual that ends a solve
constexpr int kSlideProjectionSteps = 100;                  // Newton steps at most
constexpr int32_t kSlideSearchHalfWidth = 5;                // columns either side of the guess

// ---- Calls of the course routines ----
//
// Each calls the routine's table entry (so a hook on it sees the call),
// through a scratch vector in a small frame of the caller's stack.

namespace course_call {
constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kResult = 0x50;
}  // namespace course_call

// The surface point at (x, s) (sub_826A9FE8).
inline Vec4 course_point(PPCContext& ctx, uint8_t* base, float x, float s) {
  guest::Frame frame(ctx, base, course_call::kFrameSize);
  ctx.r3 = frame.local(course_call::kResult);
  ctx.r4 = kSlideCourseGridAddress;
  ctx.f1 = x;
  ctx.f2 = s;
  sub_826A9FE8(ctx, base);
  return engine::load_vec4(base, frame.local(course_call::kResult));
}

// The lateral tangent (sub_826A8DE0), the along-course tangent
// (sub_826A8EA8) and the unnormalised surface normal, along-course tangent
// crossed with the lateral one (sub_826A8F70), at (x, s).
inline Vec4 course_vector(PPCContext& ctx, uint8_t* base, PPCFunc* routine, float x, float s) {
  guest::Frame frame(ctx, base, course_call::kFrameSize);
  ctx.r3 = frame.local(course_call::kResult);
  ctx.f1 = x;
  ctx.f2 = s;
  routine(ctx, base);
  return engine::load_vec4(base, frame.local(course_call::kResult));
}
inline Vec4 course_lateral_tangent(PPCContext& ctx, uint8_t* base, float x, float s) {
  return course_vector(ctx, base, sub_826A8DE0, x, s);
}
inline Vec4 course_along_tangent(PPCContext& ctx, uint8_t* base, float x, float s) {
  return course_vector(ctx, base, sub_826A8EA8, x, s);
}
inline Vec4 course_normal(PPCContext& ctx, uint8_t* base, float x, float s) {
  return course_vector(ctx, base, sub_826A8F70, x, s);
}

// The course coordinates of the world position `world`, solved from the
// guess's x and z lanes (sub_826A89E8).
inline Vec4 course_project(PPCContext& ctx, uint8_t* base, const Vec4& guess, const Vec4& world) {
  guest::Frame frame(ctx, base, course_call::kFrameSize);
  ctx.r3 = frame.local(course_call::kResult);
  engine::set_vreg(ctx, 1, guess);
  engine::set_vreg(ctx, 2, world);
  sub_826A89E8(ctx, base);
  return engine::load_vec4(base, frame.local(course_call::kResult));
}

}  // namespace velra::game::water_slide
