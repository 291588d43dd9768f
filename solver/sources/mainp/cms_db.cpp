/*
 * Keeps the table of concentrated masses through input, renumbering and restart. rdconm collects
 * old and new masses in a list, because the final count is known only at the end of the block,
 * then sizes nodcms and cmass and lets store_cms fill them. updlon_cm shrinks the table in place,
 * while dump_cm and rest_cm must agree on one record layout. The first nconm entries are the valid
 * ones, so nconm has to change together with the arrays.
 */
#include "mainp/cms_db.h"

#include <cmath>
#include <limits>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cms_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;

fio::record_in get() { return rrec(uin, "REST_CM"); }

}  // namespace

void ini_cms(cms_list& list) { list.clear(); }

void add_cms(const cms_nod& nw, cms_list& list) { list.push_back(nw); }

void store_cms(cms_list& list, int ndofn) {
  const int nd = std::min(ndofn, 6);
  for (int i = 1; i <= int(list.size()); ++i) {
    const cms_nod& m = list[std::size_t(i - 1)];
    nodcms(i) = m.node;
    for (int j = 1; j <= nd; ++j) cmass(j, i) = m.mass[j - 1];
  }
  // Swapping with a temporary frees the storage; clear() could keep the capacity.
  cms_list().swap(list);
}

// Compacts in place: kept never passes i, so a column is overwritten only after it was examined.
// With labels 10, 20, 30 and 20 gone, column 3 moves to column 2 and nconm becomes 2.
void updlon_cm(int ndofn) {
  int kept = 0;
  for (int i = 1; i <= nconm; ++i) {
    if (chnode(nodcms(i)) == 0) continue;
    ++kept;
    if (kept == i) continue;
    nodcms(kept) = nodcms(i);
    for (int j = 1; j <= ndofn; ++j) cmass(j, kept) = cmass(j, i);
  }
  nconm = kept;
}

// One record with the count, then per mass its label and ndofn reals; rest_cm reads in this order.
void dump_cm(int ndofn) {
  fio::record r;
  r.i4(nconm);
  wrec(uout, r);
  for (int i = 1; i <= nconm; ++i) {
    r.clear();
    r.i4(nodcms(i)).reals(cmass.ptr(1, i), ndofn);
    wrec(uout, r);
  }
}

void rest_cm(int ndofn) {
  const int n = get().i4();
  if (n < 0) runen3("REST_CM: NEGATIVE NUMBER OF CONCENTRATED MASSES READ AT RESTART");
  // The records are read before anything is allocated for them, so a count
  // larger than the file stops at its end.
  std::vector<fio::record_in> recs;
  for (int i = 1; i <= n; ++i) {
    recs.push_back(get());
    // A label takes 4 bytes and each real 8, so six degrees of freedom need 52.
    if (!recs.back().counts_fit(1, 4 + 8 * std::size_t(std::max(ndofn, 0))))
      runen3("REST_CM: SHORT CONCENTRATED-MASS RECORD AT RESTART");
  }
  nconm = n;
  nodcms.deallocate();
  cmass.deallocate();
  if (n == 0) return;
  nodcms.allocate(n);
  cmass.allocate(ndofn, n);
  for (int i = 1; i <= n; ++i) {
    fio::record_in& r = recs[std::size_t(i - 1)];
    nodcms(i) = r.i4();
    r.reals(cmass.ptr(1, i), ndofn);
  }
}

void reset() {
  nconm = 0;
  nodcms.deallocate();
  cmass.deallocate();
}

}  // namespace vosk::cms_db

namespace vosk {

namespace {

// The node label of a mass card: its first number, truncated.
int mass_label() {
  const double t = std::trunc(lispa0::param(1));
  // Written as a negated range test so that a NaN also stops here, before the conversion to int.
  if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
    runend("RDCONM: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

}  // namespace

void rdconm(const std::string& actio, int ndofn, int iwrit) {
  using namespace cms_db;
  c_input::listen("INPDAT");
  if (!c_input::exists("CONCEN")) {
    c_input::backs = true;  // no block: the masses stay as they are
    return;
  }
  // The reading record holds six degrees of freedom.
  if (ndofn > 6) runend("RDCONM: AT MOST SIX DEGREES OF FREEDOM PER NODE CAN CARRY A MASS");

  cms_list list;
  ini_cms(list);
  if (trim(actio) == "NEW" || !c_input::exists("ADD")) {
    nconm = 0;
  } else {
    // ADD: the existing masses first, in their order.
    for (int i = 1; i <= nconm; ++i) {
      cms_nod m;
      m.node = nodcms(i);
      for (int j = 1; j <= ndofn; ++j) m.mass[j - 1] = cmass(j, i);
      add_cms(m, list);
    }
  }
  // The old masses are already in the list, so the arrays can go.
  nodcms.deallocate();
  cmass.deallocate();

  for (;;) {
    c_input::listen("RDCONM");
    if (c_input::closes_block("ENDCON", "RDCONM", c_input::card_named("NODE"))) break;
    c_input::numbers_only("RDCONM", c_input::card_named("NODE"), 0, lispa0::maxpos);
    cms_nod m;
    m.node = mass_label();
    // Parameter 1 is the label, so degree of freedom j comes from parameter j + 1.
    for (int j = 1; j <= ndofn; ++j) m.mass[j - 1] = lispa0::param(j + 1);
    // A mass needs a node to receive it.
    const bool echo = ctrl_db::echo_chnode;
    ctrl_db::echo_chnode = false;
    const int n = chnode(m.node);
    // The caller's echo setting is restored before the stop below can be reached.
    ctrl_db::echo_chnode = echo;
    if (n == 0) runend("RDCONM: CONCENTRATED MASS ON NODE " + std::to_string(m.node) + ", WHICH IS NOT IN THE MESH");
    add_cms(m, list);
    ++nconm;
  }

  // nconm equals the list length here: two masses kept by ADD plus three cards give five columns.
  nodcms.allocate(nconm);
  cmass.allocate(ndofn, nconm);
  store_cms(list, ndofn);

  if (iwrit == 1) {
    const int u = lispa0::lures;
    wline(u, "");
    wline(u, " Concentrated Masses");
    wline(u, "   Node" + std::string(6, ' ') + "X" + std::string(11, ' ') + "Y" + std::string(11, ' ') + "z" +
                 std::string(10, ' ') + "RX" + std::string(10, ' ') + "RY" + std::string(10, ' ') + "RZ");
    for (int i = 1; i <= nconm; ++i) {
      std::string line = fmt::I(nodcms(i), 8);
      for (int j = 1; j <= ndofn; ++j) line += fmt::E(cmass(j, i), 12, 4);
      wline(u, line);
    }
  }
}

}  // namespace vosk
