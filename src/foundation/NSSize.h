#pragma once
// A size as the save files keep it: an archived record of two floats, "width" and
// "height". The floor writes its size this way.

#include <memory>
#include <string>

#include "foundation/Archivable.h"
#include "foundation/Geometry.h"

namespace boutique {

class NSSize : public Archivable {
public:
    float width = 0;
    float height = 0;
    // What the record held, "width x height" as a log line names it (a side that was no number
    // as what stood there): the record's owner judges the size and says what it replaced.
    std::string heldText;

    NSSize() = default;
    static std::shared_ptr<NSSize> sizeWithCGSize(Size size);
    Size size() const { return Size(width, height); }
    // The record's size; 0 x 0 for no record.
    static Size CGSizeValue(const NSSize* record);

    std::string className() const override { return "NSSize"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;
};

}  // namespace boutique
