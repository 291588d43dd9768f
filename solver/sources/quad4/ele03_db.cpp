// The QUAD4 set list, the copy of a set's counts, the creation of its
// arrays with the state of new points, the Gauss rule and the hand-over of
// the Gauss-point state to the remeshing.
#include "quad4/ele03_db.h"

#include <algorithm>
#include <utility>

#include "auxil/chain.h"
#include "auxil/shape_functions.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"

namespace vosk::ele03_db {

ele03_set::~ele03_set() { drop_chain(next); }

void reset() { ini_ele03(head, tail); }

// The tail is a plain pointer into the chain that the head owns, so it is cleared along with it;
// left alone it would point at a released set.
void ini_ele03(std::unique_ptr<ele03_set>& h, ele03_set*& t) {
  h.reset();
  t = nullptr;
}

void add_ele03(std::unique_ptr<ele03_set> new_, std::unique_ptr<ele03_set>& h, ele03_set*& t) {
  append_chain(h, t, std::move(new_));
}

void srch_ele03(const std::unique_ptr<ele03_set>& h, ele03_set*& anter, ele03_set*& posic, std::string_view name,
                bool& found) {
  const std::string_view want = trim(name);
  posic = find_chain(h, anter, [want](const ele03_set& s) { return trim(s.sname) == want; });
  found = posic != nullptr;
}

// The set passes from the chain to a local owner and is released here, so other pointers to it end
// too. The predecessor is also nulled, and a caller must search again before the next removal.
void del_ele03(std::unique_ptr<ele03_set>& h, ele03_set*& t, ele03_set*& anter, ele03_set*& posic) {
  std::unique_ptr<ele03_set> gone = unlink_chain(h, t, anter, posic);
  dalloc03(gone);
  anter = nullptr;
  posic = nullptr;
}

void dalloc03(std::unique_ptr<ele03_set>& elset) { elset.reset(); }

void commv3(int indic, int& nelem, int& nreqs, int& ngaus, int& narch, std::string& elsnam, ele03_set& elset) {
  if (indic == 0) {
    // The cut comes before the trim, so blanks that the cut leaves at the end go too: "AB", 28
    // blanks and "X" is stored as "AB".
    elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    elset.nelem = nelem;
    elset.nreqs = nreqs;
    elset.ngaus = ngaus;
    elset.narch = narch;
  } else {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nreqs = elset.nreqs;
    ngaus = elset.ngaus;
    narch = elset.narch;
  }
}

// The range is tested before the entry is read. Position 0 stops the run as well, so a caller that
// passes over elements without a section must test for it first, as codelt3 does.
const mat_dba::section& section_at3(int pos, std::string_view who) {
  if (pos < 1 || pos > int(mat_dba::psecs.size()) || !mat_dba::psecs(pos).p || !mat_dba::psecs(pos).p->mtbas)
    runen3(std::string(who) + ": NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(pos));
  return *mat_dba::psecs(pos).p;
}

void instr3(rmat& strsg, int ntotg) {
  // Entry i is row i + 1: the ones at entries 4, 5 and 7 make rows 5 to 8 the identity, a point
  // without elastic strain.
  static constexpr double fresh[nstrsg] = {0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1};
  // Columns beyond the array are not written, and an unallocated array gives none.
  const int ncol = strsg.allocated() ? std::min<int>(ntotg, int(strsg.size(2))) : 0;
  double* c = strsg.data();
  for (int k = 0; k < ncol; ++k, c += nstrsg) std::copy(fresh, fresh + nstrsg, c);
}

void point3(int nelem, int nreqs, int ngaus, imat& lnods, ivec& matno, ivec& ngrqs, rmat& shape, rarr3& deriv,
            rmat& strsg) {
  // Each factor is clamped before the product, since -2 times -2 would otherwise give four points.
  const int ne = std::max(nelem, 0), ng = std::max(ngaus, 0) * std::max(ngaus, 0);
  lnods.allocate(4, ne);
  matno.allocate(ne);
  ngrqs.allocate(std::max(nreqs, 0));
  strsg.allocate(nstrsg, ne * ng);
  shape.allocate(4, ng);
  deriv.allocate(4, 2, ng);
  instr3(strsg, ne * ng);
}

void rule3(int ngaus, double* posgp, double* weigp, rmat& shape, rarr3& deriv) {
  gaussq(ngaus, posgp, weigp);
  int g = 0;
  for (int i = 0; i < ngaus; ++i)
    for (int j = 0; j < ngaus; ++j) {
      // With two points a direction, g = 3 is i = 1, j = 0. The tables must already have ngaus^2
      // columns, as point3 allocates them.
      ++g;
      shape3(deriv.ptr(1, 1, g), shape.ptr(1, g), posgp[i], posgp[j], 4);
    }
}

void intvar3(int nelem, int ngaus, const rmat& strsg) {
  rarr3& old = meshmo_db::sg_old;
  old.deallocate();
  const int ne = std::max(nelem, 0), ng = ngaus * ngaus;
  old.allocate(nstrsg, ng, ne);
  // One flat copy suffices because column (e - 1) ng + g is entry (g, e) of the new array: with ng
  // = 4, point 2 of element 3 is column 10. The product is widened first so that it is not formed
  // in int.
  std::copy(strsg.data(), strsg.data() + std::ptrdiff_t(nstrsg) * ng * ne, old.data());
}

}  // namespace vosk::ele03_db
