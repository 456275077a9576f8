// Static initialiser of the lobby options panel's mode byte.
#include "velra_pch.h"

namespace {

constexpr uint32_t kOptionsPanelMode = 0x82E2A660;  // OptionsPanel +24

}  // namespace

// Keeps only the two low bits of the options panel's mode byte.
PPC_FUNC_IMPL(__imp__sub_82A10C58) {
  guest::store_u8(base, kOptionsPanelMode, guest::load_u8(base, kOptionsPanelMode) & 3u);
}
