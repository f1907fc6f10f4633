/*
 * Tests the repair progress overlay. The overlay takes its update number from the
 * "__backupResolver_currentUpdate" default and its fraction from the update client, rereading both
 * on a poll. It reports completion once the app stops resolving.
 */
#include "game/shell/AppDelegateFixture.h"
#include "game/shell/RestoreProgress.h"
#include "support/Stage.h"

using namespace boutique;

class RestoreProgressTest : public test::AppDelegateFixture {};

TEST_F(RestoreProgressTest, FollowsTheRepairOnTheMainThreadUntilItEnds) {
    app->setIsBackupResolving(true);
    defaults().setIntegerForKey(1, "__backupResolver_currentUpdate");
    // The first reading is already there on going on stage, before any step.
    auto progress = test::onStage(RestoreProgress::create(), 0.01f);
    EXPECT_EQ(progress->details(), "Restoring update #1");
    EXPECT_FLOAT_EQ(progress->progress(), 0);

    // The update client moves on; the overlay catches up within one interval.
    defaults().setIntegerForKey(3, "__backupResolver_currentUpdate");
    updates->percent = 0.25f;
    Director::get().step(0.06f);
    EXPECT_EQ(progress->details(), "Restoring update #3");
    EXPECT_FLOAT_EQ(progress->progress(), 0.25f);

    app->setIsBackupResolving(false);
    // Once resolving stops, the next poll marks the overlay completed and unschedules
    // pollProgress, so later changes are no longer read.
    Director::get().step(0.06f);
    EXPECT_EQ(progress->details(), "Completed");
    EXPECT_TRUE(progress->completed());
    EXPECT_FALSE(progress->isScheduled("pollProgress"));
}

TEST_F(RestoreProgressTest, TitleSlotShowsTheRepairWhileItRuns) {
    app->setIsBackupResolving(true);
    auto scene = LoadingScene::create();
    // With the repair running, the start menu has exactly one child after loading finishes.
    scene->loadingDone(0);
    ASSERT_TRUE(scene->startMenu());
    EXPECT_EQ(scene->startMenu()->getChildren().size(), 1u);
}
