// A small model set up by hand for the tests of the explicit update and the
// lumped masses: dimensions, labels 10, 20, 30, ..., the degree-of-freedom
// codes of every node, and every nodal and equation array the update reads,
// all zero. No equation numbering is involved.
#pragma once

#include <initializer_list>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"

namespace vosk::testkit {

// codes: one list of ndofn codes per node. nvfix rows of prescribed values
// and nvelr prescribed-velocity sets.
inline void hand_model(int ndime, int ndofn, const std::vector<std::vector<int>>& codes, int neq, int nvfix = 0,
                       int nvelr = 0) {
  using namespace npo_db;
  const int npoin = int(codes.size());
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::npoin = npoin;
  ctrl_db::neq = neq;
  ctrl_db::neulr = 0;
  ctrl_db::nload = 0;
  ctrl_db::numct = 0;
  ctrl_db::mscal = 1.0;
  ctrl_db::aemsc = false;
  ctrl_db::ifunc = 1;
  ctrl_db::vefac = 0.0;
  label.allocate(npoin);
  ifpre.allocate(ndofn, npoin);
  for (int n = 1; n <= npoin; ++n) {
    label(n) = 10 * n;
    for (int i = 1; i <= ndofn; ++i) ifpre(i, n) = codes[n - 1][i - 1];
  }
  for (rmat* a : {&coora, &coorc, &coord}) a->allocate(ndime, npoin);
  for (rmat* a : {&resid, &velnp, &emass, &amass}) a->allocate(ndofn, npoin);
  euler.allocate(1, 1);
  naeul.allocate(npoin);
  fcont.allocate(1, 1);
  emsca.allocate(npoin);
  emsca.fill(1.0);
  const int ne = neq > 1 ? neq : 1;
  for (rvec* a : {&veloc, &acelr, &ddisp, &ymass}) a->allocate(ne);
  kinc_db::nvfix = nvfix;
  kinc_db::nvelr = nvelr;
  kinc_db::velor.allocate(nvfix + 1, nvelr + 1);
  kinc_db::lcvel.allocate(nvelr + 1);
  kinc_db::npsdf.allocate(1);
  kinc_db::npsdf(1) = 1;
  kinc_db::nesdf.allocate(1);
  kinc_db::ftsdf.allocate(1);
}

// Slave degrees of freedom: for each slave its (master code, factor) pairs.
inline void slaves(const std::vector<std::vector<std::pair<int, double>>>& s) {
  using namespace kinc_db;
  int total = 0;
  for (const auto& m : s) total += int(m.size());
  npsdf.allocate(int(s.size()) + 1);
  nesdf.allocate(total > 0 ? total : 1);
  ftsdf.allocate(total > 0 ? total : 1);
  int e = 1;
  for (std::size_t k = 0; k < s.size(); ++k) {
    npsdf(int(k) + 1) = e;
    for (const auto& [code, f] : s[k]) {
      nesdf(e) = code;
      ftsdf(e) = f;
      ++e;
    }
  }
  npsdf(int(s.size()) + 1) = e;
  nsdof = int(s.size());
}

// Time curves of type 1 (constant value from time 0 to 1e6), in the packed
// layout: the record of each curve is type, use, start, end, value.
inline void constant_curves(std::initializer_list<double> values) {
  const int n = int(values.size());
  curv_db::nlcur = n;
  curv_db::numpac = n + 5 * n;
  curv_db::curpa.allocate(curv_db::numpac);
  int i = 1;
  for (double v : values) {
    const int p = n + 1 + 5 * (i - 1);
    curv_db::curpa(i) = p;
    curv_db::curpa(p) = 1;
    curv_db::curpa(p + 1) = 0;
    curv_db::curpa(p + 2) = 0.0;
    curv_db::curpa(p + 3) = 1.0e6;
    curv_db::curpa(p + 4) = v;
    ++i;
  }
}

}  // namespace vosk::testkit
