// reasdf: the linear constraints turned into slave degrees of freedom at an
// equation numbering, the first constraint pass (protocol in eqnums.h).
#include <algorithm>
#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

void reasdf_out(const std::string& s) { wline(lispa0::lures, s); }

// Internal number of the node of a constraint entry, which must be a node of
// the mesh with a degree of freedom in 1..ndofn. Skipping an unknown slave
// would turn the masters after it into slaves, and an unknown master would
// name node 0, so either stops the run.
int node_of(const nes_db::nes_data& e, const char* role) {
  const int n = chnode(e.node);
  if (n < 1 || n > npo_db::ifpre.size(2))
    runend(std::string("REASDF: ") + role + " node " + std::to_string(e.node) + " not found");
  if (e.ndof < 1 || e.ndof > npo_db::ifpre.size(1) || e.ndof > 9)
    runend(std::string("REASDF: ") + role + " DOF " + std::to_string(e.ndof) + " of node " +
           std::to_string(e.node) + " out of range");
  return n;
}

}  // namespace

void reasdf(int& nescv, pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf) {
  using nes_db::nesdat;
  const bool echo = outp_db::iwrit == 1;
  if (echo) {
    reasdf_out("");
    reasdf_out("");
    reasdf_out("     Slave D.O.F. Data");
    reasdf_out("");
    reasdf_out("   Slave  DOF  Master  DOF  Factor");
  }
  imat& ifpre = npo_db::ifpre;
  const int nentries = int(std::min<std::ptrdiff_t>(nes_db::nnes, nesdat.size()));

  int count = 0;  // slaves declared
  int p = 0;      // master entries stored
  int i = 1;
  while (i <= nentries) {
    const nes_db::nes_data& s = nesdat(i);
    if (echo) reasdf_out(fmt::I(s.node, 8) + fmt::I(s.ndof, 5));
    const int n = node_of(s, "slave");
    int& code = ifpre(s.ndof, n);
    if (code < 0) {
      reasdf_out(" DOF already declared slave: NODE" + fmt::I(s.node, 6) + " DOF" + fmt::I(s.ndof, 2));
      runend("REASDF: Non consistent declaration ");
    }
    ++count;
    code = -count;

    int m = 0;
    for (++i; i <= nentries && nesdat(i).factor != 0.0; ++i) {
      const nes_db::nes_data& e = nesdat(i);
      ++p;
      ++m;
      if (echo) reasdf_out(fmt::X(13) + fmt::I(e.node, 8) + fmt::I(e.ndof, 5) + fmt::E(e.factor, 12, 4));
      const int mn = node_of(e, "master");
      nesdf(p) = mn * 10 + e.ndof;
      ftsdf(p) = e.factor;
      if (ifpre(e.ndof, mn) < 0) {
        reasdf_out(" MASTER DOF not valid Node" + fmt::I(e.node, 6) + " dof" + fmt::I(e.ndof, 2));
        runend("REASDF: Non consistent declaration ");
      }
    }
    npsdf(count + 1) = npsdf(count) + m;
  }
  nescv = count;
}

}  // namespace vosk
