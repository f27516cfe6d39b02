#pragma once

#include <QHash> // std::hash for Qt types
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessaro {

// A dictionary that iterates in insertion order, so every result that depends on
// visiting order is the same on every run and machine. Lookups are hashed; removal
// is linear (rare in this program).
template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
class TDictionary {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear()
    {
        items_.clear();
        index_.clear();
    }

    // Room for n entries without rehashing (for tables filled in one go).
    void reserve(size_t n)
    {
        items_.reserve(n);
        index_.reserve(n);
    }

    bool contains(const K& key) const { return index_.find(key) != index_.end(); }

    V* find(const K& key)
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* find(const K& key) const
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }

    V& at(const K& key)
    {
        V* v = find(key);
        if (!v)
            throw std::out_of_range("key not found");
        return *v;
    }
    const V& at(const K& key) const
    {
        const V* v = find(key);
        if (!v)
            throw std::out_of_range("key not found");
        return *v;
    }

    // Adds the pair; returns false (and changes nothing) when the key exists.
    bool add(const K& key, V value)
    {
        if (contains(key))
            return false;
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return true;
    }

    // Adds or replaces, keeping the original position of an existing key.
    V& set(const K& key, V value)
    {
        if (V* v = find(key)) {
            *v = std::move(value);
            return *v;
        }
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return items_.back().second;
    }

    bool remove(const K& key)
    {
        auto it = index_.find(key);
        if (it == index_.end())
            return false;
        const size_t pos = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (size_t i = pos; i < items_.size(); ++i)
            index_[items_[i].first] = i;
        return true;
    }

    std::vector<K> keys() const
    {
        std::vector<K> out;
        out.reserve(items_.size());
        for (const auto& kv : items_)
            out.push_back(kv.first);
        return out;
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<value_type> items_;
    std::unordered_map<K, size_t, Hash, Eq> index_;
};

} // namespace tessaro
