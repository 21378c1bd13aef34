// How messages show the values they name: a cell shows at most 255 characters, so a
// number or a quoted text must never crowd out the explanation.
#pragma once

#include <cstdio>
#include <string>

// A number in at most six significant digits: -3, 0.05, 2147483647 as 2.14748e+09,
// -1e300 as -1e+300 (never its hundreds of digits).
inline std::string MessageNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A text from the input, in double quotes, cut to its first `limit` characters ("..."
// marks a cut).
inline std::string MessageQuote(const std::string& text, size_t limit = 40)
{
    if (text.size() <= limit)
        return "\"" + text + "\"";
    return "\"" + text.substr(0, limit) + "...\"";
}
