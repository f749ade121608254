// libkitelib6: the two calls velmora makes for its program texts.
//   _lt(path, 0)                               load the catalogue file (format: Catalogue.cpp)
//   _gt(number, language, buffer, size, flag)  copy one text into the caller's buffer
// The flag (start-up finished) changes nothing here. A failed load keeps the catalogue
// loaded before, if any.
#include "Catalogue.h"

#include <cstring>
#include <new>

namespace {

kitelib::Catalogue& loaded()
{
    static kitelib::Catalogue catalogue;
    return catalogue;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t kitelibLoadText(const char* path,
                                                               int32_t) __asm__("_lt");
__attribute__((visibility("default"))) int32_t
kitelibGetText(int32_t number, int32_t language, char* buffer, int32_t size,
               int32_t startupFinished) __asm__("_gt");

int32_t kitelibLoadText(const char* path, int32_t)
{
    kitelib::Catalogue* fresh = new (std::nothrow) kitelib::Catalogue;
    if (fresh == nullptr)
        return kitelib::GeneralAllocation;
    int32_t result = kitelib::loadCatalogueFile(path, *fresh);
    if (result > 0)
        std::swap(loaded(), *fresh);
    delete fresh;
    return result;
}

int32_t kitelibGetText(int32_t number, int32_t language, char* buffer, int32_t size,
                       int32_t /*startupFinished*/)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const std::string* text = loaded().find(number, language);
    if (text == nullptr || text->empty())
        return 0;
    std::size_t n = text->size() < static_cast<std::size_t>(size) ? text->size()
                                                                  : static_cast<std::size_t>(size);
    std::memcpy(buffer, text->data(), n);
    if (n < static_cast<std::size_t>(size))
        buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

} // extern "C"
