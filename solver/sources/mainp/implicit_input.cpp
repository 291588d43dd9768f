#include "mainp/implicit_input.h"

#include <memory>
#include <vector>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/ifx_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::implicit_input {

namespace {

using ifx_db::ifx_nod;

constexpr int result_unit = 71;
constexpr int run_log = 55;

// Number i of the current card; the numbers missing at the end count as 0.
double card_number(int i) { return i <= lispa0::nnpar && i <= lispa0::maxpos ? lispa0::param(i) : 0.0; }


// Screen and run log.
void warn(const std::string& line) {
  fio::screen(line);
  wline(run_log, line);
}

// Lists the set's node labels in meshmo_db::nodset; false when no set has
// the name.
bool list_set_nodes(std::string_view name) {
  bool found = false;
  elemnt(etask::NODSET, {.name = name, .flag2 = &found});
  return found;
}

// For each internal node number, its position in meshmo_db::nodset (0 for a
// node outside the set).
std::vector<int> set_positions() {
  std::vector<int> pos(std::size_t(std::max(ctrl_db::npoin, 0)) + 1, 0);
  for (int i = 1; i <= meshmo_db::numpo; ++i) {
    const int n = chnode_quiet(meshmo_db::nodset(i));
    if (n > 0 && pos[std::size_t(n)] == 0) pos[std::size_t(n)] = i;
  }
  return pos;
}

// The work list of restraint records, in the order of appending.
struct restraint_list {
  std::unique_ptr<ifx_nod> head;
  ifx_nod* tail = nullptr;

  ifx_nod* find(int label) {
    ifx_nod* anter = nullptr;
    ifx_nod* posic = nullptr;
    bool found = false;
    ifx_db::srch_ifx(head, anter, posic, label, found);
    return found ? posic : nullptr;
  }

  // Appends rec; a record of the same label leaves the list first. True
  // when the label had no record (a new row).
  bool replace(std::unique_ptr<ifx_nod> rec) {
    ifx_nod* anter = nullptr;
    ifx_nod* posic = nullptr;
    bool found = false;
    ifx_db::srch_ifx(head, anter, posic, rec->ifix(1), found);
    if (found) ifx_db::del_ifx(head, tail, anter, posic);
    ifx_db::add_ifx(std::move(rec), head, tail);
    return !found;
  }
};

// The echo of a restraint row: the label in 7 columns, 3 blanks, the codes
// in 2 columns each.
void echo_row(const ifx_nod& r, int ncode) {
  std::string line = fmt::I(r.ifix(1), 7) + "   ";
  for (int k = 2; k <= ncode + 1; ++k) line += fmt::I(r.ifix(k), 2);
  wline(lispa0::lures, line);
}

}  // namespace

bool result_file_exists() {
  std::string rest = std::string(trim(name_db::output)) + ".sbf_s";
  int status = 0;
  c_input::openfi(result_unit, &rest, nullptr, nullptr, &status);
  if (status != 0) return false;
  fio::close(result_unit);
  return true;
}

void skip_block(std::string_view routine, std::string_view endword) {
  do {
    c_input::listen(routine);
    c_input::pass_over();  // the block is not read here
  } while (!c_input::exists(endword));
}

void check_ndofn(std::string_view routine, int ndofn) {
  if (ndofn > 6) runend(std::string(routine) + ": A RESTRAINT ROW HOLDS AT MOST 6 DEGREES OF FREEDOM PER NODE");
}

void read_set_and_counts(std::string_view texts, std::string_view notfound, std::string& name, int& etype, int& nfix,
                         int& npos) {
  name = c_input::get_name("ELSNAM", {.texts = texts, .stype = "ESET"});
  name = name.substr(0, std::min<std::size_t>(name.size(), 30));
  bool found = false;
  etype = 0;
  elemnt(etask::SEARCH, {.name = name, .igrav = &etype, .flag2 = &found});
  if (!found) runend(notfound);
  nfix = c_input::getint("NFIX", 0, "!NUMBER OF RESTRAINED NODES .......");
  npos = c_input::getint("NFIXP", 0, " NUMBER OF RESTRAINED NODES BY POS .......");
}

void read_solver_cards(std::string_view routine, const solver_fields& s) {
  s.solty = "PARALE";
  s.fredu = 3;
  s.nproc = gvar_db::ncpu;
  s.idire = 0;
  c_input::listen(routine);
  if (!c_input::exists("SOLVER")) {
    c_input::backs = true;
    return;
  }
  c_input::listen(routine);
  s.solty = c_input::getchar("TYPE", "SKYLIN", " Solver type for system solution...");
  if (s.solty != "PARALE") return;
  s.fredu = c_input::getint("REDUC", 3, " Fill-in reducing ordering method .");
  if (s.fredu == 3) s.nproc = c_input::getint("NPROC", gvar_db::ncpu, " Number of processors used in reduc.");
  if (c_input::exists("ITERAT")) {
    s.idire = 1;
    s.epcgs = c_input::getint("CGSEP", 6, " Eps order in iterative CGS.......");
  }
}

void restraint_table(const restraint_job& job) {
  const int ncode = job.ndofn + 1;  // codes per row
  const int ncol = job.ndofn + 2;   // the label and the codes

  c_input::listen(job.routine);
  const bool bounda = c_input::exists("BOUNDA");
  if (!bounda) {
    c_input::backs = true;
    // Fixings by coordinates given without a BOUNDA block still restrain
    // their nodes: the table is built as after an empty block.
    if (job.nfix_pos == 0) {
      job.nfix = 0;
      return;
    }
  }

  job.nfix = 0;
  if (!list_set_nodes(job.set_name)) runend(job.notfound);
  const std::vector<int> in_set = set_positions();
  restraint_list list;

  // The BOUNDA cards: a label and ndofn+1 codes each.
  int added = 0;
  while (bounda) {
    c_input::listen(job.routine);
    if (c_input::exists("ENDBOU")) break;
    if (c_input::exists(job.endword)) {
      c_input::backs = true;  // the caller's end check reads it
      break;
    }
    const int label = c_input::card_integer(card_number(1), job.routine);
    const int n = chnode_quiet(label);
    if (n > 0 && in_set[std::size_t(n)] > 0) {
      std::unique_ptr<ifx_nod> rec;
      ifx_db::new_ifx(rec);
      rec->ifix(1) = label;
      for (int k = 2; k <= ncol; ++k) rec->ifix(k) = c_input::card_integer(card_number(k), job.routine);
      const ifx_nod& r = *rec;
      if (list.replace(std::move(rec))) ++added;
      echo_row(r, ncode);
    } else if (n == 0) {
      warn(std::string(5, ' ') + "***  WARNING: Node " + fmt::I(label, 8) + " does not exist !");
    } else {
      warn(std::string(5, ' ') + "***  WARNING: Node" + fmt::I(label, 8) + " does not belong to element set!");
    }
  }
  job.nfix += added;

  // The fixings by coordinates replace the rows of their nodes.
  added = 0;
  for (int i = 1; i <= job.nfix_pos; ++i) {
    std::unique_ptr<ifx_nod> rec;
    ifx_db::new_ifx(rec);
    for (int k = 1; k <= ncol; ++k) rec->ifix(k) = job.fix_by_pos(i, k);
    const ifx_nod& r = *rec;
    if (list.replace(std::move(rec))) ++added;
    echo_row(r, ncode);
  }
  job.nfix += added;
  job.nfix_pos = 0;
  job.fix_by_pos = imat();

  // Nodes kept across remeshing take the codes common to the rows of their
  // dependency nodes (not echoed).
  added = 0;
  for (nrem_db::nrem_nod* p = nrem_db::head_nrem; p; p = p->next) {
    int codes[8] = {};
    for (int k = 2; k <= ncol; ++k) codes[k - 1] = 1;
    int found = 0;
    for (int d = 1; d <= 4; ++d) {
      const int dep = p->color_dep(d);
      if (dep <= 0 || dep > npo_db::label.size()) continue;
      const ifx_nod* r = list.find(npo_db::label(dep));
      if (!r) continue;
      ++found;
      for (int k = 2; k <= ncol; ++k) codes[k - 1] &= r->ifix(k);
    }
    if (found == 0)
      for (int k = 2; k <= ncol; ++k) codes[k - 1] = 0;
    if (p->ipoin <= 0 || p->ipoin > npo_db::label.size()) continue;
    const int label = npo_db::label(p->ipoin);
    if (ifx_nod* own = list.find(label)) {
      for (int k = 2; k <= ncol; ++k) own->ifix(k) = codes[k - 1];
    } else {
      bool any = false;
      for (int k = 2; k <= ncol; ++k) any = any || codes[k - 1] == 1;
      if (!any) continue;
      std::unique_ptr<ifx_nod> rec;
      ifx_db::new_ifx(rec);
      rec->ifix(1) = label;
      for (int k = 2; k <= ncol; ++k) rec->ifix(k) = codes[k - 1];
      list.replace(std::move(rec));
      ++added;
    }
  }
  job.nfix += added;

  // The table, row by row in list order.
  job.fixsp = imat(job.nfix, ncol);
  job.fixsp.fill(0);
  int row = 0;
  for (const ifx_nod* r = list.head.get(); r && row < job.nfix; r = r->next.get()) {
    ++row;
    for (int k = 1; k <= ncol; ++k) job.fixsp(row, k) = r->ifix(k);
  }
}

}  // namespace vosk::implicit_input
