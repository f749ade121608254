// Any file as the program-text catalogue, loaded through _lt as velmora loads it: the
// load succeeds or is refused with one of its codes; a refused file leaves the texts
// loaded before in place; every text handed out fits the caller's buffer.
#include "FuzzSupport.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
int32_t kitelibLoadText(const char* path, int32_t) __asm__("_lt");
int32_t kitelibGetText(int32_t number, int32_t language, char* buffer, int32_t size,
                       int32_t startupFinished) __asm__("_gt");
}

namespace {

constexpr char Known[] = "7 * known text\n";
int fileDescriptor = -1;

// The bytes as a file, in memory, named the way _lt opens files.
std::string asFile(const uint8_t* data, size_t size)
{
    if (fileDescriptor < 0)
        fileDescriptor = memfd_create("catalogue", 0);
    fuzz::check(fileDescriptor >= 0, "memfd_create");
    fuzz::check(ftruncate(fileDescriptor, 0) == 0, "ftruncate");
    fuzz::check(pwrite(fileDescriptor, data, size, 0) == ssize_t(size), "pwrite");
    return "/proc/self/fd/" + std::to_string(fileDescriptor);
}

bool isLoadResult(int32_t r)
{
    // Counts; the file-wide codes -1 to -8 (no -5); line-tied codes from -501 down.
    return (r >= -8 && r != -5) || r <= -501;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The known catalogue is in place unless the last input replaced it.
    static bool knownLoaded = false;
    if (!knownLoaded) {
        const std::string known = asFile(reinterpret_cast<const uint8_t*>(Known), sizeof Known - 1);
        fuzz::check(kitelibLoadText(known.c_str(), 0) == 1, "known catalogue");
    }

    const std::string path = asFile(data, size);
    const int32_t r = kitelibLoadText(path.c_str(), 0);
    fuzz::check(isLoadResult(r), "_lt result", r);

    knownLoaded = r <= 0;
    char buffer[1024];
    if (r <= 0) {
        const int32_t n = kitelibGetText(7, 0, buffer, sizeof buffer, 1);
        fuzz::check(n == 10 && std::memcmp(buffer, "known text", 10) == 0,
                    "a refused catalogue replaced the loaded one", r);
    }
    for (int32_t number : {1, 2, 7, 13, 316, 32767})
        for (int32_t language : {-1, 0, 1})
            for (int32_t room : {1024, 5}) {
                std::memset(buffer, 0x55, sizeof buffer);
                const int32_t n = kitelibGetText(number, language, buffer, room, 1);
                fuzz::check(n >= 0 && n <= room, "_gt length", n);
                for (int32_t k = room; k < int32_t(sizeof buffer); ++k)
                    fuzz::check(buffer[k] == 0x55, "_gt wrote past its room", k);
            }
    return 0;
}
