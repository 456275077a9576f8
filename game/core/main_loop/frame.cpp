// The three calls of every pass of the main loop.
//
// The timing call opens the pass: start tick 0x82E2AEB8, frame begin of the
// render target, gamma fade step, pad mapping, two sound steps and the frame
// times and rates 0x834A2C08..0x834A2C14. The frame function closes and opens
// the worker gates, starts the worker chains, runs the script tasks, updates
// network, scenes, deformation and sound, publishes the scene camera, renders
// and refreshes the deformation speed values. The present call kicks the
// command buffer on request, presents, waits for the display when asked and
// counts the present (0x834A391C, tick 0x834A3918).
#include <algorithm>

#include "core/engine/shader_state.h"
#include "core/main_loop/main_loop.h"
#include "platform/d3d/d3d.h"

using namespace velra::game;

namespace {

constexpr Global<be<float>> kFrameTimeA{0x834A2C08};
constexpr Global<be<float>> kRateA{0x834A2C0C};
constexpr Global<be<float>> kRateB{0x834A2C10};
constexpr Global<be<float>> kFrameTimeB{0x834A2C14};
constexpr Global<be<uint32_t>> kDisplayWait{0x83984F40};
// The most vertical blanks one display wait waits for: a second of display.
constexpr uint32_t kMostDisplayWaitBlanks = 60;
constexpr Global<be<uint8_t>> kKickRequest{0x8342D1EE};
constexpr Global<be<uint8_t>> kKicked{0x8342D1EF};
constexpr Global<be<uint32_t>> kKickFence{0x834A3248};
constexpr Global<be<uint32_t>> kPresentCount{0x834A391C};
constexpr Global<be<uint32_t>> kPresentTick{0x834A3918};
constexpr uint32_t kDeformationBlocks = 0x83C0B780;
constexpr uint32_t kSpeedStep = 0x833B84CC;

// Frame time K1 x estimate and its rate K3 / time, at most K4.
float frame_rate(uint8_t* base, float time) {
  const float rate = guest::load_f32(base, 0x823EB988) / time;
  const float cap = guest::load_f32(base, 0x821E2840);
  return cap < rate ? cap : rate;
}

void set_event(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_82782C60(ctx, base);
}

void publish_camera(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t matrix) {
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 2);
  ctx.r3 = kCameraSlots;
  ctx.r4 = slot;
  sub_82740E08(ctx, base);
}

}  // namespace

// Timing call.
PPC_FUNC_IMPL(__imp__sub_8258E000) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t tick = frame.local(0x50);
  ctx.r3 = tick;
  sub_82782470(ctx, base);
  kPassStartTick(base) = guest::load_u64(base, tick);

  sub_8258C480(ctx, base);
  sub_8258C070(ctx, base);
  sub_8258CEF0(ctx, base);
  sub_82669CF8(ctx, base);
  sub_8266E618(ctx, base);

  const float k1 = guest::load_f32(base, 0x823E9438);
  ctx.r3 = kRenderContext;
  sub_8273C630(ctx, base);
  const float time_a = k1 * static_cast<float>(ctx.f1);
  ctx.r3 = kRenderContext;
  sub_8273C540(ctx, base);
  const float t2 = static_cast<float>(ctx.f1);
  kFrameTimeA(base) = time_a;
  kRateA(base) = frame_rate(base, time_a);
  const float time_b = t2 * k1;
  kFrameTimeB(base) = time_b;
  kRateB(base) = frame_rate(base, time_b);
}

// Frame function.
PPC_FUNC_IMPL(__imp__sub_8258E500) {
  guest::Frame frame(ctx, base, 0x90);
  WorkerSync& w = worker_sync(base);

  // Gates 0 .. n-1 closed, the others open; there are five gates.
  uint32_t gate = 0;
  for (; gate < w.closed_gates.get() && gate < 5; ++gate) {
    ctx.r3 = w.gate[gate];
    sub_82782F78(ctx, base);
  }
  for (; gate < 5; ++gate) set_event(ctx, base, w.gate[gate]);
  for (uint32_t i = 0; i < 5; ++i) set_event(ctx, base, w.start[i]);

  sub_8258CC00(ctx, base);

  set_event(ctx, base, w.gate[1]);
  set_event(ctx, base, w.gate[2]);

  if (guest::load_u32(base, 0x82E54F20) == 1) {
    constexpr uint32_t kTileCounts[] = {1, 2, 4};
    const uint32_t x = guest::load_u32(base, 0x82B85498);
    if (x < std::size(kTileCounts)) guest::store_u32(base, 0x82E54F1C, kTileCounts[x]);
  }

  ctx.r3 = guest::load_u32(base, 0x82E27BD8);
  sub_8252ABB0(ctx, base);
  sub_8252C068(ctx, base);

  ctx.r3 = kTimingBlock;
  sub_825C19C8(ctx, base);
  sub_8248D858(ctx, base);
  sub_8265E7B8(ctx, base);

  set_event(ctx, base, w.gate[0]);

  publish_camera(ctx, base, 0, kSceneViewMatrix);
  publish_camera(ctx, base, 1, kSceneProjectionMatrix);

  ctx.r3 = kSceneViewRecord;
  sub_82546280(ctx, base);
  ctx.r3 = kTimingBlock;
  sub_825C1E88(ctx, base);
  ctx.r3 = kTimingBlock;
  sub_825C2130(ctx, base);

  sub_8258E778(ctx, base);

  ctx.r3 = kBufferPool;
  sub_8262D0F8(ctx, base);

  // Deformation speed values follow the game's speed step.
  for (uint32_t k = 0; k <= 32; ++k) {
    const uint32_t block = guest::load_u32(base, kDeformationBlocks + 128 * k);
    if (block == 0) continue;
    for (int32_t j = 0; j < static_cast<int32_t>(guest::load_u32(base, block + 24)); ++j) {
      ctx.r3 = block;
      ctx.r4 = static_cast<uint32_t>(j);
      sub_82492000(ctx, base);
      const uint32_t entry = r32(ctx.r3);
      if (entry == 0) continue;
      uint32_t speed = guest::load_u32(base, kSpeedStep);
      if (guest::load_f32(base, kSpeedStep) == guest::load_f32(base, kConstZero)) {
        speed = guest::load_u32(base, kConstOne);
      }
      const uint32_t target = guest::load_u32(base, entry + 76);
      guest::store_u32(base, target + 160, speed);
      guest::store_u32(base, target + 196, 0);
    }
  }

  sub_824894C0(ctx, base);
}

// Present call.
PPC_FUNC_IMPL(__imp__sub_8258E0D8) {
  const uint32_t device = kGpuDevicePointer(base);
  uint8_t kicked = 0;
  if (kKickRequest(base).get() != 0) {
    const uint32_t fence = guest::load_u32(base, device + 10780);
    guest::store_u32(base, device + 10796, fence);
    ctx.r3 = device;
    sub_82704B40(ctx, base);
    kKickFence(base) = fence;
    kicked = 1;
  } else {
    kKickFence(base) = 0;
  }
  kKicked(base) = kicked;

  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_826FB358(ctx, base);
  ctx.r3 = kRenderContext;
  sub_8273C140(ctx, base);
  sub_8258C910(ctx, base);

  guest::store_u32(base, 0x83DC53EC, 0);
  guest::store_u32(base, 0x83984EA8, 0);
  guest::store_u32(base, 0x83984EB0, 0);
  guest::store_u32(base, 0x82E28164, 0);

  ctx.r3 = 0;
  ctx.r4 = 1;
  sub_82783290(ctx, base);

  kPresentCount(base) = kPresentCount(base).get() + 1;
  sub_82782080(ctx, base);
  kPresentTick(base) = r32(ctx.r3);
}

// Display wait: with a step count in 0x83984F40, suspends the device, waits
// until the display counter has advanced that far and clears the request.
// The counter is the device's blank count as its vertical-blank routine
// publishes it, and each turn of the wait delivers the display's next blank
// to the device. The wait ends after as many blanks as it asks for even when
// the counter does not follow them (no routine registered, or a counter that
// something else set ahead), and it waits for at most kMostDisplayWaitBlanks:
// a count in the billions would otherwise hold the game for years.
PPC_FUNC_IMPL(__imp__sub_8258C910) {
  if (kDisplayWait(base).get() == 0) return;
  sub_82410BD0(ctx, base);
  const uint32_t context = r32(ctx.r3);
  const uint32_t device = guest::load_u32(base, context + 72);
  ctx.r3 = device;
  sub_82705618(ctx, base);
  sub_8258C168(ctx, base);
  const uint32_t start = r32(ctx.r3);
  for (uint32_t blanks = 0;; ++blanks) {
    sub_8258C168(ctx, base);
    const uint32_t steps = kDisplayWait(base).get();
    if (r32(ctx.r3) >= start + steps || blanks >= std::min(steps, kMostDisplayWaitBlanks)) break;
    velra::platform::d3d::deliver_vertical_blank(ctx, base, device);
  }
  kDisplayWait(base) = 0;
  ctx.r3 = guest::load_u32(base, context + 72);
  sub_827056B0(ctx, base);
}

// The display counter that the display wait watches.
PPC_FUNC_IMPL(__imp__sub_8258C168) { ctx.r3 = guest::load_u32(base, 0x8398A40C); }
