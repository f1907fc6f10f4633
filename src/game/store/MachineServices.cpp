/*
 * Defines the one MachineServices, built on first use and kept until exit.
 */
#include "game/store/MachineServices.h"

namespace boutique {

// A function-local static is built once, on the first call, and every caller gets the same object.
MachineServices& MachineServices::get() {
    static MachineServices services;
    return services;
}

}  // namespace boutique
