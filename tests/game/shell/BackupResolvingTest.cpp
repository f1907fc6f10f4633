/*
 * Checks the launch-time bookkeeping of the app delegate around downloaded content.
 * resolveUpdateConflicts compares the stored appVersion with the bundle version; once per old
 * version it drops the downloads under mdrData, then stores the new version.
 * calculateBackupResolving then decides whether a repair starts. Starting one sets the persisted
 * __backupResolver_isResolving flag, asks for one update and is reported by isBackupResolving.
 * Other tests cover how a running repair holds back the resume and foreground work, and how the
 * download folders get a backup-exclusion extended attribute. State lives in the fixture's user
 * defaults, the documents directory and a call log, which the tests seed and then inspect.
 */
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>

#include "engine/ProgressOverlay.h"
#include "foundation/Paths.h"
#include "game/menus/StartMenu.h"
#include "game/shell/AppDelegateFixture.h"
#include "game/shell/BackupController.h"
#include "support/LogCapture.h"

using namespace boutique;
namespace fs = std::filesystem;

class BackupResolvingTest : public test::AppDelegateFixture {
protected:
    // Folder where downloaded packages live; the tests create and inspect it directly.
    fs::path mdr() const { return Paths::documentsDirectory() / "mdrData"; }
    // A folder counts as a downloaded package here once it holds list-of-items.plist; the
    // one-character body only makes the file exist.
    void putDownloaded(const std::string& name) {
        fs::create_directories(mdr() / name);
        std::ofstream(mdr() / name / "list-of-items.plist") << "x";
    }
    // Reads the flag from the defaults, so a test can see what a later launch would resume from,
    // apart from the delegate's in-memory answer.
    bool resolvingKey() { return defaults().boolForKey("__backupResolver_isResolving"); }
    // Runs the two steps in launch order: the version check may delete content first, then the
    // repair decision sees the result.
    void launchBookkeeping() {
        app->resolveUpdateConflicts();
        app->calculateBackupResolving();
    }
};

TEST_F(BackupResolvingTest, FirstInstallationStartsNoRepair) {
    // With no stored version, "1.0.0" is stored as 1*10000 + 0*100 + 0 = 10000; the same scheme
    // gives 40200 for "4.2" and 40102 for "4.1.2" below.
    application->bundleVersionText = "1.0.0";
    launchBookkeeping();
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("appVersion"), 10000);
    // The deletion flag key embeds the old version as a six-decimal double, so a missing version
    // yields the 0.000000 suffix.
    EXPECT_TRUE(defaults().boolForKey("isMdrDeleted0.000000"));
    EXPECT_FLOAT_EQ(defaults().floatForKey("updateVersion"), 10.9f);
    EXPECT_FALSE(resolvingKey());
    EXPECT_FALSE(app->isBackupResolving());
    EXPECT_FALSE(log->contains("updates.requestUpdate"));
}

TEST_F(BackupResolvingTest, ApplicationUpdateDropsTheDownloadsOnceAndRepairs) {
    // Stored 40102 is below the bundle's 40200, which makes this launch an application update.
    defaults().setDoubleForKey(40102, "appVersion");
    defaults().setDoubleForKey(12.5, "updateVersion");
    putDownloaded("art");
    // A __MACOSX folder sits beside a real package to show that the drop leaves it alone.
    putDownloaded("__MACOSX");
    std::ofstream(mdr() / "list-of-merch.plist") << "x";
    application->bundleVersionText = "4.2";

    launchBookkeeping();
    EXPECT_FALSE(fs::exists(mdr() / "art"));
    EXPECT_FALSE(fs::exists(mdr() / "list-of-merch.plist"));
    // Everything else in mdrData goes, loose top-level plists included, but __MACOSX survives.
    EXPECT_TRUE(fs::exists(mdr() / "__MACOSX" / "list-of-items.plist"));
    // The flag is keyed by the old version, so the drop is not repeated for 40102.
    EXPECT_TRUE(defaults().boolForKey("isMdrDeleted40102.000000"));
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("appVersion"), 40200);
    // "__MACOSX" alone counts as content, so the repair starts from the stored flag.
    EXPECT_TRUE(resolvingKey());
    EXPECT_TRUE(app->isBackupResolving());
    // One request only, even though both steps ran.
    EXPECT_EQ(log->count("updates.requestUpdate"), 1u);
}

TEST_F(BackupResolvingTest, SameOrOlderVersionChangesNothing) {
    // "4.1.2" gives 40102, equal to the stored value, and "4.0" gives 40000, lower; neither
    // deletes content nor lowers the stored version.
    for (const char* version : {"4.1.2", "4.0"}) {
        defaults().setDoubleForKey(40102, "appVersion");
        defaults().setDoubleForKey(12.5, "updateVersion");
        putDownloaded("art");
        application->bundleVersionText = version;
        launchBookkeeping();
        EXPECT_TRUE(fs::exists(mdr() / "art"));
        EXPECT_DOUBLE_EQ(defaults().doubleForKey("appVersion"), 40102);
        EXPECT_FALSE(app->isBackupResolving());
    }
}

TEST_F(BackupResolvingTest, ContentIsDroppedOnlyOncePerOldVersion) {
    defaults().setDoubleForKey(40102, "appVersion");
    // With the flag already set for 40102 the deletion is skipped, yet the stored version still
    // moves forward to 40200.
    defaults().setBoolForKey(true, "isMdrDeleted40102.000000");
    putDownloaded("art");
    application->bundleVersionText = "4.2";
    app->resolveUpdateConflicts();
    EXPECT_TRUE(fs::exists(mdr() / "art"));
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("appVersion"), 40200);
}

TEST_F(BackupResolvingTest, VanishedContentIsFetchedAgainAndAnInterruptedRepairResumes) {
    // Runs the missing-content start both with an empty mdrData and with no folder at all; each
    // starts the repair at update 1 and resets updateVersion to 10.9.
    for (bool folderExists : {true, false}) {
        // Dropping the shared delegate and fetching it again acts like a relaunch, while defaults
        // and files stay.
        AppDelegate::purge();
        app = AppDelegate::sharedAppDelegate();
        defaults().setDoubleForKey(11.4, "updateVersion");
        // Clearing the flag makes the start come from the missing content, not from a resumed
        // repair.
        defaults().removeObjectForKey("__backupResolver_isResolving");
        fs::remove_all(mdr());
        if (folderExists) fs::create_directories(mdr());
        log->clear();
        app->calculateBackupResolving();
        EXPECT_TRUE(app->isBackupResolving());
        EXPECT_FLOAT_EQ(defaults().floatForKey("updateVersion"), 10.9f);
        EXPECT_EQ(defaults().integerForKey("__backupResolver_currentUpdate"), 1);
        EXPECT_TRUE(resolvingKey());
        EXPECT_EQ(log->count("updates.requestUpdate"), 1u);
    }
    // Two packages arrive, then the game is quit; the next launch carries on.
    defaults().setDoubleForKey(11.1, "updateVersion");
    // Progress from the interrupted run: the flag left true by the loop, updateVersion 11.1 and
    // update index 3.
    defaults().setIntegerForKey(3, "__backupResolver_currentUpdate");
    putDownloaded("art");
    AppDelegate::purge();
    app = AppDelegate::sharedAppDelegate();
    log->clear();
    app->calculateBackupResolving();
    EXPECT_TRUE(app->isBackupResolving());
    EXPECT_EQ(log->count("updates.requestUpdate"), 1u);
    // A resumed repair keeps the stored progress instead of restarting at 10.9 and 1.
    EXPECT_FLOAT_EQ(defaults().floatForKey("updateVersion"), 11.1f);
    EXPECT_EQ(defaults().integerForKey("__backupResolver_currentUpdate"), 3);
}

TEST_F(BackupResolvingTest, WhileResolvingTheResumeAndForegroundChecksWait) {
    // Offline, so the title menu's overlay must show the network notice.
    reachability->status = NetworkStatus::NotReachable;
    // The repair starts over a loaded store view.
    started();
    // Quick saves are stopped and the floor put in editing mode, so the asserts below can tell
    // whether the resume path touched them.
    scene->unscheduleQuickSave();
    floor().setEditing(true);
    defaults().setBoolForKey(true, "__backupResolver_isResolving");
    app->calculateBackupResolving();
    log->clear();
    // Both foreground callbacks run while the flag is set.
    app->applicationDidBecomeActive();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(log->withPrefix("social.clean").empty());
    // The store view is left as it was: no daily reward, the floor still editing, no
    // periodic save.
    EXPECT_EQ(RewardsPopup::live(), nullptr);
    EXPECT_TRUE(floor().editing());
    EXPECT_FALSE(scene->isScheduled("quickSaveOnce") || scene->isScheduled("quickSave"));
    // Back in the foreground with no update running, the repair is asked again.
    EXPECT_EQ(log->count("updates.requestUpdate"), 1u);
    // The title menu's overlay tells that the repair needs the network.
    auto overlay = ProgressOverlay::HUDForViewWithTag(StartMenu::kInternetOverlayTag);
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(overlay->getLabelText(), "Internet Required");

    // Asked again on the next return, online now: the overlay goes.
    updates->isUpdating = true;
    reachability->status = NetworkStatus::ReachableViaWiFi;
    log->clear();
    app->applicationWillEnterForeground();
    EXPECT_FALSE(log->contains("updates.requestUpdate"));
    EXPECT_FALSE(overlay->isShown());
}

TEST_F(BackupResolvingTest, DownloadFoldersAreMadeThenMarkedOnAFirstStart) {
    const fs::path documents = Paths::documentsDirectory();
    // The folders must not exist yet, so marking has to create them before setting the attribute.
    ASSERT_FALSE(fs::exists(documents / "mdrData"));
    ASSERT_FALSE(fs::exists(documents / "downloadData"));
    test::LogCapture captured;
    BackupController::markFoldersForSkip();
    std::string err = captured.stop();
    for (const char* name : {"mdrData", "downloadData"}) {
        EXPECT_TRUE(fs::is_directory(documents / name)) << name;
        // Zeroed 16-byte buffer; getxattr returns the count of bytes read, or -1 when the
        // attribute cannot be read.
        char value[16] = {};
        ssize_t size = getxattr((documents / name).c_str(), BackupController::kBackupAttribute,
                                value, sizeof value);
        if (size >= 0) {
            EXPECT_EQ(std::string(value, static_cast<std::size_t>(size)), "false") << name;
            EXPECT_EQ(err.find(std::string("Error excluding ") + name), std::string::npos) << err;
        } else {  // a file system without user attributes says so, and why
            EXPECT_NE(err.find(std::string("Error excluding ") + name + " from backup"),
                      std::string::npos)
                << err;
            // An error here must come from the attribute itself, not from a folder that was
            // missing when it was marked.
            EXPECT_EQ(err.find("No such file"), std::string::npos) << err;
        }
    }
}
