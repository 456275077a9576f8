// The symbol choice for reel 1 or 2 of the player's machine, made while a
// spin's outcome is drawn: random among the symbols that the machine's
// outcome script leaves allowed with the reels already set, so that the
// spin shows no combination its outcome must avoid.
#include <array>

#include "minigames/casino_games/slot_machine.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
using guest::load_u32;
using guest::r32;

// Script opcodes that take symbols away.
constexpr uint32_t kMixOfTwo = 120;
constexpr uint32_t kPairOf = 122;
constexpr uint32_t kOneOf = 123;
constexpr uint32_t kPairOfEither = 124;

// A script is read up to its end entry; one that lost its end is not read
// past this many entries.
constexpr uint32_t kScriptEntryLimit = 1024;

constexpr int32_t kFallbackSymbol = 6;

struct Allowed {
  std::array<bool, cg::kSlotSymbolCount> symbol{};
  void remove(int32_t s) {
    if (s >= 0 && s < cg::kSlotSymbolCount) symbol[static_cast<size_t>(s)] = false;
  }
};

// Applies the script of `machine` to `allowed` for `reel`, with v0 and v1 on
// reels 0 and 1 and `avoided` the symbol the caller keeps out.
void apply_script(const uint8_t* base, uint32_t machine, uint32_t reel, int32_t avoided, int32_t v0,
                  int32_t v1, Allowed& allowed) {
  const uint32_t script = load_u32(base, cg::kSlotScripts + 4 * machine);
  for (uint32_t i = 0; i < kScriptEntryLimit; ++i) {
    const uint32_t entry = script + cg::kSlotScriptEntrySize * i;
    const uint32_t opcode = load_u32(base, entry);
    if (opcode == cg::kSlotScriptEnd) return;
    const auto a = static_cast<int32_t>(load_u32(base, entry + 4));
    const auto b = static_cast<int32_t>(load_u32(base, entry + 8));
    const auto on_reels = [&](int32_t s) { return reel == 1 ? v0 == s : v0 == s || v1 == s; };
    switch (opcode) {
      case kMixOfTwo:
        if (reel == 2 && (avoided == a || avoided == b) && (v0 == a || v0 == b) &&
            (v1 == a || v1 == b)) {
          allowed.remove(a);
          allowed.remove(b);
        }
        break;
      case kPairOf:
        if (on_reels(a)) allowed.remove(a);
        break;
      case kOneOf: allowed.remove(a); break;
      case kPairOfEither:
        if (on_reels(a)) allowed.remove(a);
        if (on_reels(b)) allowed.remove(b);
        break;
      default: break;
    }
  }
}

}  // namespace

// r3 = hall, r4 = reel being chosen (1 or 2), r5 = symbol that must not be
// chosen (signed byte). r3 = a symbol 0-6: one of the allowed symbols by a
// raw random word modulo their count, or 6 when the script allows none. A
// machine number past the nine machines has no script and no reels to read.
PPC_FUNC_IMPL(__imp__sub_82457A88) {
  const auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t reel = r32(ctx.r4);
  const int32_t avoided = static_cast<int8_t>(r32(ctx.r5) & 0xFF);
  Allowed allowed;
  allowed.symbol.fill(true);
  allowed.remove(avoided);
  const uint32_t machine = hall.machine;
  if (machine < cg::kSlotMachineCount) {
    const auto& reels = hall.machines[machine].reel;
    apply_script(base, machine, reel, avoided, reels[0].symbol, reels[1].symbol, allowed);
  }
  std::array<int32_t, cg::kSlotSymbolCount> listed{};
  uint32_t count = 0;
  for (int32_t s = 0; s < cg::kSlotSymbolCount; ++s) {
    if (allowed.symbol[static_cast<size_t>(s)]) listed[count++] = s;
  }
  if (count == 0) {
    ctx.r3 = kFallbackSymbol;
    return;
  }
  sub_8273FA10(ctx, base);
  ctx.r3 = static_cast<uint32_t>(listed[r32(ctx.r3) % count]);
}
