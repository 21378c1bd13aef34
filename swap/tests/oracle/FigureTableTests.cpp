// Today's figures against the recorded table: dates, counts and texts exactly, amounts
// and rates within 1e-12 relative, figures of shifted valuations within 1e-6 relative.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FigureTable.h"

namespace
{

std::vector<std::string> Lines(std::istream& in)
{
    std::vector<std::string> lines;
    std::string text;
    while (std::getline(in, text))
        lines.push_back(text);
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool Close(const std::string& a, const std::string& b, double tolerance)
{
    const double x = std::strtod(a.c_str(), nullptr);
    const double y = std::strtod(b.c_str(), nullptr);
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    if (x == y)
        return true;
    return std::fabs(x - y) <= tolerance * std::max(std::fabs(x), std::fabs(y));
}

// Whether a line of today's table matches the recorded one within its classes' tolerances.
bool Matches(const std::string& recorded, const std::string& now)
{
    if (recorded.compare(0, 2, "T ") == 0)
        return recorded == now;
    const std::vector<std::string> e = Words(recorded);
    const std::vector<std::string> a = Words(now);
    if (e.size() != a.size() || e.size() < 2 || e[0] != a[0] || e[1] != a[1] || e[0].size() + 2 != e.size())
        return false;
    for (std::size_t i = 2; i < e.size(); ++i) {
        const char kind = e[0][i - 2];
        const bool same = kind == 'P'   ? Close(e[i], a[i], 1e-12)
                          : kind == 'R' ? Close(e[i], a[i], 1e-6)
                                        : e[i] == a[i];
        if (!same)
            return false;
    }
    return true;
}

TEST(FigureTable, MatchesTheRecordedTable)
{
    std::ifstream golden(BELMUND_FIGURE_TABLE);
    ASSERT_TRUE(golden.good()) << BELMUND_FIGURE_TABLE;
    const std::vector<std::string> expected = Lines(golden);
    std::stringstream now;
    figuretable::WriteFigureTable(now);
    const std::vector<std::string> actual = Lines(now);
    ASSERT_EQ(expected.size(), actual.size());
    int reported = 0;
    for (std::size_t i = 0; i < expected.size() && reported < 40; ++i)
        if (!Matches(expected[i], actual[i])) {
            ++reported;
            ADD_FAILURE() << "line " << i + 1 << "\n  recorded: " << expected[i] << "\n  now:      " << actual[i];
        }
}

} // namespace
