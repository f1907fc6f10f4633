#pragma once
// printf-style text, for log lines that show numbers the way C does (%g, %.0f, %zu).

#include <string>

namespace boutique {

std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace boutique
