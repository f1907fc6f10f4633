#pragma once
// What the social part adds to the running game: the social server client behind
// GameServices::social, for the parts below that ask for the player's account, the save upload,
// messages to neighbours and the other games installed. Installed after the menus.

namespace boutique {
class SocialState;
}

namespace boutique::social {

void install();
void uninstall();
// The social client's state in the user defaults, for the parts that read or change it without
// sending anything (the social part's own screens and services, commerce above it). It answers
// before install() and without a client as well, as the user defaults do.
SocialState& state();

}  // namespace boutique::social
