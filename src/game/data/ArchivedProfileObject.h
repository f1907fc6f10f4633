#pragma once
// Carries a catalogue record through a keyed archive under the record kind's own class name
// ("ItemObject", "MerchandiseObject", ...; chain ending in "ProfileObject"). The record stays
// no Archivable itself, since an item's `className` accessor is its catalogue field.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Archivable.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/ProfileObject.h"

namespace boutique {

class ArchivedProfileObject : public Archivable {
public:
    // A blank one of the named kind, for a decoder.
    explicit ArchivedProfileObject(std::string kind);
    explicit ArchivedProfileObject(std::shared_ptr<ProfileObject> record);

    // Lets a decoder re-create every record kind.
    static void allowIn(KeyedUnarchiver::AllowedClasses& classes);

    const std::shared_ptr<ProfileObject>& record() const { return record_; }

    std::string className() const override { return kind_; }
    std::vector<std::string> classChain() const override;
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

private:
    std::string kind_;
    std::shared_ptr<ProfileObject> record_;
};

}  // namespace boutique
