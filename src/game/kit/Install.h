#pragma once
// What the kit adds to the running game: the node kinds of its toolkit that layout files
// may name. The session's set-up installs the parts in their order and uninstalls them in
// the reverse one; tests do the same.

namespace boutique::kit {

void install();
void uninstall();

}  // namespace boutique::kit
