#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vexilon::testing {

// Sets an environment variable of the test process for as long as this object lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        set(name, value.c_str());
    }
    ~ScopedEnvironment() { set(m_name, m_old ? m_old->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Sets the variable, or with nullptr removes it. On Windows the runtime's call changes the
    // process's own environment too, which the system's calls read.
    static void set(const char* name, const char* value) {
#ifdef _WIN32
        ::_putenv_s(name, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
#endif
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace vexilon::testing
