/*
 * Keeps one list of listeners for the whole program and hands each floor notice to them in turn;
 * the helper methods only fill a FloorNotice of their kind and pass it to post. Subscribe gives
 * each listener a new id from a counter that counts up from 1, and unsubscribe drops every
 * subscriber with that id. Post works on a copy of the list and checks each listener against the
 * live list before calling it, so listeners may subscribe or unsubscribe from inside a call.
 */
#include "game/store/FloorNotices.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace boutique {

namespace {
// Ids start at 1, which leaves 0 free to mean that nothing was subscribed.
FloorNotices::Subscription lastSubscription = 0;
}  // namespace

std::vector<FloorNotices::Subscriber>& FloorNotices::subscribers() {
    static std::vector<Subscriber> all;
    return all;
}

FloorNotices::Subscription FloorNotices::subscribe(Listener listener) {
    if (!listener) return 0;
    const Subscription id = ++lastSubscription;
    // Holding the listener through a shared_ptr lets the copy made in post keep it alive while it
    // runs, even if it unsubscribes itself during the call.
    subscribers().push_back({id, std::make_shared<const Listener>(std::move(listener))});
    return id;
}

void FloorNotices::unsubscribe(Subscription subscription) {
    std::erase_if(subscribers(),
                  [subscription](const Subscriber& s) { return s.id == subscription; });
}

void FloorNotices::post(const FloorNotice& notice) {
    // A listener may subscribe or unsubscribe while it hears: those subscribed now hear this
    // notice, except those gone before their turn.
    const std::vector<Subscriber> hearing = subscribers();
    for (const Subscriber& subscriber : hearing) {
        // A linear scan of the live list for each subscriber in the copy.
        const bool still = std::any_of(subscribers().begin(), subscribers().end(),
                                       [&](const Subscriber& s) { return s.id == subscriber.id; });
        if (still) (*subscriber.listener)(notice);
    }
}

void FloorNotices::message(const std::string& title, const std::string& text) {
    FloorNotice notice;
    notice.kind = FloorNotice::Kind::Message;
    notice.title = title;
    notice.text = text;
    post(notice);
}

void FloorNotices::post(FloorNotice::Kind kind, float amount, Point point) {
    FloorNotice notice;
    notice.kind = kind;
    notice.amount = amount;
    notice.point = point;
    post(notice);
}

void FloorNotices::toolTip(const std::string& text, Point point, bool autoHide) {
    FloorNotice notice;
    notice.kind = FloorNotice::Kind::ToolTip;
    notice.text = text;
    notice.point = point;
    notice.autoHide = autoHide;
    post(notice);
}

void FloorNotices::aboutMachine(FloorNotice::Kind kind, Machine& machine) {
    FloorNotice notice;
    notice.kind = kind;
    notice.machine = &machine;
    post(notice);
}

}  // namespace boutique
