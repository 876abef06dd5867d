// Reference counting and the per-frame autorelease pool.
#include "engine/base/RefCounted.h"

// standard library
#include <cassert>

namespace kiln {

RefCounted::~RefCounted() = default;

void RefCounted::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: keep going until empty.
    while (!objects_.empty()) {
        std::vector<RefCounted*> batch;
        batch.swap(objects_);
        for (RefCounted* object : batch) object->release();
    }
}

}  // namespace kiln
