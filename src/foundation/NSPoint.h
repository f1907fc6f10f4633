#pragma once
// A point as older save files keep it: an archived record of two floats, "x" and "y".
// The game only reads these; it writes none.

#include <string>

#include "foundation/Archivable.h"
#include "foundation/Geometry.h"

namespace boutique {

class NSPoint : public Archivable {
public:
    float x = 0;
    float y = 0;

    Point point() const { return Point(x, y); }
    // The record's point; (0, 0) for no record.
    static Point CGPointValue(const NSPoint* record);

    std::string className() const override { return "NSPoint"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;
};

}  // namespace boutique
