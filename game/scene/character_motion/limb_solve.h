// What the limb, twist and head bone routines share besides the body records
// and the work matrix: the image constants and the event attachments.
#pragma once

#include <cstdint>

#include "scene/character_motion/character_body.h"
#include "velra_pch.h"

namespace velra::game::character_motion {

// The pose float with descriptor index n.
constexpr uint32_t pose_float(uint32_t pose, uint32_t index) { return pose + 12 + 4 * index; }

// ---- Image constants and attachments shared by the limb routines ----
constexpr uint32_t kLimbZero = 0x823E9434;
constexpr uint32_t kLimbOne = 0x82063DE0;
constexpr uint32_t kBlendPerLevel = 0x821CE8EC;  // skeleton blend per level step
// Event attachments of the character being built this frame: arm limbs use
// the first, leg limbs the second (matrix and valid byte).
constexpr uint32_t kArmAttachment = 0x83C11810;
constexpr uint32_t kArmAttachmentValid = 0x83426F8B;
constexpr uint32_t kLegAttachment = 0x83C117D0;
constexpr uint32_t kLegAttachmentValid = 0x83426F8A;

}  // namespace velra::game::character_motion
