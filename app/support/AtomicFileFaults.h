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

// nullptr members fall back to the system's calls; pass {} to restore them all.
void setAtomicFileFaults(const AtomicFileFaults& faults);
