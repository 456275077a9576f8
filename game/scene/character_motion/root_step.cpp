// The root-motion step of a slot for the frame: the two motion layers' step
// vectors are combined the way their poses are (layer 0, layer 1 or a
// weighted sum) and consumed; while a fade kind is set the forward component
// follows the frame-to-frame change of one channel of the output pose. A
// one-frame delay emits the step held from before and keeps this one.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u8;
using guest::store_f32;

constexpr uint32_t kZero = 0x823E9434;  // single-precision 0 of the game image
constexpr uint32_t kOne = 0x82063DE0;   // single-precision 1 of the game image

// The slot's two motion players and their step vectors.
constexpr uint32_t kLayer0Players = 0x834271A0;
constexpr uint32_t kLayer1Players = 0x83427230;
constexpr uint32_t kPlayerSize = 288;
constexpr uint32_t kStepX = 0, kStepY = 4, kStepZ = 8;
constexpr uint32_t kSetUp = 124;  // u8, set up and not started since

// The two pose channels a fade kind follows.
constexpr uint32_t kChannelKind1 = 164;
constexpr uint32_t kChannelKind2 = 132;
constexpr int8_t kKeepKind = 0x20;

}  // namespace

// Root-motion step composition of slot r3 with its MotionController at r4.
PPC_FUNC_IMPL(__imp__sub_8250E0D8) {
  const uint32_t slot = guest::r32(ctx.r3);
  MotionController& c = guest::at<MotionController>(base, guest::r32(ctx.r4));
  const uint32_t l0 = kLayer0Players + kPlayerSize * slot;
  const uint32_t l1 = kLayer1Players + kPlayerSize * slot;
  const float zero = load_f32(base, kZero);

  float sx = zero, sz = zero;
  const uint8_t mix = c.layerMix;
  if (mix == 0 || mix == 1) {
    const uint32_t layer = mix == 0 ? l0 : l1;
    if (load_u8(base, layer + kSetUp) == 0) {
      sx = load_f32(base, layer + kStepX);
      sz = load_f32(base, layer + kStepZ);
    }
  } else {
    const float w = c.layerWeights[0];
    const float w2 = c.layerWeights[1];
    const float u = w2 == zero ? load_f32(base, kOne) - w : w2;
    sx = guest::fma(load_f32(base, l1 + kStepX), w, load_f32(base, l0 + kStepX) * u);
    sz = guest::fma(load_f32(base, l0 + kStepZ), u, load_f32(base, l1 + kStepZ) * w);
  }
  for (const uint32_t layer : {l0, l1})
    for (const uint32_t field : {kStepX, kStepY, kStepZ}) store_f32(base, layer + field, zero);

  const int8_t kind = c.fadeKind;
  c.fadeKindLow = static_cast<uint8_t>(kind & 15);
  if (kind != 0) {
    if ((kind & 15) == 1)
      sz = c.previousFadeChannel - load_f32(base, c.outputPose.get() + kChannelKind1);
    else if ((kind & 15) == 2)
      sz = c.previousFadeChannel - load_f32(base, c.outputPose.get() + kChannelKind2);
    if (c.fadeRunning == 0 && (kind & kKeepKind) == 0) c.fadeKind = 0;
  }

  if (c.rootStepDelay != 0) {
    c.rootStepDelay = 0;
    for (int i = 0; i < 3; ++i) c.rootStep[i] = c.pendingStep[i];
  } else {
    c.rootStep[0] = sx;
    c.rootStep[1] = zero;
    c.rootStep[2] = sz;
  }
  c.pendingStep[0] = sx;
  c.pendingStep[1] = zero;
  c.pendingStep[2] = sz;
}
