// Intrusive reference counting, the autorelease pool drained every frame, and a holding pointer.
#pragma once

// standard library
#include <cstddef>
#include <utility>
#include <vector>

namespace kiln {

// Base of every engine object that is shared between owners. Starts with one reference,
// which its creator either keeps or hands to the autorelease pool.
class RefCounted {
  public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() { ++refs_; }
    void release();             // deletes the object when the last reference goes
    RefCounted* autorelease();  // gives one reference to the current pool
    unsigned refCount() const { return refs_; }

  protected:
    RefCounted() = default;
    virtual ~RefCounted();

  private:
    unsigned refs_ = 1;
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& current();

    void add(RefCounted* object) { objects_.push_back(object); }
    void drain();  // releases every object added so far, including ones added while draining
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<RefCounted*> objects_;
};

// Holds one reference for as long as it lives, like a shared pointer for RefCounted objects.
template <class T>
class Retained {
  public:
    Retained() = default;
    Retained(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }  // NOLINT: implicit by design
    Retained(const Retained& other) : Retained(other.ptr_) {}
    Retained(Retained&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~Retained() { reset(); }

    Retained& operator=(Retained other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    void reset() {
        if (ptr_) std::exchange(ptr_, nullptr)->release();
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const Retained& other) const { return ptr_ == other.ptr_; }

  private:
    T* ptr_ = nullptr;
};

// Creates an object owned by the current autorelease pool: it lives to the end of the frame
// unless someone retains it (adding a node to a parent does).
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

}  // namespace kiln
