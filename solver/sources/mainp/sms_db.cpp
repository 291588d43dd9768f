// Selective mass scaling: the input block, the fibre builder, the fibre
// masses and the renumbering of the fibre nodes.
#include "mainp/sms_db.h"

#include <algorithm>
#include <cmath>

#include "auxil/chain.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace vosk::sms_db {

namespace {

constexpr int sms_runlog = 55;

// The element shapes: through-thickness edges and the two reference edges
// that measure the in-plane size (local node numbers from 1).
struct sms_shape {
  int ndime;
  int nnode;
  int nthick;
  int thick[4][2];
  int ref[2][2];
};
constexpr int sms_tetrahedron = 3;
constexpr sms_shape sms_shapes[5] = {
    {2, 3, 1, {{1, 2}}, {{1, 2}, {2, 3}}},                          // triangle
    {2, 4, 2, {{2, 3}, {4, 1}}, {{1, 2}, {3, 4}}},                  // quadrilateral
    {3, 4, 1, {{1, 2}}, {{1, 3}, {1, 4}}},                          // tetrahedron
    {3, 6, 3, {{1, 4}, {2, 5}, {3, 6}}, {{1, 2}, {1, 3}}},          // prism
    {3, 8, 4, {{1, 5}, {2, 6}, {3, 7}, {4, 8}}, {{1, 2}, {1, 4}}},  // hexahedron
};

// Shape number 1 to 5 of a set, 0 when the table has none.
int sms_shape_of(int ndime, int nnode) {
  for (int s = 0; s < 5; ++s)
    if (sms_shapes[s].ndime == ndime && sms_shapes[s].nnode == nnode) return s + 1;
  return 0;
}

void sms_to_all(const std::string& line) {  // screen, run log and listing
  fio::screen(line);
  wline(sms_runlog, line);
  wline(lispa0::lures, line);
}

void sms_to_screen_and_log(const std::string& line) {
  fio::screen(line);
  wline(sms_runlog, line);
}

void discard_sets() {
  sms_ns = 0;
  sms_name.clear();
  sms_alp.deallocate();
  sms_thl.deallocate();
}

void discard_fibres() {
  sms_nf = 0;
  sms_nnf = 0;
  sms_fibre.deallocate();
  sms_mf.deallocate();
  sms_faux.deallocate();
}

// Squared distance of two nodes at the current coordinates.
double sms_dist2(int a, int b) {
  double s = 0.0;
  for (int i = 1; i <= ctrl_db::ndime; ++i) {
    const double d = npo_db::coora(i, b) - npo_db::coora(i, a);
    s += d * d;
  }
  return s;
}

// The fibres while they are built, with a node index so that each edge
// finds its fibre without a search through the whole list. Fibres are
// numbered in list order from 1; no fibre leaves the list before the merge,
// so the first fibre of the list holding a node is the lowest number
// recorded for it.
struct fibre_builder {
  int max_nn = 21;
  std::vector<fiber*> by_id{nullptr};  // fibre of each number
  std::vector<int> first;              // per node: lowest fibre number holding it, 0 none

  explicit fibre_builder(int npoin, int maxnn) : max_nn(maxnn), first(std::size_t(npoin) + 1, 0) {}

  void hold(int node, int id) {
    int& f = first[std::size_t(node)];
    if (f == 0 || id < f) f = id;
  }

  // The error_2 block: the fibre has grown beyond max_nn nodes.
  void too_many(const fiber& fib) const {
    const int u = lispa0::lures;
    wline(u, "*** Selective Mass Scaling ERROR: error_2 ***");
    wline(u, fmt::X(5) + " The maximum number of nodes to be colapsed have been exceeded: current MAXNN=" +
                 fmt::I(max_nn, 4));
    wline(u, fmt::X(5) + " Please check the FEM mesh. Increase (or decrement) THLAY, if necessary.");
    wline(u, fmt::X(5) + " Current node list follows...");
    std::string line;
    int k = 0;
    for (const f_nod* p = fib.head.get(); p; p = p->next.get()) {
      line += fmt::I(npo_db::label(p->n), 7);
      if (++k == 10) {
        wline(u, line);
        line.clear();
        k = 0;
      }
    }
    if (k > 0) wline(u, line);
  }

  // One through-thickness edge (na, nb) of a set of alpha alp: it joins the
  // first fibre holding either node, or starts a fibre of its own.
  void edge(int na, int nb, double alp) {
    const int fa = first[std::size_t(na)], fb = first[std::size_t(nb)];
    const int id = fa == 0 ? fb : fb == 0 ? fa : std::min(fa, fb);
    if (id == 0) {
      auto nw = std::make_unique<fiber>();
      nw->alp = alp;
      add_node(*nw, na);
      add_node(*nw, nb);
      fiber* raw = nw.get();
      add_fibre(f_head, f_tail, std::move(nw), sms_nf);
      by_id.push_back(raw);
      hold(na, sms_nf);
      hold(nb, sms_nf);
      return;
    }
    fiber& f = *by_id[std::size_t(id)];
    const f_nod* p = f.head.get();
    while (p->n != na && p->n != nb) p = p->next.get();
    const int other = p->n == na ? nb : na;
    bool there = false;
    for (const f_nod* q = p->next.get(); q && !there; q = q->next.get()) there = q->n == other;
    if (!there) {
      add_node(f, other);
      hold(other, id);
      return;
    }
    f.alp = std::min(f.alp, alp);
    if (f.nn > max_nn) {
      too_many(f);
      sms_error = 2;
    }
  }

  // Joins fibres sharing a node: each fibre in list order takes in, for
  // each of its nodes in chain order (its new nodes included), every later
  // fibre holding that node, with the nodes it lacks in that fibre's order.
  void merge(int npoin) {
    const int count = int(by_id.size()) - 1;
    // The fibres holding each node, ascending. A fibre after the current
    // one has not changed since it was built, so these lists stay exact for
    // the searches among later fibres.
    std::vector<int> start(std::size_t(npoin) + 2, 0);
    for (int id = 1; id <= count; ++id)
      for (const f_nod* p = by_id[std::size_t(id)]->head.get(); p; p = p->next.get()) ++start[std::size_t(p->n) + 1];
    for (int n = 1; n <= npoin + 1; ++n) start[std::size_t(n)] += start[std::size_t(n) - 1];
    std::vector<int> holders(static_cast<std::size_t>(start[std::size_t(npoin) + 1]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int id = 1; id <= count; ++id)
      for (const f_nod* p = by_id[std::size_t(id)]->head.get(); p; p = p->next.get())
        holders[std::size_t(fill[std::size_t(p->n)]++)] = id;

    std::vector<char> alive(std::size_t(count) + 1, 1);
    std::vector<int> mark(std::size_t(npoin) + 1, 0);  // fibre number of the current fibre holding a node
    for (int id = 1; id <= count; ++id) {
      if (!alive[std::size_t(id)]) continue;
      fiber& f = *by_id[std::size_t(id)];
      for (const f_nod* p = f.head.get(); p; p = p->next.get()) mark[std::size_t(p->n)] = id;
      for (const f_nod* p = f.head.get(); p; p = p->next.get()) {
        const std::size_t n = std::size_t(p->n);
        for (int h = start[n]; h < start[n + 1]; ++h) {
          const int g = holders[std::size_t(h)];
          if (g <= id || !alive[std::size_t(g)]) continue;
          for (const f_nod* q = by_id[std::size_t(g)]->head.get(); q; q = q->next.get())
            if (mark[std::size_t(q->n)] != id) {
              add_node(f, q->n);
              mark[std::size_t(q->n)] = id;
            }
          alive[std::size_t(g)] = 0;
          --sms_nf;
        }
      }
    }
    // Unlink and free the fibres taken in.
    fiber* anter = nullptr;
    for (int id = 1; id <= count; ++id) {
      fiber* f = by_id[std::size_t(id)];
      if (alive[std::size_t(id)])
        anter = f;
      else
        unlink_chain(f_head, f_tail, anter, f);
    }
  }
};

}  // namespace

f_nod::~f_nod() { drop_chain(next); }
fiber::~fiber() { drop_chain(next); }

// ---- list operations ----

void add_node(fiber& fib, int node) {
  auto p = std::make_unique<f_nod>();
  p->n = node;
  append_chain(fib.head, fib.tail, std::move(p));
  ++fib.nn;
}

void add_fibre(std::unique_ptr<fiber>& head, fiber*& tail, std::unique_ptr<fiber> nw, int& nf) {
  append_chain(head, tail, std::move(nw));
  ++nf;
}

void sms_erase(std::unique_ptr<fiber>& head) { drop_chain(head); }

// ---- input ----

void read_sms_inf(const std::string& actio, int iwrit) {
  (void)iwrit;
  c_input::listen("SMSINF");
  if (!c_input::exists("SELECT")) {
    c_input::backs = true;
    if (sms_ns > 0) {
      sms_to_all(fmt::X(5) + "Selective-Mass-Scaling data from the previous strategy will be used.");
      if (trim(actio) == "NSTRA2") {
        sms_to_screen_and_log(fmt::X(5) + "Recomputing Selective-Mass-Scaling databases... Please wait...");
        compute_sms_db(sms_nnf);
      }
    }
    return;
  }

  discard_sets();
  discard_fibres();
  const int maxnn = c_input::getint("MAXNN", 21, " Maximum number of nodes along the thickness...");
  std::vector<std::string> names;
  std::vector<double> alps, thls;
  for (;;) {
    c_input::listen("SMSINF");
    if (c_input::exists("ENDSEL")) break;
    if (names.size() + 1 > 100) runend("SMS_INF: number of sets exceeded");
    bool found = false;
    const std::string name = c_input::get_name("ELSNAM", {.founds = &found, .stype = "ESET"});
    if (!found) runend("SMS_INF: Element Set not found ");
    const double beta = c_input::getrea("BETA", 0.0, " Scaling factor for mass scaling...");
    const double alpha =
        beta != 0.0 ? 1.0 / beta : c_input::getrea("ALPHA", 0.0, "!Inverse Scaling factor for mass scaling...");
    // The fibre mass divides by 1 - alpha, and a negative alpha reverses the
    // relative accelerations.
    if (!(alpha >= 0.0 && alpha < 1.0))
      runend("SMS_INF: ALPHA must lie in [0, 1) (BETA above 1) for set " + name);
    double thl = c_input::getrea("THLAY", 0.0, " Maximum thickness layer for mass scaling...");
    if (thl == 0.0) {
      const double thicn = c_input::getrea("THICN", 0.0, "!lamina  thickness of the set ..............");
      const int nlayr = c_input::getint("NLAYR", 0, "!Number of layer in the thickness ..........");
      if (nlayr <= 0) runend("SMS_INF: NLAYR must be positive for set " + name);
      thl = 1.5 * thicn / nlayr;
    }
    names.push_back(std::string(trim(name)));
    alps.push_back(alpha);
    thls.push_back(thl);
  }

  if (gvar_db::actchk) {
    sms_ns = 0;
    return;
  }
  sms_ns = int(names.size());
  sms_name = std::move(names);
  sms_alp.allocate(sms_ns);
  sms_thl.allocate(sms_ns);
  for (int s = 1; s <= sms_ns; ++s) {
    sms_alp(s) = alps[std::size_t(s - 1)];
    sms_thl(s) = thls[std::size_t(s - 1)];
  }
  compute_sms_db(maxnn);
}

// ---- the fibres ----

void compute_sms_db(int max_nn) {
  sms_error = 0;
  if (sms_ns < 1) {
    selective_mass_scaling = false;
    discard_sets();
    discard_fibres();
    return;
  }
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  sms_erase(f_head);
  f_tail = nullptr;
  sms_nf = 0;
  fibre_builder b(npoin, max_nn);

  imat conn;
  imat* table = &conn;
  bool reorder = true;  // solid sets turn their thickness onto the shortest edge first
  for (int s = 1; s <= sms_ns && sms_error == 0; ++s) {
    int nlong = 0;
    double longest = 0.0;
    bool found = false;
    conn.deallocate();
    elemnt(etask::SLNODS, {.name = sms_name[std::size_t(s - 1)], .lnod = &table, .flag1 = &reorder, .flag2 = &found});
    if (!found) runend("SMS_INF: Elm set not found");
    const int shape = conn.allocated() ? sms_shape_of(ndime, int(conn.size(1))) : 0;
    if (shape == 0) runend("SMS_INF: elm_type not admissible");
    const sms_shape& sh = sms_shapes[shape - 1];
    const int nelem = int(conn.size(2));
    for (int e = 1; e <= nelem && sms_error == 0; ++e) {
      for (int j = 1; j <= sh.nnode; ++j)
        if (conn(j, e) < 1 || conn(j, e) > npoin) runend("SMS_INF: element node not in the mesh");
      const double smin = std::min(sms_dist2(conn(sh.ref[0][0], e), conn(sh.ref[0][1], e)),
                                   sms_dist2(conn(sh.ref[1][0], e), conn(sh.ref[1][1], e)));
      for (int t = 0; t < sh.nthick; ++t) {
        const int na = conn(sh.thick[t][0], e), nb = conn(sh.thick[t][1], e);
        const double l2 = sms_dist2(na, nb);
        if (smin / l2 < 1.7 * 1.7) {
          sms_error = 1;
          break;
        }
        if (shape != sms_tetrahedron && l2 / smin > sms_alp(s)) {
          const int u = lispa0::lures;
          wline(u, "*** Selective Mass Scaling INFO ***");
          wline(u, fmt::X(5) + " Element squared aspect ratio: " + fmt::E(smin / l2, 12, 4));
          wline(u, fmt::X(5) + " is smaller than provided BETA (ALPHA^-1) value: " + fmt::E(1.0 / sms_alp(s), 12, 4));
          wline(u, fmt::X(5) + " BETA (ALPHA^-1) changed to Minimum value.");
          sms_alp(s) = l2 / smin;
        }
        const double len = std::sqrt(l2);
        if (len > 1.5 * sms_thl(s)) {
          if (shape == sms_tetrahedron) continue;
          ++nlong;
          longest = std::max(longest, len);
        }
        if (na == nb) continue;  // a collapsed edge has no thickness direction
        b.edge(na, nb, sms_alp(s));
        if (sms_error > 0) break;
      }
    }
    if (sms_error == 0 && nlong > 0) {
      const std::string l1 = fmt::X(10) + "*** INFO: " + fmt::I(nlong, 6) +
                             " edges found with length larger than provided (" + fmt::E(sms_thl(s), 12, 4) + ").";
      const std::string l2 = fmt::X(23) + "Maximum layer thickness found: " + fmt::E(longest, 12, 4);
      for (const std::string* l : {&l1, &l2}) {
        fio::screen(*l);
        wline(lispa0::lures, *l);
      }
    }
  }

  if (sms_error == 0) b.merge(npoin);

  if (sms_error != 0) {
    sms_to_screen_and_log(fmt::X(10) + "*** WARNING: Selective Mass Scaling will be disabled due to...");
    sms_to_screen_and_log(fmt::X(23) + (sms_error == 1
                                            ? "error_1: some elements with aspect ratio smaller than minimiun. (min=1.70)"
                                            : "error_2: exceeded the maximum number of element layers along the "
                                              "thickness. (max=20)"));
    sms_erase(f_head);
    f_tail = nullptr;
    selective_mass_scaling = false;
    discard_sets();
    discard_fibres();
    return;
  }

  int nnf = 2;
  for (const fiber* f = f_head.get(); f; f = f->next.get()) nnf = std::max(nnf, f->nn);
  sms_nnf = nnf;
  wline(lispa0::lures, " Number of fibres:" + fmt::I(sms_nf, 5));
  wline(lispa0::lures, " Max No of nodes:" + fmt::I(sms_nnf, 5));
  if (sms_nf > 0) {
    sms_fibre.allocate(sms_nnf, sms_nf);
    sms_mf.allocate(2, sms_nf);
    sms_faux.allocate(ndime, sms_nf);
    int i = 0;
    for (const fiber* f = f_head.get(); f; f = f->next.get()) {
      ++i;
      int j = 0;
      for (const f_nod* p = f->head.get(); p; p = p->next.get()) sms_fibre(++j, i) = p->n;
      sms_mf(2, i) = f->alp;
    }
    selective_mass_scaling = true;
  } else {
    // No fibre to correct: nothing is applied.
    selective_mass_scaling = false;
    sms_fibre.deallocate();
    sms_mf.deallocate();
    sms_faux.deallocate();
  }
  sms_erase(f_head);
  f_tail = nullptr;
}

// Sum over the fibre's nodes and the translational directions of the
// equation mass (or the nodal mass of a direction without equation),
// divided by (1 - alpha) and by ndime.
void fibre_mass(const rmat& emass) {
  const int ndime = ctrl_db::ndime;
  for (int i = 1; i <= sms_nf; ++i) {
    double m = 0.0;
    for (int j = 1; j <= sms_nnf; ++j) {
      const int n = sms_fibre(j, i);
      if (n == 0) break;
      for (int d = 1; d <= ndime; ++d) {
        const int k = npo_db::ifpre(d, n);
        m += k >= 1 ? npo_db::ymass(k) : emass(d, n);
      }
    }
    sms_mf(1, i) = m / (1.0 - sms_mf(2, i)) / ndime;
  }
}

// ---- renumbering ----

void updlon_sms() {
  const int nold = int(npo_db::oldlb.size());
  std::vector<int> col(std::size_t(std::max(sms_nnf, 0)));
  int kept = 0;
  const bool echo = ctrl_db::echo_chnode;
  ctrl_db::echo_chnode = false;
  for (int f = 1; f <= sms_nf; ++f) {
    int m = 0;
    for (int j = 1; j <= sms_nnf; ++j) {
      const int n = sms_fibre(j, f);
      if (n == 0) break;
      const int nn = n <= nold ? chnode(npo_db::oldlb(n)) : 0;
      if (nn > 0) col[std::size_t(m++)] = nn;
    }
    if (m == 0) continue;  // every node of the fibre vanished
    ++kept;
    for (int j = 1; j <= sms_nnf; ++j) sms_fibre(j, kept) = j <= m ? col[std::size_t(j - 1)] : 0;
    sms_mf(1, kept) = sms_mf(1, f);
    sms_mf(2, kept) = sms_mf(2, f);
  }
  ctrl_db::echo_chnode = echo;
  sms_nf = kept;
  if (kept == 0) {
    selective_mass_scaling = false;
    discard_sets();
    discard_fibres();
  }
}

void reset() {
  selective_mass_scaling = false;
  sms_error = 0;
  sms_erase(f_head);
  f_tail = nullptr;
  discard_sets();
  discard_fibres();
}

}  // namespace vosk::sms_db
