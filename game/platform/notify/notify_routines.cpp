// Notification listeners, and the routines that read, interpret and cancel
// the system services' overlapped blocks (28 bytes: +0 result, 997 while
// pending; +4 length; +12 event; +24 extended error).
#include "platform/notify/notify.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "orun/host_sync.h"
#include "platform/files/content.h"
#include "platform/kernel/kernel.h"

namespace {

using namespace velra::platform::kernel;
using velra::platform::files::ServiceOverlapped;

constexpr uint32_t kErrorCancelled = 1223;

class Listener final : public PlatformObject {
 public:
  explicit Listener(uint64_t mask) : mask(mask) {}
  const uint64_t mask;
  orun::HostMutex mutex;
  std::deque<std::pair<uint32_t, uint32_t>> queue;
};

orun::HostMutex g_listeners_mutex;
std::vector<std::weak_ptr<Listener>> g_listeners;

// A notification id carries its area in the top seven bits: the system
// notifications 9 to 11 are area 0 (mask 1), the music player's 0x0A00000x
// area 5 (mask 0x20).
uint32_t area_of(uint32_t id) { return id >> 25; }

}  // namespace

namespace velra::platform::notify {

void Post(uint32_t id, uint32_t parameter) {
  const uint32_t area = area_of(id);
  std::lock_guard lock(g_listeners_mutex);
  for (auto it = g_listeners.begin(); it != g_listeners.end();) {
    if (auto listener = it->lock()) {
      if (area < 64 && (listener->mask >> area) & 1) {
        std::lock_guard queue_lock(listener->mutex);
        listener->queue.emplace_back(id, parameter);
      }
      ++it;
    } else {
      it = g_listeners.erase(it);
    }
  }
}

size_t Pending(uint32_t handle) {
  auto listener = LookupAs<Listener>(handle);
  if (!listener) return 0;
  std::lock_guard lock(listener->mutex);
  return listener->queue.size();
}

}  // namespace velra::platform::notify

void XNotifyGetNext(PPCContext& ctx, uint8_t* base) {
  auto listener = LookupAs<Listener>(r32(ctx.r3));
  const uint32_t wanted = r32(ctx.r4), id_word = r32(ctx.r5), parameter_word = r32(ctx.r6);
  ctx.r3 = 0;
  if (!listener) return;
  std::pair<uint32_t, uint32_t> taken;
  {
    std::lock_guard lock(listener->mutex);
    auto it = listener->queue.begin();
    while (it != listener->queue.end() && wanted != 0 && it->first != wanted) ++it;
    if (it == listener->queue.end()) return;
    taken = *it;
    listener->queue.erase(it);
  }
  if (id_word != 0) guest::store_u32(base, id_word, taken.first);
  if (parameter_word != 0) guest::store_u32(base, parameter_word, taken.second);
  ctx.r3 = 1;
}

// Create listener: r3 = area mask (64-bit). The listener handle, or 0.
PPC_FUNC_IMPL(__imp__sub_82782848) {
  auto listener = std::make_shared<Listener>(ctx.r3);
  const uint32_t handle = AddHandle(listener);
  if (handle != 0) {
    std::lock_guard lock(g_listeners_mutex);
    g_listeners.push_back(listener);
  }
  ctx.r3 = handle;
}

// Extended error of block r3: 996 while the request is pending, else the
// failure code it completed with (0 on success).
PPC_FUNC_IMPL(__imp__sub_82781450) {
  const auto& block = guest::at<ServiceOverlapped>(base, r32(ctx.r3));
  ctx.r3 = block.result == kErrorIoPending ? kErrorIoIncomplete : block.extended_error.get();
}

// Overlapped result: r3 = block, r4 = word for the length or 0, r5 = wait.
// 996 while the request is pending (after waiting on the block's event when
// asked to and there is one), else the request's result with its length.
PPC_FUNC_IMPL(__imp__sub_82781998) {
  auto& block = guest::at<ServiceOverlapped>(base, r32(ctx.r3));
  const uint32_t length_word = r32(ctx.r4);
  if (block.result == kErrorIoPending && r32(ctx.r5) != 0 && block.event != 0) {
    Kernel().WaitForSingleObject(block.event, orun::kInfiniteTimeout);
  }
  if (block.result == kErrorIoPending) {
    ctx.r3 = kErrorIoIncomplete;
    return;
  }
  if (length_word != 0) guest::store_u32(base, length_word, block.length);
  ctx.r3 = block.result.get();
}

// Cancel: r3 = block. A request still pending completes as cancelled (1223)
// and its event is set; one already complete is left as it is. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82782820) {
  const uint32_t address = r32(ctx.r3);
  if (address != 0) {
    auto& block = guest::at<ServiceOverlapped>(base, address);
    if (block.result == kErrorIoPending) {
      block.result = kErrorCancelled;
      block.length = 0;
      block.extended_error = 0x80070000u | kErrorCancelled;
      if (const uint32_t event = block.event) Kernel().SetEvent(event);
    }
  }
  ctx.r3 = 0;
}
