#pragma once
// An object that can be stored in a keyed archive (save files, neighbours' saves) under its
// class name, and re-created from one by a factory of the decoder's allowed classes.

#include <string>
#include <vector>

namespace boutique {

class KeyedArchiver;
class KeyedUnarchiver;

class Archivable {
public:
    virtual ~Archivable() = default;

    // The name the archive records for this object; the decoder looks it up among the
    // classes it allows.
    virtual std::string className() const = 0;
    // The archive's "$classes" list: the class itself, its superclasses, then "NSObject".
    // A decoder that does not know the class takes the first one of these it knows.
    virtual std::vector<std::string> classChain() const { return {className(), "NSObject"}; }

    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
    // Called on a freshly made object; a key the archive lacks decodes as 0, NO or null.
    // An object that finds its content unusable calls coder.fail(reason).
    virtual void initWithCoder(KeyedUnarchiver& coder) = 0;
};

}  // namespace boutique
