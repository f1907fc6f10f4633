#pragma once
// Registers the community pop-up with the HUD's screens: the plain opening, the tutorial
// neighbour's ("tutorial") and asking neighbours' help with a machine ("askHelp"). The pop-up
// reads and writes the social state through the backend the factory makes (the shared social
// client in the game; tests give their own).

#include <functional>
#include <memory>

namespace boutique {

class CommunityBackend;
class CommunityHost;
class Machine;

namespace social::community {

using BackendFactory = std::function<std::shared_ptr<CommunityBackend>()>;
using HostFactory = std::function<std::shared_ptr<CommunityHost>(std::shared_ptr<Machine>)>;

void install();
void uninstall();
// Null puts the game's own back.
void setFactories(BackendFactory backend, HostFactory host);

}  // namespace social::community
}  // namespace boutique
