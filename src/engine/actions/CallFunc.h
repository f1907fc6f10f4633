#pragma once
// Calls a function once, when its turn in a sequence comes.

#include <functional>
#include <memory>

#include "engine/ActionInstant.h"

namespace boutique {

class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    static std::shared_ptr<CallFunc> create(std::function<void()> function) {
        return std::make_shared<CallFunc>(std::move(function));
    }
    std::shared_ptr<Action> clone() const override { return create(function_); }
    void update(float t) override;

private:
    std::function<void()> function_;
};

}  // namespace boutique
