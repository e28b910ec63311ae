// Typed names of stored values: a key carries its name, the kind of value under it and its default, so
// whatever writes a value and whatever reads it back go through the same key and agree on both.
// A flag is stored as the integer 1 or 0. All of them go through the installed store (Prefs).
#pragma once
#include <cstdint>
#include <string>

#include "engine/prefs/pref_store.h"

namespace engine {

// An integer key may name the range of values the game writes under it: a stored value outside it (a
// damaged or hand-edited store) reads as the range's lowest, so no reader meets a number the game could
// never have written, nor one that overflows when a level or a coin is added to it.
class IntPref {
public:
    explicit IntPref(std::string name, int32_t fallback = 0, int32_t lowest = INT32_MIN, int32_t highest = INT32_MAX)
        : name_(std::move(name)), fallback_(fallback), lowest_(lowest), highest_(highest) {}
    const std::string& name() const { return name_; }
    int32_t get() const { return get(fallback_); }
    // For a reader whose default differs from the key's (the same key read at two moments of play).
    int32_t get(int32_t fallback) const {
        if (!Prefs::hasKey(name_)) return fallback;
        const int32_t value = Prefs::getInt(name_, fallback);
        return value < lowest_ || value > highest_ ? lowest_ : value;
    }
    bool set(int32_t value) const { return Prefs::setInt(name_, value); }
    bool has() const { return Prefs::hasKey(name_); }

private:
    std::string name_;
    int32_t fallback_;
    int32_t lowest_, highest_;
};

class FlagPref {
public:
    explicit FlagPref(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool get() const { return Prefs::getInt(name_, 0) == 1; }
    bool set(bool value) const { return Prefs::setInt(name_, value ? 1 : 0); }
    bool has() const { return Prefs::hasKey(name_); }

private:
    std::string name_;
};

class TextPref {
public:
    explicit TextPref(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::string get() const { return Prefs::getString(name_, ""); }
    bool set(const std::string& value) const { return Prefs::setString(name_, value); }
    bool has() const { return Prefs::hasKey(name_); }

private:
    std::string name_;
};

}  // namespace engine
