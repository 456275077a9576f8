// The rolling display of the five counter slots (slot 0 the current girl's
// money): the preparation of a roll once its start, target and mode are set,
// one frame of one slot, and one frame of all five. A slot that reaches its
// target plays the finish sound while the word after the slots is set. Main
// thread only.
#include "minigames/minigame_presentation/money_counter.h"
#include "velra_pch.h"

using namespace velra::game;
using minigame_presentation::MoneyCounter;

namespace {

constexpr uint32_t kAccelerationSteps = 0x82E71F98;  // 9 s32, by frame / 6
constexpr uint32_t kLastAcceleration = 8;
constexpr uint32_t kDigitAdditions = 0x82E71FBC;  // 5 s32, by digit
constexpr uint32_t kDigits = 5;
// The fixed steps of a fixed-duration roll over these differences.
constexpr struct {
  uint32_t difference, step;
} kFixedSteps[] = {{100, 0x82E71FD0}, {500, 0x82E71FD4}, {1000, 0x82E71FD8}, {10000, 0x82E71FDC}};
constexpr int32_t kAccelerating = 0, kFixedDuration = 2;
constexpr uint32_t kFramesPerAcceleration = 6;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

void prepare(uint8_t* base, MoneyCounter& c) {
  const int32_t start = c.start, target = c.target;
  c.frames = 1;
  c.shown = start;
  c.direction = target > start ? 1 : -1;
  const int64_t difference = int64_t{target} - start;
  const auto d = static_cast<uint32_t>(difference < 0 ? -difference : difference);
  if (c.step_mode.get() == kFixedDuration) {
    if (c.length.get() == 0) c.length = 1;
    auto step = static_cast<int32_t>(d / static_cast<uint32_t>(c.length.get()));
    for (const auto& fixed : kFixedSteps) {
      if (d == fixed.difference) step = load_s32(base, fixed.step);
    }
    c.step = step == 0 ? 1 : step;
    return;
  }
  // One hundredth of the difference, with every zero digit below its top
  // digit filled in, so that the rolling digits all move.
  int32_t step = static_cast<int32_t>(d / 100 + 1);
  c.step = step;
  int32_t p = 1;
  for (uint32_t i = 0; i < kDigits; ++i, p *= 10) {
    const int64_t size = step < 0 ? -int64_t{step} : int64_t{step};
    if (size < p) break;
    if (step % (10 * p) < p) {
      step = static_cast<int32_t>(static_cast<uint32_t>(step) +
                                  static_cast<uint32_t>(p) * static_cast<uint32_t>(load_s32(
                                                                 base, kDigitAdditions + 4 * i)));
      c.step = step;
    }
  }
}

void advance(PPCContext& ctx, uint8_t* base, MoneyCounter& c) {
  const int32_t direction = c.direction;
  if (direction == 0) return;
  int32_t step = c.step;
  if (c.step_mode.get() == kAccelerating) {
    const int32_t frames = c.frames;
    const uint32_t n = frames < 0 ? 0
                                  : std::min(static_cast<uint32_t>(frames) / kFramesPerAcceleration,
                                             kLastAcceleration);
    step = load_s32(base, kAccelerationSteps + 4 * n);
  }
  // The new value is taken in 64 bits, so that a roll near the ends of the
  // 32-bit range ends at its target instead of wrapping past it.
  const int64_t shown = int64_t{c.shown.get()} + int64_t{step} * direction;
  const int32_t target = c.target;
  if (direction > 0 ? shown >= target : shown <= target) {
    c.shown = target;
    c.direction = 0;
    if (guest::load_u32(base, minigame_presentation::kMoneyCounterFinishSound) != 0) {
      ctx.r3 = 1;
      ctx.r4 = 2;
      sub_82669BC0(ctx, base);
    }
  } else {
    c.shown = static_cast<int32_t>(shown);
  }
  c.frames = static_cast<int32_t>(static_cast<uint32_t>(c.frames.get()) + 1);
}

MoneyCounter& counter(uint8_t* base, uint32_t slot) {
  return guest::at<MoneyCounter>(base, minigame_presentation::kMoneyCounters +
                                           minigame_presentation::kMoneyCounterSize * slot);
}

}  // namespace

// One frame of all five slots; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E3690) {
  for (uint32_t slot = 0; slot < minigame_presentation::kMoneyCounterCount; ++slot) {
    advance(ctx, base, counter(base, slot));
  }
  ctx.r3 = 1;
}

// One frame of the slot at r3: it moves by its step towards the target and
// stops on it.
PPC_FUNC_IMPL(__imp__sub_826E36E8) {
  advance(ctx, base, guest::at<MoneyCounter>(base, guest::r32(ctx.r3)));
}

// Prepares a roll of the slot at r3 from its start (+4) to its target (+8)
// in its mode (+28); r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826E37E0) {
  prepare(base, guest::at<MoneyCounter>(base, guest::r32(ctx.r3)));
  ctx.r3 = 1;
}
