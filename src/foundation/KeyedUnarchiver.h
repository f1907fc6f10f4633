#pragma once
// Reads the phone's keyed-archive format (see KeyedArchiver). Archives come from outside
// (save files, neighbours' saves, restored saves), so every reference, type and size is
// checked; an archive whose structure is damaged or hostile is refused with a logged reason and
// an empty result. A number field that holds what it cannot keep is no damage to the structure:
// it is brought into range and named in one log line (see decodeInt32).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Archivable.h"
#include "foundation/BinaryPlistReader.h"
#include "foundation/Value.h"

namespace boutique {

class KeyedUnarchiver {
public:
    using Factory = std::function<std::shared_ptr<Archivable>()>;

    // The classes an archive may name, each with the factory that makes a blank object of
    // it. The platform's collections, strings, data and dates are always understood.
    class AllowedClasses {
    public:
        template <class T>
        AllowedClasses& add(std::string name) {
            return add(std::move(name), [] { return std::make_shared<T>(); });
        }
        AllowedClasses& add(std::string name, Factory factory);
        const Factory* find(std::string_view name) const;
        // The longest text the archive's values may hold, in characters: a longer one is read
        // only that far, and the archive's decode says in one line how many were cut. None
        // unless set; saves set it.
        AllowedClasses& limitTexts(std::uint64_t characters) {
            textLimit_ = characters;
            return *this;
        }
        std::uint64_t textLimit() const { return textLimit_; }

    private:
        std::map<std::string, Factory, std::less<>> factories_;
        std::uint64_t textLimit_ = UINT64_MAX;
    };

    // The root object, or null (with the reason in *error, also logged) when the archive is
    // refused.
    static std::shared_ptr<Archivable> unarchiveObjectWithData(const Data& bytes,
                                                               const AllowedClasses& classes,
                                                               std::string* error = nullptr);
    static std::shared_ptr<Archivable> unarchiveObjectWithFile(const std::filesystem::path& path,
                                                               const AllowedClasses& classes,
                                                               std::string* error = nullptr);
    // The root as a plain value (an archive of strings, numbers, dates and collections).
    static std::optional<Value> unarchiveValueWithData(const Data& bytes,
                                                       std::string* error = nullptr);

    // Decoding inside initWithCoder, from the object being decoded. An absent key gives
    // 0, NO or null, or a number field's fallback when it has one.
    //
    // A number field never refuses the archive: a save damaged in one number keeps the rest of
    // the player's store. What the field cannot keep as it stands (a text or a collection where
    // the number belongs, NaN, an infinity, a number beyond the type or the range asked for) is
    // brought to the nearest bound, or to the field's default when there is none (NaN, another
    // kind), and noted as "key stored -> kept" (numbersBroughtIntoRange). A fraction in a whole
    // number is cut toward zero without a note, as the platform reads it. A reference that
    // leads outside the archive still refuses it: that is the structure, not a number.
    //
    // `fallback` is what a field holding no number (NaN, another kind) or no value at all
    // becomes; without one, 0 brought into the range. A real number's infinity takes the
    // fallback too. Where the range holds every value the field can mean and a number beyond
    // it means nothing (a price the catalogue sets, a time), `Outside::Fallback` sends such a
    // number to the fallback rather than to the nearest bound.
    enum class Outside { NearestBound, Fallback };
    bool containsValueForKey(std::string_view key);
    std::int32_t decodeInt32(std::string_view key,
                             std::int32_t low = std::numeric_limits<std::int32_t>::min(),
                             std::int32_t high = std::numeric_limits<std::int32_t>::max());
    std::int32_t decodeInt32(std::string_view key, std::int32_t low, std::int32_t high,
                             std::int32_t fallback);
    std::int64_t decodeInteger(std::string_view key,
                               std::int64_t low = std::numeric_limits<std::int64_t>::min(),
                               std::int64_t high = std::numeric_limits<std::int64_t>::max());
    bool decodeBool(std::string_view key);
    float decodeFloat(std::string_view key, float low = -std::numeric_limits<float>::max(),
                      float high = std::numeric_limits<float>::max(), float fallback = 0,
                      Outside outside = Outside::NearestBound);
    double decodeDouble(std::string_view key, double low, double high, double fallback,
                        Outside outside = Outside::NearestBound);

    // A number the object brings into a range of its own after decoding it (a bound that hangs
    // on another field): noted as the decode notes its own, in the same list. A note the
    // decode already made for this key of this object keeps what the archive held and takes
    // the value kept now, so each field is named once.
    void noteBroughtIntoRange(std::string_view key, std::int64_t stored, std::int64_t kept);
    // The same for a value no whole number names (a size, a date): what was stored and what
    // is kept, as the line shows them.
    void noteReplaced(std::string_view key, std::string stored, std::string kept);
    // The note this object's decode made for `key`, taken out of the list: what was stored and
    // what is kept, as the line would show them; none when the field was kept as it stood. For
    // an object whose field alone does not say where it stands, to be named by whoever knows.
    struct Note {
        std::string stored, kept;
    };
    std::optional<Note> takeNote(std::string_view key);
    // The numbers noted so far ("key stored -> kept", in the order met; past
    // kMaxNumberNotes, one "N more"), handed over once. Whoever takes them logs them; those
    // left untaken are logged in one line when the archive is decoded.
    std::vector<std::string> takeNumbersBroughtIntoRange();
    static constexpr std::size_t kMaxNumberNotes = 24;

    // A date: nothing for an absent key or "$null" (no date set). A date record whose time is
    // no number, or a value of another kind where the date belongs, is no date either, noted
    // "key stored -> no date" as a number brought into range is.
    std::optional<Date> decodeDate(std::string_view key);

    // An object of an allowed class; null for an absent key or "$null".
    std::shared_ptr<Archivable> decodeObject(std::string_view key);
    // The same, refusing the archive when the object is not a T.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(std::string_view key) {
        return as<T>(decodeObject(key));
    }
    // A plain value. Sets read as arrays; dictionaries keyed by numbers read with the
    // numbers' decimal text as keys (decodeDictionaryPairs keeps the numbers).
    Value decodeValue(std::string_view key);
    // A plain value in which an object of any class is kept as an opaque record: a
    // dictionary of its keys plus "$classname". For records the game only carries along
    // (the platform's achievement reports), so that their class never refuses the archive.
    Value decodeOpaqueValue(std::string_view key);
    // A text with a bound of its own, below the archive's (a name as long as its field lets
    // it be): nothing when the key is absent or holds no text; *stored is the length the
    // archive held, in characters, when the text was cut.
    std::optional<std::string> decodeText(std::string_view key, std::uint64_t maxCharacters,
                                          std::uint64_t* stored = nullptr);
    // A dictionary's entries in archived order, keys as stored (numbers or strings).
    std::vector<std::pair<Value, Value>> decodeDictionaryPairs(std::string_view key);
    // An array or set of objects, each of which must be a T.
    template <class T>
    std::vector<std::shared_ptr<T>> decodeObjects(std::string_view key) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : decodeObjectList(key)) {
            auto t = as<T>(std::move(o));
            if (!t) return {};
            out.push_back(std::move(t));
        }
        return out;
    }
    // A dictionary of objects, keys as stored, in archived order.
    template <class T>
    std::vector<std::pair<Value, std::shared_ptr<T>>> decodeObjectDictionary(std::string_view key) {
        std::vector<std::pair<Value, std::shared_ptr<T>>> out;
        for (auto& [k, o] : decodeObjectPairs(key)) {
            auto t = as<T>(std::move(o));
            if (!t) return {};
            out.emplace_back(std::move(k), std::move(t));
        }
        return out;
    }

    // The largest whole number held under `key` by the object being decoded or any record it
    // leads to, decoded yet or not: none when none holds one. For a number that must stay
    // apart from every one the archive stores, known before any object is made from them (a
    // save's item keys).
    std::optional<std::int64_t> largestStoredUnder(std::string_view key) const;

    // A running number for the objects a decode makes that need one each, apart from every
    // other (a save's item keys): the decoding object hands in the last one taken, the objects
    // it leads to take the next in turn, and it reads back where the count got to. Nothing
    // outside the decode moves. None until handed in.
    void setLastSerial(std::int64_t last) { lastSerial_ = last; }
    bool holdsSerial() const { return lastSerial_.has_value(); }
    std::int64_t nextSerial() {
        lastSerial_ = lastSerial_.value_or(0) + 1;
        return *lastSerial_;
    }
    std::int64_t lastSerial() const { return lastSerial_.value_or(0); }

    // Refuses the archive; for objects that find their own content unusable.
    void fail(std::string reason);
    bool failed() const { return failed_; }

private:
    enum class Builtin { None, Array, Set, Dictionary, Date, String, Data, Null };
    struct ClassInfo {
        Builtin builtin = Builtin::None;
        const Factory* factory = nullptr;
        std::string name;
    };
    struct Entry {
        std::uint8_t state = 0;  // 0 not yet decoded, 1 being decoded, 2 decoded
        Value value;
        std::shared_ptr<Archivable> object;
    };

    using Object = BinaryPlistReader::Object;
    static constexpr std::uint64_t npos = BinaryPlistReader::npos;

    explicit KeyedUnarchiver(const AllowedClasses& classes) : classes_(classes) {}
    bool open(const Data& bytes, std::uint64_t& rootUid);
    Object lookup(std::string_view key);
    bool isReference(const Object& o, std::uint64_t& uid) const;
    bool checkReference(std::uint64_t uid);
    // Counts one followed reference; refuses the archive past InputBudget::kMaxSaveReferences
    // (an object met again counts again, as its use costs again).
    bool step();
    // Whether `count` more references fit the budget; refuses the archive when not.
    bool stepsLeft(std::uint64_t count);
    bool referenceAt(std::string_view key, std::uint64_t& uid);
    Object record(std::uint64_t uid) const { return reader_.object(objects_[uid]); }
    bool scalarOf(const Object& o, Value& out) const;
    const ClassInfo* classOf(const Object& record);
    bool readUidList(const Object& record, const char* key, std::vector<std::uint64_t>& uids);
    bool readPairs(const Object& record, std::vector<std::uint64_t>& keys,
                   std::vector<std::uint64_t>& values);
    Value keyAt(std::uint64_t uid);
    // A string of the archive, read up to the archive's text limit (a cut is counted).
    std::string text(const Object& o) const;
    std::string cutBytes(const char* bytes, std::uint64_t size) const;
    Value valueAt(std::uint64_t uid);
    Value builtinValue(const Object& record, const ClassInfo& info);
    std::shared_ptr<Archivable> objectAt(std::uint64_t uid);
    Value opaqueAt(std::uint64_t uid);
    Value opaqueRecord(const Object& record);
    Object containerAt(std::string_view key, Builtin kind, Builtin alternative);
    std::vector<std::shared_ptr<Archivable>> decodeObjectList(std::string_view key);
    std::vector<std::pair<Value, std::shared_ptr<Archivable>>> decodeObjectPairs(
        std::string_view key);
    // What a number field holds: nothing for an absent key (or a refused archive); else the
    // number, or null with `stored` saying what stands in its place.
    struct StoredNumber {
        bool present = false;
        Value number;
        std::string stored;
    };
    StoredNumber storedNumber(std::string_view key);
    std::int64_t wholeNumber(std::string_view key, std::int64_t low, std::int64_t high,
                             std::int64_t fallback);
    double realNumber(std::string_view key, double low, double high, double fallback,
                      Outside outside);
    void note(std::string_view key, std::string stored, std::string kept);
    template <class T>
    std::shared_ptr<T> as(std::shared_ptr<Archivable> object) {
        if (!object) return nullptr;
        auto t = std::dynamic_pointer_cast<T>(object);
        if (!t) fail("object of class " + object->className() + " is not of the expected kind");
        return t;
    }

    const AllowedClasses& classes_;
    Data converted_;  // an XML archive turned binary
    BinaryPlistReader reader_;
    std::vector<std::uint64_t> objects_;  // "$objects": the list object of each UID
    std::vector<Entry> entries_;
    std::unordered_map<std::uint64_t, ClassInfo> classInfo_;
    std::unordered_map<std::uint64_t, Value> opaque_;     // opaque values decoded, by UID
    std::unordered_map<std::uint64_t, bool> opaqueOpen_;  // being decoded: a cycle if met again
    Object current_;                                      // the record being decoded
    std::uint64_t currentUid_ = 0;                        // and its place in "$objects"
    std::size_t depth_ = 0;
    std::size_t steps_ = 0;  // references followed, bounded
    bool failed_ = false;
    std::optional<std::int64_t> lastSerial_;
    std::string failure_;
    // Texts read shorter than the archive held, and the longest of them as held.
    mutable std::uint64_t textsCut_ = 0;
    mutable std::uint64_t longestCut_ = 0;
    // Numbers brought into range, by the object and key they belong to; those past
    // kMaxNumberNotes only counted.
    struct NumberNote {
        std::uint64_t object = 0;
        std::string key;
        std::string stored;
        std::string kept;
    };
    std::vector<NumberNote> numberNotes_;
    std::size_t numberNotesPast_ = 0;
    // The key decodeValue reads, for the note of a date inside it that names no moment.
    std::string valueKey_;
};

}  // namespace boutique
