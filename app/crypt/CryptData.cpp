#include "crypt/CryptData.h"

#include "crypt/MessageBuffers.h"
#include "outside/OutsideLibraryError.h"
#include "outside/Vmr.h"
#include "support/Cp1252.h"
#include "support/Wipe.h"

#include <cstring>
#include <new>

namespace {

// More than the deepest chain of library calls uses.
constexpr size_t StackWipeBytes = 64 * 1024;

// The library's calls leave key schedules and message blocks in stack frames that have
// returned; a later call would overwrite them only by chance. Called above those frames,
// this one covers them.
[[gnu::noinline]] void WipeReturnedStack()
{
    unsigned char area[StackWipeBytes];
    wipeMemory(area, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

} // namespace

bool CipherKeyBytes(const QString& key, QByteArray& bytes)
{
    if (key.size() != 64 || firstNonCp1252(key) >= 0)
        return false;
    bytes = toCp1252(key);
    return bytes.size() == 64;
}

int CryptData(QByteArray& workBuffer, const QByteArray& data, QByteArray& out, const QString& key,
              bool encrypt)
{
    int r = 0;
    QByteArray keyCopy;
    QByteArray dataCopy;
    try {
        if (!CipherKeyBytes(key, keyCopy)) {
            r = CryptOtherFailure;
        } else {
            // The library may write into its input, so it gets copies.
            dataCopy = QByteArray(data.constData(), data.size());
            Vmr::oi(reinterpret_cast<const uint8_t*>(keyCopy.constData()), 1,
                    static_cast<int32_t>(data.size()));
            RenewMessageWorkBuffer(workBuffer);
            uint8_t* in = reinterpret_cast<uint8_t*>(dataCopy.data());
            uint8_t* work = reinterpret_cast<uint8_t*>(workBuffer.data());
            const int32_t inLen = static_cast<int32_t>(dataCopy.size());
            const int32_t room = static_cast<int32_t>(workBuffer.size());
            r = encrypt ? Vmr::eb(in, inLen, work, room) : Vmr::db(in, inLen, work, room);
            if (r > room)
                r = CryptOtherFailure;
        }
    } catch (const std::bad_alloc&) {
        r = CryptOutOfMemory;
    } catch (...) {
        r = CryptOtherFailure;
    }
    wipe(keyCopy);
    wipe(dataCopy);
    wipe(out); // an earlier result goes overwritten, not merely let go
    if (r <= 0)
        return r;
    out = workBuffer.left(r);
    return r;
}

bool ForgetCipherWork(QByteArray& workBuffer)
{
    WipeReturnedStack();
    wipe(workBuffer);
    int32_t obtained = 1;
    try {
        Vmr::dalb();
        obtained = Vmr::alb();
    } catch (const OutsideLibraryError&) {
        // Without the library nothing was set up that could be forgotten.
    }
    return obtained != 0;
}
