// Typed names of stored values: a key carries its name, the kind of value under it and its default, so
// whatever writes a value and whatever reads it back go through the same key and agree on both.
// A flag is stored as the integer 1 or 0. All of them go through the installed store (Prefs).
#pragma once
#include <cstdint>
#include <string>

#include "engine/prefs/pref_store.h"

namespace engine {

class IntPref {
public:
    explicit IntPref(std::string name, int32_t fallback = 0) : name_(std::move(name)), fallback_(fallback) {}
    const std::string& name() const { return name_; }
    int32_t get() const { return Prefs::getInt(name_, fallback_); }
    // For a reader whose default differs from the key's (the same key read at two moments of play).
    int32_t get(int32_t fallback) const { return Prefs::getInt(name_, fallback); }
    bool set(int32_t value) const { return Prefs::setInt(name_, value); }
    bool has() const { return Prefs::hasKey(name_); }

private:
    std::string name_;
    int32_t fallback_;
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
