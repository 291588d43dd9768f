// Lines of a listing made on threads and written in order. A results
// listing of a large model is some hundred thousand lines of numbers each
// output, and the making of their fields (the decimal digits of every
// value) is most of its cost: make(n, line) has line(i, text) append line i
// (0-based) to text, in blocks of consecutive lines on as many threads as
// the lines have grains (loop_grains::text_lines); at(i) then gives line i
// to the calling thread, which writes the lines in order. The lines are
// the same on any thread count: each is made alone.
// Nothing in line() may stop the run (a stop belongs to the writing).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/loop_threads.h"

namespace vosk {

namespace loop_grains {
// Lines of numbers of a listing: some hundred nanoseconds a line (a label
// and three to seven E fields), so that a region pays from some thousand
// lines a thread.
inline int text_lines = 2048;
}  // namespace loop_grains

class text_lines {
 public:
  template <class Line>
  void make(int n, Line&& line) {
    const int nth = loop_threads(n, loop_grains::text_lines);
    if (int(blocks_.size()) < nth) blocks_.resize(std::size_t(nth));
    used_ = 0;
    run_working(nth, [&](int tid, int nt) {
      block& b = blocks_[std::size_t(tid)];
      b.first = int(static_cast<long long>(n) * tid / nt);
      const int last = int(static_cast<long long>(n) * (tid + 1) / nt);
      b.text.clear();
      b.ends.clear();
      for (int i = b.first; i < last; ++i) {
        line(i, b.text);
        b.ends.push_back(b.text.size());
      }
      if (tid == 0) used_ = nt;  // the team the runtime gave
    });
  }

  // Line i of the last make().
  std::string_view at(int i) const {
    int t = used_ - 1;
    while (t > 0 && blocks_[std::size_t(t)].first > i) --t;
    const block& b = blocks_[std::size_t(t)];
    const std::size_t k = std::size_t(i - b.first);
    const std::size_t from = k == 0 ? 0 : b.ends[k - 1];
    return std::string_view(b.text).substr(from, b.ends[k] - from);
  }

 private:
  struct block {
    int first = 0;
    std::string text;
    std::vector<std::size_t> ends;
  };
  std::vector<block> blocks_;
  int used_ = 0;
};

}  // namespace vosk
