// The windows' texts are UTF-16, the core's UTF-8: converted here, at the display seam, with the
// program's one UTF-8 decoder and encoder.
#pragma once

#include <string>
#include <string_view>

namespace tsifromer {

// An invalid byte becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace tsifromer
