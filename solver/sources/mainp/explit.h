// The central-difference update of one explicit step, and the assembly of
// nodal vectors into equation vectors through the degree-of-freedom codes.
//
// Codes (npo_db::ifpre): k > 0 equation k; -1 .. -9999999 dependent degree
// of freedom s = -code, whose masters are the entries npsdf(s) ..
// npsdf(s+1)-1 of nesdf with the factors ftsdf; -(10000000 + j) fixed or
// prescribed degree of freedom j (row j of kinc_db::velor); 0 no equation.
#pragma once

#include <vector>

#include "auxil/farray.h"

namespace vosk {

// One explicit step: out-of-balance forces (internal forces, loads times
// their curves, damping, base excitation, contact forces), accelerations,
// mid-step velocities with the mean of the last two increments, displacement
// increments, the position update with the constraints (coract) and the
// nodal velocities. flag is set by the step loop before its first step and
// cleared here once the contact code table has been built. The loads and
// masses are re-assembled at every 20th call of the process while moving
// constraints exist.
void explit(bool& flag);

// The equation map of the contact forces: the codes ifpre themselves when
// the contact forces have as many rows as the nodes have degrees of freedom
// (copy is then released), else copy made a copy of the first ndimc rows
// of ifpre (rows beyond ndofn get no equation).
const imat* contact_code_map(imat& copy);

// Rows 1 .. neq of every load-set column of npo_db::force again from the
// nodal load vectors npo_db::loadv.
void rebuild_load_vectors();

// Column nsets+1 of table, rows 1 .. rows: the sum over the sets l of
// factors(l) times column l (the combined load or prescribed velocity).
void combine_columns(rmat& table, int rows, int nsets, const rvec& factors);

// Selective mass scaling: for every fibre the sum of -force over its
// degrees of freedom divided by the fibre mass is added to the accelerations
// of its nodes, scaled by the fibre's alpha (force is the out-of-balance
// force per equation).
void fibre_correction(const rvec& force, rvec& acelr);

// Adds the n values locvc into the equation vector glovc through the n codes
// lm: a positive code adds to that equation, a dependent code adds the value
// times each factor to the masters that are equations, other codes add
// nothing. glovc points at equation 1 (glovc[k-1] is equation k); nodal
// arrays are passed flattened, degree of freedom fastest.
void ensve1(int n, const int* lm, const double* locvc, double* glovc, const ivec& npsdf, const ivec& nesdf,
            const rvec& ftsdf);

// ensve1 on the threads of the explicit update. Each equation gathers what
// ensve1 adds to it in ensve1's order (the values in order, the masters of a
// dependent value in order), so every sum is ensve1's bit for bit on any
// number of threads, and no two threads write one equation. The table of
// what goes where is built from the codes and the dependency lists, and
// built again whenever one of them differs from the copy it keeps (a new
// numbering, moved constraints); one thread alone runs ensve1 itself.
class equation_gather {
 public:
  // ensve1(n, lm, locvc, glovc, npsdf, nesdf, ftsdf).
  void add(int n, const int* lm, const double* locvc, double* glovc, const ivec& npsdf, const ivec& nesdf,
           const rvec& ftsdf);
  // The same onto glovc[0 .. nglo) cleared first (in the same pass).
  void assign(int n, const int* lm, const double* locvc, double* glovc, long long nglo, const ivec& npsdf,
              const ivec& nesdf, const rvec& ftsdf);
  // Times the table was built (tests).
  int builds() const { return builds_; }

 private:
  void gather(int n, const int* lm, const double* locvc, double* glovc, long long nglo, bool clear,
              const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf);
  // Whether the table was built from these dependency arrays and n codes
  // (the codes themselves compared by gather).
  bool same_shape(int n, const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf) const;
  void build(int n, const int* lm, const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf);

  bool built_ = false;
  int builds_ = 0;
  std::vector<int> lm_, npsdf_, nesdf_;  // what the table was built from
  std::vector<double> ftsdf_;
  long long top_ = 0;          // equations 1 .. top_ receive something
  std::vector<int> ptr_;       // (top_ + 1) the entries of equation m + 1: ptr_[m] .. ptr_[m + 1] - 1
  std::vector<int> src_;       // per entry: the value i >= 0 added, or -(1 + d) for dependent entry d
  std::vector<int> dsrc_;      // per dependent entry: the value i
  std::vector<double> dfac_;   // and its factor
};

// The same on code and value arrays of ndof rows and npoin columns.
void ensve2(int ndof, int npoin, const imat& lm, const rmat& locvc, double* glovc, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf);

// Nodal velocities velnp(ndofn, npoin) from the equation velocities veloc
// and the prescribed velocities (column nvelr+1 of velor), as a running
// mean with the smoothing factor ctrl_db::vefac; fixed and prescribed
// degrees of freedom show their prescribed velocity unsmoothed.
//
// nodal_velocities(b, e) makes those of nodes [b, e) (0-based), each node
// from its own codes alone.
class nodal_velocities {
 public:
  nodal_velocities(int ndofn, int nvelr, const imat& ifpre, const ivec& nesdf, const ivec& npsdf, const rvec& ftsdf,
                   const rmat& velor, const rvec& veloc, rmat& velnp);
  void operator()(long long nb, long long ne) const;

 private:
  int ndofn_, nvelr_;
  const ivec& nesdf_;
  const ivec& npsdf_;
  const rvec& ftsdf_;
  const rmat& velor_;
  const rvec& veloc_;
  const int* codes_;
  std::ptrdiff_t cstride_;
  double* vn_;
  std::ptrdiff_t vstride_;
  const double* ve_;
  double w_ = 0.0, w1_ = 1.0;
  bool divide_ = false;
};
void velnpo(int ndofn, int npoin, int nvelr, const imat& ifpre, const ivec& nesdf, const ivec& npsdf,
            const rvec& ftsdf, const rmat& velor, const rvec& veloc, rmat& velnp);

// Back to the start state: no contact code table, no work arrays (tests).
// The call counter of explit is ctrl_db::jstep.
void reset_explit();

}  // namespace vosk
