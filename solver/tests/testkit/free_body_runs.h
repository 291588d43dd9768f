// The runs of the critical-step stability tests: a free body given random
// nodal velocities without a mean, run some thousands of steps; an
// increment above the element's stable one makes its highest mode grow by
// a factor each step, so the run stops (an inverted element, a value that
// is not finite) or the nodes move far beyond what their velocities carry
// them, while a stable run keeps every displacement within a few times v t.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vosk::testkit {

// Velocities of n nodes in ndime components, uniform in [-v0, v0] from a
// fixed seed, their mean over the nodes that move taken out (no drift of the
// body) unless drift; a node with moves[k] false (an empty moves: every node
// moves) gets none and counts in no mean.
std::vector<std::array<double, 3>> free_body_velocities(std::size_t n, int ndime, double v0,
                                                        const std::vector<bool>& moves = {}, bool drift = false);

// The end of a free body's data file after its element cards: the end of
// the set, no kinematic conditions, the displacement history of nodes 1 to
// shown (on one card), the velocities v (ndime components) of the nodes
// that move (an empty moves: all), the ends of the strategy and the data.
void write_free_body_end(std::ostream& d, std::size_t shown, const std::vector<std::array<double, 3>>& v,
                         int ndime, const std::vector<bool>& moves = {});

// Runs the data file data as body.dat (CPU=1) in a fresh folder: an empty
// text when it ended normally with every translation of the history file
// body.@1.p11 (the first ndime values of each node) within 5 v t, v =
// sqrt(ndime) v0 and t = endtm; else why not.
std::string free_body_run(const std::string& data, int ndime, double v0, double endtm);

// The highest factor between 0.3 and 3 for which stable(factor) holds, by
// bisection to 1/512 of the interval (0 when 0.3 fails already, 3 when 3
// holds).
double highest_stable_factor(const std::function<bool(double)>& stable);

// Prints "label: f1 f2 ..." with the highest stable factor of each
// Poisson's ratio of nus, stable(nu, dtscal) telling a stable run.
template <class Range, class F>
void print_highest_stable_factors(const std::string& label, const Range& nus, F stable) {
  std::string line = label + ":";
  for (double nu : nus) {
    char b[32];
    std::snprintf(b, sizeof b, " %.3f", highest_stable_factor([&](double f) { return stable(nu, f); }));
    line += b;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace vosk::testkit
