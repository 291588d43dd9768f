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

// elmdat calls the test element for type itype (1 to 28); the other types
// keep their routines. esets_db::reset gives the type its own routine back.
void route(int itype);

void reset();  // no calls recorded

}  // namespace vosk::testkit::test_element
