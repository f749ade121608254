// The stand-in libraries define exactly the calls the program binds, and nothing else.
#include "outside/SharedLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string> definedSymbols(const std::string& path)
{
    // The path is single-quoted for the shell, and --defined-only drops the symbols the library
    // only imports.
    const std::string command = "nm -D --defined-only '" + path + "'";
    std::set<std::string> names;
    FILE* nm = ::popen(command.c_str(), "r");
    if (!nm)
        return {"<nm did not start>"};
    std::array<char, 512> line{};
    while (std::fgets(line.data(), int(line.size()), nm)) {
        char type = 0;
        char name[400] = {};
        // %*s skips the address column, leaving the type letter and the name, which are stored as
        // for example "T _MD5Init2".
        if (std::sscanf(line.data(), "%*s %c %399s", &type, name) == 2)
            names.insert(std::string(1, type) + " " + name);
    }
    // A failed start or a non-zero exit adds a marker, so the set comparison fails and shows why.
    if (::pclose(nm) != 0)
        names.insert("<nm failed>");
    return names;
}

TEST(Exports, EachStandInDefinesExactlyItsCalls)
{
    const struct {
        const char* file;
        std::set<std::string> symbols;
    } cases[] = {
        {"libdayreckw.so", {"T _euro_date_to_jdn", "T _jdn_to_euro_date", "T _separate_thousands"}},
        {"libdigestlib2.so", {"T _MD5Final2", "T _MD5Init2", "T _MD5Update2"}},
    };
    // The libraries are read from the first search folder.
    for (const auto& c : cases)
        EXPECT_EQ(definedSymbols(SharedLibrary::searchFolders().front() + "/" + c.file), c.symbols)
            << c.file;
}

} // namespace
