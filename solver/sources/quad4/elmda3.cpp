// The element cards of a QUAD4 set: one card an element, the END_ELEMENTS
// card and the requested Gauss points.
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

constexpr const char* elmda3_who = "ELMDA3";

int elmda3_int(int k) { return c_input::card_integer(lispa0::param(k), elmda3_who); }

}  // namespace

// The position of section secno, checked the first time a card names it
// (and whenever the number changes): a SOLID section on a material of type
// 3 or 12 (3 only in plane stress), at a position that the section code can
// carry, with a thickness in plane stress, where it multiplies every volume.
int elmda3_section(int secno) {
  bool found = false;
  mat_dba::section* sec = nullptr;
  int sid = 0;
  mat_dba::sect_search(secno, found, sec, &sid);
  if (!found) runend("ELQUAD: Invalid Section Number used");
  if (sec->secty != 0) runend("ELQUAD: Invalid sect. type for QUAD4");
  if (!sec->mtbas || (sec->mtbas->mtype != 3 && sec->mtbas->mtype != 12))
    runend("ELQUAD: Invalid material type for QUAD4");
  // Row 8 of a plane-stress point holds its reference area: a type-12
  // material would take it for the out-of-plane stretch.
  if (ctrl_db::ntype == 1 && sec->mtbas->mtype == 12)
    runend("ELQUAD: material type 12 not available in plane stress");
  // The code of an element of the standard formulation adds 1000.
  if (sid >= 1000) runend("ELQUAD: more than 999 sections for QUAD4");
  if (ctrl_db::ntype == 1 && !(sec->rprop.size() >= 1 && sec->rprop(1) > 0.0))
    runend("ELQUAD: SECTION " + std::to_string(secno) + " NEEDS A POSITIVE THICKNESS (THICK) IN PLANE STRESS");
  return sid;
}

namespace {

// The GAUSSP card is the current card: the line of requested points that
// follows it, each a point of the set (ngaus2 points an element).
void elmda3_requests(int nelem, int nreqs, int ngaus2, ivec& ngrqs, int iwrit) {
  const int lures = lispa0::lures;
  if (nreqs == 0) runend("ELMDA3: NREQS EQUAL TO 0");
  if (iwrit == 1) {
    wline(lures, "");
    wline(lures, "  Requested Gauss points for output");
    wline(lures, "");
  }
  ivec& intrd = c_input::intrd;
  int nintg = 0;
  c_input::rdfrin(elmda3_who, intrd, nintg, 40);
  if (nintg < nreqs)
    runend("ELMDA3: NREQS = " + std::to_string(nreqs) + " BUT THE GAUSSP LINE GIVES " + std::to_string(nintg) +
           " POINTS");
  const long long npoints = static_cast<long long>(nelem) * ngaus2;
  for (int k = 1; k <= nreqs; ++k) {
    ngrqs(k) = intrd(k);
    if (ngrqs(k) < 1 || ngrqs(k) > npoints)
      runend("ELMDA3: REQUESTED GAUSS POINT " + std::to_string(ngrqs(k)) + " IS NOT IN 1 TO " +
             std::to_string(npoints));
  }
  if (iwrit == 1) {
    std::string line;
    for (int k = 1; k <= nreqs; ++k) {
      line += fmt::I(ngrqs(k), 8);
      if (k % 14 == 0 || k == nreqs) {
        wline(lures, line);
        line.clear();
      }
    }
  }
}

}  // namespace

void elmda3(int nelem, int nreqs, int ngaus, imat& lnods, ivec& matno, ivec& ngrqs, int iwrit) {
  npo_db::need_plane_coordinates(elmda3_who, "QUAD4");
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, "");
    wline(lures, " Element   Property      Node Numbers");
  }

  // The element number places the element: every number from 1 to nelem
  // comes once, in any order.
  std::vector<char> given(std::size_t(nelem) + 1, 0);
  int osec = 0, sid = 0;
  for (int i = 1; i <= nelem; ++i) {
    c_input::listen(elmda3_who);
    if (c_input::exists("ENDELE"))
      runend("ELMDA3: END_ELEMENTS AFTER " + std::to_string(i - 1) + " ELEMENT CARDS, NELEM = " +
             std::to_string(nelem));
    // number, section, four nodes and the optional formulation switch
    c_input::numbers_only(elmda3_who, c_input::card_named("ELEMENT"), 6, 7);
    const int numel = elmda3_int(1), isec = elmda3_int(2);
    if (numel < 1 || numel > nelem)
      runend("ELMDA3: ELEMENT NUMBER " + std::to_string(numel) + " IS NOT IN 1 TO " + std::to_string(nelem));
    if (given[std::size_t(numel)]) runend("ELMDA3: ELEMENT " + std::to_string(numel) + " IS GIVEN TWICE");
    given[std::size_t(numel)] = 1;
    if (i == 1 || isec != osec) {
      sid = elmda3_section(isec);
      osec = isec;
    }
    for (int k = 1; k <= 4; ++k) lnods(k, numel) = elmda3_int(2 + k);
    const int standard = lispa0::nnpar >= 7 ? elmda3_int(7) : 0;
    matno(numel) = standard == 1 ? sid + 1000 : sid;
    if (iwrit == 1) {
      std::string line = fmt::X(6) + fmt::I(numel, 5) + fmt::I(isec, 9) + fmt::X(6);
      for (int k = 1; k <= 4; ++k) line += fmt::I(lnods(k, numel), 5);
      wline(lures, line);
    }
  }

  // The labels become internal numbers once every card is read.
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 4; ++k) lnods(k, e) = rf_vertex_node(lnods(k, e), e, elmda3_who);

  c_input::listen(elmda3_who);
  if (!c_input::exists("ENDELE")) runend("ENDELE expected");

  c_input::listen(elmda3_who);
  if (c_input::exists("GAUSSP")) {
    elmda3_requests(nelem, nreqs, ngaus * ngaus, ngrqs, iwrit);
    return;
  }
  if (nreqs > 0) runend("ELMDA3: NREQS>0 - G.POINTS ARE expected");
  c_input::backs = true;
}

}  // namespace vosk::ele03_db
