#pragma once
// Calls a function with the action's target and a piece of data once, when its turn in a
// sequence comes.

#include <functional>
#include <memory>

#include "engine/ActionInstant.h"

namespace boutique {

class CallFuncND : public ActionInstant {
public:
    CallFuncND(std::function<void(Node*, void*)> function, void* data)
        : function_(std::move(function)), data_(data) {}
    static std::shared_ptr<CallFuncND> create(std::function<void(Node*, void*)> function,
                                              void* data) {
        return std::make_shared<CallFuncND>(std::move(function), data);
    }
    std::shared_ptr<Action> clone() const override { return create(function_, data_); }
    void update(float t) override;

private:
    std::function<void(Node*, void*)> function_;
    void* data_;
};

}  // namespace boutique
