#pragma once
// Takes back the save game the server keeps for this player when the device has none: a
// fresh installation, or one whose save files were lost. It starts at every activation,
// waits for the Game Center sign-in, logs in to the player's account, asks the player and, on
// "Load game", fetches the save, checks it and writes it as the device's save file.
//
// It goes on only while no save file exists and no restore has ended before
// ("__savegame_did_complete_restoring"); an end of any kind is for good, except a save that
// came back and cannot be used: then nothing is written, the player is told and the offer
// stays open, so the new game's first upload does not overwrite the server's copy unasked.
// The title's Play waits for the log-in's answer (kWaitForLoginSeconds at most); a log-in that
// is refused or never reaches the server ends the restorer at once, and Play answers.
//
// The replies reach it as notifications by name (posted by the social client's reply
// handling and the Game Center sign-in): "kSavegameEventGamecenterLogin",
// "kSavegameEventQuorloginSuccess", "kSavegameEventQuorloginFailed",
// "kSavegameEventSavegameReceived" (the object is the compressed save as Data) and
// "kSavegameEventSavegameFailed". A restore written posts "kSavegameEventRestored" for the
// application shell, which fetches the downloaded content again.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace boutique {

class SavegameRestorer : public std::enable_shared_from_this<SavegameRestorer> {
public:
    enum State {
        kNeverStarted = 0,
        kWaitingForGameCenter = 1,
        kLoggingIn = 2,
        kAsking = 3,
        kFetching = 4,
        kEnded = 10,
    };

    static constexpr const char* kDidCompleteKey = "__savegame_did_complete_restoring";
    // Set while the question is on screen, for the application's stop (no quick save then);
    // cleared when the process starts, so a kill while it showed does not keep it.
    static constexpr const char* kDialogActiveKey = "restoreDialogActive";
    static constexpr const char* kUserAskedKey = "userAskedForRestore";

    static constexpr const char* kGamecenterLogin = "kSavegameEventGamecenterLogin";
    static constexpr const char* kLoginSuccess = "kSavegameEventQuorloginSuccess";
    static constexpr const char* kLoginFailed = "kSavegameEventQuorloginFailed";
    static constexpr const char* kSavegameReceived = "kSavegameEventSavegameReceived";
    static constexpr const char* kSavegameFailed = "kSavegameEventSavegameFailed";
    static constexpr const char* kRestored = "kSavegameEventRestored";

    static constexpr double kWaitForLoginSeconds = 4.0;

    static constexpr const char* kQuestionTitle = "Restore Save Game?";
    static constexpr const char* kQuestionMessage =
        "Hi! We have found your previous save game. Would you like to load it, or would you "
        "rather start a new game?";
    static constexpr const char* kUnusableTitle = "Restore Failed";
    static constexpr const char* kUnusableMessage =
        "Your previous save game arrived but could not be read. You can try loading it again, "
        "or start a new game.";

    // The shared restorer, made on first use.
    static std::shared_ptr<SavegameRestorer> sharedInstance();
    // Forgets the shared restorer (end of a session, between tests).
    static void purge();

    SavegameRestorer();
    ~SavegameRestorer();
    SavegameRestorer(const SavegameRestorer&) = delete;
    SavegameRestorer& operator=(const SavegameRestorer&) = delete;

    void start();
    void end();
    bool isRestorePossible() const;
    void fetchSaveGame();
    // The fix-up after a restore: a new show seed and theme, the first coins counted as given,
    // and the downloaded content fetched again.
    static void fixUserDefaults();

    int state() const { return state_; }
    bool waitingForLogin() const { return waitingForLogin_; }
    bool didCompleteRestoring() const;
    // The question (or the news of an unusable save) is on screen.
    bool questionShowing() const { return questionShowing_; }

    // What the notifications lead to.
    void gamecenterCompleted();
    void quorloginSuccess();
    void quorloginFailed();
    void savegameReceived(const Data& compressed);
    void savegameFailed();
    // The player's answer: 0 "Start new", 1 "Load game" (or "Try again").
    void answer(int buttonIndex);

    // Inflates and decodes a save from the server and checks it as the game would load it:
    // only known catalogue ids, at least one store whose first floor has a map, and a digest
    // that matches the values. The archive to write, or why it is refused.
    struct Checked {
        std::optional<Data> archive;
        std::string refusal;
    };
    static Checked checkSave(const Data& compressed);

private:
    void observe();
    void ask(const char* title, const char* message, const char* loadButton);

    int state_ = kNeverStarted;
    bool waitingForLogin_ = false;
    bool questionShowing_ = false;
    RunLoop::TaskId clearWaitTask_ = 0;
};

}  // namespace boutique
