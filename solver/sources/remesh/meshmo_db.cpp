/*
 * Manages the shared mesh-modification state that the remesh and refinement steps pass between
 * them. Refinement sets live in parallel arrays indexed by set number, so a new set grows all of
 * them together before its start values are written. Set names are compared without trailing
 * blanks. The boundary polylines form an owning chain with a raw pointer to its last element, and
 * a full reset empties both along with the counters and work arrays.
 */
#include "remesh/meshmo_db.h"

#include <utility>

namespace vosk::meshmo_db {

namespace {

// The result views the caller's characters, so it is valid only as long as they are; an all-blank
// name becomes empty.
std::string_view without_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Every per-set array of the refinement definition with one more entry at
// the end, the new entry value-initialised (the caller sets it).
void grow_refine_arrays(int m) {
  f_refset.resize(m);
  for (lvec* a : {&f_meshmo, &f_last, &f_reset}) a->resize(m);
  for (ivec* a : {&f_criter, &f_point, &f_max_eref, &f_refcon, &f_size, &f_t_freq_c, &f_t_snaps, &f_t_ends_n,
                  &f_s_freq, &f_s_freq_c, &f_incpnl})
    a->resize(m);
  for (rvec* a : {&f_error, &f_min_size, &f_lev_area, &f_t_star, &f_t_freq, &f_t_freq_e, &f_t_ends, &f_s_freq_e})
    a->resize(m);
  // The lists keep every (row, set) in place and gain a column of empty rows.
  const int rows = f_times.allocated() ? int(f_times.size(1)) : 0;
  // All three lists take their row count from f_times, so their shapes must stay equal.
  f_times.resize_fill(huge_value, rows, m);
  f_times_c.resize_fill(0, rows, m);
  f_times_e.resize_fill(huge_value, rows, m);
}

}  // namespace

bool search_refset(std::string_view name, const names& list) {
  if (!list.allocated() || list.empty()) return false;
  const std::string_view n = without_trailing_blanks(name);
  for (const std::string& s : list)
    if (without_trailing_blanks(s) == n) return true;
  return false;
}

// With duplicate names the first position wins. Positions start at 1, which leaves 0 free to mean
// absent.
int refset_index(std::string_view name, const names& list, int n) {
  const std::string_view want = without_trailing_blanks(name);
  for (int k = 1; k <= n && k <= list.size(); ++k)
    if (without_trailing_blanks(list(k)) == want) return k;
  return 0;
}

void new_refine_entry(int k, std::string_view name) {
  if (k > f_nrfset) {
    f_nrfset = k;
    grow_refine_arrays(k);
  }
  // The cut to 30 characters comes first, so blanks it leaves at the end go too: 29 letters, a
  // blank and more text keep just the 29 letters.
  f_refset(k) = std::string(without_trailing_blanks(name.substr(0, 30)));
  f_meshmo(k) = false;
  f_last(k) = false;
  f_reset(k) = false;
  f_criter(k) = 0;
  f_point(k) = 0;
  f_max_eref(k) = 0;
  f_size(k) = 0;
  f_refcon(k) = 0;
  f_t_freq_c(k) = 0;
  f_t_snaps(k) = 0;
  f_t_ends_n(k) = 0;
  f_s_freq_c(k) = 0;
  f_error(k) = 0.0;
  f_min_size(k) = 0.0;
  f_t_star(k) = 0.0;
  f_t_ends(k) = 0.0;
  // mshcri runs the interval test only for values below huge_value, so this start value switches
  // it off.
  f_t_freq(k) = huge_value;
  f_t_freq_e(k) = huge_value;
  f_s_freq_e(k) = huge_value;
  // mshcri takes a remainder by this interval, so it must never stay at the 0 of a freshly grown
  // entry.
  f_s_freq(k) = huge_steps;
  f_incpnl(k) = 500;
  for (int i = 1; i <= f_times.size(1); ++i) {
    f_times(i, k) = huge_value;
    f_times_c(i, k) = 0;
    f_times_e(i, k) = huge_value;
  }
}

std::unique_ptr<pline> new_pline() { return std::make_unique<pline>(); }

// elm must not be null, and with a non-empty list tail must point at its last element. Any chain
// behind elm is dropped, and its address is taken before the move empties elm.
void add_pline(std::unique_ptr<pline> elm, std::unique_ptr<pline>& head, pline*& tail) {
  elm->next.reset();
  pline* p = elm.get();
  if (!head) {
    head = std::move(elm);
  } else {
    tail->next = std::move(elm);
  }
  tail = p;
}

void delete_pline(std::unique_ptr<pline>& head, pline*& tail) {
  // Each pass detaches the rest of the chain before the old head is destroyed.
  tail = nullptr;
  while (head) head = std::move(head->next);
}

// Marks must be 0 or 1 because their sum sizes nodset. Slot 0 is ignored: marks 0,1,0,1 with
// labels 10,20,30 give nodset 10,30 and numpo 2.
void set_nodset(const std::vector<char>& used, const ivec& label) {
  const int npoin = int(used.size()) - 1;
  int count = 0;
  for (int n = 1; n <= npoin; ++n) count += used[std::size_t(n)];
  numpo = count;
  nodset = ivec(count);
  int k = 0;
  for (int n = 1; n <= npoin; ++n)
    if (used[std::size_t(n)]) nodset(++k) = label(n);
}

void reset() {
  nrmstra = nrfstra = ntrmstra = ntrfstra = 0;

  // With no sets, mshcri skips its remesh loop and so never divides by the zero r_s_freq set
  // below.
  r_nrfset = 0;
  r_refset.deallocate();
  // rest_meshmo tests whether this array is allocated, so it is released rather than filled with
  // false.
  r_meshmo.deallocate();
  r_last.deallocate();
  r_elm_zone = r_z_actv = false;
  r_elm_size = r_elm_ratio = r_min_size = r_t_freq = r_t_star = 0.0;
  r_s_freq = r_s_star = r_size = 0;
  r_times.deallocate();
  r_crit = 0;
  r_l_dist = r_b_dist = 0.0;
  n_first = 0;
  itransf = 1;
  ltype = 1;
  scalef = 1000.0;
  r_mesher_minutes = 10.0;
  r_mass_due = false;
  r_mass_before = r_mass_allowed = 0.0;
  r_mass_sets.clear();

  newsid.deallocate();
  f_nrfset = 0;
  f_refset.deallocate();
  for (lvec* a : {&f_meshmo, &f_last, &f_reset}) a->deallocate();
  for (ivec* a : {&f_criter, &f_point, &f_max_eref, &f_refcon, &f_size, &f_t_freq_c, &f_t_snaps, &f_t_ends_n,
                  &f_s_freq, &f_s_freq_c, &f_incpnl})
    a->deallocate();
  for (rvec* a : {&f_error, &f_min_size, &f_lev_area, &f_t_star, &f_t_freq, &f_t_freq_e, &f_t_ends, &f_s_freq_e})
    a->deallocate();
  f_times.deallocate();
  f_times_c.deallocate();
  f_times_e.deallocate();
  f_s_star = 0;
  minlbl = 0;

  nodset.deallocate();
  numpo = 0;

  nelbnd = 0;
  cdbnd.deallocate();
  lnbnd.deallocate();
  nlbnd.deallocate();
  fside.deallocate();
  delete_pline(headp, tailp);
  nplins = 0;
  lstrt.deallocate();
  nstart = numpn = ne_new = maxnn = 0;
  coorn.deallocate();
  l_new.deallocate();
  v_new.deallocate();
  strnd.deallocate();
  sg_old.deallocate();
  sg_new.deallocate();
  nodlb.deallocate();
  elemp.deallocate();
  p_new.deallocate();
  l_old.deallocate();

  lnods.deallocate();
  lside.deallocate();
  ldv2sd.deallocate();
  refele.deallocate();
  refelb.deallocate();
  fnelem = 0;
}

}  // namespace vosk::meshmo_db
