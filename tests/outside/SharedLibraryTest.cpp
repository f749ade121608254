/*
 * Checks that SharedLibrary reports load and lookup failures with the file, the function and the
 * loader's own message. Also checks that it looks in the executable's folder before the install
 * folder.
 */
#include "outside/SharedLibrary.h"
#include "outside/DigestLib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null function means load alone, and otherwise symbol does the loading and the lookup. Returns
// the error text, or "no error".
std::string errorOf(SharedLibrary& lib, const char* function)
{
    try {
        if (function)
            lib.symbol(function);
        else
            lib.load();
    } catch (const OutsideLibraryError& e) {
        return e.what();
    }
    return "no error";
}

TEST(SharedLibrary, AMissingLibraryNamesTheFileAndTheLoadersMessage)
{
    SharedLibrary lib("libvmr_not_there.so");
    // Both paths fail the same way and leave the library unloaded, so the second try reports the
    // open error again.
    for (const char* function : {static_cast<const char*>(nullptr), "_alb"}) {
        const std::string what = errorOf(lib, function);
        EXPECT_NE(what.find("libvmr_not_there.so"), std::string::npos) << what;
        EXPECT_NE(what.find("cannot open shared object file"), std::string::npos) << what;
        EXPECT_FALSE(lib.isLoaded());
    }
}

TEST(SharedLibrary, AMissingExportNamesTheFunctionTheFileAndTheLoadersMessage)
{
    SharedLibrary lib("libdigestlib2.so");
    const std::string what = errorOf(lib, "_MD5Init3");
    EXPECT_NE(what.find("_MD5Init3"), std::string::npos) << what;
    EXPECT_NE(what.find(lib.path()), std::string::npos) << what;
    EXPECT_NE(what.find("undefined symbol"), std::string::npos) << what;
}

TEST(SharedLibrary, LoadsFromTheExecutablesFolderFirst)
{
    SharedLibrary lib("libdigestlib2.so");
    EXPECT_NE(lib.symbol("_MD5Init2"), nullptr);
    ASSERT_FALSE(SharedLibrary::searchFolders().empty());
    EXPECT_EQ(lib.path(), SharedLibrary::searchFolders().front() + "/libdigestlib2.so");
    // The last search folder is the install directory fixed at build time.
    EXPECT_EQ(SharedLibrary::searchFolders().back(), std::string(VMR_INSTALL_LIBDIR));
}

TEST(SharedLibrary, AdaptersBindEveryExport) { EXPECT_NO_THROW(DigestLib::bindAll()); }

} // namespace
