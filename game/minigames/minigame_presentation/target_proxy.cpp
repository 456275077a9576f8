// The target proxy base class (TargetProxy, 16 bytes) whose code lies among
// the minigames' 3D presentation: the engine's pad input builds arrays of
// these objects as its tick slots.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kBaseObjectTable = 0x823E9620;

// A delegating method of the proxy: the object it wraps (+4) answers through
// one slot of its class table, with r3 = that object and the other argument
// registers as the caller set them; without one the method gives its own
// answer: a word in r3, the float at an image address in f1, or nothing.
enum class Answer { kWord, kFloat, kNothing };
struct Delegate {
  uint32_t slot;
  Answer answer;
  uint32_t value;  // the word, or the float's address
};
constexpr uint32_t kUnitFloat = 0x82063DE0;
constexpr Delegate kDelegates[] = {
    {3, Answer::kWord, 1},           {4, Answer::kWord, 1}, {7, Answer::kWord, 0},
    {1, Answer::kFloat, kUnitFloat}, {2, Answer::kWord, 1}, {6, Answer::kWord, 0},
    {8, Answer::kNothing, 0},
};
constexpr uint32_t kProxyInner = 4;
constexpr uint32_t kProxyScale = 8;

void delegate(PPCContext& ctx, uint8_t* base, const Delegate& row) {
  const uint32_t inner = guest::load_u32(base, guest::r32(ctx.r3) + kProxyInner);
  if (inner != 0) {
    guest::call_virtual(ctx, base, inner, row.slot);
    return;
  }
  switch (row.answer) {
    case Answer::kWord: ctx.r3 = row.value; break;
    case Answer::kFloat: ctx.f1 = guest::load_f32(base, row.value); break;
    case Answer::kNothing: break;
  }
}

}  // namespace

// ---- Constructor of a 16-byte tick slot (run by the vector constructor with
// r3 = the slot): the root class pointer at +0 and a zero tick count at +8.
PPC_FUNC_IMPL(__imp__sub_824705B8) {
  const auto slot = static_cast<uint32_t>(ctx.r3);
  guest::store_u32(base, slot, kBaseObjectTable);
  guest::store_u64(base, slot + 8, 0);
}

// ---- Destructor step of the common base object r3: its class table becomes
// the base object's again.
PPC_FUNC_IMPL(__imp__sub_824705D0) { guest::store_u32(base, guest::r32(ctx.r3), kBaseObjectTable); }

// ---- The proxy's delegating methods (slots 3, 4 and 7 of the wrapped object).
PPC_FUNC_IMPL(__imp__sub_82470638) { delegate(ctx, base, kDelegates[0]); }
PPC_FUNC_IMPL(__imp__sub_82470660) { delegate(ctx, base, kDelegates[1]); }
PPC_FUNC_IMPL(__imp__sub_824706B0) { delegate(ctx, base, kDelegates[2]); }

// ---- The target proxy's forwarding operations (slots 1, 2, 6 and 8 of the
// target): its value (f1), two flags (r3) and a plain call.
PPC_FUNC_IMPL(__imp__sub_824705E0) { delegate(ctx, base, kDelegates[3]); }
PPC_FUNC_IMPL(__imp__sub_82470610) { delegate(ctx, base, kDelegates[4]); }
PPC_FUNC_IMPL(__imp__sub_82470688) { delegate(ctx, base, kDelegates[5]); }
PPC_FUNC_IMPL(__imp__sub_824706D8) { delegate(ctx, base, kDelegates[6]); }

// ---- The proxy's scaled value: f1 = scale (+8) x its value, rounded to single.
PPC_FUNC_IMPL(__imp__sub_82470700) {
  const uint32_t proxy = guest::r32(ctx.r3);
  delegate(ctx, base, kDelegates[3]);
  ctx.f1 =
      guest::round_single(static_cast<double>(guest::load_f32(base, proxy + kProxyScale)) * ctx.f1);
}
