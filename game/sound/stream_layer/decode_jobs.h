// The block decode jobs of format kind 0 and the fields of the stream format
// record they read and fill. A DecodeJob carries one decoding request from a
// stream's format record to a block kernel and keeps the decoder's history
// and masking-sequence parameters between runs. Guest memory, big-endian.
#pragma once

#include <cstdint>

namespace velra::game::stream_layer {

// 32 records of 60 bytes.
constexpr uint32_t kDecodeJobs = 0x83DD2CC0;
constexpr uint32_t kDecodeJobCount = 32;
constexpr uint32_t kDecodeJobBytes = 60;

// A new job's coefficients are those of this cutoff at this rate (Hz).
constexpr uint32_t kDefaultRate = 44100;
constexpr uint32_t kDefaultCutoff = 500;

// Set to 1 when a two-plane kernel run answers an odd block count.
constexpr uint32_t kOddStereoResult = 0x82E7D85C;

struct DecodeJob {
  static constexpr uint32_t kInUse = 0;    // u32
  static constexpr uint32_t kIndex = 4;    // s32 index in the pool
  static constexpr uint32_t kState = 12;   // s32 JobState
  static constexpr uint32_t kResult = 16;  // s32 the last kernel answer
  static constexpr uint32_t kKind = 20;    // s32 1 one plane, 2 two planes
  static constexpr uint32_t kSource = 24;
  static constexpr uint32_t kAmount = 28;        // s32
  static constexpr uint32_t kOutput = 32;        // (left) output plane
  static constexpr uint32_t kSecondOutput = 36;  // right plane, 0 for one plane
  // History s16 words: +40 and +44 carry history pair A, +42 and +46 pair B.
  static constexpr uint32_t kHistory = 40;
  static constexpr uint32_t kSecondHistory = 44;
  static constexpr uint32_t kCoefficient1 = 48;  // s16
  static constexpr uint32_t kCoefficient2 = 50;  // s16
  static constexpr uint32_t kSequence = 52;      // s16, the kernel updates it
  static constexpr uint32_t kMultiplier = 54;    // s16
  static constexpr uint32_t kIncrement = 56;     // s16
};

enum JobState : int32_t {
  kJobIdle = 0,
  kJobSubmitted = 1,
  kJobRunning = 2,
  kJobDone = 3,
};

enum JobKind : int32_t {
  kOnePlane = 1,
  kTwoPlanes = 2,
};

}  // namespace velra::game::stream_layer
