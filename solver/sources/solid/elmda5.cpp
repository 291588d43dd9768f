// The element cards of a SOLID set.
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

namespace {

// The checks of a section the first time a line names it (and whenever the
// number changes): a SOLID section on a material of type 3 or 12 whose
// constants give a wave speed and a bulk modulus. Its position comes back
// in ip.
void elmda5_section(int secno, int& ip) {
  static constexpr int matse[2] = {3, 12};  // material types a SOLID section may have
  static constexpr int secs[1] = {0};       // section types: SOLID
  bool found = false;
  mat_dba::section* sec = nullptr;
  mat_dba::sect_search(secno, found, sec, &ip);
  if (!found) runend("ELSOLID: Invalid Section Number used");
  if (sec->secty != secs[0]) runend("ELSOLID: Invalid sect. type for SOLID ");
  if (!sec->mtbas || (sec->mtbas->mtype != matse[0] && sec->mtbas->mtype != matse[1]))
    runend("ELSOLID: Invalid material type for SOLID ");
  // The code of a point-wise element adds 1000 to the position.
  if (ip >= 1000)
    runend("ELSOLID: SECTION " + std::to_string(secno) + " LIES AT POSITION " + std::to_string(ip) +
           ", SOLID SETS REACH THE FIRST 999 SECTIONS ONLY");
  const mat_dba::mater& m = *sec->mtbas;
  const double e = m.prope.size() >= 5 ? m.prope(1) : 0.0, nu = m.prope.size() >= 5 ? m.prope(2) : 0.0;
  const double rho = m.prope.size() >= 5 ? m.prope(5) : 0.0;
  // The step divides by the moduli, the pressure of type 3 by 1 - 2 nu.
  const double k = m.prope.size() >= 5 ? m.prope(4) : 0.0;
  const bool ok = e > 0.0 && rho > 0.0 && nu > -1.0 && nu < 0.5 && (m.mtype != 12 || k > 0.0);
  if (!ok)
    runend("ELSOLID: MATERIAL " + std::to_string(m.matno) + " OF SECTION " + std::to_string(secno) +
           " NEEDS A POSITIVE DENSITY AND YOUNG MODULUS AND -1 < POISS < 0.5" +
           (m.mtype == 12 ? " AND A POSITIVE BULK MODULUS" : ""));
}

}  // namespace

void elmda5(int nelem, int nreqs, imat& lnods, ivec& matno, ivec& ngrqs, int iwrit, int ngaus) {
  npo_db::need_space_coordinates("ELMDA5", "SOLID");
  const int lures = lispa0::lures;
  wline(lures, "\n\n" + fmt::X(5) + " Element   Property      Node Numbers");

  ivec& intrd = c_input::intrd;
  int osec = 0, ip = 0;
  // NELEM of the ELM_TYPE card against the element lines: a line that
  // holds a word where an element line is due, or a line of numbers after
  // the last one, stops the input naming both counts.
  const auto disagree = [nelem](int lines) {
    runend("ELMDA5: NELEM = " + std::to_string(nelem) + " ON THE ELM_TYPE CARD, BUT THE SET HAS " +
           std::to_string(lines) + " ELEMENT LINES");
  };
  for (int i = 1; i <= nelem; ++i) {
    int nintg = 0;
    c_input::listen("ELMDA5");
    if (lispa0::nnwor > 0) disagree(i - 1);
    c_input::backs = true;
    c_input::rdfrin("ELMDA5", intrd, nintg, 40);
    if (nintg < 10)
      runend("ELMDA5: ELEMENT LINE " + std::to_string(i) + " NEEDS TEN INTEGERS (ELEMENT, SECTION AND EIGHT NODES)");
    // the eleventh, when given, asks for the point-wise volumetric treatment
    if (nintg > 11)
      runend("ELMDA5: ELEMENT " + std::to_string(intrd(1)) + " HOLDS " + std::to_string(nintg) +
             " NUMBERS, AT MOST 11");
    const int numel = intrd(1), isec = intrd(2);
    if (i == 1 || isec != osec) {
      elmda5_section(isec, ip);
      osec = isec;
    }
    for (int k = 1; k <= 8; ++k) lnods(k, i) = intrd(2 + k);
    matno(i) = nintg >= 11 && intrd(11) == 1 ? ip + 1000 : ip;
    if (iwrit == 1) {
      std::string line = fmt::X(4) + fmt::I(numel, 8) + fmt::I(isec, 8) + fmt::X(6);
      for (int k = 1; k <= 8; ++k) line += fmt::I(lnods(k, i), 6);
      wline(lures, line);
    }
  }

  c_input::listen("ELMDA5");
  c_input::exists("ENDELE");  // the card that closes the element block
  if (lispa0::nnwor == 0 && lispa0::nnpar > 0) {
    int lines = nelem;
    while (lispa0::nnwor == 0 && lispa0::nnpar > 0) {
      ++lines;
      c_input::listen("ELMDA5");
    }
    disagree(lines);
  }

  // The labels become internal numbers once every line is read.
  for (int i = 1; i <= nelem; ++i)
    for (int k = 1; k <= 8; ++k) {
      const int label = lnods(k, i);
      lnods(k, i) = chnode(label);
      if (lnods(k, i) == 0)
        runend("ELMDA5: NODE LABEL " + std::to_string(label) + " OF ELEMENT LINE " + std::to_string(i) +
               " IS NOT A NODE OF THE MODEL");
    }

  // the card after the element lines, read above
  if (!c_input::exists("GAUSSP")) return;
  if (nreqs == 0) runend("ELMDA5: NREQS EQUAL TO 0");
  if (iwrit == 1) wline(lures, "\n\n  Requested Gauss points for output \n\n");
  int nintg = 0;
  c_input::rdfrin("ELMDA5", intrd, nintg, 40);
  if (nintg != nreqs)
    runend("ELMDA5: NREQS = " + std::to_string(nreqs) + " BUT THE GAUSS_POINTS LIST GIVES " + std::to_string(nintg));
  const long long npoints = static_cast<long long>(nelem) * ngaus;
  for (int k = 1; k <= nreqs; ++k) {
    ngrqs(k) = intrd(k);
    if (ngrqs(k) < 1 || ngrqs(k) > npoints)
      runend("ELMDA5: REQUESTED GAUSS POINT " + std::to_string(ngrqs(k)) + " IS NOT IN 1 TO " +
             std::to_string(npoints));
  }
  if (iwrit == 1) {
    std::string line;
    for (int k = 1; k <= nreqs; ++k) {
      line += fmt::I(ngrqs(k), 10);
      if (k % 8 == 0 || k == nreqs) {
        wline(lures, line);
        line.clear();
      }
    }
  }
  c_input::listen("ELMDA5");
  c_input::exists("ENDELE");  // the card that closes the element block
}

}  // namespace vosk::ele05_db
