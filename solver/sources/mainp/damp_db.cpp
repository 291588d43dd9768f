// Damping data: the damping block of a stage, the per-equation coefficients
// of every numbering, the re-tuning of the pseudo-static loop and the
// relabelling of the sets.
#include "mainp/damp_db.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "auxil/chain.h"
#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"

namespace vosk::damp_db {

namespace {

constexpr int damp_debug = 58;

std::string damp_cut30(std::string_view s) { return std::string(trim(s.substr(0, std::min<std::size_t>(s.size(), 30)))); }

// Listing echo of labels, eight per line in fields of 10.
void damp_echo_labels(const std::vector<int>& labels) {
  std::string line;
  int k = 0;
  for (const int l : labels) {
    line += fmt::I(l, 10);
    if (++k == 8) {
      wline(lispa0::lures, line);
      line.clear();
      k = 0;
    }
  }
  // Writes the last, partly filled line: ten labels give a line of eight and one of two, and an
  // empty list gives none.
  if (k > 0) wline(lispa0::lures, line);
}

// A damping set whose coefficients damp nothing stops at its card.
[[noreturn]] void damp_data_error(const damp_set& ds, std::string_view why) {
  runend("RDDAMP: DAMPING SET " + std::string(trim(ds.name)) + " DAMPS NOTHING: " + std::string(why));
}

// Calls f(label) for every node of a set: its node list, then every label
// of its node sets.
template <class F>
void damp_each_label(const damp_set& ds, F f) {
  // A node named more than once, say in the list and again in a node set, is passed to f once for
  // each mention, so its shares add up in gres_damp.
  for (const damp_nod* p = ds.headn.get(); p; p = p->next.get()) f(p->node);
  for (const damp_nds* s = ds.heads.get(); s; s = s->next.get()) {
    bool found = false;
    nsets_db::nset* ns = nullptr;
    nsets_db::nsdb_search(s->name, found, ns);
    if (!found) continue;
    for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) f(nsets_db::get_label(*ns));
  }
}

// A period for the debug line: truncated to an integer, or the largest one
// (a field of asterisks) when it does not fit.
long long damp_period_of(double f) {
  const double p = 1.0 / f;
  // The negated test catches an infinite period and a NaN too, neither of which can be converted
  // to an integer. The bound lies just below the largest 64-bit value.
  if (!(std::abs(p) < 9.0e18)) return std::numeric_limits<long long>::max();
  return static_cast<long long>(p);
}

}  // namespace

damp_nod::~damp_nod() { drop_chain(next); }
damp_nds::~damp_nds() { drop_chain(next); }
// Drops just the following sets; headn and heads are members and are released afterwards through
// their own destructors.
damp_set::~damp_set() { drop_chain(next); }

// ---- list operations ----

std::unique_ptr<damp_set> alloc_damps() { return std::make_unique<damp_set>(); }

void ini_dampn(damp_set& ds) {
  drop_chain(ds.headn);
  ds.tailn = nullptr;
  drop_chain(ds.heads);
  ds.tails = nullptr;
  ds.numpn = ds.numst = 0;
}

// numpn is left to the caller: rd_damps counts each call and rest_damp sets the total. del_dn, in
// contrast, lowers it itself.
void add_dampn(damp_set& ds, int node) {
  auto p = std::make_unique<damp_nod>();
  p->node = node;
  append_chain(ds.headn, ds.tailn, std::move(p));
}

void add_dampns(damp_set& ds, std::string_view name) {
  auto p = std::make_unique<damp_nds>();
  p->name = damp_cut30(name);
  append_chain(ds.heads, ds.tails, std::move(p));
}

// Leaves ndamp as it is; del_all_damps is the call that keeps the list and its count together.
void ini_damps() {
  drop_chain(headd);
  taild = nullptr;
}

void add_damps(std::unique_ptr<damp_set> ds) { append_chain(headd, taild, std::move(ds)); }

void dalloc_damps(std::unique_ptr<damp_set>& ds) {
  if (!ds) return;
  ini_dampn(*ds);
  ds.reset();
}

void del_all_damps() {
  ini_damps();
  ndamp = 0;
}

// The pair anter and posic is what del_dn takes. It holds only until the node list changes.
void srch_dn(const damp_set& ds, int node, damp_nod*& anter, damp_nod*& posic, bool& found) {
  posic = find_chain(ds.headn, anter, [node](const damp_nod& p) { return p.node == node; });
  found = posic != nullptr;
}

void del_dn(damp_set& ds, damp_nod* anter, damp_nod* posic) {
  if (unlink_chain(ds.headn, ds.tailn, anter, posic)) --ds.numpn;
}

// ---- input ----

void rddamp(int iwrit) {
  c_input::listen("RDDAMP");
  if (!c_input::exists("DAMPIN")) {
    // The card belongs to something else: it is marked to be taken again, and the type, the sets
    // and ndamp stay as they were.
    c_input::backs = true;
    if (ndamp > 0) wline(lispa0::lures, "Damping from the previous strategy used.");
    return;
  }
  const int deftype = c_input::exists("RAYLEI") ? 3 : 1;
  dtype = c_input::getint("DTYPE", deftype, " Damping type (1:stand,2:nonvisco.,3:Rayleigh");
  if (dtype < 1 || dtype > 3)
    runend("RDDAMP: DTYPE = " + std::to_string(dtype) +
           " IS NO DAMPING TYPE: 1 (STANDARD), 2 (NON-VISCOUS) OR 3 (RAYLEIGH)");
  // A new block replaces the earlier sets as a whole. One that ends at once therefore leaves no
  // sets and ndamp at 0.
  del_all_damps();
  for (;;) {
    c_input::listen("RDDAMP");
    // The same word closes a set inside rd_damps, so the last set is followed by two end cards:
    // one for the set and one for the block.
    if (c_input::exists("ENDDAM")) break;
    ++ndamp;
    std::unique_ptr<damp_set> ds = alloc_damps();
    rd_damps(*ds, dtype, iwrit);
    add_damps(std::move(ds));
  }
}

void rd_damps(damp_set& ds, int type, int iwrit) {
  ds.name = damp_cut30(c_input::get_name("DAMPSE", {.texts = " DAMPING DATA SET: ", .stype = "NSET"}));

  // The coefficients; any type other than 1 and 2 reads as Rayleigh.
  c_input::listen("RDDAMP");
  if (type == 1) {
    const double ampli = c_input::getrea("AMPLI", 0.0, " Amplitude of damped vibrations....");
    const double freq = c_input::getrea("FREQ", 0.0, " Period (seconds)..................");
    if (ampli > 0.0 && freq != 0.0) {
      // The rate lets the amplitude fall to AMPLI percent within |FREQ| seconds. AMPLI 1 and FREQ
      // 0.5 give ln(100) / 0.5 = 9.21 and a second coefficient of 2. A negative FREQ damps alike,
      // but its negative second coefficient keeps the set out of updt_dval.
      ds.xitat[0] = std::log(100.0 / ampli) / std::abs(freq);
      ds.xitat[1] = 1.0 / freq;
    } else {
      damp_data_error(ds, "TYPE 1 NEEDS A POSITIVE AMPLI AND A NON-ZERO FREQ");
    }
  } else if (type == 2) {
    const double alpha = c_input::getrea("ALPHA", 0.0, " Damping constant for transl.dof...");
    // BETA defaults to ALPHA, so a card with ALPHA alone damps rotations like translations.
    const double beta = c_input::getrea("BETA", alpha, " Damping constant for rotat. dof...");
    if (!(alpha >= 0.0 && alpha <= 1.0) || !(beta >= 0.0 && beta <= 1.0))
      runend("Rd_damps: Damping constant should be > 0 and < 1");
    ds.xitat[0] = alpha;
    ds.xitat[1] = beta;
  } else {
    const double alpha = c_input::getrea("ALPHA", 0.0, " Damping coeff for mass matrix  ...");
    const double beta = c_input::getrea("BETA", 0.0, " Damping coeff for stiffness mat...");
    // One positive coefficient is enough. With BETA at 0 the set damps through the mass only and
    // updt_dval passes it over.
    if (alpha > 0.0 || beta > 0.0) {
      ds.xitat[0] = alpha;
      ds.xitat[1] = beta;
    } else {
      damp_data_error(ds, "RAYLEIGH DAMPING NEEDS A POSITIVE ALPHA OR BETA");
    }
  }

  // The nodes: ranges, node sets and free lists of labels.
  std::vector<int> echo;
  for (;;) {
    c_input::listen("RDDAMP");
    if (c_input::exists("ENDDAM")) break;
    echo.clear();
    if (c_input::exists("FROM")) {
      const long long from = c_input::getint("FROM", 0, "!From node  ......................");
      const long long to = c_input::getint("TO", 0, "!To node .........................");
      const long long step = c_input::getint("STEP", 1, " Step (every) ....................");
      if (step == 0) runend("Rd_damps: STEP of a node range must not be 0");
      // Counts both ends and works in either direction: 1 to 10 by 3 gives 12 / 3 = 4 labels (1,
      // 4, 7, 10), and 10 to 1 by -3 gives 4 as well. 5 to 1 by 1 gives -3, so nothing is added.
      // The 64-bit operands keep the sum from overflowing.
      const long long count = (to - from + step) / step;
      for (long long i = 0; i < count; ++i) {
        const int label = int(from + i * step);
        // Labels of a range are not checked here, so a range may span gaps in the numbering;
        // add_node_to_array skips a label without a node. Labels listed one by one go through
        // card_node instead.
        add_dampn(ds, label);
        ++ds.numpn;
        echo.push_back(label);
      }
      if (iwrit > 0) damp_echo_labels(echo);
    } else if (c_input::exists("SET")) {
      const std::string name = damp_cut30(c_input::get_name("SET", {.stype = "NSET"}));
      nsets_db::nsdb_search_or_stop(name);
      add_dampns(ds, name);
      ++ds.numst;
      if (iwrit > 0) wline(lispa0::lures, " SET:" + name);
    } else {
      // A card with neither keyword is a plain list of labels, so it is taken again and read as
      // integers.
      c_input::backs = true;
      c_input::rdfrin("RDDAMP", c_input::intrd, c_input::nintg, 40);
      const int n = std::min(c_input::nintg, 40);
      for (int i = 1; i <= n; ++i) {
        card_node(c_input::intrd(i), "RDDAMP", "DAMPING LIST");
        add_dampn(ds, c_input::intrd(i));
        ++ds.numpn;
        echo.push_back(c_input::intrd(i));
      }
      if (iwrit > 0) damp_echo_labels(echo);
    }
  }
  // Reached also when the set had range cards but each of them was empty.
  if (ds.numpn == 0 && ds.numst == 0) damp_data_error(ds, "IT NAMES NO NODES (NO NODE, RANGE OR SET LINE BEFORE ITS END CARD)");
}

// ---- per-equation coefficients ----

void gres_damp(int ndime, int ndofn, int neq, const imat& ifpre) {
  // All four arrays go, since the type may have changed since the last numbering and
  // add_node_to_array adds to what it finds. The accumulated dispr and stifr are lost with them.
  damp.deallocate();
  dampr.deallocate();
  dispr.deallocate();
  stifr.deallocate();
  if (dtype == 3) {
    dampr.allocate(neq, 2);
    dispr.allocate(neq);
    stifr.allocate(neq);
  } else if (dtype == 1 || dtype == 2) {
    damp.allocate(neq);
  } else {
    return;  // no damping of the update for another type, so no arrays
  }
  for (const damp_set* ds = headd.get(); ds; ds = ds->next.get())
    damp_each_label(*ds, [&](int label) { add_node_to_array(label, ndime, ndofn, ifpre, ds->xitat); });
}

void add_node_to_array(int node, int ndime, int ndofn, const imat& ifpre, const double xitat[2]) {
  const int n = chnode(node);
  if (n == 0) return;  // no such node
  const bool rayleigh = dtype == 3;
  if (!rayleigh && dtype != 1 && dtype != 2) return;
  for (int d = 1; d <= ndofn; ++d) {
    const int k = ifpre(d, n);
    if (k <= 0) continue;  // fixed, prescribed, dependent or no equation
    if (rayleigh) {
      dampr(k, 1) += xitat[0];
      dampr(k, 2) += xitat[1];
    } else if (d <= ndime || dtype == 1) {
      damp(k) += xitat[0];
    } else {
      damp(k) += xitat[1];  // type 2: BETA on rotations
    }
  }
}

// ---- re-tuning to an estimated period ----

void updt_dval(int ndime, int pmin, int pmax, bool& flag, const updt_dval_args& a) {
  (void)ndime;
  flag = false;
  // Without itera all four matrices are needed; if one is missing, no set changes and flag stays
  // false.
  const bool estimate = a.resid && a.resid_o && a.incdis && a.smass;
  for (damp_set* ds = headd.get(); ds; ds = ds->next.get()) {
    if (!(ds->xitat[1] > 0.0)) continue;
    const double h = ds->xitat[1];
    double we = 0.0;
    if (a.itera) {
      // The period is taken as four times the iteration count: itera = 25 gives a period of 100
      // and we = 0.01. When itera is given, the matrices are not looked at.
      we = 1.0 / (4.0 * *a.itera);
    } else {
      if (!estimate) continue;
      const rmat& resid = *a.resid;
      const rmat& resid_o = *a.resid_o;
      const rmat& incdis = *a.incdis;
      const rmat& smass = *a.smass;
      const int rows = int(incdis.size(1));
      double num = 0.0, den = 0.0;
      damp_each_label(*ds, [&](int label) {
        const int n = chnode_quiet(label);
        if (n == 0) return;  // no such node
        double s2 = 0.0;
        for (int i = 1; i <= rows; ++i) {
          // num gathers the change of force times displacement increment, a stiffness measure, and
          // den the mass times squared increment. The root of their quotient is the frequency. Row
          // 1 of smass serves every row of the increments.
          num += (resid(i, n) - resid_o(i, n)) * incdis(i, n);
          s2 += incdis(i, n) * incdis(i, n);
        }
        den += s2 * smass(1, n);
      });
      if (den == 0.0) continue;  // nodes without motion: the set keeps its values
      // The force change may oppose the motion and make num negative, hence the absolute value.
      we = std::sqrt(std::abs(num) / den);
    }
    // Bounds the period 1 / we: with pmax 200, a we of 0.002 (period 500) becomes 0.005. A we of 0
    // counts as an infinite period and also ends at pmax. The lower bound comes second, so pmin
    // wins if the two conflict.
    if (1.0 / we > pmax) we = 1.0 / pmax;
    if (pmin > 1.0 / we) we = 1.0 / pmin;
    double ratio = we / h;
    if (a.fdamp) {
      const double fd = *a.fdamp;
      // Keeps the ratio within 1 / fd and fd, which needs fdamp to be at least 1. With fdamp 2, h
      // = 0.01 and we = 0.05, the ratio 5 is cut to 2 and the new frequency is 0.02.
      ratio = std::max(std::min(ratio, fd), 1.0 / fd);
      wline(damp_debug, fmt::I(damp_period_of(h), 10) + fmt::I(damp_period_of(we), 10) + fmt::F(ratio, 7, 2));
    }
    // One ratio for both keeps their proportion. For type 1 that proportion is ln(100 / AMPLI), so
    // the decay per period stays as it was read.
    ds->xitat[0] = ds->xitat[0] * ratio;
    ds->xitat[1] = ratio * h;
    // Set for each set that gets this far, even if the ratio came out as 1.
    flag = true;
  }
}

// ---- relabelling ----

void updlon_damp() {
  if (ndamp == 0) return;
  damp_set* anter = nullptr;
  damp_set* ds = headd.get();
  while (ds) {
    // Node entries whose labels vanished.
    damp_nod* pa = nullptr;
    damp_nod* p = ds->headn.get();
    while (p) {
      // The successor is fetched first because unlinking releases p. The predecessor pa advances
      // only past entries that stay.
      damp_nod* nx = p->next.get();
      // A label that vanished is no error for a damping set: its record goes.
      if (chnode_quiet(p->node) == 0)
        unlink_chain(ds->headn, ds->tailn, pa, p);
      else
        pa = p;
      p = nx;
    }
    // Node-set names the database no longer holds.
    damp_nds* sa = nullptr;
    damp_nds* s = ds->heads.get();
    while (s) {
      damp_nds* nx = s->next.get();
      bool found = false;
      nsets_db::nset* ns = nullptr;
      nsets_db::nsdb_search(s->name, found, ns);
      if (!found)
        unlink_chain(ds->heads, ds->tails, sa, s);
      else
        sa = s;
      s = nx;
    }
    // Recounted from the lists, since the removals above do not touch the counts.
    ds->numpn = ds->numst = 0;
    for (const damp_nod* q = ds->headn.get(); q; q = q->next.get()) ++ds->numpn;
    for (const damp_nds* q = ds->heads.get(); q; q = q->next.get()) ++ds->numst;

    // Fetched before the set can be unlinked, which would detach it from its successor.
    damp_set* nx = ds->next.get();
    if (ds->numpn == 0 && ds->numst == 0) {
      // Ownership passes to gone, and anter stays put because it now precedes nx.
      std::unique_ptr<damp_set> gone = unlink_chain(headd, taild, anter, ds);
      dalloc_damps(gone);
      --ndamp;
    } else {
      anter = ds;
    }
    ds = nx;
  }
}

void reset() {
  dtype = 1;
  del_all_damps();
  damp.deallocate();
  dampr.deallocate();
  dispr.deallocate();
  stifr.deallocate();
}

}  // namespace vosk::damp_db
