// Curve records of the model object library and the target animators that
// hold them. A target animator drives the float channels of one channel
// block; each of its records evaluates one curve at its own parameter and
// writes the value into its channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "render/model_library/model_library.h"

namespace velra::game {

using guest::be;

constexpr uint32_t kCurveRecordSize = 24;

// Curve interface slots.
constexpr uint32_t kCurveRelease = 0;
constexpr uint32_t kCurveValue = 2;
constexpr uint32_t kCurveEvaluate = 3;
constexpr uint32_t kCurveLength = 5;
constexpr uint32_t kCurveEnd = 6;

struct CurveRecord {
  be<uint32_t> curve;    // +0x00 never 0 while the record lives
  be<float> parameter;   // +0x04
  be<float> step;        // +0x08
  be<uint32_t> channel;  // +0x0C
  be<uint32_t> prev;     // +0x10
  be<uint32_t> next;     // +0x14
};
static_assert(offsetof(CurveRecord, parameter) == 0x04);
static_assert(offsetof(CurveRecord, channel) == 0x0C);
static_assert(offsetof(CurveRecord, next) == 0x14);
static_assert(sizeof(CurveRecord) == 24);

struct TargetAnimator {
  be<uint32_t> block;            // +0x00 the channel block it animates
  uint8_t remove_when_finished;  // +0x04
  uint8_t pad[3];
  be<uint32_t> first;     // +0x08 first record of the list, 0 = none
  be<uint32_t> channels;  // +0x0C per-channel table of records
};
static_assert(offsetof(TargetAnimator, remove_when_finished) == 0x04);
static_assert(offsetof(TargetAnimator, first) == 0x08);
static_assert(offsetof(TargetAnimator, channels) == 0x0C);
static_assert(sizeof(TargetAnimator) == 16);

// The channel block fields the animators use.
constexpr uint32_t kBlockChanged = 8;  // u8
constexpr uint32_t kBlockCount = 16;   // u32
constexpr uint32_t kBlockValues = 20;  // u32 -> f32 values

// Calls slot 0 (release) of the curve object when there is one.
inline void release_curve(PPCContext& ctx, uint8_t* base, uint32_t curve) {
  if (curve != 0) guest::call_virtual(ctx, base, curve, kCurveRelease);
}

// Number of channels of the animator's block.
inline uint32_t animator_channel_count(const uint8_t* base, uint32_t animator) {
  return guest::load_u32(base, guest::load_u32(base, animator) + kBlockCount);
}

// Unlinks a record from its neighbours, releases its curve, leaves the
// default curve in its place and returns its heap block.
void destroy_curve_record(PPCContext& ctx, uint8_t* base, uint32_t record);

}  // namespace velra::game
