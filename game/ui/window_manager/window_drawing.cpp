// The UI frame entry that brackets the per-frame UI update with the 2D pass's
// render state, the screen dimmer that ramps a full-screen rectangle while a
// dim request is pending, and the reset of the spring constants and the
// screen springs, and the UI start-up.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;

constexpr uint32_t kDrawState = 0x83DC7748;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t k2dStateWord = 0x82E23B60;
constexpr uint32_t k2dStateMark = 0x72727272;
constexpr uint32_t kVirtualWidth = 0x82BF6D68;
constexpr uint32_t kVirtualHeight = 0x82BF6D6C;
constexpr uint32_t kScaleX = 0x82BF6D90;
constexpr uint32_t kScaleY = 0x82BF6D94;
constexpr uint32_t kDimmerTexture = 0x823B67DC;
constexpr uint32_t kDimmerWidth = 0x823EBBAC;
constexpr uint32_t kDimmerHeight = 0x823EC06C;
constexpr uint32_t kByteToUnit = 0x82003290;
constexpr uint32_t kElementScale = 0x82064468;
constexpr int32_t kDimFrames = 20;
constexpr int32_t kDimStep = 16;
constexpr uint32_t kStartupRequest = 0x82E719A0;
constexpr uint32_t kWindowDefinitions = 0x82C28C60;
constexpr uint32_t kLastGameMode = 0x833B93AD;
constexpr uint32_t kPromptCallback = 0x824D6C28;
constexpr uint32_t kLayerOpenCallback = 0x824C6800;
constexpr uint32_t kLayerUpdateCallback = 0x824C6038;

// Draw state of the 2D pass and render state 44 on.
void set_2d_state(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kDrawState;
  sub_82746E40(ctx, base);
  ctx.r3 = kRenderContext;
  ctx.r4 = 44;
  ctx.r5 = 1;
  sub_8273C920(ctx, base);
  guest::store_u32(base, k2dStateWord, k2dStateMark);
}

}  // namespace

// UI frame entry, once per frame from the render root.
PPC_FUNC_IMPL(__imp__sub_824C4BD0) {
  guest::store_u8(base, kInsideUiFrame, 1);
  if (guest::load_u8(base, kUiActive) != 0) {
    set_2d_state(ctx, base);
    sub_824C5000(ctx, base);
    set_2d_state(ctx, base);
    sub_824DD9A8(ctx, base);
    ctx.r3 = kDrawState;
    sub_82746AA8(ctx, base);
    ctx.r3 = kRenderContext;
    sub_8273CA00(ctx, base);
    ctx.r3 = kRenderContext;
    sub_8273CA68(ctx, base);
    sub_824DED90(ctx, base);
  } else {
    sub_824DED90(ctx, base);
    sub_824DEEE0(ctx, base);
  }
  guest::store_u8(base, kInsideUiFrame, 0);
}

// UI start-up, once from the game's main set-up; the start-up request word
// (cleared here) makes a second call do nothing. Starts the 2D layer and the
// display items, registers the 34 windows from the definition table (slot i
// = window i), gives the four layers their index, panel element and closed
// transition, fills the shared layer transition callbacks and resets the UI.
PPC_FUNC_IMPL(__imp__sub_824C4CF0) {
  if (guest::load_u32(base, kStartupRequest) == 0) return;
  guest::store_u32(base, kStartupRequest, 0);
  sub_824DE7D0(ctx, base);
  sub_824DA3C8(ctx, base);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    UiWindow& record = window(base, id);
    record.state = kWindowAbsent;
    record.previous = kWindowClosed;
    record.counter = 0;
    record.progress = rest_progress(base);
  }
  guest::fill_guest(base, kSlotMap, kNoWindow, kWindowCount);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    ctx.r3 = kWindowDefinitions + 20 * id;
    ctx.r4 = id;
    ctx.r5 = id;
    sub_824C43C8(ctx, base);
  }
  // Group 0's element array: element 9 is the prompt element, 5 to 8 the
  // layers' list elements.
  const uint32_t elements = guest::load_u32(base, kUiResourceBlock);
  const uint32_t prompt = guest::load_u32(base, elements + 36);
  guest::store_u32(base, prompt + 8, 0);
  guest::store_u32(base, prompt + 4, kPromptCallback);

  guest::store_u32(base, kCurrentLayer, 0);
  auto& shared = guest::at<UiWindowCallbacks>(base, kLayerCallbacks);
  shared.open = kLayerOpenCallback;
  shared.update = kLayerUpdateCallback;
  shared.close = kNothingCallback;
  shared.argument = kCurrentLayer;
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    UiLayer& record = layer(base, index);
    record.index = index;
    record.list.element = guest::load_u32(base, elements + 20 + 4 * index);
  }
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    layer(base, index).transition.state = kWindowClosed;
  }
  sub_824C4EA8(ctx, base);
  guest::store_u8(base, kUiActive, 1);
  guest::store_u8(base, 0x833B93AE, 1);
  guest::store_u8(base, kLastGameMode, 0xFF);
  guest::store_u8(base, 0x833B93B9, 0);
  guest::store_u8(base, kInsideUiFrame, 0);
  guest::store_u8(base, 0x833B93B0, 1);
}

// Screen dimmer: counts the dim request down, ramps the level by 16 a frame
// and draws the full-screen rectangle at that level.
PPC_FUNC_IMPL(__imp__sub_824C5568) {
  int32_t countdown = static_cast<int32_t>(guest::load_u32(base, kDimCountdown)) - 1;
  countdown = std::clamp(countdown, 0, kDimFrames);
  guest::store_u32(base, kDimCountdown, static_cast<uint32_t>(countdown));
  int32_t level = static_cast<int32_t>(guest::load_u32(base, kDimLevel));
  level = std::clamp(countdown > 0 ? level + kDimStep : level - kDimStep, 0, 255);
  guest::store_u32(base, kDimLevel, static_cast<uint32_t>(level));
  guest::store_u32(base, kDimFrameWord, 0);

  uint32_t saved_width = guest::load_u32(base, kVirtualWidth);
  uint32_t saved_height = guest::load_u32(base, kVirtualHeight);
  uint32_t saved_scale_x = guest::load_u32(base, kScaleX);
  uint32_t saved_scale_y = guest::load_u32(base, kScaleY);
  guest::store_f32(base, kScaleX, full_progress(base));
  guest::store_f32(base, kScaleY, full_progress(base));
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);

  guest::Frame frame(ctx, base, 0xA0);
  uint32_t element = frame.local(0x50);
  guest::fill_guest(base, element, 0, 0x30);
  guest::store_u16(base, element + 0, 36);
  guest::store_u16(base, element + 2, 265);
  guest::store_u32(base, element + 4, kDimmerTexture);
  guest::store_f32(base, element + 8, guest::load_f32(base, kDimmerWidth));
  guest::store_f32(base, element + 12, guest::load_f32(base, kDimmerHeight));
  ctx.r3 = 0xFFFFFFFF;
  ctx.f1 = static_cast<float>(level) * guest::load_f32(base, kByteToUnit);
  sub_824C48C8(ctx, base);
  guest::store_u32(base, element + 16, static_cast<uint32_t>(ctx.r3));
  guest::store_f32(base, element + 24, rest_progress(base));
  guest::store_f32(base, element + 28, guest::load_f32(base, kElementScale));
  guest::store_f32(base, element + 32, guest::load_f32(base, kElementScale));
  guest::store_u8(base, element + 20, 128);
  guest::store_u8(base, element + 21, 0);
  guest::store_u8(base, element + 22, guest::load_u8(base, element + 22) | 0x01);
  guest::store_u8(base, element + 23, guest::load_u8(base, element + 23) | 0xB0);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);

  ctx.r3 = saved_width;
  ctx.r4 = saved_height;
  sub_824E3FC8(ctx, base);
  guest::store_u32(base, kScaleX, saved_scale_x);
  guest::store_u32(base, kScaleY, saved_scale_y);
}

// Spring reset: the 18 screen springs at rest, the spring constants to their
// start values.
PPC_FUNC_IMPL(__imp__sub_824C5890) {
  float rest = rest_progress(base);
  float full = full_progress(base);
  for (int i = 0; i < kScreenSpringCount; ++i) {
    auto& spring = guest::at<UiSpring>(base, kScreenSprings + 16 * i);
    spring.acceleration = rest;
    spring.velocity = rest;
    spring.position = full;
    spring.target = full;
  }
  guest::store_f32(base, kDamping, guest::load_f32(base, kDampingValue));
  guest::store_f32(base, kStiffness, guest::load_f32(base, kStiffnessValue));
}
