// Heat data of thermal analyses.
//
// Making a list empty (ini_*) frees the records it held: each list owns
// its records.
//
// Heat sets: named groups of prescribed heat inputs (point sources, edge
// flows, face flows) sharing one time curve (named like the set) and one
// scale factor, in reading order from headhs; ctrl_db::nheat counts them.
// Node labels are stored as read.
//
// Convection and radiation surfaces (srf_con): boundary faces with a
// convection and a radiation exchange, in reading order from headsc; ncsur
// counts the whole list. Each exchange has three slots (central or single
// face, top, bottom):
//   slot 1/2/3  convection  central (or single) / top / bottom
//   slot 4/5/6  radiation   central (or single) / top / bottom
// Curve state of a slot (tcur): 0 no curve, 1 named and waiting for its
// definition (input only), -1 defined and not yet looked up, > 0 the curve
// number.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::heat_db {

// One point source: its node label and one value per temperature degree.
struct heat_nod {
  int node = 0;
  double source_[3] = {};
  std::unique_ptr<heat_nod> next;

  double& source(int j) { return source_[j - 1]; }
  double source(int j) const { return source_[j - 1]; }

  heat_nod() = default;
  heat_nod(const heat_nod&) = delete;
  heat_nod& operator=(const heat_nod&) = delete;
  ~heat_nod();  // releases the rest of the chain without deep recursion
};

// One edge flow: 2 or 3 node labels and the flow at each.
struct edg_nod {
  int nn2 = 0;
  int lnod2_[3] = {};
  double flow2_[3] = {};
  std::unique_ptr<edg_nod> next;

  int& lnod2(int i) { return lnod2_[i - 1]; }
  int lnod2(int i) const { return lnod2_[i - 1]; }
  double& flow2(int i) { return flow2_[i - 1]; }
  double flow2(int i) const { return flow2_[i - 1]; }

  edg_nod() = default;
  edg_nod(const edg_nod&) = delete;
  edg_nod& operator=(const edg_nod&) = delete;
  ~edg_nod();
};

// One face flow on the top (pos) or bottom surface of a sheet.
struct srf_nod {
  bool pos = true;
  int nn3 = 3;
  int lnod3_[6] = {};
  double flow_[6] = {};
  std::unique_ptr<srf_nod> next;

  int& lnod3(int i) { return lnod3_[i - 1]; }
  int lnod3(int i) const { return lnod3_[i - 1]; }
  double& flow(int i) { return flow_[i - 1]; }
  double flow(int i) const { return flow_[i - 1]; }

  srf_nod() = default;
  srf_nod(const srf_nod&) = delete;
  srf_nod& operator=(const srf_nod&) = delete;
  ~srf_nod();
};

struct heat_set {
  std::string lbl;  // at most 30 characters; also its curve's name
  double factor = 1.0;
  int ntype = 0;  // problem type of the strategy that read it (3 axisymmetric)
  int ipsour = 0;
  std::unique_ptr<heat_nod> headn;
  heat_nod* tailn = nullptr;
  int nedge = 0;
  std::unique_ptr<edg_nod> heade;
  edg_nod* taile = nullptr;
  int nsurf = 0;
  std::unique_ptr<srf_nod> heads;
  srf_nod* tails = nullptr;
  std::unique_ptr<heat_set> next;

  heat_set() = default;
  heat_set(const heat_set&) = delete;
  heat_set& operator=(const heat_set&) = delete;
  ~heat_set();
};

// One convection and radiation surface.
struct srf_con {
  std::string sname;  // at most 30 characters
  bool conve = false;
  bool radia = false;
  bool solid = false;  // single-face form
  bool carea = true;   // areas due at the next heat step
  int nn = 3;
  int nelem = 0;
  imat lnods;  // (nn, nelem) internal node numbers
  double hf_[6] = {};
  double tf_[6] = {};
  int tcur_[6] = {};
  std::string lbl_[6];
  rvec area;  // (nelem)
  int afreq = 100000;
  int mdof = 0;
  std::unique_ptr<srf_con> next;

  double& hf(int s) { return hf_[s - 1]; }
  double hf(int s) const { return hf_[s - 1]; }
  double& tf(int s) { return tf_[s - 1]; }
  double tf(int s) const { return tf_[s - 1]; }
  int& tcur(int s) { return tcur_[s - 1]; }
  int tcur(int s) const { return tcur_[s - 1]; }
  std::string& lbl(int s) { return lbl_[s - 1]; }
  const std::string& lbl(int s) const { return lbl_[s - 1]; }

  srf_con() = default;
  srf_con(const srf_con&) = delete;
  srf_con& operator=(const srf_con&) = delete;
  ~srf_con();
};

inline std::unique_ptr<heat_set> headhs;  // heat sets, in reading order
inline heat_set* tailhs = nullptr;

inline std::unique_ptr<srf_con> headsc;  // surfaces, in reading order
inline srf_con* tailsc = nullptr;
inline int ncsur = 0;  // surfaces in the list

// ---- heat sets ----
// A new set with empty point, edge and face lists.
void alloc_heats(std::unique_ptr<heat_set>& set);
void ini_heat(std::unique_ptr<heat_nod>& head, heat_nod*& tail);
void ini_edg(std::unique_ptr<edg_nod>& head, edg_nod*& tail);
void ini_srf(std::unique_ptr<srf_nod>& head, srf_nod*& tail);
void ini_heats(std::unique_ptr<heat_set>& head, heat_set*& tail);
void add_heat(std::unique_ptr<heat_nod> rec, std::unique_ptr<heat_nod>& head, heat_nod*& tail);
void add_edg(std::unique_ptr<edg_nod> rec, std::unique_ptr<edg_nod>& head, edg_nod*& tail);
void add_srf(std::unique_ptr<srf_nod> rec, std::unique_ptr<srf_nod>& head, srf_nod*& tail);
void add_heats(std::unique_ptr<heat_set> set, std::unique_ptr<heat_set>& head, heat_set*& tail);
// Inserts rec right after top (tail follows when top was the last record).
void ins_srf(std::unique_ptr<srf_nod> rec, srf_nod* top, srf_nod*& tail);
// The set labelled lbl (trailing blanks ignored): posic, anter its
// predecessor (null for the head); both null and found false when absent.
void srch_heats(const std::unique_ptr<heat_set>& head, heat_set*& anter, heat_set*& posic, std::string_view lbl,
                bool& found);
// Unlinks posic (anter its predecessor) and frees it with its lists; both
// become null.
void del_heats(std::unique_ptr<heat_set>& head, heat_set*& tail, heat_set*& anter, heat_set*& posic);
void dalloc_heats(std::unique_ptr<heat_set>& set);

// ---- surfaces ----
void ini_csr(std::unique_ptr<srf_con>& head, srf_con*& tail);
void add_csr(std::unique_ptr<srf_con> rec, std::unique_ptr<srf_con>& head, srf_con*& tail);
void ins_csr(std::unique_ptr<srf_con> rec, srf_con* top, srf_con*& tail);
void srch_csr(const std::unique_ptr<srf_con>& head, srf_con*& anter, srf_con*& posic, std::string_view name,
              bool& found);
void del_csr(std::unique_ptr<srf_con>& head, srf_con*& tail, srf_con*& anter, srf_con*& posic);
void dalloc_csr(std::unique_ptr<srf_con>& surface);

// Restart records (unit 50 / 51), after the temperature conditions: the
// heat sets (count; per set its label, factor, ntype and counts, then its
// points, edges and faces, one record each), then the surfaces (count; per
// surface its scalars and slots, its face table and its areas). nheat and
// ncsur are set to the counts read.
void dump_heat();
void rest_heat();

void reset();  // no heat set, no surface (tests)

}  // namespace vosk::heat_db
