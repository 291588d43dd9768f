// Initial Gauss-point values of a QUAD4 set (task INIGAU): the block of the
// data file that follows the card naming the set.
//
//   ZEROAL              every point undeformed and unstressed (no end card)
//   INTERN ... ENDINT   b^-1 and the equivalent plastic strain by point
//   STRESS ... ENDSTR   the stresses and the equivalent plastic strain by
//                       point, then turned into b^-1 (ststr3)
// Any other card is handed back to the card reader and nothing changes.
//
// In a block each element comes as a card with its number (NUMEL, else the
// first number), followed by one card a Gauss point in the order of the
// set's points: the point number (GP, else the first number) and five
// values, each the value of its keyword or else the number at its position
// (2 to 6) on the card.
#include <algorithm>
#include <string>

#include "auxil/shape_functions.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

constexpr const char* iniga3_who = "INIGA3";

double iniga3_value(std::string_view word, int pos) { return c_input::keyword_or_position(word, pos); }

int iniga3_int(std::string_view word, int pos) { return c_input::card_integer(iniga3_value(word, pos), iniga3_who); }

// The heading of a block's echo, over the element number (7 columns), the
// point number (10) and the five values (14 each).
std::string iniga3_heading(const char* const* keys) {
  std::string h = "Element GP";
  for (int k = 0; k < 5; ++k) {
    const std::string key(keys[k]);
    h += std::string(14 - key.size(), ' ') + key;
  }
  return h;
}

// One block up to its end card: keys the keywords of the five values, rows
// the rows of the point's column they go to.
void iniga3_block(int nelem, int ngaus2, int iwrit, rmat& gausv, std::string_view end, const char* const* keys,
                  const int* rows) {
  const int lures = lispa0::lures;
  for (;;) {
    c_input::listen(iniga3_who);
    if (c_input::exists(end)) return;
    c_input::exists("IELEM");  // the heading the card export writes before the number
    const int e = iniga3_int("NUMEL", 1);
    if (e < 1 || e > nelem) runend("INIGA3: wrong element number read !!");
    if (iwrit > 0) wline(lures, fmt::I(e, 7));
    for (int g = 1; g <= ngaus2; ++g) {
      c_input::listen(iniga3_who);
      if (lispa0::nnpar < 6) runend("INIGA3: Error reading internal vars");
      const int read = iniga3_int("GP", 1);
      if (read != g) {
        wline(lures, " inconsistent data,");
        wline(lures, "      Read :" + fmt::I(read, 3));
        wline(lures, "  Expected :" + fmt::I(g, 3));
        runend("INIGA3: Error reading internal vars");
      }
      double* c = gausv.ptr(1, (e - 1) * ngaus2 + g);
      for (int k = 0; k < 5; ++k) c[rows[k] - 1] = iniga3_value(keys[k], 2 + k);
      if (iwrit > 0) {
        std::string line = fmt::I(g, 10);
        for (int k = 0; k < 5; ++k) line += fmt::E(c[rows[k] - 1], 14, 6);
        wline(lures, line);
      }
    }
  }
}

}  // namespace

void iniga3(int nelem, int ngaus, int iwrit, int ntype, const imat& lnods, const ivec& matno, const rmat& coora,
            const double* weigp, const rmat& shape, const rarr3& deriv, rmat& gausv) {
  const int lures = lispa0::lures;
  const int ngaus2 = ngaus * ngaus;
  c_input::listen(iniga3_who);
  if (c_input::exists("ZEROAL")) {
    static constexpr double zero[9] = {0, 0, 0, 0, 1, 1, 0, 1, 0};
    double* c = gausv.data();
    for (int k = 0; k < nelem * ngaus2; ++k, c += nstrsg) std::copy(zero, zero + 9, c);
    return;
  }
  if (c_input::exists("INTERN")) {
    static constexpr const char* keys[5] = {"BI11", "BI22", "BI12", "BI33", "EFPST"};
    static constexpr int rows[5] = {5, 6, 7, 8, 9};
    if (iwrit > 0) wline(lures, iniga3_heading(keys));
    iniga3_block(nelem, ngaus2, iwrit, gausv, "ENDINT", keys, rows);
    return;
  }
  if (c_input::exists("STRESS")) {
    static constexpr const char* keys[5] = {"SXX", "SYY", "SXY", "SZZ", "EFPST"};
    static constexpr int rows[5] = {1, 2, 3, 4, 9};
    if (iwrit > 0) wline(lures, iniga3_heading(keys));
    iniga3_block(nelem, ngaus2, iwrit, gausv, "ENDSTR", keys, rows);
    ststr3(coora, gausv, weigp, shape, deriv, lnods, matno, ngaus, 4, ntype, nelem);
    return;
  }
  c_input::backs = true;
}

// The elastic law of the update inverted: the pressure p gives the
// volumetric part m = 1 - p / (1.5 K), the deviatoric stress s the
// deviatoric part -s / G. With mean dilatation (plane strain and
// axisymmetry, code below 1000) p is the element's volume-weighted mean.
void ststr3(const rmat& coora, rmat& strsg, const double* weigp, const rmat& shape, const rarr3& deriv,
            const imat& lnods, const ivec& matno, int ngaus, int nnode, int ntype, int nelem) {
  const int ngaus2 = ngaus * ngaus;
  int osec = -1;
  double kvol = 0.0, mu = 0.0, thick = 1.0;
  double elcod[8], cartd[8], pg[4], dv[4];
  for (int e = 1; e <= nelem; ++e) {
    const int s = matno(e) % 1000;
    if (s != osec) {
      const mat_dba::section& sec = section_at3(s, "STSTR3");
      const double young = sec.mtbas->prope(1), poiss = sec.mtbas->prope(2);
      kvol = young / (1.0 - 2.0 * poiss) / 3.0;
      mu = young / 2.0 / (1.0 + poiss);
      thick = sec.rprop.size() >= 1 ? sec.rprop(1) : 1.0;
      osec = s;
    }
    const bool bbar = matno(e) < 1000 && ntype > 1;
    gather3(lnods, coora, e, elcod);
    double spv = 0.0, sv = 0.0;
    int g = 0;
    for (int i = 0; i < ngaus; ++i)
      for (int j = 0; j < ngaus; ++j, ++g) {
        const double* sig = strsg.ptr(1, (e - 1) * ngaus2 + g + 1);
        pg[g] = (sig[0] + sig[1] + sig[3]) / 3.0;
        double det = 0.0;
        int failed = 0;  // reported by jacob3; the conversion goes on
        jacob3(cartd, deriv.ptr(1, 1, g + 1), det, elcod, e, nnode, failed);
        dv[g] = det * weigp[i] * weigp[j];
        if (ntype == 1) dv[g] *= thick;
        if (ntype == 3) {
          double r = 0.0;
          for (int n = 0; n < nnode; ++n) r += shape(n + 1, g + 1) * elcod[2 * n];
          dv[g] *= twopi * r;
        }
        spv += pg[g] * dv[g];
        sv += dv[g];
      }
    if (bbar)
      for (int k = 0; k < ngaus2; ++k) pg[k] = spv / sv;
    for (int k = 0; k < ngaus2; ++k) {
      double* c = strsg.ptr(1, (e - 1) * ngaus2 + k + 1);
      const double m = 1.0 - pg[k] / (1.5 * kvol);
      c[4] = m - (c[0] - pg[k]) / mu;
      c[5] = m - (c[1] - pg[k]) / mu;
      c[6] = -c[2] / mu;
      c[7] = m - (c[3] - pg[k]) / mu;
    }
  }
}

}  // namespace vosk::ele03_db
