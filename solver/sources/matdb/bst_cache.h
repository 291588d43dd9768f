// The per-loop state of the BST shell stress routines: the constants that
// each return mapping loads from a material and reuses for the following
// layers and elements of that material, and the first stop found in the loop.
//
// The BST internal-force loop owns one cache per thread (a local of the
// loop body's thread, never shared), so the stress routines stay pure
// functions of their arguments: nothing static, no shared writes, no
// allocation. Each return mapping has a constant set of its own, loaded from
// the material when the caller's new-material flag newmt is true (the
// mapping then clears the flag) and, so that a fresh cache never serves
// zeros, at its first call whatever newmt says.
//
// A stop that a stress routine meets (a failed write of its message, a
// mapping not built, a layer of a type the composite does not take) is made
// at once outside a parallel loop. Inside one it cannot be made there: the
// routine keeps the first in its thread's cache and the loop owner, after
// the loop, calls make_pending() on the caches in thread order, so that
// with a static schedule the first stop in loop order is the one made.
#pragma once

namespace vosk {

// The first stop found by the stress routines of one thread's loop.
struct stress_stop {
  enum class kind {
    none,
    write_error,    // the listing line of a failed return mapping was not written
    bad_history,    // a layer whose history or yield curve its submodel cannot use
    bad_layer,      // a composite layer whose material type is not 5
    hyperfoam,      // a hyperfoam rubber (code: 1 one-dimensional, 2 plane stress, 3 2-D)
    bad_component,  // a composite component of a type its stress dimension does not take
  };
  // The composite component stops (their messages are fixed texts).
  enum component {
    component_2d = 1,   // plane stress, not type 1, 5 or 7
    component_3d_type1,  // a solid of a type-1 component
    component_3d,       // a solid, not type 5 or 7
    component_fibre,    // a fibre neither elastic nor of type 7
  };
  // What a bad_history stop misses (its message names it).
  enum missing {
    no_curve = 1,    // hardening by points without a yield curve
    few_values,      // fewer history values than the submodel keeps
  };
  kind k = kind::none;
  int ielem = 0;  // element label
  int code = 0;   // the detail of the stop (missing item, component, hyperfoam code)

  // Stops the run now outside a parallel loop; inside one keeps the first
  // stop and returns.
  void raise(kind what, int label, int detail);
  // Makes the kept stop, if any (after the parallel loop).
  void make_pending();
};

// A return mapping that did not converge: its line " Program will be
// stopped. No convergence in the RETURN algorithm, elem. no:" with the label
// in 8 columns goes to the listing, and ierr = 1. A failed write is a
// write_error stop.
void no_convergence(int ielem, int& ierr, stress_stop& stop);

// Constants of the Hill 1948 mappings with isotropic hardening (corh48 with
// planar anisotropy, corh48t with alfa2 = 1, k2 = k1, k4 = k3): the yield
// function f^2 = alfa1 s1^2 + alfa2 s2^2 + 2 alfa12 s1 s2 + alfa3 s12^2 and
// the constants k1..k5, a1, a2 of its closed-form return.
struct hill48_consts {
  bool loaded = false;
  double alfa1 = 1.0, alfa2 = 0.0, alfa12 = 0.0, alfa3 = 0.0;
  double k1 = 0.0, k2 = 0.0, k3 = 0.0, k4 = 0.0, k5 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Constants of the Hill 1948 mappings with mixed isotropic and kinematic
// hardening (corh48k, corh48tk with alfa2 = 1): the kinematic modulus and
// saturation, the Hill coefficients, the squared tolerance and sqrt(2/3).
struct hill48k_consts {
  bool loaded = false;
  double hard1 = 0.0, hard2 = 0.0;
  double alfa2 = 0.0, alfa12 = 0.0, alfa3 = 0.0;
  double tol2 = 0.0, alf = 0.0;
};

// Constants of the Hill 1979 mapping with isotropic hardening (corh79): the
// elastic matrix D11, D12, D22, D33, the exponent m and the weights k1, k2
// of M = k1 |s1 + s2|^m + k2 ((s1 - s2)^2 + 4 s12^2)^(m/2).
struct hill79_consts {
  bool loaded = false;
  double d[4] = {0.0, 0.0, 0.0, 0.0};
  double m = 2.0, k1 = 0.0, k2 = 0.0;
};

// Constants of the Hill 1979 mapping with kinematic hardening (corh79k).
struct hill79k_consts {
  bool loaded = false;
  double hard1 = 0.0, hard2 = 0.0, m = 2.0, k1 = 0.0, k2 = 0.0;
  double tol2 = 0.0, alf = 0.0;
};

// Constants of the Hill 1990 mapping with isotropic hardening (corh90): the
// elastic matrix, the exponent m, k2 = 1 + 2 r45, the constants af and bf
// and the biaxial ratio b.
struct hill90_consts {
  bool loaded = false;
  double d[4] = {0.0, 0.0, 0.0, 0.0};
  double m = 2.0, k2 = 0.0, af = 0.0, bf = 0.0, b = 1.0;
};

// Constants of the Hill 1990 mapping with kinematic hardening (corh90k);
// af2 = 2 af.
struct hill90k_consts {
  bool loaded = false;
  double m = 2.0, k2 = 0.0, af2 = 0.0, bf = 0.0, b = 1.0, hard1 = 0.0, hard2 = 0.0;
  double tol2 = 0.0, alf = 0.0;
};

// The coefficient set of the BBC 2003 equivalent stress: the weight a, the
// exponent parameter k (the function uses 2k) and M, N, P, Q, R, S, T.
struct bbc03_coefs {
  double pa = 0.5, pk = 4.0;
  double pm = 1.0, pn = 1.0, pp = 1.0, pq = 1.0, pr = 1.0, ps = 1.0, pt = 1.0;
};

struct bbc03_consts {
  bool loaded = false;
  bbc03_coefs set;
};

// One thread's cache of the BST stress routines: one constant set per
// return mapping, and the thread's first stop.
struct stre11_cache {
  hill48_consts corh48;
  hill48_consts corh48t;
  hill48k_consts corh48k;
  hill48k_consts corh48tk;
  hill79_consts corh79;
  hill79k_consts corh79k;
  hill90_consts corh90;
  hill90k_consts corh90k;
  bbc03_consts corb03;
  stress_stop stop;
};

}  // namespace vosk
