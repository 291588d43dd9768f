#include "testkit/test_element.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "cuttin/cut2_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::testkit::test_element {

namespace {

// The node labels of the sets of each type, ascending and without repeats.
std::array<std::vector<int>, esets_db::ntypes> nodes;
// The name of the first set of each type and the elements of its sets,
// kept for the restart dump.
std::array<std::string, esets_db::ntypes> names;
std::array<int, esets_db::ntypes> elements{};

// The sets of each type, in input order: name and the count of its element
// cards.
struct set_head {
  std::string name;
  int nelem = 0;
  std::vector<std::vector<int>> conn;  // node labels of each element card (input only)
};
std::array<std::vector<set_head>, esets_db::ntypes> heads;

template <int T>
void input(std::string_view task, int nelem, std::string_view elsnam) {
  call c{T, std::string(task), nelem, std::string(elsnam), 0};
  if (task == "INPUT") {
    std::vector<int>& set = nodes[T - 1];
    std::vector<std::vector<int>> conn;
    for (;;) {
      c_input::listen("TSTELM");
      if (c_input::exists("ENDELE")) break;
      c_input::pass_over();  // read by position
      ++c.cards;
      std::vector<int>& card = conn.emplace_back();
      for (int i = 2; i <= lispa0::nnpar; ++i) {
        set.push_back(int(lispa0::param(i)));
        card.push_back(int(lispa0::param(i)));
      }
    }
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    heads[T - 1].push_back({std::string(elsnam), c.cards, std::move(conn)});
    if (names[T - 1].empty()) names[T - 1] = std::string(elsnam);
    // The dump's element count is the count of element cards, so that a
    // restarted run writes the same result blocks.
    elements[T - 1] += c.cards;
    ++esets_db::nelms(T);
  } else if (task == "RESTAR") {
    // The record after the set's header: the node labels.
    fio::record_in r = rrec(51, "TSTELM");
    const int n = r.i4();
    std::vector<int>& set = nodes[T - 1];
    set.assign(std::size_t(std::max(n, 0)), 0);
    if (n > 0) r.ints(set.data(), n);
    names[T - 1] = std::string(elsnam);
    elements[T - 1] = nelem;
    heads[T - 1].assign(1, set_head{std::string(elsnam), nelem, {}});
  }
  calls.push_back(c);
}

template <int T>
void tasks(etask task, const elemnt_args& a) {
  using namespace npo_db;
  const int ndime = ctrl_db::ndime;
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      for (const int l : nodes[T - 1])
        if (const int n = chnode(l); n > 0)
          for (int d = 1; d <= ndime; ++d) ifpre(d, n) = 0;
      break;
    case etask::DUMPIN:
      // All the sets of the type as one set, in the layout every element
      // type writes: marker, type and name, element count, then its own
      // record (the node labels).
      if (!nodes[T - 1].empty() || !names[T - 1].empty()) {
        fio::record r;
        wrec(50, r.text("ELSET", 6));
        r.clear();
        wrec(50, r.text(esets_db::elty(T), 6).text(names[T - 1], 30));
        r.clear();
        wrec(50, r.i4(elements[T - 1]));
        r.clear();
        r.i4(int(nodes[T - 1].size()));
        if (!nodes[T - 1].empty()) r.ints(nodes[T - 1].data(), std::ptrdiff_t(nodes[T - 1].size()));
        wrec(50, r);
      }
      break;
    case etask::LUMASS:
      for (const int l : nodes[T - 1])
        if (const int n = chnode(l); n > 0) {
          for (int d = 1; d <= ndime; ++d) emass(d, n) += mass;
          outp_db::sumat += mass;
        }
      break;
    case etask::SLUMAS:
      for (const int l : nodes[T - 1])
        if (const int n = chnode(l); n > 0)
          for (int d = 1; d <= ndime; ++d) static_db::smass(d, n) += fictitious_mass;
      break;
    case etask::INCDLT:
      ctrl_db::upd_aemsc = false;
      if (a.deltc) *a.deltc = std::min(*a.deltc, critical);
      break;
    case etask::RESVPL:
      for (const int l : nodes[T - 1])
        if (const int n = chnode(l); n > 0)
          for (int d = 1; d <= ndime; ++d) {
            resid(d, n) += stiffness * (coora(d, n) - coord(d, n));
            if (gvar_db::static_ && a.istop && coorc.allocated() && coorc.size(2) == coora.size(2) &&
                std::abs(coora(d, n) - coorc(d, n)) > step_limit)
              *a.istop = 1;
          }
      break;
    case etask::SLNODS:
      // The set of that name answers; its connectivity (internal numbers)
      // when every element card holds the same positive number of nodes.
      for (const set_head& h : heads[T - 1]) {
        if (trim(h.name) != trim(a.name)) continue;
        if (a.flag2) *a.flag2 = true;
        if (!a.lnod || !*a.lnod) break;
        imat& t = **a.lnod;
        t.deallocate();
        const std::size_t nn = h.conn.empty() ? 0 : h.conn.front().size();
        bool even = nn > 0;
        for (const std::vector<int>& e : h.conn) even = even && e.size() == nn;
        if (!even) break;
        t.allocate(int(nn), int(h.conn.size()));
        for (std::size_t e = 0; e < h.conn.size(); ++e)
          for (std::size_t j = 0; j < nn; ++j) t(int(j) + 1, int(e) + 1) = chnode(h.conn[e][j]);
        break;
      }
      break;
    case etask::NODSET:
      // The set of that name answers with the labels of the nodes of its
      // element cards, each once, ascending.
      for (const set_head& h : heads[T - 1]) {
        if (trim(h.name) != trim(a.name)) continue;
        if (a.flag2) *a.flag2 = true;
        std::vector<int> labels;
        for (const std::vector<int>& e : h.conn) labels.insert(labels.end(), e.begin(), e.end());
        std::sort(labels.begin(), labels.end());
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
        meshmo_db::numpo = int(labels.size());
        meshmo_db::nodset = ivec(meshmo_db::numpo);
        for (int k = 1; k <= meshmo_db::numpo; ++k) meshmo_db::nodset(k) = labels[std::size_t(k - 1)];
        break;
      }
      break;
    case etask::CUTTIN:
      // The set of that name answers and, in two dimensions, writes the
      // cutting line and the side code it was given to the listing.
      for (const set_head& h : heads[T - 1]) {
        if (trim(h.name) != trim(a.name)) continue;
        if (a.flag2) *a.flag2 = true;
        if (ndime == 2)
          wline(lispa0::lures, "TEST ELEMENT CUT " + std::string(trim(h.name)) + ":" +
                                   fmt::ld(cut2_db::xl(1), cut2_db::yl(1), cut2_db::xl(2), cut2_db::yl(2), cut2_db::ir));
        break;
      }
      break;
    case etask::WRTPOS:
      for (const set_head& h : heads[T - 1]) {
        wrec(17, fio::record().i4(T).i4(h.nelem).text(h.name, 30));
        fio::record r;
        r.i4(int(nodes[T - 1].size()));
        for (const int l : nodes[T - 1]) r.i4(l);
        wrec(17, r);
      }
      break;
    case etask::OUTDYN:
      if (a.flag2 && *a.flag2)
        for (const set_head& h : heads[T - 1]) wrec(16, fio::record().i4(h.nelem).r8(*a.ttime));
      break;
    default:
      break;
  }
}

template <std::size_t... I>
constexpr std::array<esets_db::elm_input, sizeof...(I)> input_table(std::index_sequence<I...>) {
  return {&input<int(I) + 1>...};
}
template <std::size_t... I>
constexpr std::array<elemnt_table::entry, sizeof...(I)> task_table(std::index_sequence<I...>) {
  return {&tasks<int(I) + 1>...};
}

constexpr auto routines = input_table(std::make_index_sequence<esets_db::ntypes>{});
constexpr auto dispatchers = task_table(std::make_index_sequence<esets_db::ntypes>{});

}  // namespace

void route(int itype) {
  esets_db::inpd(itype) = routines[std::size_t(itype - 1)];
  elemnt_table::elem(itype) = dispatchers[std::size_t(itype - 1)];
}

void reset() {
  calls.clear();
  for (std::vector<int>& set : nodes) set.clear();
  for (std::vector<set_head>& h : heads) h.clear();
  for (std::string& n : names) n.clear();
  elements.fill(0);
}

}  // namespace vosk::testkit::test_element
