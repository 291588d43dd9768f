// TRUSS element sets (element type 2): two-node bars that carry axial force
// only, on the two or three translations of their nodes. The module owns
// the list of TRUSS sets, each set its elements, in the order in which they
// were read; every loop runs in list order.
//
// Element state gausv (1-based), 8 values for an elastic-plastic material
// (matdef(3) > 1), else 4:
//   1  initial length L0 (0 until the first GAUSSC)
//   2  initial stress: the prestress force of the card over the area
//   3  axial stress, in the measure paired with the section's strain type
//   4  axial force N
//   5  plastic strain, signed (rubber: the logarithmic plastic stretch)
//   6  back stress
//   7  equivalent plastic strain
//   8  stays 0
// Entries 2 to 7 are the state slice of the stress laws (truss/stre02.h).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/slot_loop.h"

namespace vosk::mat_dba {
struct section;
}
namespace vosk {
struct stress_stop;
}

namespace vosk::ele02_db {

struct ele02 {
  int numel = 0;               // label
  int matno = 0;               // position of the section in mat_dba::psecs
  std::array<int, 2> lnods{};  // internal numbers of the two ends
  rvec gausv;                  // element state (above)
  std::unique_ptr<ele02> next;

  ele02() = default;
  ele02(const ele02&) = delete;
  ele02& operator=(const ele02&) = delete;
  ~ele02();  // releases the rest of the chain without deep recursion
};

struct ele02_set {
  std::string sname;  // set name (significant characters, at most 30)
  int nelem = 0;      // elements
  int nreqs = 0;      // elements whose history is written
  int narch = 0;      // history unit, 0 until the mesh is written
  ivec ngrqs;         // (nreqs) labels of those elements, unallocated when none
  std::unique_ptr<ele02> head;
  ele02* tail = nullptr;
  std::vector<ele02*> pelems;  // the force loop's elements in list order (not dumped)
  dof_slots slots;             // and its slots (of ndime values)
  std::unique_ptr<ele02_set> next;

  ele02_set() = default;
  ele02_set(const ele02_set&) = delete;
  ele02_set& operator=(const ele02_set&) = delete;
  ~ele02_set();
};

// ---- module state ----
inline std::unique_ptr<ele02_set> head;  // first TRUSS set
inline ele02_set* tail = nullptr;        // last TRUSS set

void reset();  // no TRUSS set (tests)

// ---- list operations ----
// Empties a list of sets (the sets are freed).
void ini_ele02(std::unique_ptr<ele02_set>& h, ele02_set*& t);
// Appends a set at the tail; its next is cleared.
void add_ele02(std::unique_ptr<ele02_set> s, std::unique_ptr<ele02_set>& h, ele02_set*& t);
// The set named name (both without trailing blanks, case-sensitive): posic
// the set, anter the one before it (null for the first); both null and
// false when no set has that name.
bool srch_ele02(const std::unique_ptr<ele02_set>& h, ele02_set*& anter, ele02_set*& posic, std::string_view name);
// Unlinks the set posic (predecessor anter) from the module's list, the
// module tail moving back to anter when posic was the last, and frees it
// with its elements; anter and posic are null afterwards.
void del_ele02(std::unique_ptr<ele02_set>& h, ele02_set*& anter, ele02_set*& posic);
// Empties an element list (the elements are freed).
void ini_ele02e(std::unique_ptr<ele02>& h, ele02*& t);
// Appends an element at the tail; its next is cleared.
void add_ele02e(std::unique_ptr<ele02> e, std::unique_ptr<ele02>& h, ele02*& t);
// The element labelled kelem, as srch_ele02 finds a set.
bool srch_ele02e(const std::unique_ptr<ele02>& h, ele02*& anter, ele02*& posic, int kelem);
// Unlinks and frees the element posic (the tail moves back to anter when
// it was the last); posic then names the element that followed it.
void del_ele02e(std::unique_ptr<ele02>& h, ele02*& t, ele02* anter, ele02*& posic);
// Unlinks the element posic and hands it to the caller; posic is null
// afterwards (the tail is the caller's to mend when posic was the last).
std::unique_ptr<ele02> cut_ele02e(std::unique_ptr<ele02>& h, ele02* anter, ele02*& posic);

// indic not 0: nelem, nreqs, narch and the name out of the set; indic 0:
// into it (the name cut to 30 characters).
void commv2(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele02_set& elset);

// ---- input and activation ----
// Element cards up to ENDELE appended to heade/taile: label, section number,
// the two node labels and the prestress force (0 when absent); nelem counts
// them, iwrit 1 echoes them on the listing.
void elmda2(int ndime, int& nelem, std::unique_ptr<ele02>& heade, ele02*& taile, int iwrit);
// NEW, NSTRA1, NSTRA2: the first ndime degrees of freedom of every node of
// the set become active (ifpre 0); a model with fewer degrees of freedom a
// node than space dimensions stops the run.
void acvdf2(int ndime, int nelem, imat& ifpre, const ele02* heade);

// ---- geometry, strains, stresses and forces ----
// GAUSSC when flag is set: every element whose initial length is still 0
// takes the distance of its ends in coord; a length that is not positive is
// reported on the listing, istop becomes 1 and the set is left there.
void gauss2(int ndime, int nelem, ele02* heade, const rmat& coord, bool flag, int& istop);
// RESVPL: strain, stress and axial force of every element from the current
// coordinates, its nodal forces added into resid; in parallel over the
// elements (loop_grains::truss), each writing its two ends' forces into its
// own slots, which the nodes gather in element order: the same bits on any
// thread count. A bar whose ends meet, or whose rubber return fails, stops
// the run after the loop (the first such bar in list order).
void resvp2(int ndime, ele02_set& set, const rmat& coora, rmat& resid, double ttime);
// The stretch l = |dx| / l0 and the strain e of strain type gtype: 0 Green,
// (l^2 - 1)/2; 1 and 2 logarithmic; 3 engineering, l - 1; any other type
// leaves e as it is.
void stra02(int ndime, int gtype, double l0, double& e, const double* dx, double& l);
// The section's initial strain added to dstra, the stress law of the
// material on the state slice gausv(2..), then gausv(4) = the axial force
// for the stretch xl.
void stre02(const mat_dba::section& sec, double& dstra, rvec& gausv, bool hyper, bool& newm, double xl,
            stress_stop* stop = nullptr, int label = 0);


// ---- mass, time step, results, renumbering and restart ----
// LUMASS: half of A L0 rho on each translation of both ends into emass, the
// set's total into sumat (echoed on the listing when iwrit is 1).
void lumas2(int ndime, int nelem, const ele02* heade, rmat& emass, int iwrit, double& sumat);
// INCDLT: deltc lowered to 2 / omega, omega^2 the largest over the set's
// nodes of 2 lambda_max(sum E A / L n n^T) / (sum rho mscal A L / 2) over
// the bars at the node (current lengths L and directions n in coord): L
// sqrt(rho mscal / E) for a lone bar; never raised.
void deltc2(int nelem, int ndime, double& deltc, const ele02* heade, const rmat& coord);
// WRTPOS: the mesh records on unit 17 and, with requested elements, the
// history file opened (its unit into narch) and its head written.
void masel2(int nreqs, int nelem, int& narch, const ele02* heade, const ivec& ngrqs, std::string_view sname);
// OUTDYN: b1 the history records at time lambd, b2 the result records on
// unit 16 (and the listing table when iwrit is 1).
void outdy2(bool b1, bool b2, int nelem, int nreqs, int narch, int iwrit, const ele02* heade, int ndime,
            const ivec& ngrqs, double lambd);
// UPDLON: every element node from its old internal number to its new one.
void updlo2(int nelem, ele02* heade, const ivec& oldlb);
// DUMPIN: the set's restart section on unit 50.
void dumpi2(const ele02_set& elset);
// RESTAR: nelem elements and, when nreqs > 0, the requested labels read
// from unit 51 after the set's record 4.
void resta2(int ndime, int nelem, int nreqs, std::unique_ptr<ele02>& heade, ele02*& taile, ivec& ngrqs);

}  // namespace vosk::ele02_db

namespace vosk {

// Set input of element type 2: "INPUT" reads a new set from the data file
// (its options card, its element cards, its history requests), "RESTAR"
// from the restart file; any other word stops the run. nelem returns the set's element count; nelms counts
// the TRUSS sets.
void inpda2(std::string_view task, int ndime, int& nelem, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
