#pragma once
// A fashion-show theme: its title and the occasions an outfit should suit. A shared catalogue
// record: the catwalk that holds a show of it is handed to the show's screens directly, never
// kept here.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

class FashionShowThemeObject {
public:
    explicit FashionShowThemeObject(const Value& dict);

    int objectId() const { return objectId_; }
    const std::string& title() const { return title_; }
    const std::vector<int>& occasionTypes() const { return occasionTypes_; }

private:
    int objectId_ = 0;
    std::string title_;
    std::vector<int> occasionTypes_;
};

}  // namespace boutique
