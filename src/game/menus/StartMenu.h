#pragma once
// The title menu: the screen after loading and the menu the HUD's main-menu button opens
// over a running game. Play (Continue over a game), more games, settings, profile and the
// support forum; while a saved game is restored from the social server or the downloaded
// content is fetched again, its buttons are blocked and an overlay tells how far it got.
// When the saved game could not be read, Play asks before a new game takes its place.
// Pop-ups wait while it exists. Game Center is not on the desktop, so Play sits on the
// ribbon at 110 v and the leaderboard and achievements buttons are absent.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class Menu;
class ProgressOverlay;

class StartMenu : public MenuLayer {
public:
    static constexpr int kTagInGame = 555;
    static constexpr int kInternetOverlayTag = 1010111;
    static constexpr const char* kForumUrl = "https://forum.boutique-game.example/support";

    // Opens an address with the desktop's opener; false when it refused. A kept seam: the
    // headless runner has no desktop and logs the address instead (HeadlessRunner), and
    // StartMenuTest's forum test records the address and answers a refusal without starting
    // a browser.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void setUrlOpener(UrlOpener opener);
    // Opens a web page through the opener set, else the desktop's browser. `refusedLater`
    // runs on the main thread when the desktop's opener started but then refused.
    static bool openUrl(const std::string& url, std::function<void()> refusedLater = {});
    // The desktop's opener: xdg-open run with the address as its one argument, no shell.
    // Answers once it started, without waiting for it; a refusal that comes later is logged
    // and `refusedLater` is called on the main thread.
    static bool openWithDesktop(const std::string& url, std::function<void()> refusedLater = {});

    // After loading.
    static std::shared_ptr<StartMenu> create();
    // Over a running game.
    static std::shared_ptr<StartMenu> createFromGame();

    StartMenu();
    ~StartMenu() override;

    bool isLoadedFromGame() const { return isLoadedFromGame_; }
    bool shouldDisplayHUD() const;
    bool shoulBlockButton() const;
    void setHUD();
    // The top overlay's watch: every 0.05 s on the main thread, from the overlay's own timer,
    // it shows how far the restore got and, every tenth turn, whether the network is there.
    // Once the overlay is no longer wanted it says how it ended, for two seconds, and hides.
    static constexpr const char* kResolvingWatch = "updateResolving";
    static constexpr float kResolvingInterval = 0.05f;
    static constexpr float kLastWordSeconds = 2.0f;
    // One turn of the watch, `round` counting from 1; false once it has ended.
    bool updateResolving(ProgressOverlay& top, int round);
    static void showInternetHUD();

    void startGame();
    void showMoreGames();
    void showSettings();
    void showProfile();
    void openForum();

    const std::shared_ptr<ProgressOverlay>& hudTop() const { return hudTop_; }
    const std::shared_ptr<ProgressOverlay>& hudBottom() const { return hudBottom_; }
    std::shared_ptr<Node> playButton() const { return playButton_; }

private:
    void setAppearance();
    // The repair's overlay: how far it got, or that the saved game waits for its content.
    static void showRepairProgress(ProgressOverlay& top);
    void watchResolving(const std::shared_ptr<ProgressOverlay>& top);
    // A new game stands in for saves that could not be read: Play asks before it starts.
    void askBeforeStartingOver();

    bool isLoadedFromGame_ = false;
    std::shared_ptr<ProgressOverlay> hudTop_;
    std::shared_ptr<ProgressOverlay> hudBottom_;
    std::shared_ptr<Node> playButton_;
};

}  // namespace boutique
