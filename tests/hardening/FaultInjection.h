#pragma once
// Makes the whole-file writer fail the way a full or failing device does, part-way.
#include "support/AtomicFileFaults.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

struct WriteFault {
    const char* name;
    AtomicFileFaults faults;
    int err; // the error the user is told
};

namespace faults {

// Each write takes half of what is asked, until the device is full with one byte left.
inline ssize_t shortThenFull(int fd, const void* buf, size_t count)
{
    if (count > 1)
        return ::write(fd, buf, count / 2);
    errno = ENOSPC;
    return -1;
}
inline ssize_t full(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}
inline ssize_t ioError(int fd, const void* buf, size_t count)
{
    // One byte gets through before the device fails.
    if (count > 1 && ::write(fd, buf, 1) == 1) {
        errno = EIO;
        return -1;
    }
    errno = EIO;
    return -1;
}
inline ssize_t noProgress(int, const void*, size_t) { return 0; }
inline int syncFails(int)
{
    errno = EIO;
    return -1;
}
inline int renameFails(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}

} // namespace faults

inline const WriteFault AllWriteFaults[] = {
    {"short write, then full", {faults::shortThenFull, nullptr, nullptr}, ENOSPC},
    {"full from the start", {faults::full, nullptr, nullptr}, ENOSPC},
    {"device error part-way", {faults::ioError, nullptr, nullptr}, EIO},
    {"device takes nothing", {faults::noProgress, nullptr, nullptr}, ENOSPC},
    {"flush fails", {nullptr, faults::syncFails, nullptr}, EIO},
    {"rename fails", {nullptr, nullptr, faults::renameFails}, EXDEV},
};

inline QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Sets the faults for one scope and restores the system's calls afterwards.
class FaultScope {
public:
    explicit FaultScope(const AtomicFileFaults& f) { setAtomicFileFaults(f); }
    ~FaultScope() { setAtomicFileFaults({}); }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

// The names in a folder, so a test can see that no temporary file was left behind.
inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
