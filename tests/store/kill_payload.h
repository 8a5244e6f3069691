// Shared by the kill test and its writer process: the value stored beside
// each generation, large enough that a torn write would be caught.
#pragma once

#include <string>

namespace ah::test {

inline std::string payloadFor(long generation) {
    const std::string unit = "gen " + std::to_string(generation) + " \"q\"\n\xc3\xa9|";
    std::string s;
    while (s.size() < 48 * 1024) s += unit;
    return s;
}

}  // namespace ah::test
