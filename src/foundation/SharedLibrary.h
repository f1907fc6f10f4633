#pragma once
// A system library opened when it is first needed rather than when the game starts: the
// dynamic loader maps a library and everything it depends on before main(), so a library
// only some runs use (the sound mixer in a window, the HTTP client's long tail) is opened
// here instead, once, and stays open until the process ends.
//
// A caller keeps the library's functions in a table of pointers typed after the library's own
// header, filled by `bind`; a library or function that is missing leaves the table unusable
// and says why in `error()`, and the caller carries on as it would without that library.

#include <string>

namespace boutique {

class SharedLibrary {
public:
    // Opens the library by its file name (its soname, such as "libcurl.so.4"), as the
    // dynamic loader would find it for a program linked against it.
    explicit SharedLibrary(const char* fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // The library stays mapped: code it handed out (callbacks, threads) may still run.
    ~SharedLibrary() = default;

    // True while the library opened and every function asked for so far was found.
    bool usable() const { return handle_ != nullptr && error_.empty(); }
    // Why the library is not usable, "" when it is.
    const std::string& error() const { return error_; }

    // Points `function` at the library's function `name`; a missing one makes the library
    // unusable (the first failure is the one kept in `error()`).
    template <class Function>
    void bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(lookUp(name));
    }

private:
    void* lookUp(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace boutique
