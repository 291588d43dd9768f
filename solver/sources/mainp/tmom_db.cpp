/*
 * Adds to the explicit accelerations a correction that gives each mass-scaled element set its
 * unscaled mass in rigid translation. build collects the groups from the set registry, the scaling
 * factors and the equation masses into flat tables. correct and current rebuild those tables when
 * they are marked invalid or when the equation or node count differs from the one they were built
 * for. Any other change to the masses or numbering must therefore be announced through invalidate.
 */
#include "mainp/tmom_db.h"

#include <string>

#include "auxil/farray.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"

namespace vosk::tmom_db {

namespace {

tables tab;
bool valid = false;
int built_neq = -1, built_npoin = -1;

constexpr int element_set_kind = 2;  // "element set" in the name registry

// The unscaled equation masses: emass assembled as the lumped masses are
// (a dependent degree of freedom's mass to its masters times the squared
// factor).
void unscaled_masses(rvec& m) {
  const int ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin, neq = ctrl_db::neq;
  m.resize_fill(0.0, neq);
  for (int n = 1; n <= npoin; ++n)
    for (int j = 1; j <= ndofn; ++j) {
      const int q = npo_db::ifpre(j, n);
      const double v = npo_db::emass(j, n);
      // Codes outside both ranges belong to no equation, and their mass is left out.
      if (q >= 1) {
        m(q) += v;
      } else if (q <= -1 && q >= -9999999) {
        const int s = -q;
        // Entries npsdf(s) to npsdf(s + 1) - 1 list the masters; a mass of 4 with factor 0.5 adds
        // 1 to its master.
        for (int i = kinc_db::npsdf(s); i < kinc_db::npsdf(s + 1); ++i) {
          const int e = kinc_db::nesdf(i);
          if (e >= 1) m(e) += v * kinc_db::ftsdf(i) * kinc_db::ftsdf(i);
        }
      }
    }
}

void build() {
  tab = {};
  tab.ptr.push_back(0);
  // Set before the early returns, so that an empty result is remembered too and the scan is not
  // repeated at every call.
  valid = true;
  built_neq = ctrl_db::neq;
  built_npoin = ctrl_db::npoin;
  const int npoin = ctrl_db::npoin, neq = ctrl_db::neq, ndime = ctrl_db::ndime;
  if (!ctrl_db::aemsc || neq < 1 || !npo_db::emsca.allocated() || npo_db::emsca.size() < npoin) return;
  bool scaled = false;
  for (int n = 1; n <= npoin && !scaled; ++n) scaled = npo_db::emsca(n) > 1.0;
  if (!scaled) return;

  rvec m;
  unscaled_masses(m);
  std::vector<int> owner(std::size_t(npoin) + 1, 0);  // group of each scaled node
  std::vector<char> used(std::size_t(neq) + 1, 0);
  std::vector<std::vector<int>> members;              // nodes of each group, in set order
  imat conn;
  for (const esets_db::set_label& e : esets_db::registry) {
    if (e.stype != element_set_kind) continue;
    imat* table = &conn;
    bool reorder = false, found = false;
    conn.deallocate();
    elemnt(etask::SLNODS, {.name = e.sname, .lnod = &table, .flag1 = &reorder, .flag2 = &found});
    if (!found || !conn.allocated()) continue;
    std::vector<int> nodes;
    const int group = int(members.size()) + 1;
    for (long long i = 0; i < conn.size(); ++i) {
      const int n = conn.data()[i];
      // The connectivity repeats a node for each element that uses it; the owner test drops those
      // repeats as well as nodes taken by an earlier set.
      if (n < 1 || n > npoin || owner[std::size_t(n)] != 0 || !(npo_db::emsca(n) > 1.0)) continue;
      owner[std::size_t(n)] = group;
      nodes.push_back(n);
    }
    if (!nodes.empty()) members.push_back(std::move(nodes));
  }
  for (const std::vector<int>& nodes : members)
    for (int d = 1; d <= ndime; ++d) {
      double den = 0.0;
      const std::size_t start = tab.eq.size();
      for (int n : nodes) {
        const int k = npo_db::ifpre(d, n);
        if (k < 1 || used[std::size_t(k)]) continue;
        // An equation enters the tables at most once, so no acceleration is corrected twice.
        used[std::size_t(k)] = 1;
        // With m = 2 and a scaled mass of 8, ymass is 0.125 and g is 0.75; an unscaled equation
        // gives 0 and is skipped.
        const double g = 1.0 - m(k) * npo_db::ymass(k);  // ymass holds 1 / s_k
        if (!(g > 0.0)) continue;
        tab.eq.push_back(k);
        tab.gam.push_back(g);
        den += g * m(k);
      }
      if (den > 0.0) {
        tab.ptr.push_back(int(tab.eq.size()));
        tab.den.push_back(den);
      } else {
        // Drops the entries of a direction without a positive denominator, which keeps ptr one
        // longer than den and avoids a division by zero in correct.
        tab.eq.resize(start);
        tab.gam.resize(start);
      }
    }
}

}  // namespace

void invalidate() { valid = false; }

// Expects acelr to hold F / s already. For m = 1, 1, s = 4, 2 and F = 4, 0: g = 0.75, 0.5, den =
// 1.25 and c = 3 / 1.25 = 2.4, so the accelerations 1, 0 become 2.8, 1.2 and the sum of m a is 4,
// the total force.
void correct(const double* force, double* acelr) {
  if (!valid || built_neq != ctrl_db::neq || built_npoin != ctrl_db::npoin) build();
  const int ng = int(tab.den.size());
  for (int g = 0; g < ng; ++g) {
    double s = 0.0;
    for (int p = tab.ptr[std::size_t(g)]; p < tab.ptr[std::size_t(g) + 1]; ++p)
      s -= tab.gam[std::size_t(p)] * force[tab.eq[std::size_t(p)] - 1];
    const double c = s / tab.den[std::size_t(g)];
    for (int p = tab.ptr[std::size_t(g)]; p < tab.ptr[std::size_t(g) + 1]; ++p)
      acelr[tab.eq[std::size_t(p)] - 1] += tab.gam[std::size_t(p)] * c;
  }
}

// The reference stays valid, but a later rebuild or reset replaces the contents behind it.
const tables& current() {
  if (!valid || built_neq != ctrl_db::neq || built_npoin != ctrl_db::npoin) build();
  return tab;
}

void reset() {
  tab = {};
  valid = false;
  built_neq = built_npoin = -1;
}

}  // namespace vosk::tmom_db
