// The check of the initial nodal directors of a set of shells with
// rotations (SHELQ, SHELT, SHREV), made when its initial geometry is set
// up. Each element node compares its director with the normal of the
// element there: a director that lies within 5 degrees of the element's
// plane (of its axis, for SHREV) gives no section to integrate and stops
// the run, naming the element and the node and what gives a better
// director; a director more than 10 degrees from the normal is counted,
// and the set writes one warning with the count of such nodes and the
// first of them. The check looks at the line of the normal only: a director
// opposite to the normal (an element numbered the other way round) is
// normal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// What gives a shell set directors along its normals.
inline constexpr const char* shell_director_remedy =
    "GIVE EULER ON THE SET CARD (THE NODAL SYSTEMS OF THE ELEMENT NORMALS) OR THE NODAL SYSTEMS";

class director_check {
 public:
  // family: "SHELQ", "SHELT" or "SHREV"; remedy: the cards that give the
  // directors (written after the stop and the warning).
  director_check(std::string_view family, std::string_view set, std::string_view remedy);

  // c: the cosine of the angle between the unit director of internal node
  // `node` and the unit normal of element `numel` there (its sign ignored);
  // a value that is not a number counts as a director in the plane.
  void node(int numel, int node, double c);

  // The warning of the set, when any of its nodes was counted.
  void finish() const;

  // The limits, as cosines with the normal.
  static constexpr double in_plane = 0.0871557427476582;  // sin(5 degrees)
  static constexpr double tilted = 0.984807753012208;     // cos(10 degrees)

 private:
  std::string family_, set_, remedy_;
  std::vector<char> seen_;  // nodes counted, by internal number
  int count_ = 0, first_ = 0;
};

// The cosines c(nnode) between the unit directors t(3, nnode) of the nodes
// of a shell element and its unit normal at each node, x(3, nnode) its
// coordinates: nnode 4 (the bilinear quadrilateral) or 6 (the quadratic
// triangle), the normal x,s x x,t at the node. A node where the normal has
// no length (two nodes of a quadrilateral made one) gets 1: nothing to
// check there.
void director_cosines(int nnode, const double* x, const double* t, double* c);

}  // namespace vosk
