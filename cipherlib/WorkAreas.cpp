#include "WorkAreas.h"

#include <cstdlib>
#include <cstring>

namespace vmr {

WorkAreas gAreas;

namespace {
int32_t readyFlag = 0;

template <typename T>
void ZeroAndFree(T*& area, size_t count) {
    if (area != nullptr) {
        explicit_bzero(area, count * sizeof(T));
        std::free(area);
        area = nullptr;
    }
}

void FreeAll() {
    ZeroAndFree(gAreas.PayloadArea, kWorkAreaSize);
    ZeroAndFree(gAreas.AuxArea, kWorkAreaSize);
    ZeroAndFree(gAreas.MaskArea, kWorkAreaSize);
    ZeroAndFree(gAreas.codeTable, kLzwSlots);
    ZeroAndFree(gAreas.prefixTable, kLzwSlots);
    ZeroAndFree(gAreas.appendTable, kLzwSlots);
}
}  // namespace

bool AreasReady() { return readyFlag != 0; }

int32_t ObtainWorkAreas() {
    // A second call keeps the areas it already holds instead of leaking them.
    if (readyFlag) return 1;
    readyFlag = 1;
    gAreas.PayloadArea = static_cast<uint8_t*>(std::calloc(kWorkAreaSize, 1));
    gAreas.AuxArea = static_cast<uint8_t*>(std::calloc(kWorkAreaSize, 1));
    gAreas.MaskArea = static_cast<uint8_t*>(std::calloc(kWorkAreaSize, 1));
    gAreas.codeTable = static_cast<int32_t*>(std::calloc(kLzwSlots, sizeof(int32_t)));
    gAreas.prefixTable = static_cast<int32_t*>(std::calloc(kLzwSlots, sizeof(int32_t)));
    gAreas.appendTable = static_cast<uint8_t*>(std::calloc(kLzwSlots, 1));
    if (!gAreas.PayloadArea || !gAreas.AuxArea || !gAreas.MaskArea || !gAreas.codeTable ||
        !gAreas.prefixTable || !gAreas.appendTable) {
        FreeAll();
        readyFlag = 0;
        return 0;
    }
    return 1;
}

void ReleaseWorkAreas() {
    if (!readyFlag) return;
    FreeAll();
    readyFlag = 0;
}

}  // namespace vmr
