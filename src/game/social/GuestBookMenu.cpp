/*
 * The guest book pop-up's behaviour: it builds itself from the layout file, fills one table row
 * per message, and runs one server exchange at a time. Each request sets communication_, shows the
 * HUD's activity view, listens for the social client's reply notification and arms a 10 s timer;
 * the reply or the timer clears these again. A post the server accepts leads straight into a new
 * list request. Callbacks hold only weak pointers, and onExit drops the observers and the timer,
 * setting askAgain_ so that onEnter repeats a request it gave up.
 */
#include "game/social/GuestBookMenu.h"

#include <cmath>
#include <ctime>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "game/kit/layout/QCLManagerLoadingSettings.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/CEFlowLayout.h"
#include "game/play/HudLayer.h"
#include "game/social/ServerCommunicator.h"
#include "platform/Platform.h"
#include "platform/TextInput.h"

namespace boutique {

namespace {

// observe() tells replies apart by comparing against this name; any other name it was given is
// handled as a send reply.
constexpr const char* kMessagesReceived = "serverCommunicatorMessagesReceived";
constexpr const char* kMessageSent = "serverCommunicatorMessageSent";
constexpr Color3B kBodyColor{65, 65, 65};
constexpr Color3B kEntryColor{65, 65, 65};
constexpr Color3B kPlaceholderColor{100, 100, 100};
constexpr Color3B kTitleColor{109, 74, 92};
constexpr int kEntryZ = 2;

// The length of the UTF-8 sequence a lead byte opens; 0 for a byte that opens none.
std::size_t sequenceLength(unsigned char lead) {
    // For example, 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4, while a continuation
    // byte such as 0x80 gives 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::shared_ptr<GuestBookMenu> GuestBookMenu::create(std::shared_ptr<ServerCommunicator> client) {
    auto menu = std::make_shared<GuestBookMenu>();
    // An injected client is kept; otherwise the shared one is used.
    menu->client_ = client ? std::move(client) : ServerCommunicator::get();
    // The order matters: loadMenu calls shared_from_this, so the object must already be owned by
    // make_shared, and the first list request leaves only after the layout exists.
    menu->setIsTouchEnabled(true);
    menu->loadMenu();
    menu->requestMessages();
    return menu;
}

GuestBookMenu::GuestBookMenu() = default;

GuestBookMenu::~GuestBookMenu() {
    // The notification centre forgets observers whose owner is gone, but a destruction in the
    // middle of a post must not wait for that: nothing of this pop-up may run any more.
    if (observing_) NotificationCenter::defaultCenter().removeObserver(observing_);
    // The timer's task is cancelled so it never runs after the pop-up is gone; its lambda would
    // find the weak pointer expired in any case.
    if (timeOut_ != 0) RunLoop::main().cancel(timeOut_);
    if (field_) {
        field_->detach();
        TextInput::get().resignFirstResponder(field_.get());
    }
}

// Walks byte by byte, charging 1 unit per character and 2 for a four-byte sequence. Example with
// units 2 and "a" + emoji + "b": 'a' brings used to 1, the emoji would make 3, so the result is
// "a". With units 3 it is "a" + emoji. Units 0 gives "".
std::string GuestBookMenu::cutToUtf16Units(const std::string& text, std::size_t units) {
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
        // A lead byte that opens no sequence, or a sequence cut short by the end of the string, is
        // counted one byte at a time.
        if (length == 0 || at + length > text.size()) length = 1;  // a stray byte counts as one
        const std::size_t cost = length == 4 ? 2 : 1;              // a surrogate pair
        if (used + cost > units) break;
        used += cost;
        at += length;
    }
    return text.substr(0, at);
}

std::string GuestBookMenu::dateText(const Value& time) {
    // Takes either a Date value or a plain number of Unix seconds. floor rounds a negative
    // fraction down rather than toward zero.
    const double seconds = time.isDate() ? time.asDate().toUnix() : time.asDouble();
    const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y.", &tm);
    return text;
}

float GuestBookMenu::getFontSize() {
    // The layout is laid out in points and doubled on a pad; a phone's text is 12 points
    // whatever its pixels (at 6 it could not be read on a phone without a retina screen).
    return ScreenProfile::isPad() ? 24 : 12;
}

// create has already filled client_, so this fallback matters only if it is empty. The result may
// still be null, and every caller checks it.
ServerCommunicator* GuestBookMenu::client() {
    if (!client_) client_ = ServerCommunicator::get();
    return client_.get();
}

// --- Building --------------------------------------------------------------------------------

const LayoutResponder::Operations& GuestBookMenu::layoutOperations() const {
    // These are the names the layout file's buttons invoke. The table is static and therefore
    // shared by all instances.
    static const Operations operations{
        {"postClicked", operation(&GuestBookMenu::postClicked)},
        {"exitMenu", operation(&GuestBookMenu::exitMenu)},
    };
    return operations;
}

void GuestBookMenu::loadMenu() {
    auto self = std::static_pointer_cast<GuestBookMenu>(shared_from_this());
    QCLManagerLoadingSettings settings;
    settings.responder = self;
    settings.flowDataSource = self;
    settings.flowDelegate = self;
    // On a pad the layout's point sizes are doubled.
    settings.deviceScale = ScreenProfile::isPad() ? 2.0f : 1.0f;
    manager_ = QCLDeviceNodeManager::createWithFileAndSettings(
        ScreenProfile::isHD() ? "GuestbookMenu.plist" : "GuestbookMenu_nonHD.plist", settings);
    background_ = manager_ ? manager_->getChild("background") : nullptr;
    // Without a background nothing else is built: table_ and entryLabel_ stay null, so
    // refreshEntry and the row callbacks do nothing.
    if (!background_) {
        log("GuestBookMenu: the layout has no background");
        return;
    }
    // The node is taken out of the layout's tree so it can be centred on the window inside
    // popUpNode_.
    if (background_->getParent()) background_->removeFromParent(false);
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    const Size win = Director::get().getWinSize();
    background_->setPosition(Point(win.width / 2, win.height / 2));
    popUpNode_->addChild(background_);

    table_ = manager_->getChildAs<CEFlowLayout>("table");
    if (table_) {
        table_->setDataSource(self);
        table_->setDelegate(self);
        // Shows the list from its first row.
        table_->setTopRow(0);
    }
    // The title is written in ink: the layout's white would not read on the light frame.
    if (auto title = manager_->bitmapFontLabelChild("titleLbl")) title->setColor(kTitleColor);
    editBoxNode_ = manager_->getChild("editBoxNode");
    // The entry lies over the field's picture, which the layout draws above the plain node.
    if (editBoxNode_ && editBoxNode_->getParent()) {
        editBoxNode_->getParent()->reorderChild(editBoxNode_.get(), kEntryZ);
    }
    // The entry shows what the field holds; a touch on it brings the keyboard.
    if (editBoxNode_) {
        const Size box = editBoxNode_->getContentSize();
        // The label is 10 points narrower than the box and inset 5 on the left, which leaves a
        // margin on both sides.
        entryLabel_ = TextLabel::labelWithString(
            "", Size(box.width - 10, 0), TextLabel::HAlignment::Left,
            TextLabel::LineBreak::HeadTruncation, "Helvetica", getFontSize());
        if (entryLabel_) {
            entryLabel_->setAnchorPoint(Point(0, 0.5f));
            entryLabel_->setPosition(5, box.height / 2);
            editBoxNode_->addChild(entryLabel_, 2);
        }
        // The invisible touch item covers the whole box at z 1, beneath the label at z 2.
        auto touch = MenuItem::create(MenuItem::bind(self, &GuestBookMenu::editClicked));
        touch->setContentSize(box);
        touch->setAnchorPoint(Point(0, 0));
        touch->setPosition(0, 0);
        auto menu = Menu::menuWithItems({touch});
        menu->setPosition(0, 0);
        editBoxNode_->addChild(menu, 1);
    }
    // field_ does not exist yet, so this shows the placeholder.
    refreshEntry();
    // A fresh template stands ready for the first row.
    manager_->detachAndCloneChild("cell");
}

void GuestBookMenu::appearFinished() {
    PopUpLayer::appearFinished();
    // The text field is created only once the appear animation has ended.
    createEditBox();
}

void GuestBookMenu::createEditBox() {
    // This can be reached from both appearFinished and editClicked, so the early return keeps one
    // field.
    if (field_) return;
    field_ = std::make_shared<TextField>();
    std::weak_ptr<GuestBookMenu> weak = std::static_pointer_cast<GuestBookMenu>(shared_from_this());
    field_->onEditingChanged = [weak] {
        if (auto menu = weak.lock()) menu->textFieldDidChange();
    };
    // The return key only puts the keyboard away; it posts nothing.
    field_->onShouldReturn = [weak] {
        if (auto menu = weak.lock()) TextInput::get().resignFirstResponder(menu->field_.get());
        return true;
    };
    refreshEntry();
}

void GuestBookMenu::editClicked() {
    // A touch that comes before the animation ends creates the field early.
    if (!field_) createEditBox();
    TextInput::get().becomeFirstResponder(field_);
}

void GuestBookMenu::textFieldDidChange() {
    if (!field_) return;
    // Typing past 120 units is cut back to 120, and the field is rewritten only when something was
    // removed.
    const std::string kept = cutToUtf16Units(field_->text(), kMaxTextUnits);
    if (kept != field_->text()) field_->setText(kept);
    refreshEntry();
}

void GuestBookMenu::refreshEntry() {
    if (!entryLabel_) return;
    const std::string text = field_ ? field_->text() : "";
    if (text.empty()) {
        entryLabel_->setString(kPlaceholder);
        entryLabel_->setColor(kPlaceholderColor);
    } else {
        entryLabel_->setString(text);
        entryLabel_->setColor(kEntryColor);
    }
}

// --- Rows ------------------------------------------------------------------------------------

float GuestBookMenu::layoutWidthForColumn(CEFlowLayout&, int) {
    // Every row and column takes the template cell's size, or 0 when there is no layout.
    auto cell = manager_ ? manager_->getChild("cell") : nullptr;
    return cell ? cell->getContentSize().width : 0;
}

float GuestBookMenu::layoutHeightForRow(CEFlowLayout&, int) {
    auto cell = manager_ ? manager_->getChild("cell") : nullptr;
    return cell ? cell->getContentSize().height : 0;
}

std::shared_ptr<Node> GuestBookMenu::layoutElementForRowAndColumn(CEFlowLayout&, int row, int) {
    // Rows outside the message list, and every row when there is no layout, yield no element.
    if (row < 0 || static_cast<std::size_t>(row) >= allMessages_.size() || !manager_) {
        return nullptr;
    }
    auto cell = manager_->spriteChild("cell");
    if (!cell) return nullptr;
    const Value& m = allMessages_[static_cast<std::size_t>(row)];
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(0, 0);
    // The sender and the date in ink on the lilac cell.
    if (auto name = manager_->bitmapFontLabelChild("playerNameLbl")) {
        name->setString(m.getString("fromUsername"));
        name->setColor(kBodyColor);
    }
    if (auto date = manager_->bitmapFontLabelChild("dateLbl")) {
        date->setString(dateText(m["time"]));
        date->setColor(kBodyColor);
    }
    if (auto box = manager_->getChild("textNode")) {
        // The buttons are hidden here, so the text takes their room as well; a long message
        // is drawn smaller until all of it fits the cell.
        Size size = box->getContentSize();
        // 30 points, doubled on a pad, are added where the hidden buttons would have been.
        size.width += 30 * ScreenProfile::getDoubleOnIpadScaleFactor();
        if (auto body =
                TextLabel::labelFittingBox(m.getString("body"), size, TextLabel::HAlignment::Left,
                                           "Helvetica", getFontSize(), getFontSize() * 2 / 3)) {
            body->setAnchorPoint(Point(0, 1));
            body->setPosition(0, size.height);
            body->setColor(kBodyColor);
            box->addChild(body);
        }
    }
    // Removing and visiting are the owner's, in the community menu.
    if (auto remove = manager_->imageMenuItemChild("removeBtn")) remove->setVisible(false);
    if (auto visit = manager_->imageMenuItemChild("visitBtn")) visit->setVisible(false);
    // The filled template is handed out and a fresh clone stays behind for the next row. The
    // filled cell is detached from its parent so the table can add it.
    auto filled = manager_->detachAndCloneChild("cell");
    if (filled && filled->getParent()) filled->removeFromParent(false);
    return filled;
}

// --- The exchange with the server ------------------------------------------------------------

bool GuestBookMenu::checkInternetActive() {
    // When offline, the alert is shown and the caller returns before setting communication_ or
    // showing the activity view.
    if (Platform::get().reachability().isReachable()) return true;
    showAlert("Internet Required!",
              "There is a problem with your internet connection. Please double check your "
              "internet access and try again...");
    return false;
}

void GuestBookMenu::showAlert(const std::string& title, const std::string& message) {
    Alerts::get().show(AlertRequest{title, message, {"OK"}}, [](int) {});
}

void GuestBookMenu::showActivityView() {
    if (auto hud = HudLayer::existing()) hud->showActivityView();
}

void GuestBookMenu::hideActivityView() {
    if (auto hud = HudLayer::existing()) hud->hideActivityView();
}

void GuestBookMenu::observe(const char* name) {
    auto& center = NotificationCenter::defaultCenter();
    // Any earlier observer for the same name is removed first, so repeating a request never
    // delivers a reply twice.
    center.removeObserver(observing_, name);
    std::weak_ptr<GuestBookMenu> weak = std::static_pointer_cast<GuestBookMenu>(shared_from_this());
    const std::string which = name;
    center.addObserver(observing_, name, [weak, which](const Notification& note) {
        auto menu = weak.lock();
        if (!menu) return;
        auto value = std::static_pointer_cast<Value>(note.object);
        if (which == kMessagesReceived) {
            // A missing or mistyped payload counts as an empty list for a list reply, and as
            // status 1 (failure) for a send reply.
            menu->messagesReceived(value && value->isArray() ? value->asArray() : Array{});
        } else {
            menu->messageSent(value && value->isNumber() ? static_cast<int>(value->asInt()) : 1);
        }
    });
}

void GuestBookMenu::stopObserving(const char* name) {
    NotificationCenter::defaultCenter().removeObserver(observing_, name);
}

void GuestBookMenu::stopObservingAll() {
    NotificationCenter::defaultCenter().removeObserver(observing_);
}

void GuestBookMenu::scheduleTimeOut() {
    cancelTimeOut();
    std::weak_ptr<GuestBookMenu> weak = std::static_pointer_cast<GuestBookMenu>(shared_from_this());
    // The callback clears timeOut_ before reporting, so the cancelTimeOut inside
    // serverCommunicationTimeOut has no task left to cancel.
    timeOut_ = RunLoop::main().callAfter(kTimeoutSeconds, [weak] {
        if (auto menu = weak.lock()) {
            menu->timeOut_ = 0;
            menu->serverCommunicationTimeOut();
        }
    });
}

void GuestBookMenu::cancelTimeOut() {
    if (timeOut_ != 0) RunLoop::main().cancel(timeOut_);
    timeOut_ = 0;
}

void GuestBookMenu::requestMessages() {
    // The request is ignored while another exchange is running, or when the device is offline.
    if (communication_ || !checkInternetActive()) return;
    communication_ = true;
    showActivityView();
    observe(kMessagesReceived);
    // With no client, nothing is sent, but the timer still reports a time-out after 10 s.
    if (auto c = client()) c->getMessages(c->loadedUserUDID());
    scheduleTimeOut();
}

void GuestBookMenu::messagesReceived(const Array& messages) {
    communication_ = false;
    stopObserving(kMessagesReceived);
    cancelTimeOut();
    hideActivityView();
    // The whole list is replaced. forceUpdate rebuilds the rows from it, and the view returns to
    // the top.
    allMessages_ = messages;
    if (table_) {
        table_->forceUpdate();
        table_->setTopRow(0);
    }
}

void GuestBookMenu::postClicked() {
    const std::string text = field_ ? field_->text() : "";
    // Posting an empty field does nothing.
    if (text.empty() || communication_ || !checkInternetActive()) return;
    communication_ = true;
    showActivityView();
    message_ = text;
    observe(kMessageSent);
    // Type 0 is sent, addressed to the player whose store is loaded.
    if (auto c = client()) c->sendMessageWithTypeToUser(message_, 0, c->loadedUserUDID());
    // The field is emptied at once, before the answer arrives; the posted text remains in
    // message_.
    field_->setText("");
    TextInput::get().resignFirstResponder(field_.get());
    refreshEntry();
    scheduleTimeOut();
}

void GuestBookMenu::messageSent(int status) {
    // communication_ is cleared first, so the requestMessages call below is not blocked by this
    // exchange.
    communication_ = false;
    stopObserving(kMessageSent);
    cancelTimeOut();
    hideActivityView();
    // Any non-zero status counts as a failure.
    if (status != 0) {
        showAlert("Message send failure",
                  "There was a problem sending your message. Please try again later.");
        return;
    }
    requestMessages();
}

void GuestBookMenu::serverCommunicationTimeOut() {
    // Clearing communication_ lets the player post or reload again right away.
    communication_ = false;
    cancelTimeOut();
    hideActivityView();
    // The notification stays observed while the pop-up is open: a late reply still fills
    // the list.
    showAlert("Server timeout", "Server communication timeout! Please try again later");
}

// --- Leaving ---------------------------------------------------------------------------------

void GuestBookMenu::exitMenu() {
    // The keyboard is put away before the pop-up leaves.
    if (field_) TextInput::get().resignFirstResponder(field_.get());
    hideActivityView();
    PopUpLayer::exitMenu();
}

void GuestBookMenu::onEnter() {
    PopUpLayer::onEnter();
    // Back from stepping aside in the HUD's queue with a request it gave up: ask again.
    if (askAgain_) {
        askAgain_ = false;
        requestMessages();
    }
}

void GuestBookMenu::onExit() {
    // Off the stage nothing of a reply may reach the pop-up any more, and what it waited for
    // is given up: the time-out with it, and the activity view it showed.
    stopObservingAll();
    // Whether a request was running is read before the flag is cleared, because it decides whether
    // to hide the activity view and to ask again on return.
    const bool waited = communication_;
    communication_ = false;
    cancelTimeOut();
    if (waited) {
        hideActivityView();
        askAgain_ = true;
    }
    if (field_) TextInput::get().resignFirstResponder(field_.get());
    PopUpLayer::onExit();
}

}  // namespace boutique
