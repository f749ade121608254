#pragma once
// Loads a shared library by file name at run time and binds its functions by name.
// The library is looked for in the program's own folder first, then in the folder the
// libraries are installed to. Nothing is opened before the first use.
#include "outside/OutsideLibraryError.h"

#include <string>
#include <unordered_map>
#include <vector>

class SharedLibrary {
public:
    explicit SharedLibrary(std::string fileName);
    // A library looked for in the given folders only.
    SharedLibrary(std::string fileName, std::vector<std::string> folders);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library unless it is open; throws OutsideLibraryError when it cannot.
    void load();
    bool isLoaded() const { return handle_ != nullptr; }

    // Address of an exported function; loads the library first. Throws
    // OutsideLibraryError when the library or the function cannot be found.
    void* symbol(const char* name);

    template <typename Fn>
    Fn function(const char* name)
    {
        return reinterpret_cast<Fn>(symbol(name));
    }

    const std::string& fileName() const { return fileName_; }
    // Full path the library was opened from (empty before it is loaded).
    const std::string& path() const { return path_; }

    // Folders searched, in order: the executable's folder, then the install folder.
    static std::vector<std::string> searchFolders();

private:
    std::string fileName_;
    std::string path_;
    std::vector<std::string> folders_; // empty: searchFolders()
    void* handle_ = nullptr;
    std::unordered_map<std::string, void*> symbols_;
};
