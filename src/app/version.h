// The program's version, printed by `pairo --version`. A constant of the build; no errors.
#pragma once

namespace pairo {

inline constexpr const char* kVersion = "0.9.0";

}  // namespace pairo
