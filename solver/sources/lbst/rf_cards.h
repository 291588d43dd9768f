// What the element cards of the rotation-free shell sets (LBST, NBST) share:
// the section named on a card with the layer state it asks of an element,
// and the translation of a vertex label into an internal node number.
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

// Looks up section isec. A missing section, a section type other than 12
// and 13, a base material of type 4 and a SHELL2 section of a user material
// declaring fewer than the 7 additional values of its output hook stop the
// input with the family's messages (which name LBST for every family).
rf_card_section rf_section_of(int isec);

// The internal number of the node labelled label at vertex i of element
// numel; a label that names no node stops the input (routine names the
// reader in the message).
int rf_vertex_node(int label, int numel, std::string_view routine);

}  // namespace vosk
