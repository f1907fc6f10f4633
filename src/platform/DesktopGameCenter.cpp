#include "platform/DesktopGameCenter.h"

#include "foundation/RunLoop.h"

namespace boutique {

void DesktopGameCenter::authenticateWithCompletion(std::function<void(bool)> completion) {
    if (completion)
        RunLoop::main().post([completion = std::move(completion)] { completion(false); });
}

void DesktopGameCenter::setAuthenticateHandler(AuthenticateHandler handler) {
    if (handler) RunLoop::main().post([handler = std::move(handler)] { handler(false, false); });
}

}  // namespace boutique
