#include "matdb/sec_util.h"

#include "auxil/shape_functions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::sec_util {

using mat_dba::mater;
using mat_dba::postv;
using mat_dba::section;

mater& numat_material(int& numat, std::string_view notfound, std::string_view badtype,
                      std::initializer_list<int> types, int* position) {
  numat = c_input::getint("NUMAT", 1, "!Associated Material ..............");
  bool found = false;
  mater* m = nullptr;
  mat_dba::mat_search(numat, found, m, position);
  if (!found) runend(notfound);
  if (std::find(types.begin(), types.end(), m->mtype) == types.end()) runend(badtype);
  return *m;
}

mater& base_material(section& sec, std::string_view notfound, std::string_view badtype,
                     std::initializer_list<int> types) {
  int numat = 0;
  mater& m = numat_material(numat, notfound, badtype, types);
  sec.mabas = numat;
  sec.mtbas = &m;
  return m;
}

void size_arrays(section& sec, int ni, int nr, int code) {
  sec.secdef = 0;
  sec.secdef(1) = ni;
  sec.secdef(2) = nr;
  sec.secdef(3) = code;
  sec.iprop = ivec(ni);
  sec.rprop = rvec(nr);
  sec.iprop = 0;
  sec.rprop = 0.0;
}

std::pair<int, int> least_counts(int secty) {
  switch (secty) {
    case 0: return {4, 2};     // SOLID, one material
    case 1: return {2, 2};     // line sections
    case 2: return {6, 12};
    case 11: return {4, 7};    // SHELL1
    case 12: return {5, 13};   // SHELL2, one layer
    case 13: return {4, 26};   // SHELL3
    case 14: return {2, 11};   // SHELL4
    case 15: return {1, 23};   // SHELL5
    case 42: return {1, 17};
    case 43: return {2, 35};
    default: return {0, 0};
  }
}

namespace {

// The last group of the section's list (nullptr when it has none).
postv* last_group(section& sec) {
  postv* p = sec.postp.get();
  while (p && p->next) p = p->next.get();
  return p;
}

void append_group(section& sec, std::unique_ptr<postv> g) {
  postv* last = last_group(sec);
  if (last) {
    last->next = std::move(g);
  } else {
    sec.postp = std::move(g);
  }
}

// The number of the last quoted label of the run of labels that follows the
// keyword: the first label after a keyword takes the keyword's number slot
// (-k for label k) and the next ones the following positions. 0 when the
// keyword carries no label.
int last_label_after(std::string_view keyword) {
  int pos = 0;
  if (!c_input::exists(keyword, pos) || lispa0::param(pos) >= 0.0) return 0;
  int last = static_cast<int>(-lispa0::param(pos));
  for (int p = pos + 1; p <= std::min(lispa0::nwopa, lispa0::maxpos); ++p) {
    if (!lispa0::words(p).empty() || lispa0::param(p) != -(last + 1.0)) break;
    ++last;
  }
  return last;
}

std::string cut15(std::string_view s) {
  return std::string(s.substr(0, std::min<std::size_t>(s.size(), 15)));
}

}  // namespace

void attach_groups(section& sec, std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
  for (const auto& [n1, n2] : names) {
    auto g = std::make_unique<postv>();
    g->type = 0;
    g->dim = 1;
    g->name[0] = cut15(n1);
    g->name[1] = cut15(n2);
    append_group(sec, std::move(g));
    ++sec.secdef(4);
    ++sec.secdef(5);
  }
}

void attach_damage_groups(section& sec) {
  attach_groups(sec, {{"Damage//Average", "Average_damage"},
                      {"Damage//Maximum", "Maximum_damage"},
                      {"Damage//Layers", "Layers_damaged"},
                      {"Damage//Matrix", "Matrix_damage"},
                      {"Damage//Fiber", "Fiber_damage"}});
}

// Each variable card names its group with quoted labels after NAME (the
// keyword's value is minus the number of the last of them) and gives its
// kind by its first word.
void read_postpr(section& sec, std::string_view reader) {
  const std::string who(trim(reader));
  const int nvar = c_input::getint("NVAR", 0, " No of vars to post-process .......");
  sec.secdef(5) = nvar;
  int ngroups = 0, nvalues = 0;
  for (;;) {
    c_input::listen(who);
    if (c_input::exists("ENDPOS")) break;
    auto g = std::make_unique<postv>();
    c_input::getint("NAME", 0, "!-Variable names ..................");  // compulsory, no echo
    const int n = last_label_after("NAME");
    if (n <= 0) runend(who + ": Variable names missing");
    if (n > 7) runend(who + ": More than 7 names in a post-process group");
    const std::string_view kind = std::string_view(lispa0::words(1)).substr(0, 6);
    c_input::take(1);
    if (kind == "SCALAR") {
      g->type = 0;
      g->dim = 0;
      g->name[0] = cut15(lispa0::names(1));
      nvalues += 1;
    } else if (kind == "VECTOR" || kind == "TENSOR") {
      const bool vector = kind == "VECTOR";
      g->type = vector ? 1 : 2;
      g->dim = c_input::getint(
          "DIM", 0, vector ? "!Vector dimension ................." : "!Tensor dimension .................");
      for (int k = 1; k <= n; ++k) g->name[k - 1] = cut15(lispa0::names(k));
      nvalues += vector ? g->dim : g->dim * (g->dim + 1) / 2;
    } else {
      runend("Error reading post-process variables");
    }
    const std::string head = std::string(9, ' ') + "Variable Name " + std::string(24, '.') + " NAME   = ";
    wline(lispa0::lures, head + std::string(trim(g->name[0])));
    if (g->type != 0)
      for (int k = 2; k <= n; ++k)
        wline(lispa0::lures, std::string(57, ' ') + std::string(trim(g->name[k - 1])));
    append_group(sec, std::move(g));
    ++ngroups;
  }
  sec.secdef(4) = ngroups;
  if (nvar != 0 && nvar != nvalues) runend(who + " , No of vars to post-process is incorrect");
  sec.secdef(5) = nvalues;
}

void gauss_abscissae(int n, rvec& x) {
  // The shared Gauss-Legendre rule (it stops on a count outside 1 to 7).
  double posgp[7], weigp[7];
  gaussq(n, posgp, weigp);
  x = rvec(n);
  for (int k = 1; k <= n; ++k) x(k) = posgp[k - 1];
}

}  // namespace vosk::sec_util
