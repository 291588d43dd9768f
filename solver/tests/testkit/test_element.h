// A test element type: stands in for the input routine of one element type
// of the fixed table (through the test hook esets_db::inpd), so that the
// strategy input can be run with element sets while no element family is
// part of the program. Its task "INPUT" reads the cards of one set up to
// END_ELEMENTS and counts the set as its type's routine would; every call is
// kept for the tests to look at.
#pragma once

#include <string>
#include <vector>

namespace vosk::testkit::test_element {

// One call of the test element.
struct call {
  int itype = 0;      // the type number it was routed to
  std::string task;   // "INPUT", "RESTAR" or "IMPORT"
  int nelem = 0;      // the element count announced on the ELM_TYPE card
  std::string elsnam; // the set name
  int cards = 0;      // cards read before END_ELEMENTS (task "INPUT")
};

inline std::vector<call> calls;

// A set that takes part in the time integration: one whose cards hold
// POINT_MASS = m. Its element cards are "label, material, node labels...".
// Through route_tasks it activates its nodes, lumps the mass m on every one
// of them (once per node), reports a critical increment of 0.01, adds no
// internal force (its nodes fly freely), and writes a result block of its
// own: in the mesh (type, elements, name) and (node count, node labels); at
// each complete output one record (elements, output time) on .f16.
struct moving_set {
  int itype = 0;
  std::string name;
  int nelem = 0;
  double point_mass = 0.0;
  std::vector<int> labels;  // its nodes, in order of first appearance
};
inline std::vector<moving_set> moving;

// elmdat calls the test element for type itype (1 to 28); the other types
// keep their routines. esets_db::reset gives the type its own routine back.
void route(int itype);
// The element dispatcher calls the test element for the tasks of type itype.
void route_tasks(int itype);

void reset();  // no calls recorded

}  // namespace vosk::testkit::test_element
