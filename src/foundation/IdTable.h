#pragma once
// Hash tables from a key to a number for the archive writers, which look up a key for every
// value they write: open addressing in one flat array, so a lookup is a multiply and a probe
// or two and nothing is allocated per entry. Entries are never removed. The numbers stored
// are object-table positions and so below kEmpty.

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
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The number stored under the key, and whether the key was new (its number then 0, for
    // the caller to set).
    std::pair<std::uint32_t*, bool> tryEmplace(std::uint64_t key) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = slotOf(key);
        while (slots_[i].value != kEmpty) {
            if (slots_[i].key == key) return {&slots_[i].value, false};
            i = (i + 1) & mask_;
        }
        slots_[i] = Slot{key, 0};
        ++count_;
        return {&slots_[i].value, true};
    }
    std::uint32_t* find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = slotOf(key); slots_[i].value != kEmpty; i = (i + 1) & mask_)
            if (slots_[i].key == key) return &slots_[i].value;
        return nullptr;
    }
    std::size_t size() const { return count_; }
    // Room for that many keys without growing.
    void reserve(std::size_t keys) {
        while ((keys + 1) * 4 > slots_.size() * 3) grow();
    }

private:
    struct Slot {
        std::uint64_t key;
        std::uint32_t value;
    };
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.assign(size, Slot{0, kEmpty});
        mask_ = size - 1;
        shift_ = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --shift_;
        for (const Slot& s : old) {
            if (s.value == kEmpty) continue;
            std::size_t i = slotOf(s.key);
            while (slots_[i].value != kEmpty) i = (i + 1) & mask_;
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
    static constexpr std::uint32_t kEmpty = IdTable::kEmpty;

    std::pair<std::uint32_t*, bool> tryEmplace(std::string_view key) {
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        const std::size_t hash = std::hash<std::string_view>{}(key);
        std::size_t i = hash & mask_;
        while (slots_[i].value != kEmpty) {
            const Slot& s = slots_[i];
            if (s.hash == hash && s.length == key.size() &&
                std::memcmp(texts_.data() + s.offset, key.data(), key.size()) == 0)
                return {&slots_[i].value, false};
            i = (i + 1) & mask_;
        }
        slots_[i] = Slot{hash, texts_.size(), key.size(), 0};
        texts_.append(key);
        ++count_;
        return {&slots_[i].value, true};
    }
    std::size_t size() const { return count_; }
    std::size_t textBytes() const { return texts_.size(); }
    void reserve(std::size_t keys, std::size_t bytes) {
        while ((keys + 1) * 4 > slots_.size() * 3) grow();
        texts_.reserve(bytes);
    }

private:
    struct Slot {
        std::size_t hash;
        std::size_t offset;
        std::size_t length;
        std::uint32_t value;
    };
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t size = old.empty() ? 64 : old.size() * 2;
        slots_.assign(size, Slot{0, 0, 0, kEmpty});
        mask_ = size - 1;
        for (const Slot& s : old) {
            if (s.value == kEmpty) continue;
            std::size_t i = s.hash & mask_;
            while (slots_[i].value != kEmpty) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::string texts_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
};

}  // namespace boutique
