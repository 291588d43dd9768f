// The runs of the critical-step stability tests: a free body given random
// nodal velocities without a mean, run some thousands of steps; an
// increment above the element's stable one makes its highest mode grow by
// a factor each step, so the run stops (an inverted element, a value that
// is not finite) or the nodes move far beyond what their velocities carry
// them, while a stable run keeps every displacement within a few times v t.
#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vosk::testkit {

// Velocities of n nodes in ndime components, uniform in [-v0, v0] from a
// fixed seed, their mean over the nodes that move taken out (no drift of the
// body); a node with moves[k] false (an empty moves: every node moves) gets
// none and counts in no mean.
std::vector<std::array<double, 3>> free_body_velocities(std::size_t n, int ndime, double v0,
                                                        const std::vector<bool>& moves = {});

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

}  // namespace vosk::testkit
