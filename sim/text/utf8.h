// UTF-8 text, as users type it into scripts, read a character at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

// One wchar_t a character (wchar_t holds any code point on this host);
// nullopt for bytes that are not well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF included).
std::optional<std::wstring> decode_utf8(std::string_view text);

} // namespace sim
