// rdtemp and rdpret: the FIXED_CONDITIONS and PRESCRIBED sub-blocks of the
// TEMPERATURE block. A node line names one node by its label (the first
// number) or every node of a node set by SET = name, in the set's order;
// the numbers that follow sit at fixed card positions after it.
#include "therm/rdtemp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "auxil/chain_index.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/nsets_db.h"

namespace vosk {

namespace {

using ift_db::ift_nod;
using ift_db::rpt_nod;
using ift_db::rpt_set;

void rdtemp_out(const std::string& s) { wline(lispa0::lures, s); }

// The callers size their per-node arrays for three degrees, so a larger ndoft would write past
// codes, vals or v; it stops the run here, before a card is read.
int rdtemp_ndoft() {
  const int nd = ctrl_db::ndoft;
  if (nd < 1 || nd > 3) runend("RDTEMP: 1 TO 3 TEMPERATURE DEGREES OF FREEDOM EXPECTED");
  return nd;
}

// Drops the fraction toward zero: 12.9 gives 12, -12.9 gives -12. The range test is written
// negated so that a NaN, for which both comparisons are false, also stops the run instead of
// reaching the cast.
int rdtemp_integer(double v) {
  const double t = std::trunc(v);
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDTEMP: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// A node line holds numbers only after its node label, or after SET and
// the set's name.
void rdtemp_numbers(std::string_view who) {
  c_input::numbers_only(who, c_input::card_named("NODE", "A NODE-SET LINE"), 0, lispa0::maxpos,
                        c_input::after_set_name());
}

// The labels a node line applies to.
void rdtemp_line_labels(std::vector<int>& labels) {
  // The callers reuse one vector for all their node lines, so the labels of the previous line have
  // to go first.
  labels.clear();
  if (!c_input::exists("SET")) {
    labels.push_back(rdtemp_integer(lispa0::param(1)));
    return;
  }
  nsets_db::card_set_labels(labels);
}

// Creation and deletion of a set both take the name through here, so a long name is cut to the
// same 30 characters in both and still matches.
std::string rdtemp_set_name(const char* texts) {
  const std::string n = c_input::get_name("TEMSET", {.texts = texts, .stype = "CURV"});
  return std::string(trim(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), 30))));
}

// The first node record of each label in each prescribed set, built when a
// fixed line first needs it.
class rdtemp_prescribed_index {
 public:
  // Cancels the prescribed values of the node that rec fixes or releases.
  void cancel(const ift_nod& rec, int ndoft) {
    // With no sets the index stays unbuilt, and the rest of the fixed block costs nothing here.
    if (ift_db::npret < 1) return;
    build();
    const int lab = rec.ifix(1);
    // One node may be prescribed in several sets, so the search goes on after a hit. The map
    // entries point at the live records of the ift_db lists, and the zero written below changes
    // the set itself.
    for (auto& set : first_) {
      const auto it = set.find(lab);
      if (it == set.end()) continue;
      rpt_nod& node = *it->second;
      for (int k = 1; k <= ndoft; ++k) {
        // A value of zero is passed over without a message, so a second fixed line for the same
        // node does not repeat the warning.
        if (node.v(k) == 0.0) continue;
        node.v(k) = 0.0;
        rdtemp_out(" Warning. Node:" + fmt::I(lab, 10) + ", DOF:" + fmt::I(k, 2) +
                   (rec.ifix(k + 1) == 0 ? " released." : " fixed."));
        rdtemp_out(" Previously prescribed temperature cancelled.");
      }
    }
  }

 private:
  // Keeps raw pointers to records that the sets own. The index is built once and not refreshed, so
  // no set may be added or deleted while it is in use; the fixed block does neither.
  void build() {
    if (built_) return;
    built_ = true;
    for (rpt_set* s = ift_db::headv.get(); s; s = s->next.get()) {
      std::unordered_map<int, rpt_nod*> m;
      // try_emplace leaves an existing entry alone, so a label listed twice in a set keeps its
      // first record.
      for (rpt_nod* p = s->head.get(); p; p = p->next.get()) m.try_emplace(p->node, p);
      first_.push_back(std::move(m));
    }
  }

  bool built_ = false;
  std::vector<std::unordered_map<int, rpt_nod*>> first_;
};

struct rdtemp_ift_label {
  int operator()(const ift_nod& r) const { return r.ifix(1); }
};

// Works on a keyed chain instead of the ift_db list, so that a label given again is found by key.
// The records return to the list through relink once the closing card is read.
void rdtemp_fixed(int iwrit, std::string& actio) {
  const int nd = rdtemp_ndoft();
  rdtemp_out("");
  rdtemp_out(" Fixed Temperature Conditions");
  rdtemp_out("");
  keyed_chain<ift_nod, rdtemp_ift_label> block(rdtemp_ift_label{});
  // ADD matters only when fixed records exist. In the other cases the old list is emptied and the
  // count restarts at 0, whereas with ADD nift goes on from its present value.
  if (ift_db::nift == 0 || !c_input::exists("ADD")) {
    ift_db::ini_ift(ift_db::head, ift_db::tail);
    ift_db::nift = 0;
  } else {
    rdtemp_out(" Kept Temperature Conditions from the previous strategy.");
    block.take_list(ift_db::head, ift_db::tail);
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  if (iwrit == 1)
    rdtemp_out(nd == 1
                   ? "   Node    TN   value"
                   : (nd == 2 ? "   Node    TI TS   val TI  Val TS" : "   Node    TN TI TS  val TN  val TI  Val TS"));

  rdtemp_prescribed_index prescribed;
  std::vector<int> labels;
  for (;;) {
    c_input::listen("RDTEMP");
    if (c_input::closes_block("ENDFIX", "RDTEMP", c_input::card_named("NODE", "A NODE-SET LINE"))) break;
    // A sub-block left open would swallow the closing card of the block.
    if (c_input::exists("ENDTEM")) runend("RDTEMP: END_FIXED_CONDITIONS CARD EXPECTED");
    rdtemp_numbers("RDTEMP");
    // Codes at positions 2 .. nd+1, values at nd+2 .. 2*nd+1.
    int codes[3] = {};
    double vals[3] = {};
    for (int j = 1; j <= nd; ++j) {
      codes[j - 1] = rdtemp_integer(lispa0::param(j + 1));
      vals[j - 1] = lispa0::param(nd + 1 + j);
    }
    rdtemp_line_labels(labels);
    for (const int lab : labels) {
      auto rec = std::make_unique<ift_nod>();
      rec->ifix(1) = lab;
      for (int j = 1; j <= nd; ++j) {
        rec->ifix(j + 1) = codes[j - 1];
        rec->val(j) = vals[j - 1];
      }
      if (iwrit == 1) {
        std::string line = fmt::I(lab, 7);
        for (int j = 1; j <= nd; ++j) line += fmt::I(codes[j - 1], 3);
        for (int j = 1; j <= nd; ++j) line += fmt::F(vals[j - 1], 8, 2);
        rdtemp_out(line);
      }
      prescribed.cancel(*rec, nd);
      // The last line for a node wins. The old record is removed and the new one appended, so nift
      // stays as it is: lines for nodes 5, 8 and 5 leave the records 8, 5 and nift = 2. Kept
      // records of an earlier strategy are replaced in the same way.
      if (block.find(lab)) {
        rdtemp_out(" Warning. At node" + fmt::I(lab, 10) + " previously prescribed ");
        rdtemp_out("boundary conditions overwritten.");
        block.remove_first(lab);
      } else {
        ++ift_db::nift;
      }
      block.append(std::move(rec));
    }
  }
  block.relink(ift_db::head, ift_db::tail,
               [](std::unique_ptr<ift_nod> r, auto& h, auto& t) { ift_db::add_ift(std::move(r), h, t); });
}

// Takes one set name per card up to ENDDEL. An unknown name gives a warning and the reading goes
// on.
void rdtemp_delete_sets(std::string& actio) {
  rdtemp_out(" Deleting prescribed temperature sets ");
  if (actio == "NSTRA0") actio = "NSTRA1";
  for (;;) {
    c_input::listen("RDTEMP");
    if (c_input::exists("ENDDEL")) break;
    const std::string name = rdtemp_set_name("!PRESCRIBED TEMPERATURE SET .......");
    rpt_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    ift_db::srch_rpts(ift_db::headv, anter, posic, name, found);
    if (!found) {
      rdtemp_out(" Warning! Temperature set using curpt" + name + " does not exist");
      continue;
    }
    // The curve goes with its set, because both carry the same name. That name is a local copy, so
    // it outlives the deleted set record.
    ift_db::del_rpts(ift_db::headv, ift_db::tailv, anter, posic);
    curv_db::del_cur(name);
    --ift_db::npret;
  }
}

void rdtemp_new_set(int iwrit, std::string& actio, int nd) {
  auto s = std::make_unique<rpt_set>();
  s->lc = rdtemp_set_name("!PRESCRIBED TEMPERATURE SET ...");
  s->factor = c_input::getrea("FACTOR", 1.0, " Participation factor of this set .");
  rpt_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  // Tested before the curve and the node lines are read. A name can be used again if the DELETE
  // group, which comes before the new sets, has removed its old set.
  ift_db::srch_rpts(ift_db::headv, anter, posic, s->lc, found);
  if (found) runend("RDTEMP: Set using this name already");
  rdcurv("VELOC", s->lc);
  if (iwrit == 1) {
    rdtemp_out("");
    rdtemp_out(" PRESCRIBED TEMPERATURES");
    rdtemp_out("");
    if (nd == 1)
      rdtemp_out("      NODE         TEMP.");
    else if (nd == 2)
      rdtemp_out("      NODE        TEMP-I       TEMP-S.");
    else
      rdtemp_out("      NODE        TEMP-N        TEMP-I        TEMP-S");
  }
  if (actio == "NSTRA0") actio = "NSTRA1";
  // Reads through ENDTEM, so the caller's next card is another TEMSET or ENDPRE. The set joins the
  // ift_db list and is counted only after its nodes are complete.
  rdpret(iwrit, s->head, s->tail, s->nrv);
  ift_db::add_rpts(std::move(s), ift_db::headv, ift_db::tailv);
  ++ift_db::npret;
}

void rdtemp_prescribed(int iwrit, std::string& actio) {
  const int nd = rdtemp_ndoft();
  rdtemp_out(" PRESCRIBED TEMPERATURES IN TIME ");
  rdtemp_out("");
  // A deletion group is looked for only while sets exist. Any other card is handed back through
  // backs for the loop below to read; with no sets, a DELETE card ends that loop and stops the run
  // at the ENDPRE test.
  if (ift_db::npret > 0) {
    c_input::listen("RDTEMP");
    if (c_input::exists("DELETE"))
      rdtemp_delete_sets(actio);
    else
      c_input::backs = true;
  }
  if (iwrit == 1) {
    rdtemp_out("");
    rdtemp_out("");
  }
  for (;;) {
    c_input::listen("RDTEMP");
    if (!c_input::exists("TEMSET")) break;
    rdtemp_new_set(iwrit, actio, nd);
  }
  if (!c_input::exists("ENDPRE")) runend("RDTEMP:end_prescribed_temper expc.");
}

}  // namespace

void rdtemp(int iwrit, std::string& actio, int flag) {
  // Any flag other than 1 selects the prescribed sets.
  if (flag == 1)
    rdtemp_fixed(iwrit, actio);
  else
    rdtemp_prescribed(iwrit, actio);
}

void rdpret(int iwrit, std::unique_ptr<rpt_nod>& headn, rpt_nod*& tailn, int& nrpt) {
  const int nd = rdtemp_ndoft();
  ift_db::ini_rptn(headn, tailn);
  nrpt = 0;
  std::vector<int> labels;
  for (;;) {
    c_input::listen("RDPRET");
    if (c_input::closes_block("ENDTEM", "RDPRET", c_input::card_named("NODE", "A NODE-SET LINE"))) break;
    // A set left open would swallow the closing card of the sub-block.
    if (c_input::exists("ENDPRE")) runend("RDPRET: END_TEMSET CARD EXPECTED");
    rdtemp_numbers("RDPRET");
    double v[3] = {};
    // Values follow the label directly, without codes: with nd = 2 they sit at positions 2 and 3.
    for (int j = 1; j <= nd; ++j) v[j - 1] = lispa0::param(j + 1);
    rdtemp_line_labels(labels);
    for (const int lab : labels) {
      auto p = std::make_unique<rpt_nod>();
      p->node = lab;
      std::copy(v, v + nd, p->v_);
      ift_db::add_rptn(std::move(p), headn, tailn);
      // Counts records, not cards: a SET line naming 40 nodes adds 40. A label given twice makes
      // two records, as duplicates are not merged here.
      ++nrpt;
      if (iwrit == 1) {
        std::string line = fmt::I(lab, 10);
        for (int j = 0; j < nd; ++j) line += fmt::ES(v[j], 14, 5);
        rdtemp_out(line);
      }
    }
  }
}

}  // namespace vosk
