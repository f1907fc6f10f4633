#include "game/store/MachineServices.h"

namespace boutique {

namespace {

std::shared_ptr<MachineServices>& installed() {
    static std::shared_ptr<MachineServices> services = std::make_shared<MachineServices>();
    return services;
}

}  // namespace

MachineServices& MachineServices::get() {
    return *installed();
}

void MachineServices::set(std::shared_ptr<MachineServices> services) {
    installed() = services ? std::move(services) : std::make_shared<MachineServices>();
}

}  // namespace boutique
