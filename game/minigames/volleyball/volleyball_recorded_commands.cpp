// The recorded command player of a replayed rally. Each player follows its
// own list of 8-byte commands {opcode, operand}: wait a number of frames,
// start an AI script and wait until the player is free again, stand on a
// spot of the spot table, face an angle, walk to a spot, do nothing, queue an
// action; the word 0x0000FFFF ends the list. Commands that last into the next
// frame set the queue's stop flag; the others finish at once and the AI
// task's loop goes on with the next command in the same frame.
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kSpots = 0x82B1A438;  // 16 bytes: x, second value, z, facing
constexpr uint32_t kFrameSize = 0x70, kDirectionAt = 0x50;
constexpr uint32_t kFinished = 0xFFFFFFFFu;  // `last` after a wait or a script command
constexpr uint32_t kEnded = 0x0000FFFF;      // `last` after the end word

enum Command : uint32_t { kWait, kScript, kPlace, kFace, kWalk, kNothing, kQueue };

struct Spot {
  be<float> x, value, z;
  be<uint32_t> facing;
};
static_assert(sizeof(Spot) == 16);

const Spot& spot(uint8_t* base, uint32_t k) {
  return guest::at<Spot>(base, kSpots + sizeof(Spot) * k);
}

void advance(VolleyReplayQueue& q) { q.next = q.next.get() + 8; }

// Starts the wait or the script on the first run of the command, then ends
// it on the run whose condition holds.
void wait(VolleyReplayQueue& q, uint32_t operand) {
  if (q.last.get() != kWait) {
    q.last = kWait;
    q.stop = 1;
    q.wait = static_cast<int16_t>(operand);
    return;
  }
  if (q.wait.get() <= 0) return;
  q.wait = static_cast<int16_t>(q.wait.get() - 1);
  if (q.wait.get() != 0) return;
  advance(q);
  q.last = kFinished;
  q.stop = 0;
}

void run_script(uint8_t* base, VolleyReplayQueue& q, uint32_t p, uint32_t k) {
  if (q.last.get() != kScript) {
    q.last = kScript;
    q.operand = k;
    q.stop = 1;
    start_ai_script(base, p, k);
    return;
  }
  if (character(base, p).action_state != 0) return;
  advance(q);
  q.last = kFinished;
  q.stop = 0;
}

void place(PPCContext& ctx, uint8_t* base, VolleyReplayQueue& q, uint32_t p, uint32_t k) {
  q.last = kPlace;
  advance(q);
  CharacterState& cs = character(base, p);
  const Spot& s = spot(base, k);
  cs.position.x = s.x;
  cs.facing = s.facing;
  cs.position.z = s.z;
  cs.position.y = scene_ground_height(ctx, base, s.x.get(), s.z.get());
  cs.placed = 1;
}

// One walking step toward the spot; the command ends when the player stands
// exactly on it.
void walk(PPCContext& ctx, uint8_t* base, VolleyReplayQueue& q, uint32_t p, uint32_t k) {
  q.last = kWalk;
  VolleyMovePlan& plan = guest::at<VolleyMovePlan>(base, kMovePlans + sizeof(VolleyMovePlan) * p);
  plan.walking = 0;
  const Spot& s = spot(base, k);
  plan.walk_target.x = s.x;
  plan.walk_target.y = s.value;
  plan.walk_target.z = s.z;
  const CharacterState& cs = character(base, p);
  const float zero = guest::load_f32(base, kNeutralFloat);
  const float dx = s.x.get() - cs.position.x.get();
  const float dz = s.z.get() - cs.position.z.get();
  const float distance = guest::fma(dz, dz, dx * dx);
  if (distance == zero) {
    advance(q);
    q.stop = 0;
    start_ai_script(base, p, 1);
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t d = frame.local(kDirectionAt);
  guest::store_f32(base, d, dx);
  guest::store_u32(base, d + 4, guest::load_u32(base, kNeutralFloat));
  guest::store_f32(base, d + 8, dz);
  guest::store_u32(base, d + 12, 0);
  ctx.r3 = d;
  sub_8262C2F8(ctx, base);
  guest::copy_guest(base, kMovePlans + sizeof(VolleyMovePlan) * p, d, sizeof(VolleyVec3));
  ctx.r3 = p;
  ctx.r4 = d;
  sub_82678EB0(ctx, base);
  q.stop = 1;
}

}  // namespace

// Plays the command at player r3's command pointer. An opcode outside 0 to 6
// and the end word changes nothing; the AI task's loop stops the list for
// the frame on it.
PPC_FUNC_IMPL(__imp__sub_8267FA40) {
  const uint32_t p = guest::r32(ctx.r3);
  VolleyReplayQueue& q =
      guest::at<VolleyReplayQueue>(base, kReplayQueues + sizeof(VolleyReplayQueue) * p);
  const uint32_t command = q.next;
  const uint32_t op = guest::load_u32(base, command);
  const uint32_t operand = guest::load_u32(base, command + 4);
  if (op == kRecordedListEnd) {
    q.current = -1;
    q.last = kEnded;
    return;
  }
  switch (op) {
    case kWait: wait(q, operand); break;
    case kScript: run_script(base, q, p, operand); break;
    case kPlace: place(ctx, base, q, p, operand); break;
    case kFace:
      q.last = kFace;
      advance(q);
      character(base, p).facing = operand;
      break;
    case kWalk: walk(ctx, base, q, p, operand); break;
    case kNothing:
      advance(q);
      q.last = kNothing;
      break;
    case kQueue:
      q.last = kQueue;
      advance(q);
      character(base, p).queued = static_cast<uint16_t>(operand);
      break;
    default: break;
  }
}
