/*
 * Remembers the variable's earlier value, or that it was unset, before changing it, and the
 * destructor puts back exactly that state. A null value unsets the variable for the guard's
 * lifetime. Copying is disabled so that restoration happens once.
 */
#pragma once
// Sets an environment variable for one test and restores it afterwards.
#include <cstdlib>
#include <optional>
#include <string>

class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
