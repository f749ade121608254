#pragma once
#include <stdexcept>
#include <string>

// A library the program loads at run time, or one of its functions, could not be found.
// what() names the file (and function) and carries the loader's own message.
class OutsideLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
