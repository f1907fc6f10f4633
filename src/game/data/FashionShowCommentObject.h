#pragma once
// A judge's comment for the reward levels from minGrade to maxGrade, both included.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class FashionShowCommentObject {
public:
    explicit FashionShowCommentObject(const Value& dict);

    int minGrade() const { return minGrade_; }
    int maxGrade() const { return maxGrade_; }
    const std::string& text() const { return text_; }

private:
    int minGrade_ = 0;
    int maxGrade_ = 0;
    std::string text_;
};

}  // namespace boutique
