#pragma once
// The guest book of the store being visited: the messages its owner received, newest as the
// server sends them, and a field to write one more (at most 120 UTF-16 units) and post it. It
// always speaks about the player whose store is loaded (ServerCommunicator::loadedUserUDID()).
//
// One request at a time: while the list loads or a post is on its way, the post button does
// nothing, and a reply that does not come within 10 s is reported. A post taken by the server
// loads the list again so the new message shows. The pop-up hears the replies through the
// social client's notifications only while it is on the stage: it stops listening when it
// leaves and when it is destroyed, so a reply that comes later reaches nobody.
//
// Drawn from the layout file "GuestbookMenu.plist" ("GuestbookMenu_nonHD.plist" on a screen
// that is not HD), which names "background", "table", "cell" and "editBoxNode" and calls
// postClicked and exitMenu. Main thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "game/kit/layout/LayoutResponder.h"
#include "game/kit/ui/CEFlowLayoutDataSource.h"
#include "game/kit/ui/CEFlowLayoutDelegate.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class CEFlowLayout;
class QCLDeviceNodeManager;
class ServerCommunicator;
class TextField;
class TextLabel;

class GuestBookMenu : public PopUpLayer,
                      public LayoutResponder,
                      public CEFlowLayoutDataSource,
                      public CEFlowLayoutDelegate {
public:
    static constexpr double kTimeoutSeconds = 10;
    static constexpr std::size_t kMaxTextUnits = 120;
    static constexpr const char* kPlaceholder = "Start typing to post a message";

    // The pop-up over the shared social client, or over `client` when one is given; its first
    // request leaves at once.
    static std::shared_ptr<GuestBookMenu> create(std::shared_ptr<ServerCommunicator> client = {});
    GuestBookMenu();
    ~GuestBookMenu() override;

    // The first characters of `text` that fit in `units` UTF-16 code units. A character is
    // never split: one that would cross the limit is left out whole.
    static std::string cutToUtf16Units(const std::string& text, std::size_t units);
    // "dd.MM.yyyy." of a message's time, in local time.
    static std::string dateText(const Value& time);
    // 24 on a pad (whose layout is doubled), else 12.
    static float getFontSize();

    // --- The exchange with the server ---------------------------------------------------------
    void requestMessages();
    void postClicked();
    void messagesReceived(const Array& messages);
    void messageSent(int status);
    void serverCommunicationTimeOut();
    bool communication() const { return communication_; }
    bool timeOutScheduled() const { return timeOut_ != 0; }
    const Array& allMessages() const { return allMessages_; }
    const std::string& message() const { return message_; }

    // --- The text field -----------------------------------------------------------------------
    // The field exists from the end of the appear animation; a touch on the entry gives it the
    // keyboard.
    const std::shared_ptr<TextField>& field() const { return field_; }
    void editClicked();
    void textFieldDidChange();
    // The entry's label: the typed text, or the grey placeholder.
    const std::shared_ptr<TextLabel>& entryLabel() const { return entryLabel_; }

    const std::shared_ptr<CEFlowLayout>& table() const { return table_; }
    const std::shared_ptr<Node>& background() const { return background_; }

    // PopUpLayer
    void appearFinished() override;
    void exitMenu() override;
    void onEnter() override;
    void onExit() override;

    // LayoutResponder
    const Operations& layoutOperations() const override;

    // CEFlowLayoutDataSource
    std::shared_ptr<Node> layoutElementForRowAndColumn(CEFlowLayout& layout, int row,
                                                       int column) override;
    bool answersDimensions() const override { return true; }
    float layoutWidthForColumn(CEFlowLayout& layout, int column) override;
    float layoutHeightForRow(CEFlowLayout& layout, int row) override;
    int layoutNumberOfColumns(CEFlowLayout&) override { return 1; }
    int layoutNumberOfRows(CEFlowLayout&) override { return static_cast<int>(allMessages_.size()); }
    // CEFlowLayoutDelegate: a touch on a row does nothing.
    void layoutElementTouchedForRowAndColumn(CEFlowLayout&, int, int) override {}

private:
    void loadMenu();
    void createEditBox();
    void refreshEntry();
    bool checkInternetActive();
    void showAlert(const std::string& title, const std::string& message);
    void showActivityView();
    void hideActivityView();
    void scheduleTimeOut();
    void cancelTimeOut();
    void observe(const char* name);
    void stopObserving(const char* name);
    void stopObservingAll();
    ServerCommunicator* client();

    std::shared_ptr<ServerCommunicator> client_;
    std::shared_ptr<TextField> field_;
    bool communication_ = false;
    std::shared_ptr<QCLDeviceNodeManager> manager_;
    Array allMessages_;
    std::string message_;
    std::shared_ptr<CEFlowLayout> table_;
    std::shared_ptr<Node> background_;
    std::shared_ptr<Node> editBoxNode_;
    std::shared_ptr<TextLabel> entryLabel_;
    RunLoop::TaskId timeOut_ = 0;
    bool askAgain_ = false;
    // The owner the notification centre knows this pop-up's observers by; dropping it with
    // the pop-up leaves nothing behind that a late reply could reach.
    std::shared_ptr<int> observing_ = std::make_shared<int>(0);
};

}  // namespace boutique
