// fixval: the fixity list applied to the degree-of-freedom codes at an
// equation numbering. Fixed degrees of freedom take the prescribed rows in
// list order and, within a node, in degree-of-freedom order.
#include <algorithm>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int fixval_fixed_base = -10000000;  // code of row r: fixed_base - r

void out(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2("FIXVAL: Error while writing to file.");
}

// chnode stays quiet while the list is applied: labels that are not nodes
// of the mesh (any more) are passed over silently.
struct quiet_chnode {
  bool saved = ctrl_db::echo_chnode;
  quiet_chnode() { ctrl_db::echo_chnode = false; }
  ~quiet_chnode() { ctrl_db::echo_chnode = saved; }
};

}  // namespace

void fixval(int iwrit, int ndime, int ndofn, imat& ifpre, int& nvfix, bool rot_free, ivec& iffix,
            const ivec& label) {
  (void)label;  // labels are translated through chnode, which reads npo_db::label
  nvfix = 0;
  if (iwrit == 1) {
    out("");
    out(" Boundary Conditions");
    out(ndime == 2 ? "   Node   XYA" : "   Node   XYZABG");
  }
  const int nd1 = std::clamp(ifx_db::nd1, 0, 7);
  const int nd = std::min(ndofn, 7);
  quiet_chnode quiet;

  int n = 0;
  const ifx_db::ifx_nod* p = ifx_db::head.get();
  for (; n < ifx_db::nifx && p; ++n, p = p->next.get()) {
    const int lab = p->ifix(1);
    const int node = chnode(lab);
    if (node < 1 || node > ifpre.size(2)) continue;
    int listed[7];
    for (int i = 1; i <= nd1; ++i) listed[i - 1] = p->ifix(i + 1);
    for (int i = 1; i <= nd; ++i) {
      int& c = ifpre(i, node);
      const int k = p->ifix(i + 1);
      if (c == 0) {  // used by an element
        if (k == 1) {
          ++nvfix;
          c = fixval_fixed_base - nvfix;
        }
      } else if (c == 1) {  // used by no element
        if (k == 0) {
          c = 0;  // released: it will receive an equation
          if (iwrit == 1) out(" WARNING, Node " + fmt::I(lab, 5) + " DOF " + fmt::I(i, 2) + " Has been released");
        }
      } else if (c >= fixval_fixed_base && c <= -1) {  // a slave: the fixity does not apply
        if (i <= nd1) listed[i - 1] = 2;
      } else if (c < fixval_fixed_base) {  // already fixed or prescribed
        if (k == 0) {
          out(" ERROR, Node " + fmt::I(lab, 5) + " DOF " + fmt::I(i, 2) + " was previously constrained");
          runend("FIXVAL: Inconsistent input data    ");
        }
        if (k == 1) out(" WARNING, Node " + fmt::I(lab, 5) + " DOF " + fmt::I(i, 2) + " was previously constrained");
      }
    }
    if (rot_free && nd1 >= 1 && node <= iffix.size()) iffix(node) = p->ifix(nd1 + 1);
    if (iwrit == 1) {
      std::string line = fmt::I(lab, 7) + "   ";
      for (int i = 1; i <= nd1; ++i) line += fmt::I(listed[i - 1], 1);
      out(line);
    }
  }
  if (n < ifx_db::nifx) {
    out(" FIXVAL: ERROR, Null pointer found!!!  n=" + fmt::I(n, 9) + " nifx=" + fmt::I(ifx_db::nifx, 9));
    out(" WARNING: Not all fixities were applied.");
  }
}

}  // namespace vosk
