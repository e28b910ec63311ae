/*
 * Interns key names as small integers through one program-wide table. Table::add writes both maps
 * together, so name to id and id to name stay in step. Only keyId hands out new numbers; the other
 * two lookups leave the table as it is.
 */
#include "engine/input/key_names.h"

#include <map>
#include <vector>

#include "engine/input/platform_event.h"

namespace engine {
namespace {
struct Table {
    std::map<std::string, int, std::less<>> ids;
    std::map<int, std::string> names;
    int next = 100;  // above the fixed Key:: codes
    Table() {
        add("Escape", Key::Escape);
        add("F11", Key::F11);
        add("Space", Key::Space);
    }
    void add(const std::string& name, int id) {
        ids[name] = id;
        names[id] = name;
    }
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

// The first unseen name gets 100, the next 101; a repeated name gets its earlier number back.
int keyId(std::string_view name) {
    Table& t = table();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const int id = t.next++;
    t.add(std::string(name), id);
    return id;
}

int knownKeyId(std::string_view name) {
    Table& t = table();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? 0 : it->second;
}

const std::string& keyName(int id) {
    static const std::string none;
    Table& t = table();
    auto it = t.names.find(id);
    return it == t.names.end() ? none : it->second;
}

}  // namespace engine
