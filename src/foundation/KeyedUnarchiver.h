#pragma once
// Reads the phone's keyed-archive format (see KeyedArchiver). Archives come from outside
// (save files, neighbours' saves, restored saves), so every reference, type and size is
// checked; a damaged or hostile archive is refused with a logged reason and an empty result.

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // 0, NO or null; a key of the wrong kind, or a number too large for the type asked for,
    // refuses the whole archive (as the platform raises on it).
    bool containsValueForKey(std::string_view key);
    std::int32_t decodeInt32(std::string_view key);
    std::int64_t decodeInteger(std::string_view key);
    bool decodeBool(std::string_view key);
    float decodeFloat(std::string_view key);
    double decodeDouble(std::string_view key);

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
    bool number(std::string_view key, Value& out);
    // NO (the archive refused, saying what it holds) for NaN or an infinity.
    bool isWholeNumber(std::string_view key, const Value& v);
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
    std::size_t depth_ = 0;
    std::size_t steps_ = 0;  // references followed, bounded
    bool failed_ = false;
    std::string failure_;
    // Texts read shorter than the archive held, and the longest of them as held.
    mutable std::uint64_t textsCut_ = 0;
    mutable std::uint64_t longestCut_ = 0;
};

}  // namespace boutique
