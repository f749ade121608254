#pragma once
// Memory for secrets: whole pages of their own, kept out of swap (mlock) and out of
// core dumps (MADV_DONTDUMP) where the system allows it; where it does not (a low
// locked-memory limit, say) the buffer works all the same. Every byte is overwritten
// before the pages go back to the system.
#include <cstddef>

class LockedBuffer {
public:
    LockedBuffer() = default;
    // At least bytes of zeroed memory; throws std::bad_alloc when none can be had.
    explicit LockedBuffer(size_t bytes);
    LockedBuffer(LockedBuffer&& other) noexcept;
    LockedBuffer& operator=(LockedBuffer&& other) noexcept;
    LockedBuffer(const LockedBuffer&) = delete;
    LockedBuffer& operator=(const LockedBuffer&) = delete;
    ~LockedBuffer() { release(); }

    void* data() const { return data_; }
    size_t size() const { return size_; }
    // Whether the pages are kept out of swap.
    bool locked() const { return locked_; }

    // Wipes and gives the pages back.
    void release();

private:
    void* data_ = nullptr;
    size_t size_ = 0;
    bool locked_ = false;
};
