#include "foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace boutique {

SharedLibrary::SharedLibrary(const char* fileName) {
    // Symbols bound now: a function the system's copy lacks shows up here, not as a crash
    // at its first call.
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = ::dlerror();
        error_ = reason ? reason : std::string("cannot open ") + fileName;
    }
}

void* SharedLibrary::lookUp(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (!address && error_.empty()) {
        const char* reason = ::dlerror();
        error_ = reason ? reason : std::string("no function ") + name;
    }
    return address;
}

}  // namespace boutique
