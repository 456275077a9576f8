// The content context: the guest record through which the game talks to the
// console's user, storage-device and save-content services for one user. The
// system storage operation (0x82E1D0E8) and the per-user save contexts begin
// with it. Its status word packs eight 4-bit request states; the requests of
// save_content.cpp move single fields to their pending values and the
// notification pump (content_contexts.cpp) moves them on once per frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::engine {

using guest::be;

// The platform's overlapped block as the game sees it.
struct OverlappedBlock {
  be<uint32_t> status;  // 997 while pending
  be<uint32_t> platform0[2];
  be<uint32_t> event;  // +12
  be<uint32_t> platform1;
  be<uint32_t> caller;  // +20: image pointer of a creation or thumbnail write
  be<uint32_t> platform2;
};
static_assert(sizeof(OverlappedBlock) == 28);
static_assert(offsetof(OverlappedBlock, event) == 12);
static_assert(offsetof(OverlappedBlock, caller) == 20);

struct EnumerationOp {
  be<uint32_t> handle;  // 0 = none
  OverlappedBlock overlapped;
  be<uint32_t> items;  // +32: items the last step returned
  be<uint32_t> busy;   // +36: 1 while a step is outstanding
};
static_assert(sizeof(EnumerationOp) == 40);
static_assert(offsetof(EnumerationOp, items) == 32);

struct ContentData {
  be<uint32_t> device_id;
  be<uint32_t> content_type;
  be<uint16_t> display_name[128];
  char file_name[42];
  uint8_t padding[2];
};
static_assert(sizeof(ContentData) == 308);
static_assert(offsetof(ContentData, file_name) == 264);

struct ContentContext {
  be<uint32_t> status;           // +0: eight state fields; 0 = closed
  be<uint32_t> listener;         // +4
  be<uint32_t> user;             // +8: 0-3 or 254
  be<int32_t> sign_in_panes;     // +12
  be<uint32_t> any_user;         // +16
  be<uint32_t> device_id;        // +20: survives close and reopen
  OverlappedBlock overlapped_a;  // +24: device, create, open, close, delete
  OverlappedBlock overlapped_b;  // +52: thumbnail write and read
  OverlappedBlock overlapped_c;  // +80: creator query
  uint8_t unused[4];             // +108
  be<uint64_t> creator;          // +112
  be<uint32_t> system_ui;        // +120: parameter of the last notification 9
  be<uint32_t> last_result;      // +124
  ContentData content;           // +128
  be<uint16_t> device_name[27];  // +436
  char root_name[14];            // +490
  EnumerationOp enumeration;     // +504
};
static_assert(sizeof(ContentContext) == 544);
static_assert(offsetof(ContentContext, overlapped_a) == 24);
static_assert(offsetof(ContentContext, overlapped_b) == 52);
static_assert(offsetof(ContentContext, overlapped_c) == 80);
static_assert(offsetof(ContentContext, creator) == 112);
static_assert(offsetof(ContentContext, last_result) == 124);
static_assert(offsetof(ContentContext, content) == 128);
static_assert(offsetof(ContentContext, device_name) == 436);
static_assert(offsetof(ContentContext, root_name) == 490);
static_assert(offsetof(ContentContext, enumeration) == 504);

// Shifts of the state fields in the status word.
enum ContentField : uint32_t {
  kUserState = 0,
  kDeviceState = 4,
  kEnumState = 8,
  kDeleteState = 12,
  kOpenState = 16,
  kCreateState = 20,
  kThumbnailState = 24,
  kCreatorState = 28,
};

inline uint32_t field(const ContentContext& c, ContentField f) { return (c.status >> f) & 0xF; }
inline void set_field(ContentContext& c, ContentField f, uint32_t value) {
  c.status = (c.status & ~(0xFu << f)) | ((value & 0xF) << f);
}

constexpr uint32_t kAnyUser = 254;
constexpr uint32_t kPending = 997;
constexpr uint32_t kStorageOperation = 0x82E1D0E8;

// Result codes kept in the last-result word.
constexpr uint32_t kResultEnumerationEnd = 18;
constexpr uint32_t kResultEnumerationNotRunning = 1077;
constexpr uint32_t kResultDeviceRemoved = 1167;
constexpr uint32_t kResultCancelled = 1223;
constexpr uint32_t kResultSignedOut = 1245;

inline ContentContext& content_context(uint8_t* base, uint32_t address) {
  return guest::at<ContentContext>(base, address);
}

}  // namespace velra::game::engine
