#pragma once
// A content-update announcement shown when the player reaches its level.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class UpdateObject {
public:
    explicit UpdateObject(const Value& dict);

    int level() const { return level_; }
    int updateType() const { return updateType_; }
    int updateId() const { return updateId_; }
    const std::string& updateDesc() const { return updateDesc_; }

private:
    int level_ = 0;
    int updateType_ = 0;
    int updateId_ = 0;
    std::string updateDesc_;
};

}  // namespace boutique
