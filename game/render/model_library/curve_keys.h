// Packed curve keys of the model object library and the curve cursor that
// plays them. A key stream is a run of big-endian 16-bit words in the
// library's data block; each key opens a segment of a whole number of time
// units that ends at the next key, and a segment is played as a cubic
// polynomial in the time since its start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game {

using guest::be;

// Float constants of the library in guest .rdata.
constexpr uint32_t kCurveValueScale = 0x823EB864;    // multiplies every key value
constexpr uint32_t kCurveTangentScale = 0x823EB860;  // tangents of form 0
constexpr uint32_t kCurveFineScale = 0x823EB868;     // tangents of form 3, curvature of form 2
constexpr uint32_t kCurveEndWeight = 0x821CE4A4;     // start and end weight of the cubic forms
constexpr uint32_t kCurveZeroCoefficient = 0x823E9434;
constexpr uint32_t kCurveTimeOrigin = 0x82063DE0;       // f32: start of the first segment
constexpr uint32_t kCurveReplacementTime = 0x823EB870;  // f64: used for a time before the origin

constexpr uint32_t kCurveCursorClassTable = 0x823E9888;

// The curve cursor: the key whose segment is loaded, that segment's start and
// end time and its coefficients c0..c3 (value = c0 + c1 x + c2 x^2 + c3 x^3
// at x time units after the start).
struct CurveCursor {
  be<uint32_t> class_table;  // +0x00
  be<uint32_t> first_key;    // +0x04 0 = no stream
  be<uint32_t> current_key;  // +0x08 0 = none
  be<float> start;           // +0x0C
  be<float> end;             // +0x10
  be<float> c[4];            // +0x14..+0x20
};
static_assert(offsetof(CurveCursor, first_key) == 0x04);
static_assert(offsetof(CurveCursor, current_key) == 0x08);
static_assert(offsetof(CurveCursor, start) == 0x0C);
static_assert(offsetof(CurveCursor, end) == 0x10);
static_assert(offsetof(CurveCursor, c) == 0x14);
static_assert(sizeof(CurveCursor) == 36);

// The windowed key curve embeds a cursor at +4 and adds its window.
struct WindowedKeyCurve {
  be<uint32_t> class_table;  // +0x00
  CurveCursor cursor;        // +0x04 (its own class-table word at +0x04)
  be<float> window_start;    // +0x28
  be<float> window_end;      // +0x2C
  uint8_t unbounded;         // +0x30 1 when the window length was negative
  uint8_t pad[3];
};
static_assert(offsetof(WindowedKeyCurve, cursor) == 0x04);
static_assert(offsetof(WindowedKeyCurve, window_start) == 0x28);
static_assert(offsetof(WindowedKeyCurve, window_end) == 0x2C);
static_assert(offsetof(WindowedKeyCurve, unbounded) == 0x30);
static_assert(sizeof(WindowedKeyCurve) == 52);

// Word 0 of a key: bits 15..10 the high part of the value, 9..2 the segment
// length, 1..0 the form.
inline uint16_t key_head(const uint8_t* base, uint32_t key) { return guest::load_u16(base, key); }
inline uint32_t key_length(uint16_t head) { return (head >> 2) & 0xFF; }
inline uint32_t key_form(uint16_t head) { return head & 3; }
// A terminal key (form 0 with length 0) holds its value for ever and ends
// every stream.
inline bool key_is_terminal(uint16_t head) { return (head & 0x3FF) == 0; }

// The 22-bit signed value of a key: the sign-extended high six bits over the
// low word.
inline int32_t key_value(const uint8_t* base, uint32_t key) {
  const int32_t high = static_cast<int16_t>(key_head(base, key)) >> 10;
  return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | guest::load_u16(base, key + 2));
}

// The key after this one: its size depends on the form (10, 4, 6, 8 bytes).
inline uint32_t next_key(const uint8_t* base, uint32_t key) {
  constexpr uint32_t kKeySize[4] = {10, 4, 6, 8};
  return key + kKeySize[key_form(key_head(base, key))];
}

// Loads the coefficients of the segment that starts at key into the cursor:
// the constant form for a terminal key, else by the key's form (the cubic
// forms through their kernels). Touches no other field of the cursor.
void load_curve_segment(PPCContext& ctx, uint8_t* base, uint32_t cursor, uint32_t key);

}  // namespace velra::game
