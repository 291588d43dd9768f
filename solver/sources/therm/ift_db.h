// Fixed and prescribed temperatures: the list of nodes with fixed
// temperatures and the list of prescribed-temperature sets, both filled by
// the TEMPERATURE block of a strategy (rdtemp) and kept from strategy to
// strategy, and the tables that fixtem builds from them at every equation
// numbering for the heat step:
//   fxtem(k)        value of fixed degree k (code -k)
//   prtmp(r, i)     reference value of prescribed row r (code -10000000-r)
//                   in set i; row nprev+1 holds the participation factors,
//                   column npret+1 the current prescribed values
//   lctmp(i)        curve number of set i (npret+1 entries, the last unused)
// The prescribed temperature of row r is the sum over the sets of
// reference value x factor x the set's curve (named like the set) at the
// current time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::ift_db {

// One node with fixed temperatures: ifix(1) the node label, ifix(j+1) the
// flag of degree j as read (1 fixes, 0 releases), val(j) its value.
struct ift_nod {
  int ifix_[4] = {};
  double val_[3] = {};
  std::unique_ptr<ift_nod> next;

  int& ifix(int i) { return ifix_[i - 1]; }
  int ifix(int i) const { return ifix_[i - 1]; }
  double& val(int j) { return val_[j - 1]; }
  double val(int j) const { return val_[j - 1]; }

  ift_nod() = default;
  ift_nod(const ift_nod&) = delete;
  ift_nod& operator=(const ift_nod&) = delete;
  ~ift_nod();  // releases the rest of the chain without deep recursion
};

// One node of a prescribed set: its label and one reference value per
// degree (a value 0 prescribes nothing).
struct rpt_nod {
  int node = 0;
  double v_[3] = {};
  std::unique_ptr<rpt_nod> next;

  double& v(int j) { return v_[j - 1]; }
  double v(int j) const { return v_[j - 1]; }

  rpt_nod() = default;
  rpt_nod(const rpt_nod&) = delete;
  rpt_nod& operator=(const rpt_nod&) = delete;
  ~rpt_nod();
};

// One prescribed-temperature set; lc is also the name of its curve.
struct rpt_set {
  std::string lc;  // at most 30 characters
  int nrv = 0;     // number of node records
  double factor = 1.0;
  std::unique_ptr<rpt_nod> head;
  rpt_nod* tail = nullptr;
  std::unique_ptr<rpt_set> next;

  rpt_set() = default;
  rpt_set(const rpt_set&) = delete;
  rpt_set& operator=(const rpt_set&) = delete;
  ~rpt_set();
};

inline constexpr int max_fixed = 10000000;  // codes -1 .. -max_fixed are fixed degrees

inline std::unique_ptr<ift_nod> head;  // fixed list, in reading order
inline ift_nod* tail = nullptr;
inline int nift = 0;   // fixed records
inline int ntfix = 0;  // fixed degrees found by the last fixtem
inline rvec fxtem;

inline std::unique_ptr<rpt_set> headv;  // prescribed sets, in reading order
inline rpt_set* tailv = nullptr;
inline int npret = 0;  // prescribed sets
inline int nprev = 0;  // prescribed degrees found by the last fixtem
inline ivec lctmp;
inline rmat prtmp;

// ---- fixed list ----
void ini_ift(std::unique_ptr<ift_nod>& head, ift_nod*& tail);
void add_ift(std::unique_ptr<ift_nod> rec, std::unique_ptr<ift_nod>& head, ift_nod*& tail);
// First record of the label: posic, its predecessor anter (null for the
// head); both null and found false when there is none.
void srch_ift(const std::unique_ptr<ift_nod>& head, ift_nod*& anter, ift_nod*& posic, int node, bool& found);
// Unlinks and frees posic (anter its predecessor); both become null.
void del_ift(std::unique_ptr<ift_nod>& head, ift_nod*& tail, ift_nod*& anter, ift_nod*& posic);

// ---- node lists of a set ----
void ini_rptn(std::unique_ptr<rpt_nod>& head, rpt_nod*& tail);
void add_rptn(std::unique_ptr<rpt_nod> rec, std::unique_ptr<rpt_nod>& head, rpt_nod*& tail);

// ---- set list ----
void ini_rpts(std::unique_ptr<rpt_set>& head, rpt_set*& tail);
void add_rpts(std::unique_ptr<rpt_set> set, std::unique_ptr<rpt_set>& head, rpt_set*& tail);
// First set whose name equals lc (trailing blanks ignored), as srch_ift.
void srch_rpts(const std::unique_ptr<rpt_set>& head, rpt_set*& anter, rpt_set*& posic, std::string_view lc,
               bool& found);
// Unlinks posic and frees it with its node records; both become null.
void del_rpts(std::unique_ptr<rpt_set>& head, rpt_set*& tail, rpt_set*& anter, rpt_set*& posic);
// Frees one set with its node records; the link becomes null.
void dalloc_rpts(std::unique_ptr<rpt_set>& set);
// Labels of a node list into nods(k), their values into vel(1..ndoft, k).
void store_rpt(const rpt_nod* head, rmat& vel, ivec& nods, int ndoft);

// Restart section (unit 50 / 51), written whenever nodal temperatures
// exist: nift, one record per fixed node (ifix(1..ndoft+1), val(1..ndoft)),
// then npret and per set one record (lc, factor, nrv) followed by one
// record per node (label, v(1..ndoft)); then the tables of the last
// fixtem, which a restart inside a strategy uses until the next numbering:
// (ntfix, nprev and the extents of fxtem, lctmp and prtmp), then (fxtem,
// lctmp, prtmp).
void dump_ift();
void rest_ift();

void reset();  // empty lists and tables (tests)

}  // namespace vosk::ift_db
