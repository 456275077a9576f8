// Per-frame stages of the mesh deformation front-end: the frame step before
// the render root (frame parity, the model instance frame, the per-character
// deformation passes and the deformation constant of the pixel shaders), and
// the render root's two hooks (the extra pass of asset slots that hold the
// chosen asset, and the camera choice before the characters' deformation
// jobs are built).
#include "scene/mesh_deformation/deformation_render.h"
#include "velra_pch.h"

namespace {

namespace dfm = velra::game::deformation;
using guest::load_u32;
using guest::load_u8;
using guest::store_u32;

// 1 unless an active scene event hides the characters' deformed bodies: event
// 1 always does, event 0 when all four characters are present. The game view
// mode 1 keeps the constant on.
uint32_t deformation_constant(const uint8_t* base) {
  if (load_u8(base, dfm::kViewModeByte) == 1 || load_u32(base, dfm::kSceneEventActive) == 0)
    return 1;
  const uint32_t event = load_u32(base, dfm::kSceneEventId);
  if (event == 1) return 0;
  if (event != 0) return 1;
  for (uint32_t c = 0; c < dfm::kCharacterSlots; ++c) {
    const uint32_t state = dfm::kCharacterStates + dfm::kCharacterStateSize * c;
    if (load_u8(base, state + dfm::kCharacterPresence) == 0) return 1;
  }
  return 0;
}

// The asset id of asset slot i when it is loaded, else kNoAsset.
uint16_t loaded_asset(const uint8_t* base, uint32_t i) {
  const uint32_t slot = dfm::kAssetSlots + dfm::kAssetSlotSize * i;
  if (load_u8(base, slot + dfm::kAssetSlotState) != dfm::kAssetLoaded) return dfm::kNoAsset;
  return guest::load_u16(base, slot + dfm::kAssetSlotId);
}

void extra_pass(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = load_u32(base, dfm::kAssetBuffers + 4 * slot);
  ctx.r4 = load_u32(base, dfm::kExtraPassNode);
  sub_8248D620(ctx, base);
}

}  // namespace

using guest::r32;

// Asset extra pass (render root, every rendered frame): while the scene
// override word is 0 or 1, every loaded asset slot in use (the count is read
// again after each pass) and the last slot (16) that holds the asset named by
// 0x82D63A08 gets the extra pass of its buffer.
PPC_FUNC_IMPL(__imp__sub_8248D538) {
  if (load_u32(base, dfm::kSceneOverride) > 1) return;
  const uint32_t wanted = load_u32(base, dfm::kExtraPassAsset);
  for (int32_t i = 0; i < static_cast<int32_t>(load_u32(base, dfm::kAssetSlotCount)); ++i) {
    const uint16_t id = loaded_asset(base, static_cast<uint32_t>(i));
    if (id != dfm::kNoAsset && id == wanted) extra_pass(ctx, base, static_cast<uint32_t>(i));
  }
  sub_8266F828(ctx, base);
  if (r32(ctx.r3) == 0) return;
  const uint32_t last = dfm::kAssetSlots + dfm::kAssetSlotSize * dfm::kLastAssetSlot;
  if (guest::load_u16(base, last + dfm::kAssetSlotId) == wanted)
    extra_pass(ctx, base, dfm::kLastAssetSlot);
}

// Extra pass of one asset buffer: r3 = buffer, r4 = node number. Runs only
// while the render context enables it: a pass record (interface table
// 0x823BD4BC) is set up on the node's description and run against the
// render context's current target.
PPC_FUNC_IMPL(__imp__sub_8248D620) {
  const uint32_t buffer = r32(ctx.r3), node = r32(ctx.r4);
  if (load_u8(base, dfm::kExtraPassEnable) == 0 || buffer == 0) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t pass = frame.local(0x50);
  store_u32(base, pass, dfm::kExtraPassTable);
  guest::fill_guest(base, pass + 4, 0, 20);
  const uint32_t p = load_u32(base, load_u32(base, buffer));
  const uint32_t t = p + load_u32(base, p + 20);
  const uint32_t e = p + 16 * (load_u32(base, t + 24) + node);
  const uint32_t description = p + load_u32(base, e + 20) + 12;
  ctx.r3 = pass;
  ctx.r4 = description;
  sub_8254D410(ctx, base);
  ctx.r3 = pass;
  sub_8254D6A8(ctx, base);
  const uint32_t target = load_u32(base, dfm::kRenderContext + 0x4FC);
  ctx.r3 = load_u32(base, dfm::kRenderContext + 0x4F4 + 4 * target);
  sub_8254DA30(ctx, base);
  ctx.r3 = pass;
  sub_8254D788(ctx, base);
  ctx.r3 = pass;
  sub_8254D7F8(ctx, base);
  ctx.r3 = pass;
  sub_8254D4F0(ctx, base);
}

// Frame step (before the render root): flips the frame parity, opens the
// model instance frame, runs the deformation pass of the four character
// slots (option 0x100, their fourth model, when 0x8398497C is set), closes
// the frame, and sets pixel-shader boolean 70 to whether the scene shows the
// characters' deformed bodies.
PPC_FUNC_IMPL(__imp__sub_8248D858) {
  guest::Frame frame(ctx, base, 0x70);
  store_u32(base, dfm::kFrameParity, load_u32(base, dfm::kFrameParity) ^ 1);
  sub_824B10C0(ctx, base);
  const uint32_t option = load_u32(base, dfm::kFourthModelWord) != 0 ? dfm::kFourthModelOption : 0;
  for (uint32_t c = 0; c < dfm::kCharacterSlots; ++c) {
    ctx.r3 = c;
    ctx.r4 = option;
    sub_8248A8F0(ctx, base);
  }
  sub_824AFC40(ctx, base);
  for (const uint32_t word : dfm::kFrameClearedWords) store_u32(base, word, 0);
  sub_824B7D80(ctx, base);
  const uint32_t flag = frame.local(0x50);
  store_u32(base, flag, deformation_constant(base));
  ctx.r3 = load_u32(base, dfm::kGpuDeviceWord);
  ctx.r4 = dfm::kDeformationConstant;
  ctx.r5 = flag;
  ctx.r6 = 1;
  sub_826FAA48(ctx, base);
}

// Camera and deformation jobs (render root): r3 = job mode word. A location
// preset camera (view mode 2, or 3 with sub-mode 2) is copied into the scene
// view and made active; view mode 3 otherwise activates one of its two fixed
// cameras. Then the deformation jobs of the four character slots are built.
PPC_FUNC_IMPL(__imp__sub_8248D998) {
  const uint32_t mode = r32(ctx.r3);
  const auto& view = guest::at<dfm::SceneView>(base, dfm::kSceneView);
  const uint32_t view_mode = view.mode, sub_mode = view.sub_mode;
  if (view_mode == 2 || (view_mode == 3 && sub_mode == 2)) {
    ctx.r3 = dfm::kSceneView;
    ctx.r4 = view.preset_group;
    ctx.r5 = view.preset_variant;
    ctx.r6 = view.preset_index;
    sub_82546DA0(ctx, base);
    const uint32_t preset = r32(ctx.r3);
    ctx.r3 = dfm::kSceneView + dfm::kViewPresetCamera;
    ctx.r4 = preset;
    ctx.r5 = dfm::kCameraRecordSize;
    sub_829EFE60(ctx, base);
    ctx.r3 = dfm::kSceneView + dfm::kViewPresetCamera;
    ctx.r4 = 0;
    sub_82545A68(ctx, base);
  } else if (view_mode == 3) {
    const uint32_t fixed = view.fixed_camera;
    ctx.r3 = dfm::kSceneView + dfm::kViewFixedCameras[fixed != 0 ? 1 : 0];
    ctx.r4 = 0;
    sub_82545A68(ctx, base);
  }
  for (uint32_t c = 0; c < dfm::kCharacterSlots; ++c) {
    ctx.r3 = c;
    ctx.r4 = mode;
    sub_8248F500(ctx, base);
  }
}
