// The curve cursor plays one channel's packed key stream forward in time. It
// keeps the segment that holds the last requested time, so that evaluating a
// channel every frame costs one polynomial and only a segment change decodes
// a key; a time before the loaded segment restarts from the first key.
#include <cmath>

#include "render/model_library/curve_keys.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// Loads the first key's segment, starting at the time origin; a cursor
// without a stream holds the zero coefficient with no current key.
void set_up_first_segment(PPCContext& ctx, uint8_t* base, uint32_t cursor) {
  auto& record = guest::at<CurveCursor>(base, cursor);
  const float origin = guest::load_f32(base, kCurveTimeOrigin);
  const uint32_t first = record.first_key;
  if (first == 0) {
    const float zero = guest::load_f32(base, kCurveZeroCoefficient);
    for (auto& coefficient : record.c) coefficient = zero;
    record.current_key = 0;
    record.start = origin;
    record.end = origin;
    return;
  }
  load_curve_segment(ctx, base, cursor, first);
  record.current_key = first;
  record.start = origin;
  record.end = origin + static_cast<float>(key_length(key_head(base, first)));
}

bool at_end(const uint8_t* base, uint32_t key) {
  return key == 0 || key_is_terminal(key_head(base, key));
}

}  // namespace

// Builds a cursor in 36 bytes at r3 over the stream whose first key is r4 (0
// for none) and loads its first segment; r3 = the cursor.
PPC_FUNC_IMPL(__imp__sub_8275D298) {
  const uint32_t cursor = guest::r32(ctx.r3);
  auto& record = guest::at<CurveCursor>(base, cursor);
  record.class_table = kCurveCursorClassTable;
  record.first_key = guest::r32(ctx.r4);
  set_up_first_segment(ctx, base, cursor);
  ctx.r3 = cursor;
}

// The channel value at time f1 (r3 = the cursor); the byte at r5 becomes 1
// when the stream has ended (no stream or a terminal key reached) and the
// time was used as given, else 0. A time before the origin is replaced.
PPC_FUNC_IMPL(__imp__sub_8275D840) {
  const uint32_t cursor = guest::r32(ctx.r3);
  const uint32_t done = guest::r32(ctx.r5);
  const double t = ctx.f1;
  auto& record = guest::at<CurveCursor>(base, cursor);

  const float since_origin = static_cast<float>(t - guest::load_f32(base, kCurveTimeOrigin));
  const double time = since_origin >= 0.0f ? t : guest::load_f64(base, kCurveReplacementTime);

  if (record.start > time) set_up_first_segment(ctx, base, cursor);

  if (record.end <= time) {
    uint32_t key = record.current_key;
    if (!at_end(base, key)) {
      // Zero-length segments end where they start and are passed over.
      float end = record.end;
      float start = end;
      do {
        start = end;
        key = next_key(base, key);
        end = start + static_cast<float>(key_length(key_head(base, key)));
      } while (!(end > time) && !key_is_terminal(key_head(base, key)));
      record.start = start;
      record.end = end;
      load_curve_segment(ctx, base, cursor, key);
      record.current_key = key;
    }
  }

  guest::store_u8(base, done, at_end(base, record.current_key) && time == t ? 1 : 0);

  const float x = static_cast<float>(time - record.start);
  const float x2 = x * x;
  float p = guest::fma(x * record.c[3], x2, x * record.c[1]);
  p = guest::fma(float{record.c[2]}, x2, p);
  ctx.f1 = float{record.c[0]} + p;
}

// Sets up the cursor of a windowed key curve (r3) over the stream at r4 and
// its window: start f1, end f1 + f2, unbounded when the length f2 is
// negative. The cursor's class-table word is left as the caller set it.
PPC_FUNC_IMPL(__imp__sub_8275DDD0) {
  const uint32_t curve = guest::r32(ctx.r3);
  const double window_start = ctx.f1;
  const double window_length = ctx.f2;
  auto& record = guest::at<WindowedKeyCurve>(base, curve);
  record.cursor.first_key = guest::r32(ctx.r4);
  set_up_first_segment(ctx, base, curve + offsetof(WindowedKeyCurve, cursor));
  record.window_start = static_cast<float>(window_start);
  record.window_end = static_cast<float>(window_start + window_length);
  record.unbounded = window_length < guest::load_f32(base, kCurveZeroCoefficient) ? 1 : 0;
}
