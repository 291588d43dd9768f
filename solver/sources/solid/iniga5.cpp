// Initial Gauss-point values of a SOLID set (task INIGAU): the block of the
// data file that follows the card naming the set.
//
//   ZEROAL              every point undeformed and unstressed (no end card)
//   INTERN ... ENDINT   b^-1 and the effective plastic strain by point
//   STRESS ... ENDSTR   the Cauchy stresses and the effective plastic strain
//                       by point, then turned into b^-1 (ststr5)
// Any other card is given back to the card reader and nothing changes.
//
// In a block each element comes as a card with its position (NUMEL, else
// the first number), followed by one card a Gauss point, in order: the point
// number (GP, else the first number), then seven values. A card with the
// first keyword of the block (BI11, SXX) takes each value from its keyword,
// keeping the value of a component whose keyword it lacks; any other card
// gives them by position after the point number.
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

namespace {

constexpr const char* iniga5_who = "INIGA5";

double iniga5_value(std::string_view word, int pos) { return c_input::keyword_or_position(word, pos); }

int iniga5_int(std::string_view word, int pos) { return c_input::card_integer(iniga5_value(word, pos), iniga5_who); }

// One block: keys(0..6) the keywords of the seven values, rows(0..6) the
// rows of strsg they go to.
void iniga5_block(int nelem, int ngaus, int iwrit, rmat& gausv, std::string_view end, const char* const* keys,
                  const int* rows) {
  const int lures = lispa0::lures;
  for (;;) {
    c_input::listen(iniga5_who);
    if (c_input::exists(end)) return;
    const int e = iniga5_int("NUMEL", 1);
    if (iwrit > 0) wline(lures, fmt::I(e, 7));
    if (e < 1 || e > nelem) runend("INIGA5: wrong element number read !!");
    for (int g = 1; g <= ngaus; ++g) {
      c_input::listen(iniga5_who);
      if (lispa0::nnpar < 7) runend("INIGA5: Error reading internal vars");
      const int read = iniga5_int("GP", 1);
      if (read != g) {
        wline(lures, " inconsistent data,");
        wline(lures, "      Read :" + fmt::I(read, 3));
        wline(lures, "  Expected :" + fmt::I(g, 3));
        runend("INIGA5: Error reading internal vars");
      }
      double* c = gausv.ptr(1, (e - 1) * ngaus + g);
      if (c_input::exists(keys[0])) {
        for (int k = 0; k < 7; ++k) {
          int posit = 0;
          double v = 0.0;
          if (c_input::exists(keys[k], posit, v)) c[rows[k] - 1] = v;
        }
      } else {
        for (int k = 0; k < 7; ++k) c[rows[k] - 1] = lispa0::param(2 + k);
      }
      if (iwrit > 0) {
        std::string line = fmt::I(g, 10);
        for (int k = 0; k < 7; ++k) line += fmt::E(c[rows[k] - 1], 12, 4);
        wline(lures, line);
      }
    }
  }
}

// The heading of a block's echo: the six names, each followed by blanks to
// twelve columns, then EFPST.
std::string iniga5_heading(const char* const* names) {
  std::string h = " Elemnt GP ";
  for (int k = 0; k < 6; ++k) h += std::string(names[k]) + std::string(12 - std::string(names[k]).size(), ' ');
  return h + "EFPST";
}

}  // namespace

void iniga5(int nelem, int ngaus, int iwrit, const imat& lnods, const ivec& matno, const rmat& coora, const rvec& weigp,
            const rmat& /*shape*/, const rarr3& deriv, rmat& gausv) {
  const int lures = lispa0::lures;
  wline(lures, "\n  I N I T I A L   C O N D I T I O N S \n");
  c_input::listen(iniga5_who);
  if (c_input::exists("ZEROAL")) {
    double* c = gausv.data();
    for (int k = 0; k < nelem * ngaus; ++k, c += nstrsg) {
      for (int r = 0; r < 6; ++r) c[r] = 0.0;
      for (int r = 6; r < 9; ++r) c[r] = 1.0;
      for (int r = 9; r < 13; ++r) c[r] = 0.0;
    }
    return;
  }
  if (c_input::exists("INTERN")) {
    static constexpr const char* keys[7] = {"BI11", "BI22", "BI33", "BI12", "BI13", "BI23", "EFPST"};
    static constexpr int rows[7] = {7, 8, 9, 10, 11, 12, 13};
    if (iwrit > 0) wline(lures, iniga5_heading(keys));
    iniga5_block(nelem, ngaus, iwrit, gausv, "ENDINT", keys, rows);
    return;
  }
  if (c_input::exists("STRESS")) {
    // The conversion reads E and nu, which a rubber-like material does not
    // define.
    int osec = -1;
    for (int e = 1; e <= nelem; ++e) {
      const int s = matno(e) % 1000;
      if (s == osec) continue;
      osec = s;
      if (mat_dba::psecs(s).p->mtbas->mtype != 3) runend("INIGA5: initial stresses need a type-3 material");
    }
    static constexpr const char* keys[7] = {"SXX", "SYY", "SZZ", "SXY", "SXZ", "SYZ", "EFPST"};
    static constexpr const char* titles[6] = {"SXX", "SYY", "SZZ", "SXY", "SXZ", "S23"};
    static constexpr int rows[7] = {1, 2, 3, 4, 5, 6, 13};
    if (iwrit > 0) wline(lures, iniga5_heading(titles));
    iniga5_block(nelem, ngaus, iwrit, gausv, "ENDSTR", keys, rows);
    ststr5(coora, gausv, weigp, deriv, lnods, matno, ngaus, nelem);
    return;
  }
  c_input::backs = true;
}

}  // namespace vosk::ele05_db
