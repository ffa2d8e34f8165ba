// The heap blocks a module holds, kept from what its allocator calls returned: blocks taken, given
// back, and moved or kept by realloc. Fixed storage, so that keeping them allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soak {

class LiveBlocks {
public:
    static constexpr int kCapacity = 256;

    // malloc, calloc or _aligned_malloc returned `block`; nullptr (it failed) gives nothing.
    // False once more blocks are held than there is room for.
    bool took(void* block) {
        if (block == nullptr) {
            return true;
        }
        ++allocations_;
        if (count_ == kCapacity) {
            return false;
        }
        blocks_[count_++] = block;
        return true;
    }

    // free or _aligned_free of `block`; a block taken before the counting began is not held.
    void gave(void* block) {
        if (block == nullptr) {
            return;
        }
        ++frees_;
        for (int i = 0; i < count_; ++i) {
            if (blocks_[i] == block) {
                blocks_[i] = blocks_[--count_];
                return;
            }
        }
    }

    // realloc or _aligned_realloc of `old` to `size` bytes returned `block`. False as took is.
    bool reallocated(void* old, std::size_t size, void* block) {
        if (old == nullptr) {
            return took(block);  // realloc(nullptr, n) is malloc(n)
        }
        if (size == 0) {
            gave(old);  // realloc(p, 0) frees p; a runtime may hand back a new block as well
            return took(block);
        }
        if (block == nullptr) {
            return true;  // it failed, and the old block is still the module's
        }
        if (block != old) {
            gave(old);
            return took(block);
        }
        return true;  // grown or shrunk in place
    }

    int held() const { return count_; }
    bool holds(const void* block) const {
        for (int i = 0; i < count_; ++i) {
            if (blocks_[i] == block) {
                return true;
            }
        }
        return false;
    }
    std::uint64_t allocations() const { return allocations_; }  // blocks taken, moves included
    std::uint64_t frees() const { return frees_; }              // blocks given back, moves included

private:
    void* blocks_[kCapacity] = {};
    int count_ = 0;
    std::uint64_t allocations_ = 0;
    std::uint64_t frees_ = 0;
};

}  // namespace soak
