#pragma once
// The content hash that, with its name, identifies an archive file: SHA-256 in lower-case hex.

#include <string>
#include <string_view>

namespace kesta::store {

std::string contentHash(std::string_view bytes);

}  // namespace kesta::store
