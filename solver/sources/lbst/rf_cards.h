// What the cards of the rotation-free shell sets (LBST, NBST) share: the
// local-axis option of a set's control card, the section named on an
// element card with the layer state it asks of an element, and the
// translation of a vertex label into an internal node number.
#pragma once

#include <string_view>

namespace vosk::mat_dba {
struct section;
}

namespace vosk {

// The section of an element card and what it fixes for the element.
struct rf_card_section {
  const mat_dba::section* sec = nullptr;
  int matno = 0;  // position in mat_dba::psecs
  int nlayr = 0;  // layers (iprop(1))
  int nvar = 0;   // internal variables per layer: matdef(7) + 3 for a user material, else 0
};

// The stops of a family's section check: a section number that names no
// section, a section type other than 12 and 13, a base material of type 4;
// user_material begins the stop of a SHELL2 section of a user material that
// declares fewer than the 7 additional values of its output hook.
struct rf_card_words {
  std::string_view no_section, bad_type, bad_material, user_material;
};

// Looks up section isec. A missing section, a section type other than 12
// and 13, a base material of type 4 and a SHELL2 section of a user material
// declaring fewer than the 7 additional values of its output hook stop the
// input with the family's messages (which name LBST for the triangles).
rf_card_section rf_section_of(int isec);
rf_card_section rf_section_of(int isec, const rf_card_words& words);

// The section isec of a card of the thermo-mechanical twin (TLBST): a
// missing section and a section type other than 12 stop the input with the
// messages of rf_section_of, a section without a base material of type 4
// with "ELTBSTL: Only Material 4 can be used", a plastic material whose
// yield function the plane-stress routine does not integrate or whose
// hardening law is not constant, linear or Ludwik-Nadai (codes 1 to 3)
// with a message naming it. No internal variables are given to the
// element (nvar 0).
rf_card_section rf_thermal_section_of(int isec);

// The internal number of the node labelled label at vertex i of element
// numel; a label that names no node stops the input (routine names the
// reader in the message).
int rf_vertex_node(int label, int numel, std::string_view routine);

// The LOCAL option of the control card just read: its value truncated to an
// integer, or locax when the card has none. A value other than 1, 2 or 3
// writes the warning on the listing and gives 3.
int rf_local_axis(int locax);

}  // namespace vosk
