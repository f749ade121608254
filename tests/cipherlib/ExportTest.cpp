// libvmr.so as the program sees it: exactly nine exports, bound by name, and a
// fresh library's behaviour before any key set-up.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "CipherTestSupport.h"

namespace {

using namespace vmrtest;

// Looks for the library beside the running test executable. readlink adds no terminator and
// returns -1 on failure, so the string takes only n bytes. With an empty path, rfind gives npos,
// npos + 1 wraps to 0, and the result is plain "libvmr.so". Example: /build/tests/run gives
// /build/tests/libvmr.so.
std::string LibraryPath()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "libvmr.so";
}

TEST(Exports, SharedLibraryDefinesExactlyTheNineCalls)
{
    const std::string command = "nm -D --defined-only '" + LibraryPath() + "'";
    FILE* nm = popen(command.c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> functions, others;
    std::array<char, 512> line{};
    while (fgets(line.data(), int(line.size()), nm)) {
        char type = 0;
        char name[400] = {};
        // Each nm line holds an address, a type letter and a name. The address is skipped, and
        // lines that lack either a type or a name are ignored.
        if (std::sscanf(line.data(), "%*s %c %399s", &type, name) != 2)
            continue;
        (type == 'T' ? functions : others).insert(name);
    }
    // pclose gives nm's exit status, so a missing nm or an unreadable library fails here instead
    // of passing with empty sets.
    ASSERT_EQ(pclose(nm), 0) << command;
    EXPECT_EQ(functions, (std::set<std::string>{"_alb", "_cci", "_cob", "_dalb", "_db", "_dcob",
                                                "_eb", "_mt", "_oi"}));
    // Any defined symbol whose type is not T, such as data or a weak symbol, counts as an unwanted
    // export.
    EXPECT_TRUE(others.empty()) << *others.begin();
}

struct Library {
    void* handle = nullptr;
    template <typename F>
    F* Bind(const char* name)
    {
        // dlsym gives null for a name the library does not export; the test checks all nine
        // pointers together before using any.
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
};

TEST(Exports, FreshLibraryBindsByNameAndRoundTrips)
{
    // RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps the names out of the
    // global scope, so only the pointers bound below are called.
    Library lib{dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)};
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    using NoArgs = int32_t();
    using Buffers = int32_t(uint8_t*, int32_t, uint8_t*, int32_t);
    auto alb = lib.Bind<NoArgs>("_alb");
    auto dalb = lib.Bind<NoArgs>("_dalb");
    auto oi = lib.Bind<int32_t(uint8_t*, int32_t, int32_t)>("_oi");
    auto eb = lib.Bind<Buffers>("_eb");
    auto db = lib.Bind<Buffers>("_db");
    auto cob = lib.Bind<Buffers>("_cob");
    auto dcob = lib.Bind<Buffers>("_dcob");
    auto cci = lib.Bind<int32_t(int32_t)>("_cci");
    auto mt = lib.Bind<int32_t(int32_t, uint8_t*)>("_mt");
    ASSERT_TRUE(alb && dalb && oi && eb && db && cob && dcob && cci && mt);

    // Before any key set-up there is no alphabet.
    EXPECT_EQ(cci('A'), -2);
    // Test sentences need no work areas.
    uint8_t sentences[1024];
    EXPECT_EQ(mt(1, sentences), 199);
    // Releasing areas never obtained does nothing.
    dalb();
    // Armour before a key builds the alphabet from an all-zero digest: the base
    // order "AaBb...9.!" moved three places to the front.
    uint8_t none[8] = {}, out[8] = {};
    EXPECT_EQ(cob(none, 0, out, 8), 0);
    EXPECT_EQ(cci('b'), 0);
    EXPECT_EQ(cci('A'), 61);
    EXPECT_EQ(cci('!'), 60);

    // A second _alb on areas that are already ready still reports 1.
    ASSERT_EQ(alb(), 1);
    ASSERT_EQ(alb(), 1);
    Bytes key = MakeKey(1234);
    const Bytes plain = TextBytes(30000, 1);
    // The ciphertext buffer has five spare bytes beyond the room that is passed to _eb.
    Bytes in = plain, cipher(size_t(EncryptRoom(plain.size())) + 5);
    oi(key.data(), 1, int32_t(plain.size()));
    const int32_t n = eb(in.data(), int32_t(in.size()), cipher.data(), int32_t(cipher.size()) - 5);
    ASSERT_GT(n, 0);
    std::string text(200000, '\0');
    const int32_t chars = cob(cipher.data(), n, reinterpret_cast<uint8_t*>(text.data()),
                              int32_t(text.size()));
    ASSERT_GT(chars, 0);

    // The key bytes are made afresh from the same seed before each set-up, as the support helpers
    // do with their copies.
    key = MakeKey(1234);
    oi(key.data(), 0, 0);
    Bytes armoured(text.begin(), text.begin() + chars), back(200000);
    const int32_t bytes = dcob(armoured.data(), chars, back.data(), int32_t(back.size()));
    ASSERT_EQ(bytes, n);
    oi(key.data(), 1, 1);
    Bytes result(40000);
    // The room of 40000 exceeds the 30000 plain bytes, and the result must be exactly their count.
    ASSERT_EQ(db(back.data(), bytes, result.data(), int32_t(result.size())), int32_t(plain.size()));
    result.resize(plain.size());
    EXPECT_EQ(result, plain);

    // Releasing twice is accepted, just as releasing before any _alb was above.
    dalb();
    dalb();
    dlclose(lib.handle);
}

} // namespace
