/*
 * Keeps the process-wide set of seams the shell calls through. Four are held as members and reset
 * to defaults through install. The store view and update seams live in their own classes' install
 * slots, and purge resets those as well.
 */
#include "game/shell/ShellServices.h"

namespace boutique {

namespace {

// A null seam is replaced by a default-constructed one, so the accessors never dereference null.
template <typename Seam>
void install(std::shared_ptr<Seam>& slot, std::shared_ptr<Seam> seam) {
    slot = seam ? std::move(seam) : std::make_shared<Seam>();
}

}  // namespace

ShellServices& ShellServices::get() {
    // A function-local static, so the instance with its default members exists from first use.
    static ShellServices services;
    return services;
}

// Assigning a fresh object resets the four member seams; the store view and update seams are reset
// separately because they are not members.
void ShellServices::purge() {
    get() = ShellServices();
    StoreViewServices::install(nullptr);
    UpdateClient::install(nullptr);
}

void ShellServices::setStoreView(std::shared_ptr<StoreViewServices> s) {
    StoreViewServices::install(std::move(s));
}
void ShellServices::setStoreMenu(std::shared_ptr<StoreMenuServices> s) {
    install(storeMenu_, s);
}
void ShellServices::setSocial(std::shared_ptr<SocialServices> s) {
    install(social_, s);
}
void ShellServices::setCommerce(std::shared_ptr<CommerceServices> s) {
    install(commerce_, s);
}
void ShellServices::setGameData(std::shared_ptr<GameDataServices> s) {
    install(gameData_, s);
}
void ShellServices::setUpdates(std::shared_ptr<UpdateClient> s) {
    UpdateClient::install(std::move(s));
}

}  // namespace boutique
