// Thread keys of the POSIX threads layer, which both builds' std::thread runs
// on: a key's destructor gets the ending thread's value itself, which lives in
// the layer's own thread record rather than in thread_local storage.
#include "orun/thread_owned.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace orun::detail {

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned));

ThreadKey::ThreadKey(void (*destroy)(void*)) {
  pthread_key_t key;
  if (pthread_key_create(&key, destroy) != 0) {
    // Only a process that has used up every key gets here, at start-up.
    std::fputs("no thread key left for per-thread state\n", stderr);
    std::abort();
  }
  key_ = static_cast<unsigned>(key);
}

void* ThreadKey::get() const { return pthread_getspecific(static_cast<pthread_key_t>(key_)); }

void ThreadKey::set(void* value) {
  // The layer fails only when it cannot grow the thread's table of values.
  if (pthread_setspecific(static_cast<pthread_key_t>(key_), value) != 0) throw std::bad_alloc();
}

}  // namespace orun::detail
