// The journal the engine contract tests write hook calls to ("Name.hook") and read back.
#pragma once
#include <string>
#include <vector>

namespace enginetest {

using Journal = std::vector<std::string>;

inline Journal& journal() {
    static Journal j;
    return j;
}

}  // namespace enginetest
