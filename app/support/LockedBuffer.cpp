/*
 * Takes memory for secrets as anonymous private mappings rounded up to whole pages, asks the
 * kernel to lock them and to leave them out of core dumps, and on release wipes, unlocks and
 * unmaps them. A move hands the mapping over and leaves the source empty.
 */
#include "support/LockedBuffer.h"

#include "support/Wipe.h"

#include <algorithm>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

size_t pageSize()
{
    // Asked once; 4096 when sysconf fails.
    static const size_t size = [] {
        const long s = sysconf(_SC_PAGESIZE);
        return s > 0 ? size_t(s) : size_t(4096);
    }();
    return size;
}

} // namespace

LockedBuffer::LockedBuffer(size_t bytes)
{
    const size_t page = pageSize();
    // Rounded up to whole pages, at least one: with 4096-byte pages, 0 or 1 byte gives 4096 and
    // 4097 gives 8192.
    const size_t size = (std::max<size_t>(bytes, 1) + page - 1) / page * page;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    data_ = p;
    size_ = size;
    // Both are protections on top: a refusal (RLIMIT_MEMLOCK, an old kernel) is no failure.
    locked_ = mlock(p, size) == 0;
#ifdef MADV_DONTDUMP
    madvise(p, size, MADV_DONTDUMP);
#endif
}

LockedBuffer::LockedBuffer(LockedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      locked_(std::exchange(other.locked_, false))
{}

LockedBuffer& LockedBuffer::operator=(LockedBuffer&& other) noexcept
{
    if (this != &other) {
        // The target's own pages are wiped and returned before it takes over the other's.
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        locked_ = std::exchange(other.locked_, false);
    }
    return *this;
}

void LockedBuffer::release()
{
    if (data_ == nullptr)
        return;
    // Wiped while still locked, so the bytes cannot reach swap between unlocking and unmapping.
    wipeMemory(data_, size_);
    if (locked_)
        munlock(data_, size_);
    munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    locked_ = false;
}
