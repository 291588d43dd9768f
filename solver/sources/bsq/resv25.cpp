// Internal forces of a BSQ set (task RESVPL), in parallel over elements.
//
// The threads take the elements in runs (resv_elements_per_take), each its
// own block of runs first and then what the others left (owned_runs), on
// as many threads as the set has grains of elements (loop_threads.h; one
// thread without a parallel region), in groups of consecutive elements:
// per element the patch (the own nodes, the neighbours' far nodes, the
// solid face of a shell-solid side, and for an element with a branching
// side the nodes of every other element of that side), the strains
// (stra25) and the thickness ratio, then the stress step of the group's
// elements together (resv_sec's layer batch), then per element the
// membrane and bending operators, the nodal forces, the membrane and
// bending stabilisation and the moments that a shell-solid side hands to
// the solid's face.
//
// Every nodal addition (resid, coorb, coort, ifact) goes into a slot of
// the element (rf_force_sums.h), one slot an addition, which the nodes
// gather after the loop in element order: each node's sum is formed in
// the order of a serial loop over the list, on any number of threads.
//
// The transverse shear estimate of an element reads the moments of its
// neighbours: this step's of those before it in the list and the last
// step's of those after it (and its own last step's across a free side).
// moms keeps each element's moments of the last two calls, the halves in
// turn, so that the last step's stay in place while the loop writes this
// step's. An element forms its estimate with its forces when the
// neighbours before it are among those its thread computed just before
// it (a run of consecutive elements); the others' estimates come from a
// pass after the loop. Either way it is the same arithmetic on the same
// moments, whatever the thread count; the next step's stress step reads
// them. Each element checks that the half it reads as last step's holds
// its record's moments bit for bit; when one does not (a set changed or
// read from a restart since the last call), the element keeps its
// record's aside and the pass after the loop forms every estimate again.
//
// The thickness-ratio question is never asked (the program runs in batch):
// its two lines go to the screen and the run log once per call, for the
// first element in list order whose ratio leaves the section's limits, and
// the answer is no: ierr = 1, every element is completed and the caller
// ends the run. A failed stress step also sets ierr = 1, the forces of all
// elements still added; the stops met in the loop are made after it, the
// first in list order first.
#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "auxil/lane_select.h"
#include "auxil/lanes4.h"
#include "auxil/loop_threads.h"
#include "bsq/ele25_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/kinc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"

namespace vosk::ele25_db {

namespace {

inline double r25dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void r25cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double r25unit(double* v) {
  const double l = std::sqrt(r25dot(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
  return l;
}

inline int r25code(const ivec& iffix, int n) { return n >= 1 && n <= iffix.size() ? iffix(n) : 0; }

// The four solid nodes of a side whose end nodes a, b (codes ca, cb < 0) are
// joined to a solid: nndpd(2, a), nndpd(3, a), nndpd(3, b), nndpd(2, b) of
// their dependent-node entries; false when an entry is not in the table.
bool r25face(int ca, int cb, int* face) {
  const imat& t = kinc_db::nndpd;
  const int ra = -ca, rb = -cb;
  if (t.size(1) < 3 || ra < 1 || rb < 1 || ra > t.size(2) || rb > t.size(2)) return false;
  face[0] = t(2, ra);
  face[1] = t(3, ra);
  face[2] = t(3, rb);
  face[3] = t(2, rb);
  return face[0] >= 1 && face[1] >= 1 && face[2] >= 1 && face[3] >= 1;
}

// The section values the element loop reads beside the stress step.
struct r25sec {
  int secty = 0;
  double thick = 0.0;
  double min_tr = 0.0, max_tr = 1000.0;  // thickness-ratio limits
  double sm_ord = 0.0, sm_br = 0.0;      // membrane stabilisation stiffness, ordinary and branching patches
  double stbf = 0.0;                     // bending stabilisation stiffness times STABB
  bool bending = false;

  // A SHELL2 section (type 12) keeps its limits in rprop(2:3) and its
  // stiffness in dm = rprop(5:12) = t (D11, D12, D22, D33), t^3/12 (...);
  // a SHELL3 one has the fixed limits 0 and 1000 and dm = (A11, A12, A13,
  // A22, A23, A33, D11, ...): its stabilisation takes its own A33, A11 and
  // D11 where a SHELL2 section takes t D33, t D11 and t^3/12 D11.
  void load(const resv_sec& sec, double stb) {
    const mat_dba::section& s = *mat_dba::psecs(sec.isec).p;
    secty = s.secty;
    thick = sec.thick;
    bending = sec.shell;
    if (secty == 12) {
      min_tr = sec_util::slot(s.rprop, 2);
      max_tr = sec_util::slot(s.rprop, 3);
      sm_ord = sec.dm[3];
      sm_br = sec.dm[0];
      stbf = stb * sec.dm[4];
    } else {
      min_tr = 0.0;
      max_tr = 1000.0;
      sm_ord = sec.dm[5];
      sm_br = sec.dm[0];
      stbf = stb * sec.dm[6];
    }
  }
};

// The patch of element e at the current positions: coordinates, side kinds,
// restrained and shell-solid flags; the side rotations of branching sides
// from their records; with branching, the node list lnb(1..nbn). A
// shell-solid side keeps the unit normal of its solid face at the ghost
// position x(:, fn(j)) and its negation as the restraint direction.
void r25patch(ele25& e, const rmat& coora, const ivec& iffix, bool branching, patch25& x, fvec<int, 4>& sides,
              fvec<bool, 4>& is, fvec<bool, 4>& solsi, int* lnb, int& nbn) {
  // Node n's coordinates start at c0 + (n - 1) ld (the columns of coora).
  const double* c0 = coora.ptr(1, 1);
  const std::ptrdiff_t ld = coora.size(1);
  const auto at = [&](int n) { return c0 + std::ptrdiff_t(n - 1) * ld; };
  for (int k = 1; k <= 4; ++k) {
    const double* c = at(e.lnods(k));
    for (int d = 1; d <= 3; ++d) x(d, k) = c[d - 1];
  }
  nbn = 0;
  if (branching)
    for (int k = 1; k <= 4; ++k) lnb[nbn++] = e.lnods(k);
  for (int j = 1; j <= 4; ++j) {
    const int p = fn(j), v = e.lnods(p);
    is(j) = solsi(j) = false;
    if (v > 0) {
      sides(j) = 1;
      const double* c = at(v);
      const double* c1 = at(e.lnods(p + 1));
      for (int d = 1; d <= 3; ++d) {
        x(d, p) = c[d - 1];
        x(d, p + 1) = c1[d - 1];
      }
      if (branching) {
        lnb[nbn++] = v;
        lnb[nbn++] = e.lnods(p + 1);
      }
      continue;
    }
    for (int d = 1; d <= 3; ++d) x(d, p) = x(d, p + 1) = 0.0;
    if (v < 0) {
      sides(j) = -1;
      const sideb& s = *e.si(j).p;
      const int k = -v;
      e.gamma(j) = s.lnods(2 * k - 1) < 1 ? -s.gamma(k) : s.gamma(k);
      if (branching)
        for (int i = 1; i <= s.nn; ++i) {
          if (i == k) continue;
          lnb[nbn++] = std::abs(s.lnods(2 * i - 1));
          lnb[nbn++] = std::abs(s.lnods(2 * i));
        }
      continue;
    }
    sides(j) = 0;
    const int na = e.lnods(j), nb = e.lnods(nextn(j));
    const int ca = r25code(iffix, na), cb = r25code(iffix, nb);
    is(j) = ca != 0 && cb != 0;
    int face[4];
    if (ca < 0 && cb < 0 && r25face(ca, cb, face)) {
      double dv[3], sv[3], nrm[3];
      for (int d = 1; d <= 3; ++d) {
        dv[d - 1] = coora(d, face[1]) - coora(d, face[0]) + coora(d, face[2]) - coora(d, face[3]);
        sv[d - 1] = x(d, nextn(j)) - x(d, j);
      }
      r25cross(dv, sv, nrm);
      r25unit(nrm);
      for (int d = 1; d <= 3; ++d) {
        x(d, p) = nrm[d - 1];
        e.normd(d, 2, 4 + j) = -nrm[d - 1];
      }
      solsi(j) = true;
    }
  }
  if (!branching) nbn = 12;
}

// An ordinary patch of element e, whose coordinates the strains read in
// place: when every patch entry (own nodes and far nodes) is a node
// 1..ncol - 1 of the positions c0 (three reals a node, ncol nodes), its
// rows (four reals from each node's first: the node after it exists), and
// true; else false (rows then undefined). Out of line: in the element loop
// its values would live on the stack.
[[gnu::noinline]] VOSK_LANES_CLONES bool r25ordinary(const ele25& e, const double* c0, int ncol,
                                                     patch_rows25& rows) {
  typedef int v4i __attribute__((vector_size(16)));
  typedef unsigned v4u32 __attribute__((vector_size(16)));
  typedef unsigned long long v4u __attribute__((vector_size(32)));
  const int* ln = e.lnods.data();
  v4i n[3];
  std::memcpy(n, ln, sizeof n);
  const v4i zero = {0, 0, 0, 0}, top = {ncol, ncol, ncol, ncol};
  v4i ok = (n[0] > zero) & (n[0] < top) & (n[1] > zero) & (n[1] < top) & (n[2] > zero) & (n[2] < top);
  ok &= __builtin_shufflevector(ok, ok, 2, 3, 0, 1);
  ok &= __builtin_shufflevector(ok, ok, 1, 0, 3, 2);
  if (ok[0] == 0) return false;
  // Row k at c0 + 24 (n - 1) bytes: n - 1 widened to 64 bits (the entries
  // are positive), times 24 as 16 + 8.
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(c0);
  const v4u base = {at, at, at, at};
  const v4i one = {1, 1, 1, 1};
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const v4u m = __builtin_convertvector((v4u32)(n[i] - one), v4u);
    const v4u p = base + (m << 4) + (m << 3);
    std::memcpy(&rows.r[4 * i], &p, sizeof p);
  }
  return true;
}

// The moments of the shell-solid sides (visited 4, 3, 2, 1) handed to the
// solid's face: the twisting part as a couple of the side's two nodes in
// rl, the normal part with the twisting part's in-plane share as four
// point forces of zero sum on the face nodes, half a thickness off the
// side's ends. m = stine(4:6), already times the area.
//
// Each of the sixteen additions of a side (four points times the four face
// nodes) goes to a slot of element ie of its own, slot 16 (4 - j) + 4 q + i
// of side j, point q and face node i, in the order of the visit; a set laid
// out without those slots (a shell-solid side that appeared since) adds
// them to resid atomically and asks for them.
void r25solid(ele25_set& set, int ie, const patch25& x, const fvec<bool, 4>& solsi, const ivec& iffix,
              const rmat& coora, const double* m, const double* t3, double thnew, double* rl, rmat& resid) {
  const ele25& e = *set.pelems(ie).p;
  nodal_slots<3>& slots = set.slots;
  const bool own = slots.hanging;
  static constexpr double fac[4] = {-1.0, 1.0, 1.0, -1.0};
  static constexpr double start[4][2] = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
  const double A = e.area(0);
  const auto none = [&](int j) {
    if (own) slots.none_to(ie, 16 * (4 - j), 16 * (5 - j));
  };
  for (int j = 4; j >= 1; --j) {
    if (!solsi(j)) {
      none(j);
      continue;
    }
    const int a = j, b = nextn(j), p = fn(j);
    const double sx = e.ns(1, j), sy = e.ns(2, j);
    const double w = cartn_at(e, 4, 2, j);  // the side's initial length
    double s[3], n[3];
    for (int d = 1; d <= 3; ++d) {
      s[d - 1] = x(d, b) - x(d, a);
      n[d - 1] = x(d, p);
    }
    r25unit(s);
    const double mn = -0.5 * (sx * sx * m[0] + sy * sy * m[1] - 2.0 * sx * sy * m[2]) / (w * A * thnew);
    const double mt = ((sx * sx - sy * sy) * m[2] + (m[0] - m[1]) * sx * sy) / A;
    for (int d = 0; d < 3; ++d) {
      rl[3 * (a - 1) + d] -= mt * t3[d];
      rl[3 * (b - 1) + d] += mt * t3[d];
    }
    double f[3], dd[3];
    for (int d = 0; d < 3; ++d) f[d] = mn * n[d] + (0.5 * mt * w / thnew) * s[d];
    r25cross(s, n, dd);
    for (double& v : dd) v *= 0.5 * thnew;
    int face[4];
    if (!r25face(r25code(iffix, e.lnods(a)), r25code(iffix, e.lnods(b)), face)) {
      none(j);
      continue;
    }
    double y[12];
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 3; ++d) y[3 * k + d] = coora(d + 1, face[k]);
    for (int q = 0; q < 4; ++q) {
      const int node = q < 2 ? a : b;
      const double sg = (q == 0 || q == 3) ? -1.0 : 1.0;
      double pt[3], sh[4];
      for (int d = 0; d < 3; ++d) pt[d] = x(d + 1, node) + sg * dd[d];
      double xi = start[q][0], eta = start[q][1];
      projq4_solve(pt, y, xi, eta, sh);
      for (int i = 0; i < 4; ++i) {
        if (own) {
          double* to = slots.at(ie, 16 * (4 - j) + 4 * q + i, face[i]);
          for (int d = 0; d < 3; ++d) to[d] = sh[i] * fac[q] * f[d];
        } else {
          for (int d = 1; d <= 3; ++d)
            std::atomic_ref<double>(resid(d, face[i])).fetch_add(sh[i] * fac[q] * f[d - 1], std::memory_order_relaxed);
        }
      }
    }
  }
  if (!own) std::atomic_ref<int>(slots.layout).store(0, std::memory_order_relaxed);
}

// A set has a shell-solid side: a side without neighbour whose two end
// nodes are joined to a solid's face.
bool r25has_solid(const ele25_set& set, const ivec& iffix) {
  for (int ie = 1; ie <= set.nelem; ++ie) {
    const ele25& e = *set.pelems(ie).p;
    for (int j = 1; j <= 4; ++j) {
      if (e.lnods(fn(j)) != 0) continue;
      int face[4];
      if (r25code(iffix, e.lnods(j)) < 0 && r25code(iffix, e.lnods(nextn(j))) < 0 &&
          r25face(r25code(iffix, e.lnods(j)), r25code(iffix, e.lnods(nextn(j))), face))
        return true;
    }
  }
  return false;
}

static_assert(resv_sec::batch_most % 4 == 0, "the strains go four elements at once within a group");

// What one element's forces need of its patch and strains between its
// stress step and its forces (one slot an element of a thread's group).
struct resv25_slot {
  patch25 x{};             // the patch when it is not read in place
  patch_rows25 rows;       // where the strains read it
  double xpad[4] = {};     // x(:, 12) for rows
  fvec<int, 4> sides{};
  fvec<bool, 4> is{}, solsi{};
  strain25 w;
  bool branching = false;
  int nbn = 0;
  double stran[6] = {};
  double thnew = 0.0;
  double stine[10] = {};
  resv_elem view;
  std::vector<int> lnb;  // the branching patch's nodes
};

// The work of one thread, kept for the run and sized once for the set's
// largest patch: nothing is allocated in the element loop.
struct alignas(64) resv25_thread {
  resv_sec sec;
  r25sec ss;
  resv25_slot slot[resv_sec::batch_most];
  std::vector<double> bbr, bbrk, rb, pb, pg;
  double bmat[3 * 12 * 7] = {};
  fmat4<double, 3, 4, 3, 4> bbm{};
  bending25 bo;
  double rl[36] = {};

  void size(int nbn) {
    const std::size_t n = std::size_t(std::max(nbn, 12));
    if (rb.size() >= 3 * n) return;
    for (resv25_slot& g : slot) g.lnb.resize(n);
    bbr.resize(18 * n);
    bbrk.resize(12 * n);
    rb.resize(3 * n);
    pb.resize(9 * n);
    pg.resize(12 * n);
  }
};

std::vector<std::unique_ptr<resv25_thread>> resv25_pool;
std::vector<double> resv25_bran;  // the branching sides' work (bran25)
std::vector<unsigned char> resv25_late;  // (nelem) what the loop left to the pass after it (r25later, r25mended)
// (3, nelem) the last step's moments of the elements whose half of moms did
// not hold them: written only for those (the pages of the others are never
// touched).
std::unique_ptr<double[]> resv25_mend;
std::size_t resv25_mend_size = 0;
// The runs of the element loop the threads share, and of the gather and
// shear pass after it.
owned_runs resv25_runs, resv25_after;

// The slots of an element: sixteen a side for the four shell-solid sides
// when the set has one, then the patch nodes.
constexpr int resv25_solid_slots = 64;

// Half a record, in whole lines: the record eight on is asked for in two
// parts.
constexpr std::size_t r25record_half = (sizeof(ele25) / 2 + 63) / 64 * 64;

// The lines of bytes B .. E - 1 from p asked for, in straight code (the
// loop of rf_prefetch_bytes costs three more instructions a line).
template <std::size_t B, std::size_t E>
inline void r25prefetch(const void* p) {
  const char* c = static_cast<const char*>(p);
#pragma GCC unroll 32
  for (std::size_t o = B; o < E; o += 64) __builtin_prefetch(c + o);
}

// How far ahead the shear pass asks for the record lines that it reads
// and writes (r25shear_ahead).
constexpr int resv25_shear_ahead = 16;
inline void r25shear_ahead(const ele25* e) {
  __builtin_prefetch(&e->lside(1));
  __builtin_prefetch(&e->area(0));
  __builtin_prefetch(&e->ns(1, 1));
  __builtin_prefetch(&e->ns(2, 4));
  __builtin_prefetch(&e->stint(7), 1);
}

// The bits of the three moments at a and b are the same.
inline bool r25same(const double* a, const double* b) {
  std::uint64_t d = 0;
  for (int c = 0; c < 3; ++c) d |= std::bit_cast<std::uint64_t>(a[c]) ^ std::bit_cast<std::uint64_t>(b[c]);
  return d == 0;
}

// Asks for the lines of moms that element ie's forces write and read: its
// own six (both halves) and the half of each neighbour's that its shear
// estimate reads (this call's of one before it, the last call's of one
// after it). Six moments are 48 bytes: half of them straddle two lines,
// and so may a half, so the first and the last entry are asked for.
inline void r25moms_ahead(const double* moms, const ele25& e, int ie, int nelem, int turn) {
  const double* own = moms + 6 * std::ptrdiff_t(ie - 1);
  __builtin_prefetch(own, 1);
  __builtin_prefetch(own + 5, 1);
  for (int j = 1; j <= 4; ++j) {
    const int nbp = e.lside(j);
    if (nbp >= 1 && nbp <= nelem && nbp != ie) {
      const double* m = moms + 6 * std::ptrdiff_t(nbp - 1) + 3 * (nbp < ie ? turn : 1 - turn);
      __builtin_prefetch(m);
      __builtin_prefetch(m + 2);
    }
  }
}

// What the loop notes of an element for the pass after it (resv25_late).
constexpr unsigned char r25later = 1;  // its estimate is left to the pass
constexpr unsigned char r25mended = 2;  // its last step's moments are in resv25_mend, not in moms

}  // namespace

void resv25(ele25_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr, double ttime,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, int nbs, sideb* bhead, double stm,
            double stb) {
  const int nelem = elset.nelem;
  if (nelem <= 0) return;

  // The branching sides at the current positions, and the largest
  // branching patch they give an element.
  int maxnn = 2, k = 0;
  for (const sideb* s = bhead; s && k < nbs; s = s->next.get(), ++k) maxnn = std::max(maxnn, s->nn);
  const int npatch = 4 + 8 * (maxnn - 1);
  if (nbs >= 1) {
    if (resv25_bran.size() < std::size_t(6 * maxnn)) resv25_bran.resize(std::size_t(6 * maxnn));
    bran25(nbs, bhead, coora, resv25_bran.data());
  }

  // The threads' work, sized for the largest section of the model; no
  // thread gets fewer than the loop's grain of elements.
  const int nth = loop_threads(nelem, loop_grains::bsq);
  if (int(resv25_pool.size()) < nth) resv25_pool.resize(std::size_t(nth));
  resv25_runs.reserve(nth);
  resv25_after.reserve(nth);
  int maxl = 1, maxv = 0;
  resv_largest_section(maxl, maxv);

  // The slots: the shell-solid sides' face nodes when the set had such a
  // side when they were laid out, then the patch, whose first four are the
  // element's vertices (the surface offsets).
  const bool surfaces = bottom || top;
  nodal_slots<3>& slots = elset.slots;
  if (slots.layout == 0 || slots.nelem != nelem) {
    slots.hanging = r25has_solid(elset, iffix);
    slots.layout = 1;
  }
  const int s0 = slots.hanging ? resv25_solid_slots : 0;
  const bool moved = slots.vfirst != s0 || slots.verts != 4;  // the vertex slots moved: a new table
  slots.vfirst = s0;
  slots.verts = 4;
  slots.size(nelem, s0 + npatch, surfaces);
  if (moved) slots.changed = 1;
  if (elset.moms.size() != 6 * std::ptrdiff_t(nelem)) elset.moms = rmat(6, nelem);
  if (resv25_late.size() < std::size_t(nelem)) resv25_late.resize(std::size_t(nelem));
  if (resv25_mend_size < std::size_t(nelem)) {
    resv25_mend.reset(new double[3 * std::size_t(nelem)]);
    resv25_mend_size = std::size_t(nelem);
  }
  double* mend = resv25_mend.get();
  double* moms = elset.moms.data();
  unsigned char* late = resv25_late.data();
  // This call's moments go to half `turn` of each element's six, the last
  // call's are in the other.
  const int turn = elset.mturn;
  const ele25p* pe = elset.pelems.data();  // pe[ie - 1] = pelems(ie)

  alignas(64) std::atomic<int> over_at{INT_MAX};  // the first element whose thickness ratio left its limits
  alignas(64) std::atomic<int> failed{INT_MAX};   // the first element whose stress step failed
  alignas(64) std::atomic<int> stale{0};          // a last step's half of moms did not hold its moments
  std::atomic<int> any_late{0};                   // an estimate was left to the pass after the loop

  const int per_run = resv_groups_per_run(nelem, nth);
  const int etake = resv_elements_per_take(nelem, nth);
  int ntake = 1;
  const auto open_after = [&] {
    ntake = slots_nodes_per_take(slots.nodes(), nth);
    resv25_after.open(nth, (slots.nodes() + ntake - 1) / ntake, (nelem + etake - 1) / etake);
  };
  resv25_runs.open(nth, resv_group_runs(nelem, per_run));
  open_after();

  run_on_threads(nth, [&](int tid, int) {
    std::unique_ptr<resv25_thread>& own = resv25_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<resv25_thread>();
    resv25_thread& w = *own;
    w.size(npatch);
    resv_sec& sec = w.sec;
    r25sec& ss = w.ss;
    sec.reserve(maxl, maxv);
    sec.stop_at = INT_MAX;
    // The run of consecutive elements whose forces this thread has
    // computed last: from .. upto.
    int from = 0, upto = -1;

    // Element ie up to its stress step. Its work is kept in slot
    // (ie - 1) mod 8 of its group of eight (the groups begin at multiples
    // of eight, so a section change inside one moves no slot); the first
    // element of each four makes the patches and strains of the four
    // together, one a lane (what they give does not depend on the
    // section). An ordinary patch of twelve nodes is read by the strains
    // where the positions hold it (the stress step's messages too); any
    // other is made by r25patch.
    const double* const c0 = coora.ptr(1, 1);
    const int ncol = coora.size(1) == 3 ? coora.size(2) : 0;
    auto stage = [&](int ie, int) {
      ele25& e = *pe[ie - 1].p;
      const int q = int(unsigned(ie - 1) % resv_sec::batch_most);
      if (q % 4 == 0) {
        const int n = std::min(4, nelem - ie + 1);
        ele25* es[4];
        const patch_rows25* xs[4];
        const fvec<int, 4>* sds[4];
        const fvec<bool, 4>* iss[4];
        strain25* ws[4];
        bool frames[4];
        for (int l = 0; l < n; ++l) {
          ele25& el = *pe[ie - 1 + l].p;
          resv25_slot& g = w.slot[q + l];
          if (r25ordinary(el, c0, ncol, g.rows)) {
            for (int j = 1; j <= 4; ++j) {
              g.sides(j) = 1;
              g.is(j) = g.solsi(j) = false;
            }
            g.branching = false;
            g.nbn = 12;
          } else {
            int any = 0;  // negative when a patch entry is
            for (int j = 5; j <= 12; ++j) any |= el.lnods(j);
            g.branching = any < 0;
            r25patch(el, coora, iffix, g.branching, g.x, g.sides, g.is, g.solsi, g.lnb.data(), g.nbn);
            patch_rows(g.x, g.xpad, g.rows);
          }
          es[l] = &el;
          xs[l] = &g.rows;
          sds[l] = &g.sides;
          iss[l] = &g.is;
          ws[l] = &g.w;
          frames[l] = g.branching;
        }
        for (int l = n; l < 4; ++l) ws[l] = &w.slot[q + l].w;  // (unused slots of the group)
        stra25_lanes(es, xs, sds, iss, ws, frames, n);
      }
      // (The records are asked for by the forces of the group before.)
      if (ie + 1 <= nelem) rf_prefetch_layers(pe[ie].p);
      // What its forces write, asked for before the group's stress step.
      slots.ahead(ie);
      // (The row of the twelve patch slots' nodes may straddle two lines.)
      __builtin_prefetch(slots.node.data() + std::ptrdiff_t(ie) * slots.per - 1, 1);
      r25moms_ahead(moms, e, ie, nelem, turn);
      resv25_slot& g = w.slot[q];

      // Thickness ratio, curvatures measured from the reference.
      strain25& st = g.w;
      e.lb = st.lb;
      if (e.lb < ss.min_tr || e.lb > ss.max_tr) {
        int first = over_at.load(std::memory_order_relaxed);
        while (ie < first && !over_at.compare_exchange_weak(first, ie, std::memory_order_relaxed)) {
        }
      }
      // (Formed in registers and stored twice: copied from the stores just
      // made, the copy's wider loads would wait for them.)
      double* stran = g.stran;
      {
        const double* sv = st.stran.data();
        const double v0 = sv[0], v1 = sv[1], v2 = sv[2];
        double v3 = sv[3], v4 = sv[4], v5 = sv[5];
        if (ss.bending) {
          v3 = sv[3] - e.stra0(1) + sv[6];
          v4 = sv[4] - e.stra0(2) + sv[7];
          v5 = sv[5] - e.stra0(3) + sv[8];
        }
        for (double* to : {stran, e.stra1.data()}) {
          to[0] = v0;
          to[1] = v1;
          to[2] = v2;
          to[3] = v3;
          to[4] = v4;
          to[5] = v5;
        }
      }
      g.thnew = ss.thick * e.lb;

      // The element's surface offset, on its four vertices.
      if (surfaces) {
        bool clamped[4];
        double phin[12], dir[3];  // (each entry written once: cleared first, it is a string store)
        for (int j = 1; j <= 4; ++j) {
          clamped[j - 1] = g.is(j);
          for (int d = 1; d <= 3; ++d) phin[3 * (j - 1) + d - 1] = g.is(j) ? e.normd(d, 2, 4 + j) : 0.0;
        }
        gentbs_dir(clamped, st.t0, phin, 4, dir);
        for (int d = 0; d < 3; ++d) slots.surf(d + 1, ie) = g.thnew * dir[d];
      }

      // Resultants through the thickness, staged. The stress step takes the
      // element length as sqrt(2 area1), the area of a quadrilateral halved
      // is given.
      resv_elem& view = g.view;
      view = resv_elem{};
      view.numel = e.numel;
      view.lnods = e.lnods.data();
      view.nlog = 12;
      view.area1 = 0.5 * e.area(0);
      view.lb = e.lb;
      view.q1 = e.stint(7);
      view.q2 = e.stint(8);
      view.gausv = &e.gausv;
      view.xrows = g.rows.r;
      view.npatch = 12;
      for (double& v : g.stine) v = 0.0;
      sec.stage(stran, g.thnew, 1.0, 0.0, view, g.stine);
    };

    // The nodal forces of element ie after its stress step.
    auto forces = [&](int ie, int) {
      resv25_slot& g = w.slot[int(unsigned(ie - 1) % resv_sec::batch_most)];
      ele25& e = *pe[ie - 1].p;
      // The record of the element eight on, one a force step: its lines come
      // while the group's forces compute, before the next group's strains
      // read them. (Asked for in the staging they came in one burst with
      // the slots' and the layers' lines, and the burst stalled it; asked
      // for here, its first half before these forces and the second after
      // them, each burst half as long.)
      const ele25* ahead = ie + 8 <= nelem ? pe[ie + 7].p : nullptr;
      if (ahead) r25prefetch<0, r25record_half>(ahead);
      const strain25& st = g.w;
      const fvec<int, 4>& sides = g.sides;
      const fvec<bool, 4>& is = g.is;
      double* stine = g.stine;
      const double* stran = g.stran;
      const bool branching = g.branching;
      const int nbn = g.nbn;

      // The moments of the step into this call's half; the last step's
      // half checked against the record (when it differs, the record's go
      // to mend for the pass after the loop: the half stays as it is, as
      // the other threads may be reading it).
      if (ie != upto + 1) from = ie;
      upto = ie;
      double* mo = moms + 6 * std::ptrdiff_t(ie - 1);
      const double* old = &e.stint(4);
      unsigned char note = 0;
      if (!r25same(mo + 3 * (1 - turn), old)) {
        for (int c = 0; c < 3; ++c) mend[3 * std::ptrdiff_t(ie - 1) + c] = old[c];
        note = r25mended;
        stale.store(1, std::memory_order_relaxed);
      }
      for (int c = 0; c < 3; ++c) mo[3 * turn + c] = stine[3 + c];
      const double A = e.area(0);
      // The shear estimate, when the neighbours before the element in the
      // list are this thread's since from: this step's moments of those,
      // the last step's of those after it, its own last step's across a
      // free side.
      {
        // (What the sides read of the closure, in registers.)
        const unsigned ne = unsigned(nelem);
        const int since = from;
        const double* const before = moms + 3 * turn;      // this call's half
        const double* const after = moms + 3 * (1 - turn);  // the last call's
        const int* ls = e.lside.data();
        const double* nsv = e.ns.data();  // ns(1, j), ns(2, j) at 2 (j - 1)
        double q1 = 0.0, q2 = 0.0;
        bool mine = true;
        #pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
          const int nbp = ls[j];
          const bool other = unsigned(nbp - 1) < ne && nbp != ie;
          if (other && nbp < ie && nbp < since) {
            mine = false;
            break;
          }
          const double* m = !other ? old : (nbp < ie ? before : after) + 6 * std::ptrdiff_t(nbp - 1);
          const double sx = nsv[2 * j], sy = nsv[2 * j + 1];
          q1 += m[0] * sx + m[2] * sy;
          q2 += m[2] * sx + m[1] * sy;
        }
        late[ie - 1] = note | (mine ? 0 : r25later);
        if (mine) {
          e.stint(7) = 0.5 * q1 / A;
          e.stint(8) = 0.5 * q2 / A;
        } else if (any_late.load(std::memory_order_relaxed) == 0) {
          any_late.store(1, std::memory_order_relaxed);
        }
      }
      std::memcpy(&e.stint(1), stine, 6 * sizeof(double));
      e.stint(9) = stine[8];
      e.stint(10) = stine[9];
      for (int i = 0; i < 6; ++i) stine[i] *= A;

      // The stabilisation forces: the membrane's of the side points' shear
      // against the mean, the bending's of the side curvatures.
      double gmem[4] = {0.0, 0.0, 0.0, 0.0}, gbend[4] = {0.0, 0.0, 0.0, 0.0};
      if (stm > 0.0) {
        // The plastic share of a SHELL2 section's mid-surface shear, from
        // its Hencky shear strain; a distorted metric is reported (and its
        // shear taken as the metric's), which changes nothing else.
        double f = 1.0;
        const rmat& gv = e.gausv;
        const bool plastic = ss.secty == 12 && gv.allocated() && gv.size(1) >= 3 && e.stra1(3) != 0.0;
        double e12 = stran[2];
        if (!hencky_shear25(stran, plastic, e12)) {
          double st2[3] = {stran[0], stran[1], stran[2]}, r1 = 1.0, r2 = 0.0, lam[2] = {1.0, 1.0};
          int err = 0;
          lgst14(st2, r1, r2, lam, "RESVPL", err);
        }
        if (plastic) {
          const int nl = sec.nlayr;
          const double p = nl % 2 == 1 ? gv(3, (nl + 1) / 2) : 0.5 * (gv(3, nl / 2) + gv(3, nl / 2 + 1));
          f = std::max(std::min(1.0, (e12 - p) / e.stra1(3)), 0.01);
        }
        const double s = branching ? ss.sm_br : ss.sm_ord;
        // (The four side points at once, each lane with its point's products.)
        lanes4 f12, am;
        lanes_load4(st.f12, f12);
        lanes_load4(e.area.data() + 1, am);
        lanes_store4(gmem, (f12 - e.stra1(3)) * f * (am * A * stm * s));
      }
      if (ss.bending && ss.stbf > 0.0) {
        const double kk = ss.stbf * A;
        for (int m = 1; m <= 4; ++m) gbend[m - 1] = st.strag(m) * kk;
      }

      // Nodal forces: f = Bm^T N + Bb^T M over the patch, plus stabilisation;
      // an ordinary patch without forming the operators.
      // An ordinary patch without shell-solid side: its forces straight
      // into its twelve patch slots, which lie together (the value of a
      // slot without node is never read).
      const bool solid = !branching && (g.solsi(1) || g.solsi(2) || g.solsi(3) || g.solsi(4));
      if (!branching && !solid) {
        if (s0 > 0) slots.none_to(ie, 0, s0);
        slots.nodes_to<true>(ie, s0, 12, e.lnods.data());  // (no entry of a patch without branching is negative)
        slots.none_to(ie, s0 + 12, s0 + npatch);
        force25(e, sides, is, st, st.sc, stine, gmem, gbend, ss.bending, slots.values(ie, s0));
        if (ahead) r25prefetch<r25record_half, sizeof(ele25)>(ahead);
        return;
      }
      double* rl = w.rl;
      double* force = rl;
      if (!branching) {
        force25(e, sides, is, st, st.sc, stine, gmem, gbend, ss.bending, rl);
      } else {
        double* bmat = w.bmat;
        bending25& bo = w.bo;
        bmem25(e.cartd, bmat, w.bbm, st.t, e.area, 12);
        if (ss.bending) {
          bfle25(e, sides, is, st, bmat, bo);
        } else {
          std::fill(bmat + 108, bmat + 252, 0.0);
          bo = {};
        }
        double* bbr = w.bbr.data();
        double* bbrk = w.bbrk.data();
        double* rb = w.rb.data();
        bbra25(bmat, bo, e.lb, sides, nbn, e.si, e.lnods, st.dt, e.ns, bbr, bbrk, w.pb.data(), w.pg.data());
        const int nr = 3 * nbn;
        for (int m = 0; m < nr; ++m) {
          double f = 0.0;
          for (int c = 0; c < 6; ++c) f += bbr[nr * c + m] * stine[c];
          rb[m] = f;
        }
        force = rb;
        if (stm > 0.0)
          for (int m = 1; m <= 4; ++m)
            for (int a = 1; a <= 4; ++a)
              for (int d = 1; d <= 3; ++d) rb[3 * (a - 1) + d - 1] += w.bbm(d, a, 3, m) * gmem[m - 1];
        if (ss.bending && ss.stbf > 0.0)
          for (int m = 1; m <= 4; ++m)
            for (int i = 0; i < nr; ++i) rb[i] += bbrk[nr * (m - 1) + i] * gbend[m - 1];
      }

      // Into the element's slots: the shell-solid sides' face nodes, then
      // the patch (a slot without node adds nothing).
      if (solid)
        r25solid(elset, ie, g.x, g.solsi, iffix, coora, stine + 3, st.t0, g.thnew, rl, resid);
      else if (s0 > 0)
        slots.none_to(ie, 0, s0);
      const int np = branching ? nbn : 12;
      for (int a = 1; a <= np; ++a) {
        const int n = branching ? g.lnb[std::size_t(a - 1)] : e.lnods(a);
        if (n < 1) {
          slots.none(ie, s0 + a - 1);
          continue;
        }
        double* to = slots.at(ie, s0 + a - 1, n);
        for (int d = 0; d < 3; ++d) to[d] = force[3 * (a - 1) + d];
      }
      slots.none_to(ie, s0 + np, s0 + npatch);
      if (ahead) r25prefetch<r25record_half, sizeof(ele25)>(ahead);
    };

    // The element loop; a failed stress step stops no element.
    resv_groups(
        nelem, per_run, tid, resv25_runs, sec, ttime, failed, [&](int ie) { return pe[ie - 1].p->matno; },
        [&](int isec) {
          sec.setup(isec, logst, false, ttime, nullptr);
          ss.load(sec, stb);
        },
        stage, forces, true);

    // After the element loop, in one loop of runs taken as the element
    // loop's are: the nodes gather their slots in element order, and the
    // transverse shear estimates the loop left come from the moments of
    // the element's neighbours, this step's of those before it in the list
    // and the last step's of the others (its own last step's across a free
    // side); every element's when a last step's half was mended. The
    // gather table is renewed first when a slot's node changed.
    resv_end_loop(slots, open_after);
    const int nn = slots.nodes();
    const bool every = stale.load(std::memory_order_relaxed) != 0;
    const bool some = every || any_late.load(std::memory_order_relaxed) != 0;
    resv25_after.take(
        tid,
        [&](int r) {
          slots_gather_nodes(slots, nelem, resid, bottom, coorb, top, coort, ifact, r * ntake + 1,
                             std::min(nn, (r + 1) * ntake) + 1);
        },
        [&](int r) {
          if (!some) return;
          const int elast = std::min(nelem, (r + 1) * etake);
          for (int ie = r * etake + 1; ie <= elast; ++ie) {
            if (const int a = ie + resv25_shear_ahead; a <= elast && (every || late[a - 1] & r25later))
              r25shear_ahead(pe[a - 1].p);
            if (!every && !(late[ie - 1] & r25later)) continue;
            ele25& e = *pe[ie - 1].p;
            double q1 = 0.0, q2 = 0.0;
            for (int j = 1; j <= 4; ++j) {
              const int nbp = e.lside(j);
              const int o = nbp >= 1 && nbp <= nelem ? nbp : ie;
              const std::ptrdiff_t k = o - 1;
              const double* m = o < ie ? moms + 6 * k + 3 * turn
                                : late[k] & r25mended ? mend + 3 * k
                                                      : moms + 6 * k + 3 * (1 - turn);
              const double sx = e.ns(1, j), sy = e.ns(2, j);
              q1 += m[0] * sx + m[2] * sy;
              q2 += m[2] * sx + m[1] * sy;
            }
            e.stint(7) = 0.5 * q1 / e.area(0);
            e.stint(8) = 0.5 * q2 / e.area(0);
          }
        });
  });

  elset.mturn = 1 - turn;

  // The stops found in the loop, the first in list order made here.
  resv_make_stops(resv25_pool);
  lgst14_pending_stop();
  if (failed.load() != INT_MAX) ierr = 1;
  const int over = over_at.load();
  if (over != INT_MAX) {
    const std::string l1 = " thickness ratio limit exceeded, TH_RATIO: " + fmt::F(pe[over - 1].p->lb, 8, 3);
    const std::string l2 = " Do you want to continue [Y/N]";
    fio::screen(l1);
    fio::screen(l2);
    wline(55, l1);
    wline(55, l2);
    ierr = 1;
  }
}

}  // namespace vosk::ele25_db
