// The listener list and the audio system's 3-D parameter blocks. Positioned
// sounds take their distance gain from the current listener; the listeners
// are the nodes of the static list at kListenerList (id at +8, position at
// +32), filled by a static initialiser with three static records and emptied
// at exit.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kValue = 0x823E9434;   // float C of every block
constexpr uint32_t kFourth = 0x82063DE0;  // float D, the third lane of the last block

// A 3-D parameter block and the audio system field that receives its address.
struct Block {
  uint32_t address;
  uint32_t field;
};
constexpr Block kVectorBlocks[] = {
    {0x838FB630, 20}, {0x838FB640, 24}, {0x838FB650, 28}, {0x838FB620, 32}, {0x838FB660, 36}};
constexpr Block kScalarBlock{0x838FB40C, 40};
constexpr uint32_t kPlainMatrix = 0x838FCAD0;  // four vectors {C, C, C, C}
constexpr uint32_t kMixedMatrix = 0x838FCA90;  // four vectors {C, C, D, C}

void store_vector(uint8_t* base, uint32_t address, float a, float b, float c, float d) {
  guest::store_f32(base, address, a);
  guest::store_f32(base, address + 4, b);
  guest::store_f32(base, address + 8, c);
  guest::store_f32(base, address + 12, d);
}

}  // namespace

// Find a listener: r4 = listener id. r3 = the first node of the listener
// list with that id, or 0. A list that was never linked up (a zero sentinel
// word) has no listener.
PPC_FUNC_IMPL(__imp__sub_82661C60) {
  const uint32_t id = r32(ctx.r4);
  const uint32_t sentinel = sm::kListenerList + 8;
  for (uint32_t at = guest::load_u32(base, sentinel); at != sentinel && at != 0;
       at = guest::load_u32(base, at)) {
    if (guest::load_u32(base, at + sm::kListenerId) == id) {
      ctx.r3 = at;
      return;
    }
  }
  ctx.r3 = 0;
}

// Empty the listener list: with a heap word every node's block is freed; the
// list is left empty. r3 = the list.
PPC_FUNC_IMPL(__imp__sub_82661E90) {
  auto& list = guest::at<sm::SoundList>(base, sm::kListenerList);
  const uint32_t sentinel = sm::kListenerList + 8;
  if (list.heap != 0) {
    for (uint32_t at = list.sentinel_next; at != sentinel && at != 0;) {
      const uint32_t next = guest::load_u32(base, at);
      sm::free_heap_block(base, at);
      at = next;
    }
  }
  sm::make_list_empty(list, sm::kListenerList);
  ctx.r3 = sm::kListenerList;
}

// 3-D parameter set-up: fills the parameter blocks and hands the audio
// system the addresses of six of them.
PPC_FUNC_IMPL(__imp__sub_82660520) {
  const float c = guest::load_f32(base, kValue);
  const float d = guest::load_f32(base, kFourth);
  for (const Block& b : kVectorBlocks) store_vector(base, b.address, c, c, c, c);
  guest::store_f32(base, kScalarBlock.address, c);
  for (uint32_t i = 0; i < 4; ++i) {
    store_vector(base, kPlainMatrix + 16 * i, c, c, c, c);
    store_vector(base, kMixedMatrix + 16 * i, c, c, d, c);
  }
  const uint32_t audio = guest::load_u32(base, sm::kAudioSystemWord);
  for (const Block& b : kVectorBlocks) guest::store_u32(base, audio + b.field, b.address);
  guest::store_u32(base, audio + kScalarBlock.field, kScalarBlock.address);
}

namespace {

constexpr uint32_t kCamera = 0x839BC0F0;
constexpr uint32_t kCameraEye = kCamera + 416;
constexpr uint32_t kCameraTarget = kCamera + 432;
constexpr uint32_t kCameraThird = kCamera + 448 + 8;  // only this lane is used
constexpr uint32_t kCameraFov = kCamera + 464;
constexpr uint32_t kCharacters = 0x833B8520;  // CharacterState records of 152 bytes
constexpr uint32_t kCharacterStride = 152;
constexpr uint32_t kEmitterCount = 4;

constexpr uint32_t kListenerPosition = 0x838FB630;
constexpr uint32_t kListenerFront = 0x838FB650;
constexpr uint32_t kListenerScalar = 0x838FB660;
constexpr uint32_t kEmitterPositions = 0x838FCAD0;
constexpr uint32_t kEmitterFacings = 0x838FCA90;

// Guest floats: field-of-view scale, its steady range, the slope, one, the
// filler lane, the smallest usable front lane and the angle scale.
constexpr uint32_t kFovScale = 0x823EB96C;
constexpr uint32_t kFovLow = 0x821CB62C;
constexpr uint32_t kFovHigh = 0x821CB630;
constexpr uint32_t kSlope = 0x821CB0B8;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kFiller = 0x823E9434;
constexpr uint32_t kFrontEpsilon = 0x8228A57C;
constexpr uint32_t kAngleScale = 0x823EB9AC;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

float call_unary(PPCContext& ctx, uint8_t* base, float value,
                 void (*routine)(PPCContext&, uint8_t*)) {
  ctx.f1 = value;
  routine(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Per-frame listener and character emitters: the listener sits at the camera
// eye, pulled towards the target when the scaled field of view leaves its
// steady range; it faces target - eye (a fixed front when that is too short);
// the first four characters sound from their positions and facings.
PPC_FUNC_IMPL(__imp__sub_82660738) {
  guest::Frame frame(ctx, base, 128);
  const float one = f32(base, kOne), filler = f32(base, kFiller);
  guest::copy_guest(base, kListenerPosition, kCameraEye, 16);
  const float z = f32(base, kCameraFov) * f32(base, kFovScale);
  const float low = f32(base, kFovLow), high = f32(base, kFovHigh), slope = f32(base, kSlope);
  bool blend = true;
  float w = one;
  if (z < low) {
    w = guest::fma(-(low - z), slope, one);
  } else if (z > high) {
    w = guest::fma(z - high, slope, one);
  } else {
    blend = false;
  }
  if (blend) {
    const float keep = one - w;
    for (uint32_t lane = 0; lane < 4; ++lane) {
      const float target = f32(base, kCameraTarget + 4 * lane);
      const float eye = f32(base, kCameraEye + 4 * lane);
      guest::store_f32(base, kListenerPosition + 4 * lane, target * keep + eye * w);
    }
  }
  float front[4];
  for (uint32_t lane = 0; lane < 4; ++lane) {
    front[lane] = f32(base, kCameraTarget + 4 * lane) - f32(base, kCameraEye + 4 * lane);
  }
  guest::store_f32(base, kListenerScalar, f32(base, kCameraThird));
  const float epsilon = f32(base, kFrontEpsilon);
  const bool degenerate = std::fabs(front[0]) <= epsilon && std::fabs(front[1]) <= epsilon &&
                          std::fabs(front[2]) <= epsilon;
  if (degenerate) {
    store_vector(base, kListenerFront, filler, filler, one, filler);
  } else {
    store_vector(base, kListenerFront, front[0], front[1], front[2], front[3]);
  }
  const float angle_scale = f32(base, kAngleScale);
  for (uint32_t i = 0; i < kEmitterCount; ++i) {
    const uint32_t character = kCharacters + kCharacterStride * i;
    store_vector(base, kEmitterPositions + 16 * i, f32(base, character + 12),
                 f32(base, character + 16), f32(base, character + 20), filler);
    const float theta = static_cast<float>(guest::load_u16(base, character + 26)) * angle_scale;
    const float c = call_unary(ctx, base, theta, sub_829ECF20);
    const float s = call_unary(ctx, base, theta, sub_829ECE48);
    store_vector(base, kEmitterFacings + 16 * i, c, filler, s, filler);
  }
}
