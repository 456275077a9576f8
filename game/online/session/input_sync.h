// Host helpers of the lockstep input sync shared by its routines: member
// look-ups, the bounds the ring needs, and the builders and senders of the
// sync message and the delay report. Everything works on the one
// InputSyncBlock; main guest thread only.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"
#include "net_records.h"

namespace velra::game::online {

// Mode word of the online layer: bit 0 or bit 31 ends any sync.
constexpr uint32_t kSyncModeWord = 0x8342D690;
constexpr uint32_t kSyncModeEnds = 0x80000001u;

constexpr int kNoSyncMember = -1;

// The member count as far as the four ids reach.
uint32_t sync_members(const InputSyncBlock& sync);
// Position of `id` among the first `limit` (at most four) member ids, or kNoSyncMember.
int sync_member_index(const InputSyncBlock& sync, uint64_t id, uint32_t limit);
// The local member: the first of the four ids equal to the local id.
int sync_local_member(PPCContext& ctx, uint8_t* base);

// 25 + 32 x S: the size of every sync message of a sync with S samples.
constexpr uint32_t sync_message_size(uint32_t samples) { return kSyncData + 32 * samples; }
// S and N as the ring can hold them: S 1 to 4, 2N below the 32 slots.
constexpr bool sync_samples_valid(int64_t samples) {
  return samples >= 1 && samples <= kSyncSamplesPerSlot;
}
constexpr bool sync_delay_valid(int64_t delay) { return delay >= 0 && delay <= kSyncMaxInputDelay; }

// Guest address of member m's sample of a slot and sub-step.
uint32_t sync_sample_address(uint32_t member, uint32_t slot, uint32_t step);

// Writes a zeroed sync message of the block's S with header value `stamp`
// and `code` at `message`; returns its size.
uint32_t build_sync_message(PPCContext& ctx, uint8_t* base, uint32_t message, uint64_t stamp,
                            uint32_t code);
// The announce of the running start: S at +41, N at +45.
uint32_t build_sync_announce(PPCContext& ctx, uint8_t* base, uint32_t message);
// A stop request: +25 the current frame, +41 the delivered sub-steps.
uint32_t build_sync_stop_request(PPCContext& ctx, uint8_t* base, uint32_t message, uint64_t stamp);

// Sends a built message to the `list`'s count of address words, storing each
// send's result through `results` when it is not 0.
void sync_send_to_list(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t list,
                       uint32_t results);
// Sends a built message to member 0's peer address (nothing without a record).
void sync_send_to_member0(PPCContext& ctx, uint8_t* base, uint32_t message);

// Ends the running sync: its id becomes the finished one, everything the
// stop used is cleared.
void finish_sync(InputSyncBlock& sync);

}  // namespace velra::game::online
