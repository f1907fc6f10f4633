#pragma once
// One ordered record of the calls that fakes receive, shared between them so a
// test can check the order across services.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace boutique {

class CallLog {
public:
    void add(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    bool contains(std::string_view call) const {
        return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
    }
    std::size_t count(std::string_view call) const {
        return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), call));
    }
    // The calls that start with `prefix`, in order (such as every "facebook." call).
    std::vector<std::string> withPrefix(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls_)
            if (c.starts_with(prefix)) out.push_back(c);
        return out;
    }

private:
    std::vector<std::string> calls_;
};

}  // namespace boutique
