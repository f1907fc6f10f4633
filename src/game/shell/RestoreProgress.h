#pragma once
// What the title menu's waiting overlay says while the start-up repair fetches
// the content again: "Restoring update #N" with the download's progress, then
// "Completed". The figures are read on the main thread every 0.05 s by the
// scheduler of this node (they are written there too, so no worker thread reads
// them while they change).

#include <memory>
#include <string>

#include "engine/Node.h"

namespace boutique {

class RestoreProgress : public Node {
public:
    static constexpr float kPollInterval = 0.05f;

    static std::shared_ptr<RestoreProgress> create();

    void onEnter() override;
    void pollProgress(float dt);

    const std::string& details() const { return details_; }
    float progress() const { return progress_; }
    bool completed() const { return completed_; }

private:
    std::string details_;
    float progress_ = 0;
    bool completed_ = false;
};

}  // namespace boutique
