#pragma once
// Lets tests make the low-level calls of writeFileAtomically fail (a full disk, a short
// write, a failing flush), which running as root cannot provoke through permissions.
#include <sys/types.h>

#include <cstddef>

struct AtomicFileFaults {
    ssize_t (*write)(int fd, const void* buf, size_t count) = nullptr;
    int (*fsync)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
};

// nullptr members fall back to the system's calls; pass {} to restore them all. A rename
// fault is asked before every rename that puts a file in place: a result of 0 lets the
// system's rename go on, so a fault can let some renames through and fail a later one.
void setAtomicFileFaults(const AtomicFileFaults& faults);
