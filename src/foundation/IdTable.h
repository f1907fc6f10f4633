#pragma once
// Hash tables from a key to a number for the archive writers, which look up a key for every
// value they write: open addressing in one flat array, so a lookup is a multiply and a probe
// or two, and nothing is allocated per entry. Entries are never removed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boutique {

// 64-bit keys (integers, the bits of reals, addresses).
class IdTable {
public:
    // The number stored under the key, and whether the key was new (its number then 0, for
    // the caller to set).
    std::pair<std::uint64_t*, bool> tryEmplace(std::uint64_t key) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = slotOf(key);
        while (slots_[i].used) {
            if (slots_[i].key == key) return {&slots_[i].value, false};
            i = (i + 1) & mask_;
        }
        slots_[i] = Slot{key, 0, true};
        ++count_;
        return {&slots_[i].value, true};
    }
    const std::uint64_t* find(std::uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = slotOf(key); slots_[i].used; i = (i + 1) & mask_)
            if (slots_[i].key == key) return &slots_[i].value;
        return nullptr;
    }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::uint64_t key;
        std::uint64_t value;
        bool used;
    };
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.assign(size, Slot{0, 0, false});
        mask_ = size - 1;
        shift_ = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --shift_;
        for (const Slot& s : old) {
            if (!s.used) continue;
            std::size_t i = slotOf(s.key);
            while (slots_[i].used) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

// Text keys, kept one after another in one string.
class TextIdTable {
public:
    std::pair<std::uint64_t*, bool> tryEmplace(std::string_view key) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        const std::size_t hash = std::hash<std::string_view>{}(key);
        std::size_t i = hash & mask_;
        while (slots_[i].used) {
            const Slot& s = slots_[i];
            if (s.hash == hash && s.length == key.size() &&
                std::memcmp(texts_.data() + s.offset, key.data(), key.size()) == 0)
                return {&slots_[i].value, false};
            i = (i + 1) & mask_;
        }
        slots_[i] = Slot{hash, texts_.size(), key.size(), 0, true};
        texts_.append(key);
        ++count_;
        return {&slots_[i].value, true};
    }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::size_t hash;
        std::size_t offset;
        std::size_t length;
        std::uint64_t value;
        bool used;
    };
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.assign(size, Slot{0, 0, 0, 0, false});
        mask_ = size - 1;
        for (const Slot& s : old) {
            if (!s.used) continue;
            std::size_t i = s.hash & mask_;
            while (slots_[i].used) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::string texts_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
};

}  // namespace boutique
