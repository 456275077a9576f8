// Host threads that nobody joins: the guest threads of the kernel, the hooks'
// helper threads and the launcher's waiters all start here.
//
// Such a thread is created detached. A std::thread detached after its start
// can lose a thread on the Windows build's POSIX threads layer: when the
// thread has already ended by the time its creator detaches it, the detach
// hands the thread's record back to the layer's pool while the thread is still
// on its way out; the next thread created gets that record, the ending
// thread's exit hands it back once more, and the new thread then starts
// without its routine. A thread created detached is never touched by its
// creator after the start, so its own exit is the one release of its record.
// tests/tools/test_detached_threads.py keeps every such start on this helper.
#pragma once

#include <functional>
#include <system_error>

namespace orun {

// Runs `body` on a new host thread that ends on its own: it is never joined,
// and what it holds is released when it returns. An exception that leaves
// `body` ends the process, as it would out of a std::thread. Answers an empty
// error code once the thread is started; else the reason it could not start
// (an empty `body` is invalid_argument), and `body` is dropped without running.
[[nodiscard]] std::error_code StartDetachedThread(std::function<void()> body);

}  // namespace orun
