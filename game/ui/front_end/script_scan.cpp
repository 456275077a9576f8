// Reading scripts ahead instead of playing them: the scan to the next command
// of a list of opcodes, and the running time of a script in frames.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

namespace velra::game::front_end {
namespace {

// The running time of a script that jumps back to itself.
constexpr int32_t kEndlessScript = 10799999;

// Commands a scan treats before giving up: a script that loops through other
// scripts without meeting a listed opcode or an end would otherwise hold the
// caller for ever.
constexpr uint32_t kScanCommandLimit = 1u << 20;

// The running time gives up after as many found commands: a script that
// loops through other scripts counts as endless.

// The commands that take effect even while a script is scanned.
bool runs_while_scanned(uint32_t opcode) {
  return (opcode >= 8 && opcode <= 11) || opcode == 155 || opcode == 168 || opcode == 169;
}

bool listed(const uint8_t* base, uint32_t list, uint32_t opcode) {
  for (uint32_t at = list;; at += 2) {
    const uint16_t entry = guest::load_u16(base, at);
    if (entry == 0xFFFF) return false;
    if (entry == opcode) return true;
  }
}

// The scan's goto: the script's first command with the section timers reset
// and no limits.
void scan_enter(uint8_t* base, ScriptThread& t, uint16_t id) {
  const float zero = guest::load_f32(base, kZeroConstant);
  t.current_script = id;
  t.command = guest::load_u32(base, kScriptAddressTable + 4u * id);
  t.script_time = zero;
  t.wait_time = zero;
  t.timer_36 = zero;
  t.time_limit = -1;
  t.position_limit = -1;
}

void pass_over(uint8_t* base, ScriptThread& t, uint32_t cmd) {
  t.command = cmd + command_bytes(guest::load_u16(base, cmd));
  t.wait_time = guest::load_f32(base, kZeroConstant);
}

}  // namespace
}  // namespace velra::game::front_end

using namespace velra::game::front_end;

// Scans thread r3 from its command pointer to the next command whose opcode
// is in the 0xFFFF-ended list r4, following gotos, calls and returns and
// running only the commands that must take effect while skipping. Returns the
// matched command's address with the pointer after it, or 0 when the script
// ends first (or the thread has no script).
PPC_FUNC_IMPL(__imp__sub_824BE9A8) {
  const uint32_t thread = guest::r32(ctx.r3);
  const uint32_t list = guest::r32(ctx.r4);
  ScriptThread& t = script_thread(base, thread);
  if (t.command.get() == 0 || t.command.get() == 0xFFFFFFFFu) {
    ctx.r3 = 0;
    return;
  }
  uint32_t result = 0;
  for (uint32_t steps = 0; steps < kScanCommandLimit; ++steps) {
    const uint32_t cmd = t.command.get();
    const uint32_t opcode = command_opcode(guest::load_u16(base, cmd));
    const bool matched = listed(base, list, opcode);
    if (matched) result = cmd;
    if (opcode == 0) break;
    if (opcode == 1) {
      scan_enter(base, t, guest::load_u16(base, cmd + 2));
    } else if (opcode == 2) {
      if (t.call_depth < 4) {
        ScriptCallFrame& frame = t.frames[t.call_depth];
        frame.script_id = t.current_script.get();
        frame.return_address = cmd + command_bytes(guest::load_u16(base, cmd));
        frame.script_time = t.script_time.get();
        frame.time_limit = t.time_limit.get();
        frame.position_limit = t.position_limit.get();
        t.call_depth = static_cast<int8_t>(t.call_depth + 1);
        scan_enter(base, t, guest::load_u16(base, cmd + 2));
      } else {
        pass_over(base, t, cmd);
      }
    } else if (opcode == 7) {
      if (t.call_depth <= 0) break;
      t.call_depth = static_cast<int8_t>(t.call_depth - 1);
      ScriptCallFrame& frame = t.frames[t.call_depth];
      t.current_script = frame.script_id.get();
      t.command = frame.return_address.get();
      t.script_time = frame.script_time.get();
      t.time_limit = frame.time_limit.get();
      t.position_limit = frame.position_limit.get();
      empty_call_frame(base, frame);
    } else if (runs_while_scanned(opcode)) {
      ctx.r3 = thread;
      guest::call_indirect(ctx, base, guest::load_u32(base, kCommandHandlerTable + 4 * opcode));
    } else {
      pass_over(base, t, cmd);
    }
    if (matched) break;
  }
  ctx.r3 = result;
}

// The running time of script r3 in frames, found by scanning it on a scratch
// thread for its waits, section marks and gotos: waits add or extend the
// current section, marks close sections. A goto back to the script itself
// gives 10799999.
PPC_FUNC_IMPL(__imp__sub_824BEE88) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  guest::Frame frame(ctx, base, 0x60 + sizeof(ScriptThread) + 32);
  const uint32_t list = frame.local(0x60);
  const uint32_t scratch = frame.local(0x60 + 32);
  static constexpr uint16_t kOpcodes[] = {13, 14, 15, 16, 17, 3, 4, 5, 6, 1, 0xFFFF};
  for (uint32_t i = 0; i < std::size(kOpcodes); ++i)
    guest::store_u16(base, list + 2 * i, kOpcodes[i]);
  guest::fill_guest(base, scratch, 0, sizeof(ScriptThread));
  ctx.r3 = scratch;
  ctx.r4 = id;
  sub_824B8C60(ctx, base);
  // 32-bit sums that wrap as the guest's do.
  const auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  const auto closed = [](int32_t sum, int32_t a, int32_t m) {
    return static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(a) -
                                static_cast<uint32_t>(m));
  };
  int32_t acc = 0, total = 0, mark = 0;
  for (uint32_t found = 0;; ++found) {
    if (found == kScanCommandLimit) {
      ctx.r3 = static_cast<uint32_t>(kEndlessScript);
      return;
    }
    ctx.r3 = scratch;
    ctx.r4 = list;
    sub_824BE9A8(ctx, base);
    const uint32_t c = guest::r32(ctx.r3);
    if (c == 0) break;
    const uint32_t opcode = command_opcode(guest::load_u16(base, c));
    const int32_t first = static_cast<int16_t>(guest::load_u16(base, c + 2));
    const int32_t second = static_cast<int16_t>(guest::load_u16(base, c + 4));
    switch (opcode) {
      case 1:
        if (guest::load_u16(base, c + 2) == id) {
          ctx.r3 = static_cast<uint32_t>(kEndlessScript);
          return;
        }
        break;
      case 3:
      case 5: acc = add(acc, second); break;
      case 4:
      case 6: acc = acc < second ? second : acc; break;
      case 15: acc = add(acc, first); break;
      case 16: acc = acc < first ? first : acc; break;
      case 13:
        total = closed(total, acc, mark);
        acc = mark = 0;
        break;
      case 14:
        total = closed(total, acc, mark);
        acc = mark = first;
        break;
      case 17:
        total = total < first ? first : total;
        acc = mark = 0;
        break;
      default: break;
    }
  }
  ctx.r3 = guest::sign_extend(closed(total, acc, mark));
}
