// The nodal sums of the slave-node loops of contacts 1, 2 and 3
// (auxil/slave_loop.h): the operations a slave entry hands on, and the
// arrays they go to.
#pragma once

#include "auxil/farray.h"
#include "auxil/slave_loop.h"

namespace vosk::cont3_db {

// The operations of a slave entry. Their order within an entry is the order
// in which a serial loop made them.
enum slave_op_kind : int {
  op_force = 1,  // fcont(1..nd, key) -= v(1..nd)
  op_limit,      // the force limiter on node key with the bound v(1) (limit_force)
  op_wear,       // wwear(key) += v(1)
  op_heat        // tresi(e) += v(1), key slave_loop::other(e) of equation e
};                // kinds from 100 on are a contact's own

// The arrays the operations go to.
struct slave_sums {
  rmat* fcont = nullptr;
  rvec* wwear = nullptr;
  rvec* tresi = nullptr;
  int nd = 3;
  // Makes op; false for a kind of the contact's own.
  bool apply(const nodal_op& op) const;
};

// Pushes the force f (what the serial loop subtracted from fcont) on node n.
inline void push_force(nodal_ops& ops, int n, const double* f, int nd) {
  nodal_op& o = ops.push(op_force, n);
  // Two or three components, without a call to copy them.
  o.v[0] = f[0];
  o.v[1] = f[1];
  if (nd > 2) o.v[2] = f[2];
}
inline void push_value(nodal_ops& ops, int kind, int key, double v) { ops.push(kind, key).v[0] = v; }
// Adds the impulse f (nd components) to the totals of the entry's run.
inline void add_total(nodal_ops& ops, const double* f, int nd) {
  double* t = ops.totals();
  for (int k = 0; k < nd; ++k) t[k] += f[k];
}

// The force limiter split in two: the bound on slave isn over segment nearn
// (0 when none applies: slow contact, no mass) from masses and speeds, which
// no loop writes, and the shortening of the node's gathered force fc(., isn)
// to it.
double limit_bound(int isn, int nearn, double dtime, const imat& lcseg);
void limit_force(rmat& fc, int isn, double bound);

}  // namespace vosk::cont3_db
