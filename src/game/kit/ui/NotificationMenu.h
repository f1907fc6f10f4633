#pragma once
// The game's message box: a pop-up with a framed background, a header ribbon with the
// title, a message, one or two caption buttons and, for the welcome-back earnings, a pile of
// coins. A button closes the box at once and then calls its caller's operation, if one was
// given and its object still lives.

#include <memory>
#include <optional>
#include <string>

#include "game/kit/ui/PopUpLayer.h"
#include "game/kit/ui/WeakCallback.h"

namespace boutique {

class Menu;
class MultilineBitmapFontLabel;
class Sprite;
class TextButton;

class NotificationMenu : public PopUpLayer {
public:
    // 1: one "ok" button; 3: "Yes" and "No"; anything else: "ok" and "cancel".
    enum PopupButtonOption { kOk = 1, kOkCancel = 2, kYesNo = 3 };
    using Callback = WeakCallback<>;
    using Text = std::optional<std::string>;

    // Fields only; the menu... forms build the box.
    NotificationMenu(Text title, Text message, int buttonOption, bool coins, Callback yes,
                     Callback no);

    // "ok" and "cancel", no title, no message.
    static std::shared_ptr<NotificationMenu> create();
    static std::shared_ptr<NotificationMenu> menuWithTitleAndMessage(Text title, Text message);
    static std::shared_ptr<NotificationMenu> menuWithTitleAndMessageAndCoins(Text title,
                                                                             Text message,
                                                                             bool coins);
    static std::shared_ptr<NotificationMenu> menuWithTitleMessageAndOptions(Text title,
                                                                            Text message,
                                                                            int options);
    // The first button calls `yes` after closing.
    static std::shared_ptr<NotificationMenu> menuWithTitleMessageTargetSelectorAndOptions(
        Text title, Text message, Callback yes, int options);
    // "Yes" and "No", each calling its own.
    static std::shared_ptr<NotificationMenu>
    menuWithTitleMessageTargetYesSelectorYesTargetNoSelectorNo(Text title, Text message,
                                                               Callback yes, Callback no);

    const Text& getTitle() const { return title_; }
    const Text& getMessage() const { return message_; }
    int getButtonOption() const { return buttonOption_; }
    bool getCoins() const { return coins_; }

    // Builds the pictures, labels and buttons.
    void setAppearance();
    // Removes the box at once, without the closing animation: through the HUD when it is the
    // parent, else from the parent.
    void exitMenu() override;
    void exitWithYesSelector();
    void exitWithNoSelector();

    const std::shared_ptr<Sprite>& getBackground() const { return background_; }
    const std::shared_ptr<Sprite>& getHeader() const { return header_; }
    const std::shared_ptr<Sprite>& getCoinPicture() const { return coinPicture_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getTitleLabel() const { return titleLabel_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getMessageLabel() const {
        return messageLabel_;
    }
    const std::shared_ptr<Menu>& getButtonMenu() const { return buttonMenu_; }
    const std::shared_ptr<TextButton>& getFirstButton() const { return firstButton_; }
    const std::shared_ptr<TextButton>& getSecondButton() const { return secondButton_; }

private:
    static std::shared_ptr<NotificationMenu> build(Text title, Text message, int option, bool coins,
                                                   Callback yes, Callback no);

    Text title_;
    Text message_;
    int buttonOption_ = 0;
    bool coins_ = false;
    Callback yes_;
    Callback no_;

    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Sprite> header_;
    std::shared_ptr<Sprite> coinPicture_;
    std::shared_ptr<MultilineBitmapFontLabel> titleLabel_;
    std::shared_ptr<MultilineBitmapFontLabel> messageLabel_;
    std::shared_ptr<Menu> buttonMenu_;
    std::shared_ptr<TextButton> firstButton_;
    std::shared_ptr<TextButton> secondButton_;
};

}  // namespace boutique
