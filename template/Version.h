#pragma once
// The program's one version, set from the project's version in the build.

#include <string_view>

namespace kesta {

inline constexpr std::string_view kVersion = KESTA_VERSION;

}  // namespace kesta
