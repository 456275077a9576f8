// The poolside scene's procedural chain during the chain event: the per-frame
// reset of its elements to their rest vectors (with a one-time pre-run when
// the source copies once), and its draw from the event camera.
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u32;

constexpr uint32_t kPresentationFlag = 0x833B4C68;
constexpr uint32_t kPresentationCode = 0x833B4C6E;
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kEventStage = 0x833B745D;
constexpr uint32_t kEventReset = 0x833B852B;
constexpr uint16_t kChainPresentation = 26;
constexpr uint32_t kChainEvent = 3;
constexpr uint8_t kNoChainStage = 7;

constexpr uint32_t kChain = 0x82E3AA70;
constexpr uint32_t kChainElements = 0x83C65CA0;
constexpr uint32_t kChainElementSize = 112;
constexpr uint32_t kChainLength = 41;
constexpr uint32_t kRestVectors = 0x83C6D340;
constexpr uint32_t kResetState = 0x82B7F734;
constexpr uint32_t kSourceB = 0x83957910;
constexpr uint32_t kSourceD = 0x83957912;
constexpr uint32_t kSourceC = 0x83957928;
constexpr uint32_t kPreRunSteps = 10;
constexpr uint32_t kToggleSource = 0x834A3510;
constexpr uint32_t kToggleBit = 0x400;
constexpr uint32_t kToggled = 0x83985690;
constexpr uint32_t kSceneDrawFlags = 0x8398509C;
// Bits 1 and 3 (0xA) of the same flag word that element_groups changes around its alternative
// draw.
constexpr uint32_t kChainDrawFlags = 0x2 | 0x8;

constexpr uint32_t kRefreshChain = 0x825B2F08;
constexpr uint32_t kStepChain = 0x825B1348;
constexpr uint32_t kDrawChain = 0x825B1ED8;
constexpr uint32_t kSlotCameraPreset = 0x82546658;
constexpr uint32_t kSceneView = 0x83C21AF0;

// Progress of the pre-run: idle turns to waiting on a chain-event frame, waiting to done once the
// pre-run has run, and the event reset byte returns it to idle so that the pre-run can happen
// again.
enum ResetState : uint32_t { kIdle = 0, kWaiting = 1, kPreRunDone = 2 };

bool chain_presentation(const uint8_t* base) {
  return (load_u8(base, kPresentationFlag) == 1 || load_u8(base, kModeByte) == 2) &&
         guest::load_u16(base, kPresentationCode) == kChainPresentation;
}
bool chain_event(const uint8_t* base) {
  return load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == kChainEvent;
}
// Refreshing and drawing accept either case; resetting the elements needs the chain event itself.
bool chain_shown(const uint8_t* base) { return chain_presentation(base) || chain_event(base); }

void call_on_chain(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  ctx.r3 = kChain;
  guest::call_indirect(ctx, base, routine);
}

// Puts the rest vector into both the first and the second vector of each element and clears the
// next 32 bytes; bytes 64 to 111 keep their values. Element 40, the last, lies at +4480 and takes
// the rest vector at +640.
void reset_chain(uint8_t* base) {
  for (uint32_t n = 0; n < kChainLength; ++n) {
    const uint32_t e = kChainElements + kChainElementSize * n;
    guest::copy_guest(base, e, kRestVectors + 16 * n, 16);
    guest::copy_guest(base, e + 16, kRestVectors + 16 * n, 16);
    guest::fill_guest(base, e + 32, 0, 32);
  }
}

// r3 = the scene object (unused).
void chain_frame(PPCContext& ctx, uint8_t* base) {
  if (chain_shown(base)) call_on_chain(ctx, base, kRefreshChain);
  if (chain_event(base)) {
    if (load_u32(base, kResetState) == kIdle) store_u32(base, kResetState, kWaiting);
    if (load_u8(base, kSourceB) == 1 && load_u8(base, kSourceD) == 1) {
      // A nonzero source word resets the chain on every such frame. Zero resets it once, followed
      // by ten steps, and the state then blocks a repeat.
      if (load_u32(base, kSourceC) != 0) reset_chain(base);
      if (load_u32(base, kSourceC) == 0 && load_u32(base, kResetState) == kWaiting) {
        reset_chain(base);
        for (uint32_t i = 0; i < kPreRunSteps; ++i) call_on_chain(ctx, base, kStepChain);
        store_u32(base, kResetState, kPreRunDone);
      }
    }
    // Tested last, so a set reset byte leaves the state idle whatever the lines above did.
    if (load_u8(base, kEventReset) != 0) store_u32(base, kResetState, kIdle);
  }
  // Runs whether or not the chain is shown, and flips the word on each call that finds the bit
  // set.
  if ((load_u32(base, kToggleSource) & kToggleBit) != 0)
    store_u32(base, kToggled, load_u32(base, kToggled) ^ 1);
}

void set_draw_flags(uint8_t* base, bool on) {
  const uint32_t flags = load_u32(base, kSceneDrawFlags);
  store_u32(base, kSceneDrawFlags, on ? flags | kChainDrawFlags : flags & ~kChainDrawFlags);
}

// r3 = the scene object, r4 = the mode (1 draws with the chain draw flags).
void chain_draw(PPCContext& ctx, uint8_t* base) {
  // Both arguments are read first because the calls below reuse r3 and r4.
  const uint32_t object = guest::r32(ctx.r3);
  const bool flagged = guest::r32(ctx.r4) == 1;
  // Returning here skips the camera calls as well as the draw, so a hidden chain leaves the view
  // as it was.
  if (!chain_shown(base) || load_u8(base, kEventStage) == kNoChainStage) return;
  restore_scene_camera(ctx, base);
  if (flagged) set_draw_flags(base, true);
  ctx.r4 = 2;
  call_on_chain(ctx, base, kDrawChain);
  if (flagged) set_draw_flags(base, false);
  // Applies the preset of the scene object's slot once the chain is drawn, so the camera chosen
  // for the chain does not carry over.
  ctx.r3 = kSceneView;
  ctx.r4 = guest::at<LocationSceneObject>(base, object).slot;
  guest::call_indirect(ctx, base, kSlotCameraPreset);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825E9C58) { chain_frame(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825EB1B0) { chain_draw(ctx, base); }
