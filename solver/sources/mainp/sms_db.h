// Selective mass scaling: thin solid and solid-shell meshes run with an
// increment set by their in-plane size instead of their thickness. In the
// named element sets the chains of nodes through the thickness ("fibres")
// are found; the update gives every fibre a mass of its own and adds mass
// only to the relative motion of its nodes, scaling their relative
// accelerations by the fibre's alpha (1 / BETA).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "auxil/farray.h"

namespace vosk::sms_db {

// ---- the chains while the fibres are built ----
struct f_nod {
  int n = 0;  // internal node number
  std::unique_ptr<f_nod> next;

  f_nod() = default;
  f_nod(const f_nod&) = delete;
  f_nod& operator=(const f_nod&) = delete;
  ~f_nod();  // releases the rest of the chain without deep recursion
};

struct fiber {
  int nn = 0;        // nodes in the chain
  double alp = 0.0;  // alpha of the fibre
  std::unique_ptr<f_nod> head;
  f_nod* tail = nullptr;
  std::unique_ptr<fiber> next;

  fiber() = default;
  fiber(const fiber&) = delete;
  fiber& operator=(const fiber&) = delete;
  ~fiber();
};

inline bool selective_mass_scaling = false;  // on when fibres exist and the data are valid

// ---- the selected element sets ----
inline int sms_ns = 0;                  // number of sets (at most 100)
inline std::vector<std::string> sms_name;  // (sms_ns) set names, input order
inline rvec sms_alp;                    // (sms_ns) alpha of each set (may be raised while building)
inline rvec sms_thl;                    // (sms_ns) layer thickness of each set

// ---- the fibres: chains of nodes through the thickness ----
inline int sms_nf = 0;   // number of fibres
inline int sms_nnf = 0;  // largest number of nodes of a fibre
inline imat sms_fibre;   // (sms_nnf, sms_nf) internal node numbers, padded with 0
inline rmat sms_mf;      // (2, sms_nf) row 1 the fibre mass, row 2 its alpha
inline rmat sms_faux;    // (ndime, sms_nf) work vector of the explicit update
inline int sms_error = 0;  // 0 none, 1 aspect ratio, 2 too many nodes in a fibre

// The list while building; empty otherwise.
inline std::unique_ptr<fiber> f_head;
inline fiber* f_tail = nullptr;

// ---- list operations of the builder ----
void add_node(fiber& fib, int node);  // appends a node at the tail of a chain
// Appends fibre nw at the end of the list head..tail and counts it in nf.
void add_fibre(std::unique_ptr<fiber>& head, fiber*& tail, std::unique_ptr<fiber> nw, int& nf);
void sms_erase(std::unique_ptr<fiber>& head);  // frees every fibre of the list

// Reads the optional selective-mass-scaling block of a strategy (a card
// with SELECT, its set cards up to ENDSEL); without it the card goes back
// to the next reader and the previous data stay (rebuilt after a remesh,
// actio "NSTRA2").
void read_sms_inf(const std::string& actio, int iwrit);

// Builds the fibres of the selected sets from their connectivity (element
// task "SLNODS") and the current coordinates; a fibre may hold at most
// max_nn nodes. Geometric faults write a warning and switch the feature off.
void compute_sms_db(int max_nn);

// The mass of every fibre (row 1 of sms_mf) from the nodal masses emass
// just assembled and the assembled, not yet inverted, npo_db::ymass.
void fibre_mass(const rmat& emass);

// Translates the fibre nodes after a renumbering (npo_db::oldlb and
// chnode), dropping the nodes and fibres that vanished.
void updlon_sms();

void reset();  // no selective mass scaling (tests)

// ---- restart section (unit 50 / 51) ----
void dump_sms_data();
void rest_sms_data(int ndime);
// ---- end of the restart section ----

}  // namespace vosk::sms_db
