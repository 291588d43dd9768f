// Results and restart records of the plane triangle sets (tri2d_output.h).
#include "tr2d/tri2d_output.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::tri2d {

namespace {

// Writes the mesh, history and result records of a triangle set and saves or restores its whole
// state. mase comes first: it announces the layout and opens the history unit, and outd then adds
// records of that layout at each output time. dump and rest mirror each other record by record
// from R4 on, and the byte counts rest expects are spelled out by hand, so a field changed in one
// must be changed in the other and in those counts. Both twins share the code; w.type picks words
// and variables, the element type the extra reals.
constexpr int out_mesh = 17, out_results = 16, out_dump = 50, out_read = 51;

bool out_thermal(const twin& w) { return w.type == 19; }

// The element of a set whose label is numel, null when none.
template <class E>
const E* out_labelled(const std::vector<E>& elems, int numel) {
  // The search is linear and the first match wins. The pointer points into elems, so it lasts only
  // until the list changes.
  for (const E& e : elems)
    if (e.numel == numel) return &e;
  return nullptr;
}

// EPST: TR2D's last internal variable, TTR2D's sixth (or its last of fewer).
template <class E>
double out_epst(const twin& w, const E& e) {
  // gausv counts from 1, so n addresses its last entry: with 8 variables TR2D reads entry 8 and
  // TTR2D entry 6, with 4 both read entry 4.
  const int n = e.gausv.allocated() ? int(e.gausv.size()) : 0;
  if (n == 0) return 0.0;
  return e.gausv(out_thermal(w) ? std::min(n, 6) : n);
}

}  // namespace

// The shear sits at s[2] and the thickness or hoop stress at s[3], hence the mean skips s[2]. The
// shear counts twice, for xy and yx. A uniaxial s = {3, 0, 0, 0} has mean 1 and deviators 2, -1,
// -1, giving sqrt(1.5 * 6) = 3.
double von_mises(const double* s) {
  const double m = (s[0] + s[1] + s[3]) / 3.0;
  const double a = s[0] - m, b = s[1] - m, c = s[3] - m;
  return std::sqrt(1.5 * (a * a + b * b + c * c + 2.0 * s[2] * s[2]));
}

template <class E>
void mase(const twin& w, int ntype, const tri_set<E>& set, int& narch) {
  const int nelem = int(set.elems.size());
  fio::record r;
  wrec(out_mesh, r.i4(20).i4(nelem).text(set.sname, 30));
  r.clear();
  wrec(out_mesh, r.i4(ntype).i4(1).i4(3).i4(6));
  int matno = -1, secno = 0;
  for (const E& e : set.elems) {
    // The section is looked up only when the position changes, so runs of one section cost a
    // single lookup. The list need not be sorted by section.
    if (e.matno != matno) {
      matno = e.matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int k = 0; k < 3; ++k) r.i4(npo_db::label(e.lnods[std::size_t(k)]));
    wrec(out_mesh, r);
  }
  for (const E& e : set.elems) {
    r.clear();
    wrec(out_mesh, r.r8(e.angle + set.angdf));
  }
  // Without requests no history file is opened and narch keeps its value.
  if (set.nreqs < 1) return;
  // a request that no element answers would give the post-processor a
  // history of nothing
  for (int i = 1; i <= set.nreqs; ++i)
    if (!out_labelled(set.elems, set.ngrqs(i)))
      runend(std::string(out_thermal(w) ? "MASE19" : "MASE20") + ": HISTORY REQUEST " + std::to_string(set.ngrqs(i)) +
             " NAMES NO ELEMENT OF SET " + set.sname);
  // The unit comes back through narch while outd writes to set.narch, so the set must hold this
  // value before the first history output.
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  // The 7 counts the values outd writes per request, four stresses and three zeros, and the seven
  // names below follow the same order.
  r.i4(set.nreqs).i4(7);
  for (int i = 1; i <= set.nreqs; ++i) r.i4(set.ngrqs(i));
  wrec(narch, r);
  if (ntype < 1 || ntype > 3) return;
  r.clear();
  r.i4(w.type).text(set.sname, 30);
  static constexpr const char* plane[] = {"S_xx ", "S_yy ", "S_xy ", "S_zz ", "Eps  ", "Eqs  ", "S_y  "};
  static constexpr const char* axisym[] = {"S_rr ", "S_zz ", "S_rz ", "S_tt ", "Eps  ", "Eqs  ", "S_y  "};
  for (const char* name : ntype == 3 ? axisym : plane) r.text(name, 5);
  wrec(narch, r);
}

template <class E>
void outd(const twin& w, bool b1, bool b2, int iwrit, const tri_set<E>& set, double ttime) {
  fio::record r;
  if (b1 && set.nreqs > 0) {
    wrec(set.narch, r.r8(ttime));
    for (int i = 1; i <= set.nreqs; ++i) {
      // an element removed since the header was written gives zeros
      const E* e = out_labelled(set.elems, set.ngrqs(i));
      // Drops the time, or the previous request's values, so that each request gets a record of
      // exactly seven reals.
      r.clear();
      if (e)
        r.reals(e->stint.data(), 4);
      else
        r.r8(0.0).r8(0.0).r8(0.0).r8(0.0);
      wrec(set.narch, r.r8(0.0).r8(0.0).r8(0.0));
    }
  }
  if (!b2) return;
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, fmt::X(5) + "STRESSES FOR 2-D TRIANGULAR  ELEMENTS");
    wline(lures, "");
    std::string head = "   ELEM   S-XX";
    for (const char* h : {"S-YY", "S-XY", "S-ZZ", "EPST", "VMS"}) head += fmt::X(9) + h;
    wline(lures, head);
  }
  for (const E& e : set.elems) {
    const double epst = out_epst(w, e), vms = von_mises(e.stint.data());
    // The history part above may have left its last record in r. The six values that follow match
    // the 6 announced in the mesh block.
    r.clear();
    wrec(out_results, r.reals(e.stint.data(), 4).r8(epst).r8(vms));
    if (iwrit != 1) continue;
    std::string line = fmt::I(e.numel, 7);
    for (double v : {e.stint[0], e.stint[1], e.stint[2], e.stint[3], epst, vms}) line += fmt::E(v, 12, 4);
    wline(lures, line);
  }
}

// ---- restart ----

namespace {

// The length of R4: 12 bytes of counts, 12 of flags, 4 for plstr, 8 for angdf and 8 for the last
// two flags, 44 in all.
constexpr std::size_t rs_r4_bytes = 3 * 4 + 3 * 4 + 4 + 8 + 2 * 4;

// The reals of R8: area1 and angle, cd, stint and beta make 27, and TTR2D's strpl brings them to
// 32.
template <class E>
constexpr std::size_t rs_r8_reals() {
  return 2 + 18 + 4 + 3 + (std::is_same_v<E, ttri_elem> ? 5 : 0);
}

const char* rs_word(const twin& w) { return out_thermal(w) ? "TTR2D " : "TR2D  "; }
const char* rs_who(const twin& w) { return out_thermal(w) ? "REST19" : "REST20"; }

// Takes the next record in file order and checks its length before a field is taken from it, so a
// block out of step stops here rather than being read as other fields.
fio::record_in rs_record(const twin& w, const std::string& at, std::size_t bytes) {
  fio::record_in r = rrec(out_read, rs_who(w));
  rest_require(r.length() == bytes, rs_who(w), at, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

template <class E>
void dump(const twin& w, const tri_set<E>& set) {
  const int nelem = int(set.elems.size());
  fio::record r;
  auto put = [&r] {
    wrec(out_dump, r);
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text(rs_word(w), 6).text(set.sname, 30);
  put();
  // The count goes out twice: alone for the restart driver, then again in R4, where rest takes it
  // from.
  r.i4(nelem);
  put();
  r.i4(nelem).i4(set.nreqs).i4(set.narch).l4(set.gauss).l4(set.lside).l4(set.eulrf).i4(set.plstr).r8(set.angdf);
  r.l4(set.swapc).l4(set.appended);
  put();
  // the table as the last neighbour search left it (3 x nelem), else zeros
  const bool held = set.eside.allocated() && set.eside.size(1) == 3 && set.eside.size(2) == nelem;
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 3; ++k) r.i4(held ? set.eside(k, e) : 0);
  // Written even when the set has no elements, since rest reads a record here in every case.
  put();
  if (set.nreqs > 0) {
    r.ints(set.ngrqs.data(), set.nreqs);
    put();
  }
  for (const E& e : set.elems) {
    const int nvare = e.gausv.allocated() ? int(e.gausv.size()) : 0;
    r.i4(e.numel).i4(e.matno).ints(e.lnods.data(), 6).i4(nvare);
    put();
    r.r8(e.area1).r8(e.angle).reals(e.cd.data(), 18).reals(e.stint.data(), 4).reals(e.beta.data(), 3).l4(e.repla);
    if constexpr (std::is_same_v<E, ttri_elem>) {
      // Missing entries go out as zeros, because rest expects five reals whatever the element
      // holds.
      for (int k = 1; k <= 5; ++k) r.r8(e.strpl.allocated() && e.strpl.size() >= k ? e.strpl(k) : 0.0);
    }
    put();
    if (nvare > 0) {
      r.reals(e.gausv.data(), nvare);
      put();
    }
  }
}

template <class E>
void rest(const twin& w, std::string_view sname, tri_set<E>& set) {
  const char* who = rs_who(w);
  const std::string of_set = " OF " + std::string(trim(rs_word(w))) + " SET " + std::string(trim(sname));
  fio::record_in r = rs_record(w, "THE SET RECORD" + of_set, rs_r4_bytes);
  const int nelem = r.i4();
  const int nreqs = r.i4();
  const int narch = r.i4();
  set.gauss = r.l4();
  set.lside = r.l4();
  set.eulrf = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.swapc = r.l4();
  set.appended = r.l4();
  const std::string at = "THE SET RECORD" + of_set;
  // every element takes two records (R7, R8) with their length fields
  const long long each = 8 + 36 + 8 + 8 * (long long)rs_r8_reals<E>() + 4;
  const long long left = fio::bytes_left(out_read);
  // This must precede the neighbour table and the reserve below, which take their sizes from
  // nelem.
  rest_require(nelem >= 0 && left >= 0 && (long long)nelem * each <= left, who, at,
               "AN ELEMENT COUNT THE FILE CANNOT HOLD");
  rest_range(who, at, "REQUEST COUNT", nreqs, 0, 2147483647);
  rest_range0(who, at, "HISTORY UNIT", narch, 21, 40);
  set.sname = std::string(trim(sname.substr(0, std::min<std::size_t>(30, sname.size()))));
  set.nelem = nelem;
  set.nreqs = nreqs;
  set.narch = narch;

  r = rs_record(w, "THE NEIGHBOUR TABLE" + of_set, 12 * std::size_t(nelem));
  set.eside.allocate(3, nelem);
  r.ints(set.eside.data(), 3 * std::ptrdiff_t(nelem));
  // Zero is allowed, as dump writes zeros when it holds no table of the right size.
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 3; ++k) rest_range(who, "THE NEIGHBOUR TABLE" + of_set, "NEIGHBOUR", set.eside(k, e), 0, nelem);
  if (nreqs > 0) rest_requests(out_read, who, "THE REQUESTS" + of_set, nreqs, set.ngrqs);

  // The node count and the sections must be in place before this call, since the elements are
  // checked against them.
  const int npoin = ctrl_db::npoin, nsecs = int(mat_dba::psecs.size());
  set.elems.clear();
  set.elems.reserve(std::size_t(nelem));
  for (int k = 1; k <= nelem; ++k) {
    const std::string el = "ELEMENT " + std::to_string(k) + of_set;
    // A new element on each pass, so one without internal variables does not inherit gausv from
    // the one before.
    E e;
    r = rs_record(w, el, 36);
    e.numel = r.i4();
    e.matno = rest_range(who, el, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e.lnods.data(), 6);
    // The three vertices must be real nodes, while an outer node may be 0 where the side has no
    // neighbour.
    for (int v = 0; v < 3; ++v) rest_range(who, el, "NODE", e.lnods[std::size_t(v)], 1, npoin);
    for (int v = 3; v < 6; ++v) rest_range0(who, el, "OUTER NODE", e.lnods[std::size_t(v)], 1, npoin);
    const int nvare = rest_range(who, el, "INTERNAL VARIABLE COUNT", r.i4(), 0, 9999);
    // With the closing flag of 4 bytes this makes 220 bytes for TR2D and 260 for TTR2D.
    r = rs_record(w, el, 8 * rs_r8_reals<E>() + 4);
    e.area1 = r.r8();
    e.angle = r.r8();
    r.reals(e.cd.data(), 18);
    r.reals(e.stint.data(), 4);
    r.reals(e.beta.data(), 3);
    e.repla = r.l4();
    if constexpr (std::is_same_v<E, ttri_elem>) {
      e.strpl.allocate(5);
      r.reals(e.strpl.data(), 5);
    }
    if (nvare > 0) {
      r = rs_record(w, el, 8 * std::size_t(nvare));
      e.gausv.allocate(nvare);
      r.reals(e.gausv.data(), nvare);
    }
    set.elems.push_back(std::move(e));
  }
}

// The template bodies live in this source file, so other sources can link only to the element
// types instantiated here. A further element type needs its own line for each of the four
// functions.
template void mase(const twin&, int, const tri_set<tri_elem>&, int&);
template void mase(const twin&, int, const tri_set<ttri_elem>&, int&);
template void outd(const twin&, bool, bool, int, const tri_set<tri_elem>&, double);
template void outd(const twin&, bool, bool, int, const tri_set<ttri_elem>&, double);
template void dump(const twin&, const tri_set<tri_elem>&);
template void dump(const twin&, const tri_set<ttri_elem>&);
template void rest(const twin&, std::string_view, tri_set<tri_elem>&);
template void rest(const twin&, std::string_view, tri_set<ttri_elem>&);

}  // namespace vosk::tri2d
