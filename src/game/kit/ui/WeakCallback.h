#pragma once
// A target-and-operation call-back that does not keep its target alive: the target is held
// weakly and checked before every call, so a button pressed after its owner is gone does
// nothing instead of reaching a dead object.

#include <functional>
#include <memory>

namespace boutique {

template <class... Args>
class WeakCallback {
public:
    WeakCallback() = default;

    // The operation of `target`, called only while the target lives.
    template <class T>
    WeakCallback(const std::shared_ptr<T>& target, void (T::*operation)(Args...)) : alive_(target) {
        std::weak_ptr<T> weak = target;
        call_ = [weak, operation](Args... args) {
            if (auto t = weak.lock()) (t.get()->*operation)(args...);
        };
    }

    // A call with no arguments of the operation (the callee ignores the arguments).
    template <class T>
    static WeakCallback ignoringArguments(const std::shared_ptr<T>& target,
                                          void (T::*operation)()) {
        WeakCallback callback;
        callback.alive_ = target;
        std::weak_ptr<T> weak = target;
        callback.call_ = [weak, operation](Args...) {
            if (auto t = weak.lock()) (t.get()->*operation)();
        };
        return callback;
    }

    // Any function, guarded by `owner`: it runs only while the owner lives.
    static WeakCallback guardedBy(const std::shared_ptr<void>& owner,
                                  std::function<void(Args...)> function) {
        WeakCallback callback;
        callback.alive_ = owner;
        std::weak_ptr<void> weak = owner;
        callback.call_ = [weak, function = std::move(function)](Args... args) {
            if (auto keep = weak.lock()) function(args...);
        };
        return callback;
    }

    // Whether a target and operation were given (alive or not).
    bool isSet() const { return static_cast<bool>(call_); }
    bool isTargetAlive() const { return isSet() && !alive_.expired(); }
    explicit operator bool() const { return isSet(); }

    void operator()(Args... args) const {
        if (call_) call_(args...);
    }

private:
    std::weak_ptr<void> alive_;
    std::function<void(Args...)> call_;
};

}  // namespace boutique
