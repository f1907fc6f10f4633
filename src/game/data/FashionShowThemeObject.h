#pragma once
// A fashion-show theme: its title and the occasions an outfit should suit.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

class Catwalk;

class FashionShowThemeObject {
public:
    explicit FashionShowThemeObject(const Value& dict);

    int objectId() const { return objectId_; }
    const std::string& title() const { return title_; }
    const std::vector<int>& occasionTypes() const { return occasionTypes_; }

    // The catwalk showing the theme, set by the show before its intro opens.
    std::shared_ptr<Catwalk> catwalk() const { return catwalk_.lock(); }
    void setCatwalk(const std::shared_ptr<Catwalk>& catwalk) { catwalk_ = catwalk; }

private:
    int objectId_ = 0;
    std::string title_;
    std::vector<int> occasionTypes_;
    std::weak_ptr<Catwalk> catwalk_;
};

}  // namespace boutique
