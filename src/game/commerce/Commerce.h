#pragma once
// The commerce that the parts above commerce (the shell) call directly: the maker's services
// once commerce is installed, the empty answers before. The shell's tests (ShellFixture) put a
// recording stand-in here. The parts below ask the same object through GameServices::commerce.

#include <memory>

#include "game/kit/services/CommerceService.h"

namespace boutique {

class Commerce {
public:
    static CommerceService& current();
    // Null when nothing is installed.
    static std::shared_ptr<CommerceService> installed();
    // Null puts the empty answers back.
    static void install(std::shared_ptr<CommerceService> service);
};

}  // namespace boutique
