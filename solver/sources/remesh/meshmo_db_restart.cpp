// The restart section of mesh modification: the remesh and refinement
// definitions and the run counters, so that a restarted run goes on with
// the same sets, parameters, schedules and counters. n = r_nrfset,
// m = f_nrfset:
//   1  r_nrfset, f_nrfset            2  nrmstra, nrfstra
//   3  ntrmstra, ntrfstra
//   4  r_refset (n names)            5  r_meshmo                       (n > 0)
//   6  r_last(1), r_elm_zone, r_z_actv, r_last(2..n)
//   7  the remesh reals and integers, then the mesher's time limit       (n > 0)
//   8  r_times                                                  (n > 0, r_size > 0)
//   9  minlbl                        10 f_meshmo, f_criter, f_error    (m > 0)
//   11 f_refset, f_min_size, f_max_eref, f_reset, f_refcon               (m > 0)
//   12 f_size                        13 the first L rows of the lists (m, L > 0)
//   14 f_t_star, f_t_freq, f_t_freq_c, f_t_freq_e                        (m > 0)
//   15 f_t_snaps, f_t_ends, f_t_ends_n                                   (m > 0)
//   16 f_s_star, f_s_freq, f_s_freq_c, f_s_freq_e                        (m > 0)
//   17 f_incpnl, then f_point, f_last and f_lev_area                     (m > 0)
//   and always a last record: the patch shape and size of the cards.
// Each remesh set keeps its own skip flag; record 6 holds the first set's
// in its first place and those of the other sets after the two zone flags.
// f_point and f_last close record 17 because a displacement-controlled set
// needs its control point after a restart, and a set whose trigger fired
// just before the dump must skip its next check as the uninterrupted run
// does; the patch settings close the section because a patch-recovery
// transfer after a restart needs them while the transfer method itself
// comes back with record 7.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "remesh/meshmo_db.h"
#include "remesh/spr_constants.h"

namespace vosk::meshmo_db {

namespace {

constexpr int dump_unit = 50;
constexpr int rest_unit = 51;
constexpr const char* who = "REST_MESHMO";
constexpr int name_bytes = 30;

fio::record_in next_record() { return rrec(rest_unit, who); }

// A count of the section that sizes what follows: it must fit the record
// that holds the items (items of item_bytes each, per entry of the count).
void need_fit(const fio::record_in& r, long long count, std::size_t item_bytes, const char* record) {
  rest_require(r.counts_fit(count, item_bytes), who, record, "THE RECORD DOES NOT HOLD ITS ENTRIES");
}

// A set name read back: printable characters, not empty.
std::string set_name(fio::record_in& r, const char* record) {
  std::string s = r.text(name_bytes);
  bool ok = !s.empty();
  for (const char c : s) ok = ok && c >= ' ' && c <= '~';
  rest_require(ok, who, record, "A SET NAME IS DAMAGED");
  return s;
}

void write_names(fio::record& r, const names& list, int n) {
  for (int i = 1; i <= n; ++i) r.text(list(i), name_bytes);
}

}  // namespace

void dump_meshmo() {
  const int n = r_nrfset, m = f_nrfset;
  fio::record r;
  wrec(dump_unit, r.i4(n).i4(m));
  r.clear();
  wrec(dump_unit, r.i4(nrmstra).i4(nrfstra));
  r.clear();
  wrec(dump_unit, r.i4(ntrmstra).i4(ntrfstra));
  if (n > 0) {
    r.clear();
    write_names(r, r_refset, n);
    wrec(dump_unit, r);
    r.clear();
    for (int i = 1; i <= n; ++i) r.l4(r_meshmo(i));
    wrec(dump_unit, r);
    r.clear();
    r.l4(r_last(1)).l4(r_elm_zone).l4(r_z_actv);
    for (int i = 2; i <= n; ++i) r.l4(r_last(i));
    wrec(dump_unit, r);
    r.clear();
    r.r8(r_elm_size).r8(r_elm_ratio).r8(r_min_size).r8(r_t_freq).r8(r_t_star).r8(r_l_dist).r8(r_b_dist).r8(scalef);
    r.i4(r_s_freq).i4(r_s_star).i4(r_size).i4(n_first).i4(itransf).i4(ltype).i4(r_crit);
    r.r8(r_mesher_minutes);
    wrec(dump_unit, r);
    if (r_size > 0) {
      r.clear();
      wrec(dump_unit, r.reals(r_times.data(), r_size));
    }
  }
  if (m > 0) {
    r.clear();
    wrec(dump_unit, r.i4(minlbl));
    r.clear();
    for (int k = 1; k <= m; ++k) r.l4(f_meshmo(k));
    r.ints(f_criter.data(), m).reals(f_error.data(), m);
    wrec(dump_unit, r);
    r.clear();
    write_names(r, f_refset, m);
    r.reals(f_min_size.data(), m).ints(f_max_eref.data(), m);
    for (int k = 1; k <= m; ++k) r.l4(f_reset(k));
    r.ints(f_refcon.data(), m);
    wrec(dump_unit, r);
    r.clear();
    wrec(dump_unit, r.ints(f_size.data(), m));
    int rows = 0;
    for (int k = 1; k <= m; ++k) rows = std::max(rows, f_size(k));
    if (rows > 0) {
      r.clear();
      for (int k = 1; k <= m; ++k)
        for (int i = 1; i <= rows; ++i) r.r8(f_times(i, k));
      for (int k = 1; k <= m; ++k)
        for (int i = 1; i <= rows; ++i) r.i4(f_times_c(i, k));
      for (int k = 1; k <= m; ++k)
        for (int i = 1; i <= rows; ++i) r.r8(f_times_e(i, k));
      wrec(dump_unit, r);
    }
    r.clear();
    r.reals(f_t_star.data(), m).reals(f_t_freq.data(), m).ints(f_t_freq_c.data(), m).reals(f_t_freq_e.data(), m);
    wrec(dump_unit, r);
    r.clear();
    wrec(dump_unit, r.ints(f_t_snaps.data(), m).reals(f_t_ends.data(), m).ints(f_t_ends_n.data(), m));
    r.clear();
    r.i4(f_s_star).ints(f_s_freq.data(), m).ints(f_s_freq_c.data(), m).reals(f_s_freq_e.data(), m);
    wrec(dump_unit, r);
    r.clear();
    r.ints(f_incpnl.data(), m).ints(f_point.data(), m);
    for (int k = 1; k <= m; ++k) r.l4(f_last(k));
    r.reals(f_lev_area.data(), m);
    wrec(dump_unit, r);
  }
  r.clear();
  wrec(dump_unit, r.i4(spr_constants::scp_shap_default).i4(spr_constants::scp_n_default));
}

void rest_meshmo() {
  fio::record_in r = next_record();
  const int n = rest_range(who, "RECORD 1", "NUMBER OF REMESH SETS", r.i4(), 0, 2147483647);
  const int m = rest_range(who, "RECORD 1", "NUMBER OF REFINEMENT SETS", r.i4(), 0, 2147483647);
  r = next_record();
  nrmstra = r.i4();
  nrfstra = r.i4();
  r = next_record();
  ntrmstra = r.i4();
  ntrfstra = r.i4();

  r_nrfset = n;
  if (n > 0) {
    r = next_record();
    need_fit(r, n, name_bytes, "RECORD 4");
    r_refset.allocate(n);
    for (int i = 1; i <= n; ++i) r_refset(i) = set_name(r, "RECORD 4");
    r = next_record();
    need_fit(r, n, 4, "RECORD 5");
    r_meshmo.allocate(n);
    for (int i = 1; i <= n; ++i) r_meshmo(i) = r.l4();
    r = next_record();
    need_fit(r, static_cast<long long>(n) + 2, 4, "RECORD 6");
    r_last.allocate(n);
    r_last(1) = r.l4();
    r_elm_zone = r.l4();
    r_z_actv = r.l4();
    for (int i = 2; i <= n; ++i) r_last(i) = r.l4();
    r = next_record();
    r_elm_size = r.r8();
    r_elm_ratio = r.r8();
    r_min_size = r.r8();
    r_t_freq = r.r8();
    r_t_star = r.r8();
    r_l_dist = r.r8();
    r_b_dist = r.r8();
    scalef = r.r8();
    r_s_freq = rest_range(who, "RECORD 7", "REMESH STEP INTERVAL", r.i4(), 1, 2147483647);
    r_s_star = r.i4();
    r_size = rest_range(who, "RECORD 7", "REMESH TIME LIST LENGTH", r.i4(), 0, 2147483647);
    n_first = r.i4();
    itransf = rest_range(who, "RECORD 7", "TRANSFER METHOD", r.i4(), 1, 3);
    ltype = rest_range(who, "RECORD 7", "BOUNDARY LINE TYPE", r.i4(), 1, 2);
    r_crit = rest_range(who, "RECORD 7", "DISTORTION CRITERION", r.i4(), 0, 3);
    // The mesher's time limit ends the record (absent from older dumps).
    r_mesher_minutes = 10.0;
    if (r.remaining() >= 8) r_mesher_minutes = r.r8();
    if (!(r_mesher_minutes > 0.0) || !std::isfinite(r_mesher_minutes))
      runen3(std::string(who) + ": RECORD 7: THE TIME LIMIT OF THE MESHER IS NOT POSITIVE");
    r_times.deallocate();
    if (r_size > 0) {
      r = next_record();
      need_fit(r, r_size, 8, "RECORD 8");
      r_times.allocate(r_size);
      r.reals(r_times.data(), r_size);
    }
  }

  f_nrfset = m;
  if (m > 0) {
    r = next_record();
    minlbl = r.i4();
    r = next_record();
    need_fit(r, m, 4 + 4 + 8, "RECORD 10");
    f_meshmo.allocate(m);
    f_criter.allocate(m);
    f_error.allocate(m);
    for (int k = 1; k <= m; ++k) f_meshmo(k) = r.l4();
    for (int k = 1; k <= m; ++k) f_criter(k) = rest_range(who, "RECORD 10", "CRITERION", r.i4(), 0, 3);
    r.reals(f_error.data(), m);
    r = next_record();
    need_fit(r, m, name_bytes + 8 + 4 + 4 + 4, "RECORD 11");
    f_refset.allocate(m);
    f_min_size.allocate(m);
    f_max_eref.allocate(m);
    f_reset.allocate(m);
    f_refcon.allocate(m);
    for (int k = 1; k <= m; ++k) f_refset(k) = set_name(r, "RECORD 11");
    r.reals(f_min_size.data(), m);
    for (int k = 1; k <= m; ++k) f_max_eref(k) = rest_range(who, "RECORD 11", "LEVELS", r.i4(), 0, 2147483647);
    for (int k = 1; k <= m; ++k) f_reset(k) = r.l4();
    for (int k = 1; k <= m; ++k) f_refcon(k) = rest_range(who, "RECORD 11", "CONTROL KIND", r.i4(), 0, 2);
    r = next_record();
    need_fit(r, m, 4, "RECORD 12");
    f_size.allocate(m);
    int rows = 0;
    for (int k = 1; k <= m; ++k) {
      f_size(k) = rest_range(who, "RECORD 12", "LIST LENGTH", r.i4(), 0, 2147483647);
      rows = std::max(rows, f_size(k));
    }
    if (rows > 0) {
      r = next_record();
      need_fit(r, 1LL * rows * m, 8 + 4 + 8, "RECORD 13");
      f_times.allocate(rows, m);
      f_times_c.allocate(rows, m);
      f_times_e.allocate(rows, m);
      r.reals(f_times.data(), 1LL * rows * m);
      for (int k = 1; k <= m; ++k)
        for (int i = 1; i <= rows; ++i) f_times_c(i, k) = rest_range(who, "RECORD 13", "CRITERION", r.i4(), 0, 3);
      r.reals(f_times_e.data(), 1LL * rows * m);
    } else {
      f_times.allocate(0, m);
      f_times_c.allocate(0, m);
      f_times_e.allocate(0, m);
    }
    r = next_record();
    need_fit(r, m, 8 + 8 + 4 + 8, "RECORD 14");
    f_t_star.allocate(m);
    f_t_freq.allocate(m);
    f_t_freq_c.allocate(m);
    f_t_freq_e.allocate(m);
    r.reals(f_t_star.data(), m);
    r.reals(f_t_freq.data(), m);
    for (int k = 1; k <= m; ++k) f_t_freq_c(k) = rest_range(who, "RECORD 14", "CRITERION", r.i4(), 0, 3);
    r.reals(f_t_freq_e.data(), m);
    r = next_record();
    need_fit(r, m, 4 + 8 + 4, "RECORD 15");
    f_t_snaps.allocate(m);
    f_t_ends.allocate(m);
    f_t_ends_n.allocate(m);
    r.ints(f_t_snaps.data(), m);
    r.reals(f_t_ends.data(), m);
    r.ints(f_t_ends_n.data(), m);
    r = next_record();
    f_s_star = r.i4();
    need_fit(r, m, 4 + 4 + 8, "RECORD 16");
    f_s_freq.allocate(m);
    f_s_freq_c.allocate(m);
    f_s_freq_e.allocate(m);
    for (int k = 1; k <= m; ++k) f_s_freq(k) = rest_range(who, "RECORD 16", "STEP INTERVAL", r.i4(), 1, 2147483647);
    for (int k = 1; k <= m; ++k) f_s_freq_c(k) = rest_range(who, "RECORD 16", "CRITERION", r.i4(), 0, 3);
    r.reals(f_s_freq_e.data(), m);
    r = next_record();
    need_fit(r, m, 4 + 4 + 4 + 8, "RECORD 17");
    f_incpnl.allocate(m);
    f_point.allocate(m);
    f_last.allocate(m);
    f_lev_area.allocate(m);
    r.ints(f_incpnl.data(), m);
    r.ints(f_point.data(), m);
    for (int k = 1; k <= m; ++k) f_last(k) = r.l4();
    r.reals(f_lev_area.data(), m);
  }
  // As after the cards: the requests exist once any set does.
  if ((n > 0 || m > 0) && !r_meshmo.allocated()) r_meshmo.allocate(n);

  r = next_record();
  spr_constants::scp_shap_default = rest_range(who, "LAST RECORD", "PATCH SHAPE", r.i4(), 0, 3);
  spr_constants::scp_n_default = rest_range(who, "LAST RECORD", "PATCH SIZE", r.i4(), 0, 2147483647);
}

}  // namespace vosk::meshmo_db
