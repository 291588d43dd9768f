// fixva0: one BOUNDARY_CONDITIONS block. Node cards (label, codes) and set
// cards (SET 'name', codes) up to ENDBOU; a node named again replaces its
// earlier record, which moves to the end of the list.
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "auxil/chain_index.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

using ifx_db::ifx_nod;

void out(const std::string& s) {
  if (fio::write_line(lispa0::lures, s) != 0) runen2("FIXVA0: Error while writing to file.");
}

int card_int(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("FIXVA0: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// The fixity list while a block is read, keyed by the node label.
struct ifx_label {
  int operator()(const ifx_nod& r) const { return r.ifix(1); }
};
class fixity_block : public keyed_chain<ifx_nod, ifx_label> {
 public:
  fixity_block() : keyed_chain(ifx_label{}) {}
  void take_list() { keyed_chain::take_list(ifx_db::head, ifx_db::tail); }
  void relink() {
    keyed_chain::relink(ifx_db::head, ifx_db::tail, [](std::unique_ptr<ifx_nod> r, auto& h, auto& t) {
      ifx_db::add_ifx(std::move(r), h, t);
    });
  }
};

// The first node entry of each label in each prescribed-velocity set, built
// when a block first needs it.
class velocity_index {
 public:
  explicit velocity_index(int nvelr) : nvelr_(nvelr) {}

  // Cancels the prescribed velocities of the node that rec fixes or frees,
  // with the warnings headed by who (" Warning. Node:" or " Warning.
  // Remeshed Node:").
  void cancel(const ifx_nod& rec, int ndofn, const char* who) {
    if (nvelr_ < 1) return;
    build();
    const int label = rec.ifix(1);
    const int m = std::min(ndofn, 6);
    for (auto& set : first_) {
      const auto it = set.find(label);
      if (it == set.end()) continue;
      rve_db::rve_nod& node = *it->second;
      for (int i = 1; i <= m; ++i) {
        if (node.v[i - 1] == 0.0) continue;
        node.v[i - 1] = 0.0;
        out(std::string(who) + fmt::I(label, 10) + ", DOF:" + fmt::I(i, 2) +
            (rec.ifix(i + 1) == 0 ? " released." : " fixed."));
        out(" Previously prescribed velocity cancelled.");
      }
    }
  }

 private:
  void build() {
    if (built_) return;
    built_ = true;
    int k = 0;
    for (rve_db::rve_set* s = rve_db::headv.get(); s && k < nvelr_; s = s->next.get(), ++k) {
      std::unordered_map<int, rve_db::rve_nod*> m;
      for (rve_db::rve_nod* p = s->head.get(); p; p = p->next.get()) m.try_emplace(p->node, p);
      first_.push_back(std::move(m));
    }
  }

  int nvelr_;
  bool built_ = false;
  std::vector<std::unordered_map<int, rve_db::rve_nod*>> first_;
};

void echo_record(const ifx_nod& rec, int nd1) {
  std::string line;
  fmt::put_I(line, rec.ifix(1), 10);
  line += "   ";
  for (int i = 1; i <= nd1; ++i) fmt::put_I(line, rec.ifix(i + 1), 1);
  out(line);
}

// Nodes created by the last remeshing inherit the codes that all their
// dependency nodes with a record share; with no such dependency node every
// code is 0 (free). The list holds internal numbers of the current mesh.
void inherit_remeshed(fixity_block& block, velocity_index& velocities, int iwrit, int ndofn, int nd1) {
  const ivec& label = npo_db::label;
  const auto label_of = [&](int n) { return n >= 1 && n <= label.size() ? label(n) : 0; };
  for (const nrem_db::nrem_nod* p = nrem_db::head_nrem; p; p = p->next) {
    const int lab = label_of(p->ipoin);
    if (lab == 0) continue;
    std::unique_ptr<ifx_nod> rec;
    ifx_db::new_ifx(rec);
    rec->ifix(1) = lab;
    for (int i = 1; i <= nd1; ++i) rec->ifix(i + 1) = 1;
    bool any = false;
    for (int j = 1; j <= 4; ++j) {
      const int dep = p->color_dep(j);
      const int dlab = dep == 0 ? 0 : label_of(dep);
      if (dlab == 0) continue;
      const ifx_nod* parent = block.find(dlab);
      if (!parent) continue;
      any = true;
      for (int i = 1; i <= nd1; ++i) rec->ifix(i + 1) &= parent->ifix(i + 1);
    }
    if (!any)
      for (int i = 1; i <= nd1; ++i) rec->ifix(i + 1) = 0;
    if (iwrit == 1) echo_record(*rec, nd1);

    ifx_nod* old = block.find(lab);
    if (!old) {
      ++ifx_db::nifx;
      velocities.cancel(*rec, ndofn, " Warning. Remeshed Node:");
      block.append(std::move(rec));
      continue;
    }
    bool same = true;
    for (int i = 1; i <= nd1; ++i) same = same && old->ifix(i + 1) == rec->ifix(i + 1);
    if (same) continue;
    out(" Warning. At remeshed node" + fmt::I(lab, 10) + " previously prescribed ");
    out("boundary conditions overwritten.");
    for (int i = 1; i <= nd1; ++i) old->ifix(i + 1) = rec->ifix(i + 1);
    velocities.cancel(*old, ndofn, " Warning. Remeshed Node:");
  }
}

}  // namespace

void fixva0(int iwrit, int ndime, int ndofn, std::string& actio, bool rot_free, int nvelr) {
  out("");
  out(" B O U N D A R Y  C O N D I T I O N S");
  out("");

  const int nd1 = ndofn + (rot_free ? 1 : 0);
  if (nd1 < 1 || nd1 > 7) runend("FIXVA0: TOO MANY DEGREES OF FREEDOM FOR A FIXITY RECORD");
  ifx_db::nd1 = nd1;

  fixity_block block;
  if (!ifx_db::head || !c_input::exists("ADD")) {
    ifx_db::ini_ifx(ifx_db::head, ifx_db::tail);
    ifx_db::nifx = 0;
  } else {
    out("");
    out(" Kept Boundary Conditions from the previous strategy.");
    out("");
    block.take_list();
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  if (iwrit == 1) {
    out("");
    out(ndime == 2 ? "     Node   XYA" : "     Node   XYZABG");
  }

  velocity_index velocities(nvelr);
  std::vector<int> labels;
  for (;;) {
    c_input::listen("FIXVA0");
    const std::string card = c_input::card_named("NODE", "A NODE-SET LINE");
    if (c_input::closes_block("ENDBOU", "FIXVA0", card)) break;
    c_input::numbers_only("FIXVA0", card, 0, lispa0::maxpos, c_input::after_set_name());
    // The codes follow the label or the set's name: card positions 2 .. nd1+1.
    int codes[7] = {};
    for (int j = 1; j <= nd1; ++j) codes[j - 1] = card_int(lispa0::param(j + 1));
    labels.clear();
    if (c_input::exists("SET")) {
      nsets_db::card_set_labels(labels, "Intime: Set not found ");
    } else {
      // A label that names no node of the model is a typing fault: it stops
      // at its card (a node deleted by a later strategy is dropped silently
      // when the codes are applied).
      const int label = card_int(lispa0::param(1));
      card_node(label, "FIXVA0", "BOUNDARY CONDITIONS");
      labels.push_back(label);
    }

    for (const int label : labels) {
      std::unique_ptr<ifx_nod> rec;
      ifx_db::new_ifx(rec);
      rec->ifix(1) = label;
      for (int j = 1; j <= nd1; ++j) rec->ifix(j + 1) = codes[j - 1];
      if (iwrit == 1) echo_record(*rec, nd1);
      velocities.cancel(*rec, ndofn, " Warning. Node:");
      if (block.find(label)) {
        out(" Warning. At node" + fmt::I(label, 10) + " previously prescribed ");
        out("boundary conditions overwritten.");
        block.remove_first(label);
      } else {
        ++ifx_db::nifx;
      }
      block.append(std::move(rec));
    }
  }

  inherit_remeshed(block, velocities, iwrit, ndofn, nd1);
  block.relink();
}

}  // namespace vosk
