/*
 * Keeps the installed social service in a function-local static, and hands out a default
 * SocialService whenever none is installed.
 */
#include "game/social/Social.h"

namespace boutique {

namespace {

std::shared_ptr<SocialService>& slot() {
    static std::shared_ptr<SocialService> service;
    return service;
}

}  // namespace

SocialService& Social::current() {
    static SocialService none;
    return slot() ? *slot() : none;
}

std::shared_ptr<SocialService> Social::installed() {
    return slot();
}

void Social::install(std::shared_ptr<SocialService> service) {
    slot() = std::move(service);
}

}  // namespace boutique
