// Per-thread objects that live from a thread's first use to the thread's end.
//
// The Windows build keeps thread_local variables in blocks that its threads
// layer frees at thread exit before it runs the destructors of thread_local
// objects: a thread_local with a destructor (a std::unique_ptr, a container)
// is destroyed in freed memory and writes into the heap when its thread ends.
// So no thread_local of ours has a destructor. Per-thread state that owns
// memory is a ThreadOwned: the thread's object hangs off a thread key of its
// own and is deleted from that key when the thread ends, never through
// thread_local storage. Its destructor runs on the ending thread after the
// thread's thread_local variables are gone, so it must not touch any.
//
// A ThreadOwned is an object of static storage duration: its key stays for the
// whole process, because threads may still end after static destruction.
#pragma once

#include <memory>

namespace orun {

namespace detail {

// One thread key whose value a thread's end passes to destroy (when not null).
class ThreadKey {
 public:
  explicit ThreadKey(void (*destroy)(void*));
  ThreadKey(const ThreadKey&) = delete;
  ThreadKey& operator=(const ThreadKey&) = delete;
  void* get() const;
  void set(void* value);

 private:
  unsigned key_;
};

}  // namespace detail

template <typename T>
class ThreadOwned {
 public:
  ThreadOwned() : key_(&Destroy) {}

  // The calling thread's object, value-initialised on its first use.
  T& get() {
    if (void* held = key_.get()) return *static_cast<T*>(held);
    auto made = std::make_unique<T>();
    key_.set(made.get());
    return *made.release();
  }
  // The calling thread's object, or null before its first use.
  T* find() const { return static_cast<T*>(key_.get()); }
  // Deletes the calling thread's object; its next use makes a fresh one.
  void reset() {
    T* held = find();
    key_.set(nullptr);
    delete held;
  }

 private:
  static void Destroy(void* held) { delete static_cast<T*>(held); }
  detail::ThreadKey key_;
};

}  // namespace orun
