// fixtem: the fixed list and the prescribed sets turned into temperature
// codes, the fixed values fxtem and the prescribed table prtmp.
#include "therm/fixtem.h"

#include <algorithm>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "therm/ift_db.h"

namespace vosk {

namespace {

// The codes share one number line: -1 down to -10000000 are fixed values, anything lower is a
// prescribed row. Row 3 gets -10000003, and subtracting that code from the base gives 3 back. The
// base itself still counts as fixed, so rows start at 1.
constexpr int fixtem_prescribed_base = -10000000;  // code of prescribed row r: fixtem_prescribed_base - r

void fixtem_out(const std::string& s) { wline(lispa0::lures, s); }

// The internal number of a label of the temperature conditions; a label
// that names no node stops the run.
int fixtem_node(int lab, int npoin) {
  // The range test matters as much as the lookup, because n is used as a column of iftmp by both
  // callers.
  const int n = chnode(lab);
  if (n < 1 || n > npoin) {
    fixtem_out(" ERROR, Node label " + std::to_string(lab) + " of the temperature conditions names no node");
    runend("FIXTEM: NODE " + std::to_string(lab) + " NOT FOUND");
  }
  return n;
}

// A node beyond the end of label is printed as 0 instead of being read past the array.
std::string fixtem_node_dof(const ivec& label, int n, int j) {
  return fmt::I(n <= label.size() ? label(n) : 0, 5) + " DOF " + fmt::I(j, 2);
}

// First pass: the codes of the fixed degrees, -1, -2, ... in list order.
void fixtem_fix_codes(int npoin, int ndoft, imat& iftmp, const ivec& label) {
  for (const ift_db::ift_nod* p = ift_db::head.get(); p; p = p->next.get()) {
    const int n = fixtem_node(p->ifix(1), npoin);
    for (int j = 1; j <= ndoft; ++j) {
      const int f = p->ifix(j + 1);
      // A reference, so each change is in the table at once: a node listed twice meets the code
      // its first entry left.
      int& c = iftmp(j, n);
      bool fix = false;
      if (c == 0) {
        // An active degree is fixed by flag 1 alone, whatever its value, so a fixed temperature of
        // zero is possible here.
        fix = f == 1;
      } else if (c == 1) {
        if (f == 0) {
          fixtem_out(" WARNING, Node " + fixtem_node_dof(label, n, j) + " Has been released");
          c = 0;
        } else {
          // For an inactive degree the value decides: with a non-zero flag, 25.0 fixes it, while
          // 0.0 leaves it inactive with code 1.
          fix = p->val(j) != 0.0;
        }
      } else if (c < 0) {
        if (f == 0) {
          fixtem_out(" ERROR, Node " + fixtem_node_dof(label, n, j) + " was previously constrained");
          runend("FIXTEM: Inconsistent input data");
        }
        // The earlier code is kept and no new number is used, so repeating a node does not
        // lengthen fxtem.
        if (f == 1 || f == -1)
          fixtem_out(" WARNING, Node " + fixtem_node_dof(label, n, j) + " was previously constrained");
      }
      if (fix) {
        // Tested before counting up, so that no fixed code can run into the band of the prescribed
        // rows.
        if (ift_db::ntfix >= ift_db::max_fixed) runend("FIXTEM: TOO MANY FIXED TEMPERATURES (AT MOST 10000000)");
        c = -++ift_db::ntfix;
      }
    }
  }
}

// Second pass: the fixed values, and the table of the fixed list.
void fixtem_fix_values(int ndoft, const imat& iftmp, int iwrit) {
  // The size is known only after the first pass has numbered all fixed degrees, hence the two
  // walks over the list.
  ift_db::fxtem.allocate(ift_db::ntfix);
  for (const ift_db::ift_nod* p = ift_db::head.get(); p; p = p->next.get()) {
    const int n = chnode(p->ifix(1));  // checked by the first pass
    for (int j = 1; j <= ndoft; ++j) {
      const int c = iftmp(j, n);
      // The code is the index: -4 writes fxtem(4). When a node is listed twice both entries reach
      // the same place and the later value stays. Released and inactive degrees have codes of 0 or
      // more and are passed over.
      if (c < 0 && c >= -ift_db::max_fixed) ift_db::fxtem(-c) = p->val(j);
    }
    if (iwrit == 1) {
      std::string line = fmt::I(p->ifix(1), 7) + "   ";
      for (int j = 1; j <= ndoft; ++j) line += fmt::I(p->ifix(j + 1), ndoft == 1 ? 2 : 3);
      for (int j = 1; j <= ndoft; ++j) line += fmt::F(p->val(j), 12, 4);
      fixtem_out(line);
    }
  }
}

void fixtem_set_heading(int lc, double factor, int ndoft) {
  fixtem_out("");
  fixtem_out("");
  fixtem_out("     Curve scaling this temperature set ." + fmt::I(lc, 10));
  fixtem_out("     Scaling factor ....................." + fmt::E(factor, 14, 7));
  fixtem_out("");
  fixtem_out("");
  fixtem_out("");
  fixtem_out("     Prescribed temperatures");
  fixtem_out("");
  fixtem_out("");
  if (ndoft == 1)
    fixtem_out("      NODE      Temp.");
  else if (ndoft == 2)
    fixtem_out("      NODE      Temp-I        Temp-S");
  else
    fixtem_out("      NODE      Temp-M        Temp-I        Temp-S");
}

// The prescribed rows and the table prtmp. The work table holds one row of
// npret values per prescribed degree found so far, never one per degree of
// the model.
void fixtem_prescribed_rows(int npoin, int ndoft, imat& iftmp, int iwrit) {
  const int npret = ift_db::npret;
  // Storing row after row lets a new row be appended without moving the earlier ones. With npret =
  // 2, row 3 of set 2 lies at (3 - 1) * 2 + 2 - 1 = 5.
  std::vector<double> work;  // row r, set i at (r - 1) * npret + i - 1
  std::vector<double> factors(std::size_t(npret), 0.0);
  int i = 0;
  // The bound on i keeps lctmp, factors and work within their npret columns even if the list is
  // longer.
  for (const ift_db::rpt_set* s = ift_db::headv.get(); s && i < npret; s = s->next.get()) {
    ++i;
    ift_db::lctmp(i) = curv_db::getcun(s->lc);
    factors[std::size_t(i - 1)] = s->factor;
    if (iwrit == 1) fixtem_set_heading(ift_db::lctmp(i), s->factor, ndoft);
    for (const ift_db::rpt_nod* p = s->head.get(); p; p = p->next.get()) {
      const int n = fixtem_node(p->node, npoin);
      for (int j = 1; j <= ndoft; ++j) {
        const double v = p->v(j);
        int& c = iftmp(j, n);
        if (c < 0 && c >= fixtem_prescribed_base) {
          fixtem_out(" Warning. At node" + fmt::I(p->node, 8) + " previously fixed ");
          fixtem_out("boundary conditions overwritten.");
        } else if (c < fixtem_prescribed_base) {
          // The degree already has a row, from an earlier set or an earlier entry of this one, so
          // only column i is written. A zero value is stored too.
          const int r = fixtem_prescribed_base - c;
          // nprev restarts at 0 in fixtem, so a row above it was not made in this call and would
          // index beyond work.
          if (r > ift_db::nprev) runen3("FIXTEM: PRESCRIBED TEMPERATURE ROW BEYOND THE ROWS NUMBERED");
          work[std::size_t(r - 1) * std::size_t(npret) + std::size_t(i - 1)] = v;
        } else if ((c == 0 || c == 1) && v != 0.0) {
          ++ift_db::nprev;
          c = fixtem_prescribed_base - ift_db::nprev;
          // The new row is zero for all sets, so sets that do not name this degree contribute
          // nothing to it. A degree whose values are all zero never gets a row and keeps its code.
          work.resize(work.size() + std::size_t(npret), 0.0);
          work[std::size_t(ift_db::nprev - 1) * std::size_t(npret) + std::size_t(i - 1)] = v;
        }
      }
      if (iwrit == 1) {
        std::string line = fmt::I(p->node, 10);
        for (int j = 1; j <= ndoft; ++j) line += fmt::E(p->v(j), 14, 5);
        fixtem_out(line);
      }
    }
  }

  const int nprev = ift_db::nprev;
  // The extra last row carries the scaling factor of each set under its temperatures.
  ift_db::prtmp.allocate(nprev + 1, npret + 1);
  for (int k = 1; k <= i; ++k) {
    for (int r = 1; r <= nprev; ++r)
      ift_db::prtmp(r, k) = work[std::size_t(r - 1) * std::size_t(npret) + std::size_t(k - 1)];
    ift_db::prtmp(nprev + 1, k) = factors[std::size_t(k - 1)];
  }
}

}  // namespace

void fixtem(int iwrit, int npoin, imat& iftmp, const ivec& label) {
  // Limited to three degrees and to the rows iftmp really has, since every loop below indexes
  // iftmp(j, n) up to ndoft.
  const int ndoft = int(std::min<std::ptrdiff_t>(std::min(ctrl_db::ndoft, 3), iftmp.size(1)));
  ift_db::ntfix = 0;
  ift_db::nprev = 0;
  if (iwrit == 1) {
    fixtem_out("");
    fixtem_out(" Boundary Conditions");
    fixtem_out(ndoft == 1 ? "   Node    T" : (ndoft == 2 ? "   Node    TI TS" : "   Node    TN TI TS"));
  }
  // The order is binding: the values need the final codes, and the prescribed sets must see which
  // degrees are already fixed.
  fixtem_fix_codes(npoin, ndoft, iftmp, label);
  fixtem_fix_values(ndoft, iftmp, iwrit);

  const int npret = ift_db::npret;
  ift_db::lctmp.allocate(std::max(npret, 0) + 1);
  if (npret <= 0) {
    // Without sets a one by one table still replaces the one of an earlier call.
    ift_db::prtmp.allocate(1, 1);
    return;
  }
  fixtem_prescribed_rows(npoin, ndoft, iftmp, iwrit);
}

}  // namespace vosk
