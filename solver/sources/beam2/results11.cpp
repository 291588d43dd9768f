// Results of the BEAM2 sets for the post-processor: the mesh records and the
// header of the stress-history file (WRTPOS), the history records, the
// complete results and the listing table of an output time (OUTDYN).
//
// On unit 17 (mesh):
//   M1  11, nelem, set name (30 characters)
//   M2  2 (nodes), nstre + 4 (values a point), ngaus, ntype
//   M3  per element: section number, labels of its two nodes
// On the history unit narch (only with requested points):
//   H1  nreqs, nstre + 4, ngrqs(1 .. nreqs)
//   H2  11, set name (30), the value names (5 characters each)
//   T   at each history output: the time
//   P   per requested point: its value vector
// On unit 16 (results), at each complete output: one record a point of
// each element, in list order.
//
// The value vector of a point g of an element: the nstre + 1 values of its
// block in the element's column of stint (forces, moments, shear estimate),
// the equivalent plastic strain of the first and of the last layer (0 for
// an element of an elastic material) and the thickness ratio. The result
// records of a two-point set hold the block interpolated to the point by
// shap; the history records and the listing hold the block itself.
#include <algorithm>
#include <array>
#include <string>

#include "beam2/ele11_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

namespace {

constexpr int beam2_mesh_unit = 17;
constexpr int beam2_results_unit = 16;
constexpr int beam2_most_values = 8;  // nstre + 4 with nstre = 4

// The value vector of point g of the element at position pos into v
// (nstre + 4 values): its block, EP_B, EP_T, the thickness ratio.
void beam2_values(const ele11& e, int pos, int g, int nstre, const rmat& stint, double* v) {
  const int first = (g - 1) * (nstre + 1) + 1;
  for (int i = 0; i <= nstre; ++i) v[i] = stint(first + i, pos);
  double epb = 0.0, ept = 0.0;
  if (e.gausv.allocated()) {
    const int nvare = int(e.gausv.size(1)), nlayr = int(e.gausv.size(2));
    epb = e.gausv(nvare, 1, g);
    ept = e.gausv(nvare, nlayr, g);
  }
  v[nstre + 1] = epb;
  v[nstre + 2] = ept;
  v[nstre + 3] = e.lambd[1];
}

void beam2_listing_head(int ntype) {
  wline(lispa0::lures, fmt::X(5) + "STRESSES FOR BEAM/SHELL 2-D ELEMENTS");
  wline(lispa0::lures, "");
  if (ntype == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, " Element No." + fmt::X(6) + "N" + fmt::X(11) + "M" + fmt::X(10) + "Q" + fmt::X(9) + "EPS-1" +
                             fmt::X(7) + "EPS-N" + fmt::X(6) + "h/h0");
  } else if (ntype == 2 || ntype == 3) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, " Element No." + fmt::X(6) + "N1" + fmt::X(10) + "N2" + fmt::X(10) + "M1" + fmt::X(10) + "M2" +
                             fmt::X(10) + "Q" + fmt::X(9) + "EPS-1" + fmt::X(7) + "EPS-2" + fmt::X(6) + "h/h0");
  }
}

}  // namespace

void find_requests11(std::string_view who, std::string_view sname, int nreqs, int ngaus, const ivec& ngrqs,
                     const std::unique_ptr<ele11>& heade, std::vector<req11>& reqs) {
  reqs.clear();
  const int n = std::min(nreqs, int(ngrqs.size()));
  const int ng = std::max(ngaus, 1);
  for (int l = 1; l <= n; ++l) {
    const int code = ngrqs(l);
    const int label = code >= 1 ? (code - 1) / ng + 1 : 0;
    req11 q;
    int pos = 0;
    for (const ele11* e = heade.get(); e; e = e->next.get()) {
      ++pos;
      if (e->numel == label) {
        q = {e, pos, (code - 1) % ng + 1};
        break;
      }
    }
    if (!q.e || code < 1) {
      reqs.clear();
      runen3(std::string(who) + ": THE STRESS HISTORY OF ELEMENT " + std::to_string(label) +
             " IS REQUESTED, BUT THE BEAM2 SET " + std::string(trim(sname)) + " HOLDS NO SUCH ELEMENT");
    }
    reqs.push_back(q);
  }
}

void mase11(int nstre, int nreqs, int nelem, int& narch, int ntype, int ngaus, const ivec& ngrqs,
            std::string_view sname, const std::unique_ptr<ele11>& heade) {
  constexpr int u = beam2_mesh_unit;
  fio::record r;
  wrec(u, r.i4(11).i4(nelem).text(sname, 30));
  r.clear();
  wrec(u, r.i4(2).i4(nstre + 4).i4(ngaus).i4(ntype));
  int matno = -1, secno = 0;
  int k = 0;
  for (const ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    wrec(u, r.i4(secno).i4(npo_db::label(e->lnods[1])).i4(npo_db::label(e->lnods[2])));
  }
  if (nreqs <= 0) return;
  // Every request must name an element of the set before its file is made.
  std::vector<req11> found;
  find_requests11("MASE11", sname, nreqs, ngaus, ngrqs, heade, found);
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  r.i4(nreqs).i4(nstre + 4).ints(ngrqs.data(), nreqs);
  wrec(narch, r);
  if (ntype < 1 || ntype > 3) return;
  r.clear();
  r.i4(11).text(sname, 30);
  if (ntype == 1) {
    for (const char* name : {"N_1  ", "M_1  ", "Q_1  ", "EP_B ", "EP_T ", "Lambd"}) r.text(name, 5);
  } else {
    for (const char* name : {"N_1  ", "N_2  ", "M_1  ", "M_2  ", "Q_1  ", "EP_B ", "EP_T ", "Lambd"}) r.text(name, 5);
  }
  wrec(narch, r);
}

void outd11(bool b1, bool b2, int nelem, int nstre, int nreqs, int narch, int ntype, int ngaus, int iwrit,
            const ivec& ngrqs, double ttime, const std::unique_ptr<ele11>& heade, const rmat& stint, const pair2& sh,
            std::string_view sname, std::vector<req11>& reqs) {
  const int nv = nstre + 4;
  std::array<double, beam2_most_values> v{}, c{};
  fio::record r;
  if (b1 && nreqs > 0) {
    if (int(reqs.size()) != nreqs) find_requests11("OUTD11", sname, nreqs, ngaus, ngrqs, heade, reqs);
    wrec(narch, r.r8(ttime));
    for (const req11& q : reqs) {
      beam2_values(*q.e, q.pos, q.g, nstre, stint, v.data());
      r.clear();
      wrec(narch, r.reals(v.data(), nv));
    }
  }
  if (!b2) return;
  if (iwrit == 1) beam2_listing_head(ntype);
  int ielem = 0;
  for (const ele11* e = heade.get(); e && ielem < nelem; e = e->next.get()) {
    ++ielem;
    for (int g = 1; g <= ngaus; ++g) {
      beam2_values(*e, ielem, g, nstre, stint, v.data());
      c = v;
      if (ngaus == 2) {
        // The block at point g from the blocks of both points.
        const double s1 = sh[std::size_t(g - 1)][0], s2 = sh[std::size_t(g - 1)][1];
        for (int i = 0; i <= nstre; ++i)
          c[std::size_t(i)] = s1 * stint(i + 1, ielem) + s2 * stint(nstre + 2 + i, ielem);
      }
      r.clear();
      wrec(beam2_results_unit, r.reals(c.data(), nv));
      if (iwrit == 1) {
        std::string line = fmt::I(ielem, 10) + fmt::X(2);
        for (int i = 0; i < nv; ++i) line += fmt::E(v[std::size_t(i)], 12, 4);
        wline(lispa0::lures, line);
      }
    }
  }
}

}  // namespace vosk::ele11_db
