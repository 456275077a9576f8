// A small slide course in guest memory for the course tests and the
// projection bench: the image constants the course evaluation reads (zero and
// unit values, the cubic coefficients, the interpolating quadratic end bases,
// the derivative bases of the three segment kinds with the kind table, the
// constant last row of the step matrix, the projection's tolerance) and a
// grid of control points made by a function of (row, column).
#pragma once

#include <cstdint>
#include <functional>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "minigames/water_slide/slide_course.h"

namespace velra::test::slide_course {

using game::engine::Vec4;
namespace ws = game::water_slide;

constexpr uint32_t kRowArray = 0x40000000;  // row pointers
constexpr uint32_t kRows = 0x40001000;      // row r at kRows + 0x1000 * r
constexpr uint32_t kRowStride = 0x1000;
constexpr uint32_t kFirstKindRoutine = 0x826A3440, kMiddleKindRoutine = 0x826A33B8,
                   kLastKindRoutine = 0x826A34C8;

inline void put_vec(uint8_t* base, uint32_t at, const Vec4& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, at + 4 * i, v[i]);
}
// A 4x4 matrix, row by row.
inline void put_rows(uint8_t* base, uint32_t at, const float (&m)[4][4]) {
  for (uint32_t i = 0; i < 4; ++i) put_vec(base, at + 16 * i, {m[i][0], m[i][1], m[i][2], m[i][3]});
}

inline void put_course_constants(uint8_t* base, float tolerance = 1.0f / 1024) {
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  // Uniform cubic through the middle points.
  put_vec(base, ws::kSlideCubicCoefficients, {-2.5f, 1.5f, -2.0f, -0.5f});
  // Quadratics through points 0, 1, 2 at u = 0, 1, 2 (first segment) and
  // through N - 2, N - 1, N at u = -1, 0, 1 (last segment): rows are the
  // constant, u and u^2 weights of the three points.
  put_rows(base, ws::kSlideFirstSegmentBasis,
           {{1, 0, 0, 0}, {-1.5f, 2, -0.5f, 0}, {0.5f, -1, 0.5f, 0}, {0, 0, 0, 0}});
  put_rows(base, ws::kSlideLastSegmentBasis,
           {{0, 1, 0, 0}, {-0.5f, 0, 0.5f, 0}, {0.5f, -1, 0.5f, 0}, {0, 0, 0, 0}});
  // Their derivatives: the cubic's (with u^2), the two quadratics' (without).
  put_rows(base, ws::kSlideFourPointBasis,
           {{-0.5f, 0, 0.5f, 0}, {2, -5, 4, -1}, {-1.5f, 4.5f, -4.5f, 1.5f}, {0, 0, 0, 0}});
  put_rows(base, ws::kSlideBlendBasisA,
           {{-1.5f, 2, -0.5f, 0}, {1, -2, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  put_rows(base, ws::kSlideBlendBasisB,
           {{-0.5f, 0, 0.5f, 0}, {1, -2, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  guest::store_u32(base, ws::kSlideSegmentKindRoutines, kFirstKindRoutine);
  guest::store_u32(base, ws::kSlideSegmentKindRoutines + 4, kMiddleKindRoutine);
  guest::store_u32(base, ws::kSlideSegmentKindRoutines + 8, kLastKindRoutine);
  put_vec(base, ws::kSlideMatrixLastRow, {0, 0, 0, 1});
  guest::store_f32(base, ws::kSlideProjectionTolerance, tolerance);
}

// Mr = rows - 1, Mc = columns - 1, point (r, k) = point(r, k).
inline void put_course_grid(uint8_t* base, int32_t rows, int32_t columns,
                            const std::function<Vec4(int32_t, int32_t)>& point) {
  guest::store_u32(base, ws::kSlideCourseGridAddress, kRowArray);
  guest::store_u32(base, ws::kSlideCourseGridAddress + 4, static_cast<uint32_t>(columns - 1));
  guest::store_u32(base, ws::kSlideCourseGridAddress + 8, static_cast<uint32_t>(rows - 1));
  for (int32_t r = 0; r < rows; ++r) {
    const uint32_t row = kRows + kRowStride * static_cast<uint32_t>(r);
    guest::store_u32(base, kRowArray + 4 * static_cast<uint32_t>(r), row);
    for (int32_t k = 0; k < columns; ++k)
      put_vec(base, row + 16 * static_cast<uint32_t>(k), point(r, k));
  }
}

}  // namespace velra::test::slide_course
