/*
 * One process-wide status, created on first use; reset() assigns defaults to it in place, so
 * references already taken from current() stay valid.
 */
#include "game/kit/AppStatus.h"

namespace boutique {

AppStatus& AppStatus::current() {
    static AppStatus status;
    return status;
}

void AppStatus::reset() {
    current() = AppStatus();
}

}  // namespace boutique
