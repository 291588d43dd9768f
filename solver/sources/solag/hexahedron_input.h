// The options card and the element cards of the eight-node hexahedron sets,
// SOLAG (element type 18) and its thermal twin TSOLAG (type 27), written
// once. A family F gives where they differ:
//   set, elem                  the set and element records
//   input_name, cards_name     the card reader's caller names ("INPD18", "ELMD18")
//   type_name                  the family in the stops of the options ("SOLAG")
//   options_card_read()        the check of the strategy once the options card is read
//   shell_options(set, offaut) the options read with SHELL beside it (SOLAG's ALSHF, OFFAUT)
//   check_needs_shell          CHECK is read only with SHELL (TSOLAG)
//   after_small(set)           the options read after SMALL (TSOLAG's NOBBAR)
//   after_options(set)         the options read last (SOLAG's mesh density)
//   check_section(sec)         the check of the materials of a section
//   new_element(e, ngaus, shell)  an element with its arrays for the set
// Both records hold numel, matno, lnods(8), angle(3), stabe, bmthg, next;
// the sets shell, check, locax, angdf(3), btscal, small, stabl and fstab.
#pragma once

#include <memory>
#include <string>

#include "auxil/chain.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::hexahedron_input {

// The options card of a new set, its keywords in this order: NNODE (8
// only), NGAUS (4 or 8), NREQS, SHELL (with the family's shell options),
// CHECK, LOCAL, ALPHA, BETA, GAMMA, BTSCAL, SMALL, the family's options
// after SMALL, STABIL with FACTOR, the family's last options. offaut tells
// whether the card turned the aspect-ratio rule of the solid-shell off.
template <class F>
void options_card(typename F::set& set, int& ngaus, int& nreqs, bool& offaut) {
  const std::string blanks(9, ' ');
  const std::string who(F::input_name);
  const std::string type(F::type_name);
  c_input::listen(F::input_name);
  c_input::options_placeholder();
  F::options_card_read();
  const int nnode = c_input::getint("NNODE", 8, " NUMBER OF ELEMENT NODES (8 ONLY)..");
  if (nnode != 8) runend(type + ": NNODE must be 8");
  ngaus = c_input::getint("NGAUS", 8, " NUMBER OF GAUSS POINTS  (4/8 ONLY)");
  // The set-up knows the 4- and 8-point rules only.
  if (ngaus != 4 && ngaus != 8) runend(type + ": NGAUS must be 4 or 8");
  nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  c_input::nreqs_not_negative(who, nreqs);

  offaut = false;
  const bool shell = c_input::exists("SHELL");
  if (shell) {
    set.shell = true;
    set.locax = 3;
    F::shell_options(set, offaut);
  } else {
    set.locax = 0;
  }
  if ((shell || !F::check_needs_shell) && c_input::exists("CHECK")) {
    set.check = true;
    wline(lispa0::lures, blanks + "CHECK option: Connectivities order will be checked");
  }
  int pos = 0;
  if (c_input::exists("LOCAL", pos)) {
    set.locax = c_input::card_integer(lispa0::param(pos), who);
    if (set.locax < 1 || set.locax > 3) {
      wline(lispa0::lures, "");
      wline(lispa0::lures, "     Error in the definition of local system");
      wline(lispa0::lures, "     Invalid axis: " + fmt::I(set.locax, 3) + " Default value used (3)");
      set.locax = 3;
    }
  }
  set.angdf(1) = c_input::getrea("ALPHA", 0.0, " First Euler Angle from X and Ortho");
  set.angdf(2) = c_input::getrea("BETA", 0.0, " Second Euler Angle from X and Orth.");
  set.angdf(3) = c_input::getrea("GAMMA", 0.0, " Third Euler Angle from X and Ortho");
  set.btscal = c_input::getrea("BTSCAL", 1.0, " Critical time increment scaler    ");
  // A factor of zero or less would give the set a step of zero or less.
  if (!(set.btscal > 0.0)) runend(type + ": BTSCAL must be positive");
  set.small = c_input::exists("SMALL");
  if (set.small) wline(lispa0::lures, " Green strains will be used if possible");
  F::after_small(set);
  if (c_input::exists("STABIL")) {
    set.stabl = true;
    set.fstab = c_input::getrea("FACTOR", 0.0005, " Stiffness stabilization hourglass factor");
  }
  F::after_options(set);
  // A set written without its options card begins with an element card
  // (numbers only) or with END_ELEMENTS: the set takes the defaults read
  // above and the card goes again to the element reader, so that no
  // element is lost.
  if (lispa0::nnwor == 0 || c_input::exists("ENDELE")) c_input::backs = true;
}

// One card per element: label, section number, the labels of nodes 1 to 8
// and up to three Euler angles (degrees; those not given are 0; a
// solid-shell keeps only the first, about the normal). The section is
// looked up for the first card and whenever the number changes. nelem
// counts the elements appended.
template <class F>
void element_cards(int& nelem, std::unique_ptr<typename F::elem>& heade, typename F::elem*& taile, int iwrit,
                   int ngaus, bool shell, bool stabl) {
  using E = typename F::elem;
  const std::string who(F::cards_name);
  npo_db::need_space_coordinates(F::cards_name, F::type_name);
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  ELEMENT MAT           NODE NUMBERS " + std::string(10, ' ') + "angles");
  }
  bool first = true;
  int secno = 0, matno = 0;
  for (;;) {
    c_input::listen(F::cards_name);
    if (c_input::closes_block("ENDELE", F::cards_name, c_input::card_named("ELEMENT"))) return;
    // Label, section, 8 node labels and up to three angles.
    c_input::numbers_only(F::cards_name, c_input::card_named("ELEMENT"), 10, 13);
    ++nelem;
    std::unique_ptr<E> e = F::new_element(ngaus, shell);
    e->numel = c_input::card_integer(lispa0::param(1), who);
    const int isec = c_input::card_integer(lispa0::param(2), who);
    if (first || isec != secno) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend(who + ": Invalid Section Number used");
      if (sec->secty != 0) runend(who + ": Invalid sect. type for SOLID");
      F::check_section(*sec);
      secno = isec;
      first = false;
    }
    e->matno = matno;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = c_input::card_integer(lispa0::param(2 + i), who);
    for (int j = 1; j <= 3; ++j) e->angle(j) = lispa0::param(10 + j);
    if (shell) {
      e->angle(2) = 0.0;
      e->angle(3) = 0.0;
    }
    if (stabl) {
      e->stabe = {};
      e->bmthg = {};
    }
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 10) + fmt::I(isec, 3);
      for (int i = 1; i <= 8; ++i) line += fmt::I(e->lnods(i), 7);
      for (int j = 1; j <= 3; ++j) line += fmt::F(e->angle(j), 10, 4);
      wline(lispa0::lures, line);
    }
    for (int i = 1; i <= 8; ++i) {
      const int label = e->lnods(i);
      e->lnods(i) = chnode_quiet(label);
      // An element on a node that does not exist has no geometry.
      if (e->lnods(i) == 0) runend(who + ": NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(label));
    }
    append_chain(heade, taile, std::move(e));
  }
}

}  // namespace vosk::hexahedron_input
