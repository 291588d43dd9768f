// A test element type: stands in for the input routine of one element type
// of the fixed table (through the test hook esets_db::inpd) and for its
// dispatcher (through elemnt_table::elem), so that whole strategies can be
// read and integrated with element sets while no element family is part of
// the program. Its task "INPUT" reads the cards of one set up to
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

// elmdat and elemnt call the test element for type itype (1 to 28); the
// other types keep their routines. esets_db::reset and elemnt_table::reset
// give the type its own routines back.
void route(int itype);

// ---- the element tasks of the test element ----
// Each set holds the nodes named on its cards (every number after the
// element number). To the integration they are points of mass `mass` in
// each direction, each tied to its reference position by a linear spring
// of stiffness `stiffness` per direction, and the set reports the stable
// increment `critical`: the equation numbering activates the translations
// of its nodes ("NEW", "NSTRA1", "NSTRA2"), "LUMASS" lumps the masses and
// adds them to the total, "INCDLT" first clears ctrl_db::upd_aemsc (as
// every element type does) and then lowers the increment, "RESVPL" adds
// the spring forces, "DUMPIN" writes the sets of the type as one set of a
// restart dump (marker, type and name, element count, the node labels),
// which the input task "RESTAR" reads back; "SLNODS" answers for the set
// of its name (flag2) with the connectivity of its element cards (one
// column per card, internal numbers); "NODSET" answers for the set of its
// name with the labels of the nodes of its cards in meshmo_db::nodset (each
// once, ascending) and their count in meshmo_db::numpo; "CUTTIN" answers
// for the set of its name and, in two dimensions, writes the line it is cut
// along to the listing ("TEST ELEMENT CUT name:" and, list-directed, the end
// points and the side code of cut2_db). For the result files every set writes
// a block of its own: "WRTPOS" the mesh block (type, element cards,
// name) and (node count, the node labels of its type); "OUTDYN" with a
// complete output one record (element cards, output time) on ".f16";
// in a pseudo-static stage "RESVPL" sets the stop code to 1 (as a
// diverging stress return does) when a node is more than `step_limit` away
// in a direction from its position at the start of the step (npo_db::coorc);
// "SLUMAS" adds the fictitious mass `fictitious_mass` of each of its nodes
// in each direction into static_db::smass. Every other task is ignored.
inline constexpr double mass = 1.0;
inline constexpr double fictitious_mass = 4.0;
inline constexpr double step_limit = 0.5;
inline constexpr double stiffness = 1.0;
inline constexpr double critical = 0.0123;

void reset();  // no calls recorded, no sets

}  // namespace vosk::testkit::test_element
