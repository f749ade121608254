// Any parameters file (a damaged vmr.usr, one written by hand) must be read or refused
// cleanly; what is read must be usable and must write and read back unchanged.
#include "FuzzSupport.h"
#include "shell/ParametersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Parameters> p = parseParametersFile(content);
    if (!p)
        return 0;
    fuzz::check(p->languageIndex == 0 || p->languageIndex == 1, "language index", p->languageIndex);
    fuzz::check(!p->keyfilePath.trimmed().isEmpty(), "empty keyfile path");
    const std::optional<Parameters> again = parseParametersFile(
        formatParametersFile(p->keyfilePath, p->languageIndex));
    fuzz::check(again.has_value(), "written parameters are refused");
    fuzz::check(again->keyfilePath == p->keyfilePath, "keyfile path changes on the way back");
    fuzz::check(again->languageIndex == p->languageIndex, "language changes on the way back");
    return 0;
}
