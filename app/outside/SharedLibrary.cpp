/*
 * Opens one library by file name with dlopen and caches each function address looked up. load
 * tries the given folders, or else the executable's folder then VMR_INSTALL_LIBDIR, keeps the
 * first that opens, and joins every failure's loader message into one OutsideLibraryError. symbol
 * loads on demand and remembers each address, so a repeated name skips dlsym.
 */
#include "outside/SharedLibrary.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

std::string executableFolder()
{
    // Once the application object exists Qt supplies the folder; before that it comes from
    // /proc/self/exe.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string exe(buf, size_t(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string loaderMessage()
{
    const char* msg = ::dlerror();
    return msg ? msg : "unknown error";
}

} // namespace

SharedLibrary::SharedLibrary(std::string fileName) : fileName_(std::move(fileName)) {}

SharedLibrary::SharedLibrary(std::string fileName, std::vector<std::string> folders)
    : fileName_(std::move(fileName)), folders_(std::move(folders))
{}

SharedLibrary::~SharedLibrary()
{
    if (handle_)
        ::dlclose(handle_);
}

std::vector<std::string> SharedLibrary::searchFolders()
{
    std::vector<std::string> folders;
    const std::string exeFolder = executableFolder();
    if (!exeFolder.empty())
        folders.push_back(exeFolder);
    // When the executable already sits in the install folder, that folder is listed once.
    if (exeFolder != VMR_INSTALL_LIBDIR)
        folders.push_back(VMR_INSTALL_LIBDIR);
    return folders;
}

void SharedLibrary::load()
{
    if (handle_)
        return;
    std::string messages;
    for (const std::string& folder : folders_.empty() ? searchFolders() : folders_) {
        const std::string candidate = folder + "/" + fileName_;
        // RTLD_NOW resolves every reference at open time, so a library with unresolved references
        // fails here rather than in a later call.
        handle_ = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            path_ = candidate;
            return;
        }
        messages += messages.empty() ? "" : "; ";
        messages += loaderMessage();
    }
    throw OutsideLibraryError("Cannot load the library " + fileName_ + ": " + messages);
}

void* SharedLibrary::symbol(const char* name)
{
    if (auto it = symbols_.find(name); it != symbols_.end())
        return it->second;
    load();
    ::dlerror(); // clear any earlier message
    void* address = ::dlsym(handle_, name);
    if (!address)
        throw OutsideLibraryError("Cannot find the function " + std::string(name)
                                  + " in the library " + path_ + ": " + loaderMessage());
    symbols_.emplace(name, address);
    return address;
}
