// The fixed dialogue prompt of the vacation item screen: the dialogue window
// at a fixed place and size, with one line (message 812) and no voice.
#include "ui/text_messages/dialogue.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui_text;

constexpr int16_t kPromptX = 118;
constexpr int16_t kPromptY = 550;
constexpr int8_t kPromptLines = 2;
constexpr uint32_t kLineHeightUnits = 0x833BE2D8;        // s32
constexpr uint32_t kLineHeightScale = 0x82BF6D94;        // float
constexpr uint32_t kPromptText = 0x82E55B08 + 36 * 812;  // message 812, per language
constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kPromptLine = 0x83DC939C;  // the line record handed to the starter
constexpr uint32_t kOpenFrames = 8;

}  // namespace

// Opens the dialogue window at (118, 550), two lines high (2 N + 6 with N the
// truncated line height units x scale), and starts message 812 in the
// current language (language 0 without save data) with no voice.
PPC_FUNC_IMPL(__imp__sub_824FA3B8) {
  guest::Frame frame(ctx, base, 112);
  auto& ds = guest::at<DialogueStack>(base, kDialogueStack);
  ds.max_lines = kPromptLines;
  ds.x = kPromptX;
  ds.y = kPromptY;
  ds.width = int16_t{ds.width_plain};
  ds.right = static_cast<int16_t>(int16_t{ds.width_plain} + kPromptX);
  ds.text_y = kPromptY;
  const auto units = static_cast<int32_t>(guest::load_u32(base, kLineHeightUnits));
  const float height = static_cast<float>(units) * guest::load_f32(base, kLineHeightScale);
  const auto n = static_cast<uint32_t>(guest::to_s32(height));
  ds.height = static_cast<int16_t>(static_cast<uint16_t>(2 * n + 6));

  ctx.r3 = kOpenFrames;
  ctx.r4 = 0;
  sub_824D9A08(ctx, base);

  const uint32_t save = guest::load_u32(base, kSaveDataPointer);
  const uint32_t language = save == 0 ? 0 : guest::load_u8(base, save + 4);
  auto& line = guest::at<DialogueEntry>(base, kPromptLine);
  line.text = guest::load_u32(base, kPromptText + 4 * language);
  line.voice = -1;
  line.speaker = kNoSpeaker;
  ctx.r3 = kPromptLine;
  sub_824D9420(ctx, base);
}
