#pragma once
// The social part that the parts above it (the shell) call directly: the game's social client
// once social is installed, the empty answers before. The shell's tests (ShellFixture) put a
// recording stand-in here. The parts below ask the same object through GameServices::social.

#include <memory>

#include "game/kit/services/SocialService.h"

namespace boutique {

class Social {
public:
    static SocialService& current();
    // Null when nothing is installed.
    static std::shared_ptr<SocialService> installed();
    // Null puts the empty answers back.
    static void install(std::shared_ptr<SocialService> service);
};

}  // namespace boutique
