#pragma once
// Calls a function with the action's target once, when its turn in a sequence comes.

#include <functional>
#include <memory>

#include "engine/ActionInstant.h"

namespace boutique {

class CallFuncN : public ActionInstant {
public:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> function) {
        return std::make_shared<CallFuncN>(std::move(function));
    }
    std::shared_ptr<Action> clone() const override { return create(function_); }
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

}  // namespace boutique
