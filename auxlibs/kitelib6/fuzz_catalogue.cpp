// libFuzzer target: any bytes as a catalogue file must load or be refused cleanly, and
// every text found must fit the caller's 1024-character buffer.
#include "Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kitelib::Catalogue catalogue;
    int32_t r = catalogue.parse(reinterpret_cast<const char*>(data), size);
    if (r > 0 && static_cast<size_t>(r) != catalogue.size())
        __builtin_trap();
    for (int32_t number : {1, 2, 9, 100, 32767})
        for (int32_t language : {-1, 0, 1, 5})
            if (const std::string* text = catalogue.find(number, language))
                if (text->empty() || text->size() > kitelib::MaxTextLength)
                    __builtin_trap();
    return 0;
}
