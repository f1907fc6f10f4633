#pragma once
// One objective of a quest: an action, what it must concern and how often.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class ObjectiveObject {
public:
    explicit ObjectiveObject(const Value& dict);

    const std::string& objectiveText() const { return objectiveText_; }
    int objectiveType() const { return objectiveType_; }
    int action() const { return action_; }
    // A catalogue id, a kind code below 3000, or -1 for any object.
    int object() const { return object_; }
    int quantity() const { return quantity_; }

private:
    std::string objectiveText_;
    int objectiveType_ = 0;
    int action_ = 0;
    int object_ = 0;
    int quantity_ = 0;
};

}  // namespace boutique
