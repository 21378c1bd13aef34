// Two valuers run at once, each on a thread of its own, many rounds: every round must give
// the figures its valuer gave alone beforehand, bit for bit. The tests of what a built
// instrument lets threads share run it, under ThreadSanitizer as well (scripts/setup test),
// which must report no race.
#pragma once

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace qvtest {

// The figures of one valuation, compared bit for bit.
typedef std::vector<double> TFigures;

inline bool SameFigures(const TFigures& a, const TFigures& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Runs each valuer `rounds` times on its own thread, both at once, and counts the rounds
// whose figures differ from what the valuer gave alone beforehand, or that threw.
inline void ExpectSameFiguresFromTwoThreads(const std::function<TFigures()>& first,
                                            const std::function<TFigures()>& second, int rounds = 200) {
  const TFigures alone[2] = {first(), second()};
  ASSERT_FALSE(alone[0].empty());
  // Two sets of figures: else the test would not tell the threads apart.
  ASSERT_FALSE(SameFigures(alone[0], alone[1]));
  std::atomic<int> differing(0);
  std::atomic<int> failed(0);
  std::atomic<bool> go(false);
  const std::function<TFigures()>* valuers[2] = {&first, &second};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      while (!go.load())
        std::this_thread::yield();
      for (int round = 0; round < rounds; ++round) {
        try {
          if (!SameFigures((*valuers[t])(), alone[t]))
            ++differing;
        } catch (...) {
          ++failed;
        }
      }
    });
  go.store(true);
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(differing.load(), 0);
  EXPECT_EQ(failed.load(), 0);
}

}  // namespace qvtest
