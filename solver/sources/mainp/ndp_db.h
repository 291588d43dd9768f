// Dependent nodes and node-defined rigid bodies.
//
// A dependent node (slave) moves rigidly with a master node: its
// translations follow the master's and, with nodal systems, the master's
// rotations acting on the lever arm between them. The pairs are read from
// the NDEPDN block (readp0) as node labels, turned into slave degrees of
// freedom at every numbering (readpd) and placed after every position
// update (fixdpd).
//
// A node-defined rigid body ties a list of slave nodes to one master node.
// The bodies are read from the RIGIDB block (rearb0); at a numbering rigidb
// codes their slaves as rigid-body nodes (-10000000 minus the master's
// internal number in every code), which the dependent-node pass then turns
// into dependent nodes, and at the mass lumping it gathers each body's mass
// on its master.
//
// Both lists hold labels, so they survive a renumbering unchanged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "mainp/eqnums.h"

namespace vosk::ndp_db {

// ---- dependent-node pairs ----

// One pair while a block is read.
struct ndp_nod {
  int slave = 0;   // slave label
  int master = 0;  // master label
  std::unique_ptr<ndp_nod> next;

  ndp_nod() = default;
  ndp_nod(const ndp_nod&) = delete;
  ndp_nod& operator=(const ndp_nod&) = delete;
  ~ndp_nod();  // releases the rest of the chain without deep recursion
};

inline int nndp = 0;  // input dependent pairs
inline imat ndpdat;   // (2, nndp) row 1 the slave label, row 2 the master label

void ini_ndp(std::unique_ptr<ndp_nod>& head, ndp_nod*& tail);  // an empty chain
// Appends rec at the tail (its next cleared).
void add_ndp(std::unique_ptr<ndp_nod> rec, std::unique_ptr<ndp_nod>& head, ndp_nod*& tail);
// Copies the chain in order into the columns of ndpdat (already sized) and
// frees the records; head is left empty.
void store_ndp(std::unique_ptr<ndp_nod>& head);
void del_ndp(std::unique_ptr<ndp_nod>& head, ndp_nod*& tail);  // frees every record

// ---- node-defined rigid bodies ----

struct rigid_body {
  int master = 0;      // master label
  bool first = false;  // set when the body is read; carried through restarts
  int nn_slaves = 0;   // slave nodes
  ivec slaves;         // (nn_slaves) slave labels
  std::unique_ptr<rigid_body> next;

  rigid_body() = default;
  rigid_body(const rigid_body&) = delete;
  rigid_body& operator=(const rigid_body&) = delete;
  ~rigid_body();  // releases the rest of the list without deep recursion
};

// The bodies in input order.
inline std::unique_ptr<rigid_body> head_rgb;
inline rigid_body* tail_rgb = nullptr;

void ini_rgb(std::unique_ptr<rigid_body>& head, rigid_body*& tail);  // frees every body: an empty list
void add_rgb(std::unique_ptr<rigid_body> rec, std::unique_ptr<rigid_body>& head, rigid_body*& tail);
void del_rgb(std::unique_ptr<rigid_body>& head, rigid_body*& tail);

// Whether the dependent nodes follow their masters' rotations: the model has
// nodal systems and rotational degrees of freedom (3 in 3-D, 1 in 2-D) for
// the equations to act on. Otherwise a dependent node only translates with
// its master, the lever arm kept in global axes.
bool with_rotations();

void reset();  // no pair, no body (tests)

}  // namespace vosk::ndp_db

namespace vosk {

// Reads one NDEPDN block (its opening card is the current card) up to
// ENDNDE. "ADD" on the opening card keeps the pairs of earlier blocks unless
// actio is "NEW"; actio "NSTRA0" becomes "NSTRA1". iwrit 1 lists the pairs.
void readp0(int iwrit, std::string& actio);

// The dependent-node pass of the numbering (protocol in eqnums.h): the input
// pairs, then the body nodes of RIGID element sets and of rigid bodies
// (rigid-coded in npo_db::ifpre), in ascending internal number, become
// slave degrees of freedom; fills kinc_db::nndpd and kinc_db::distd. j is
// the running slave number.
void readpd(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& j);

// Reads one RIGIDB block (its opening card is the current card) up to
// ENDRIG: one body a card. "ADD" keeps the bodies of earlier blocks unless
// actio is "NEW". actio is not changed.
void rearb0(int iwrit, std::string& actio);

// Rigid bodies defined by nodes. The action words of a full numbering ("NEW",
// "NSTRA1", "NSTRA2") code every body; "RIGBDY" gathers every body's mass on
// its master; any other word does nothing.
void rigidb(std::string_view task);

}  // namespace vosk
