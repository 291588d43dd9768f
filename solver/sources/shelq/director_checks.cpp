// The director check of the shells with rotations at set-up: the stop of a
// director in the element's plane and the one warning of a set whose
// directors stand far from the normals.
#include "shelq/director_checks.h"

#include <cmath>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "shelq/shell_kernels.h"

namespace vosk {

namespace {

// Measures how far nodal directors lean from the shell normal, stops the run on one near the
// element plane and gathers the milder cases into one warning. finish only reads what the node
// calls have counted, so it belongs after the last of them.
constexpr int director_run_log = 55;

int node_label(int node) {
  return node >= 1 && node <= int(npo_db::label.size()) ? npo_db::label(node) : node;
}

}  // namespace

director_check::director_check(std::string_view family, std::string_view set, std::string_view remedy)
    : family_(family), set_(trim(set)), remedy_(remedy) {}

void director_check::node(int numel, int node, double c) {
  const double a = std::abs(c);
  // Written as a negation because a NaN fails every comparison; a plain "less than" would let it
  // through.
  if (!(a >= in_plane)) {
    const bool line = family_ == "SHREV";
    runen3(family_ + ": THE DIRECTOR OF NODE " + std::to_string(node_label(node)) +
           (line ? " LIES ALONG THE AXIS OF ELEMENT " : " LIES IN THE PLANE OF ELEMENT ") + std::to_string(numel) +
           " OF SET " + set_ + ": " + remedy_);
  }
  if (a >= tilted) return;
  // Elements share nodes, so a flag per node keeps each from being counted twice; the vector grows
  // as higher numbers arrive. A cosine of 0.97 or -0.97, about 14 degrees, is counted.
  if (node >= int(seen_.size())) seen_.resize(std::size_t(node) + 1, 0);
  if (seen_[std::size_t(node)]) return;
  seen_[std::size_t(node)] = 1;
  if (count_++ == 0) first_ = node;
}

void director_check::finish() const {
  if (count_ == 0) return;
  const std::string line = " WARNING: " + family_ + " SET " + set_ + ": " + std::to_string(count_) +
                           (count_ == 1 ? " NODE HAS" : " NODES HAVE") +
                           " A DIRECTOR MORE THAN 10 DEGREES FROM THE ELEMENT NORMAL, THE FIRST NODE " +
                           std::to_string(node_label(first_)) + ": " + remedy_;
  wline(lispa0::lures, line);
  wline(director_run_log, line);
  fio::screen(line);
}

void director_cosines(int nnode, const double* x, const double* t, double* c) {
  static constexpr double nat4[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  static constexpr double nat6[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  const double(*nat)[2] = nnode == 4 ? nat4 : nat6;
  double deriv[2 * 6 * 6] = {}, shape[6], elnor[3 * 6], eltan[3 * 6];
  // Derivatives are taken at the nodes themselves, not at Gauss points, with 2 * nnode values
  // stored per node.
  for (int i = 0; i < nnode; ++i) shape2(deriv + 2 * nnode * i, nat[i][0], nat[i][1], nnode, shape);
  norelm(nnode, x, elnor, eltan, deriv);
  for (int i = 0; i < nnode; ++i) {
    const double* n = elnor + 3 * i;
    const double* d = t + 3 * i;
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double ld = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Dividing by both lengths means neither vector need be unit. A director of zero length yields
    // NaN, which node treats as lying in the plane.
    c[i] = ln > 0.0 ? (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / (ln * ld) : 1.0;
  }
}

}  // namespace vosk
