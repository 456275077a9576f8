// Record-level helpers of the slot layer: which matrix a bone number of a
// sub-record names and which model data word a sub-record selects.
#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

namespace {

constexpr uint8_t kFirstDerivedBone = 128;

uint32_t matrix_address(const uint8_t* base, uint32_t slot, uint8_t bone, uint32_t table_word,
                        uint32_t derived) {
  if (bone < kFirstDerivedBone) return guest::load_u32(base, slot + table_word) + 64u * bone;
  return slot + derived + 64u * (bone - kFirstDerivedBone);
}

}  // namespace

uint32_t bone_matrix_address(const uint8_t* base, uint32_t slot, uint8_t bone) {
  return matrix_address(base, slot, bone, offsetof(ModelSlot, bone_matrices),
                        offsetof(ModelSlot, derived));
}

uint32_t inverse_bone_matrix_address(const uint8_t* base, uint32_t slot, uint8_t bone) {
  return matrix_address(base, slot, bone, offsetof(ModelSlot, inverse_bone_matrices),
                        offsetof(ModelSlot, inverse_derived));
}

uint32_t sub_record_model_data(const uint8_t* base, uint32_t owner, uint32_t model_index) {
  return guest::load_u32(base, owner + offsetof(ModelSlot, model_data) + 4 * model_index);
}

}  // namespace velra::game::model_slots
