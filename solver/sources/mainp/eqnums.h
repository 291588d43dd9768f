// Equation numbering: turns the kinematic conditions of a strategy into the
// degree-of-freedom codes npo_db::ifpre, the slave tables kinc_db::npsdf,
// nesdf, ftsdf and the equation count ctrl_db::neq, and (re)allocates every
// nodal and equation-sized array of the model. It runs once at the start of
// every strategy with the strategy's action word.
//
// Codes while the table is built: 1 unused (no element uses the degree of
// freedom), 0 active (it will receive an equation), -k slave degree of
// freedom k, below -10000000 fixed or prescribed row -code-10000000 (a RIGID
// set also codes its body nodes as -10000000 minus the master node until the
// dependent-node pass takes them over). After numbering: positive equation
// numbers, 0 for no equation, -k for slaves, -10000000-r for fixed and
// prescribed rows.
//
// Precedence, fixed by the order of the passes: element activity decides
// which degrees of freedom exist; then the slave declarations of the
// linear constraints, hanging nodes, dependent nodes (with RIGID sets and
// rigid bodies), tied nodes and sliding nodes; then the fixities, which
// never override a slave; then the prescribed velocities.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vosk {

[[noreturn]] void pass_table_fault(int i);

// A table that the constraint passes fill while the equations are numbered.
// Indexed from 1; it grows to every position that is touched, and a
// position never written holds 0.
template <class T>
class pass_table {
 public:
  T& operator()(int i) {
    if (i < 1) pass_table_fault(i);
    if (std::size_t(i) > v_.size()) v_.resize(std::size_t(i));
    return v_[std::size_t(i) - 1];
  }
  // Reads without growing: 0 beyond what has been written.
  T get(int i) const { return i >= 1 && std::size_t(i) <= v_.size() ? v_[std::size_t(i) - 1] : T(); }
  int size() const { return int(v_.size()); }

 private:
  std::vector<T> v_;
};

using pass_ivec = pass_table<int>;
using pass_rvec = pass_table<double>;

// The constraint-pass protocol. A pass receives the scratch pointer table
// npsdf, the scratch master table nesdf, the scratch factor table ftsdf and
// the running slave number j (kinc_db::nsdof). On entry j is the number of
// the next slave and npsdf(j) the position of its first master. For each new
// slave the pass writes -j into the slave's npo_db::ifpre entry, stores its
// m masters as internal node number * 10 + degree of freedom (1..9) with
// their factors at positions npsdf(j) .. npsdf(j)+m-1, sets npsdf(j+1) =
// npsdf(j)+m and increments j. The numbering later replaces every master
// entry by the final code of that degree of freedom.
//
// Numbers every degree of freedom of the model. "NSTRA0" keeps the previous
// numbering and only clears the displacement increments; "NEW", "NSTRA1" and
// "NSTRA2" number from scratch.
void eqnums(std::string_view actio);

// Stand-in for the element sets on the action-word task: when set, eqnums
// calls it with the action word right after elemnt, while the codes hold 1
// for every degree of freedom. Unit tests set it to activate degrees of
// freedom as element sets would; the program leaves it empty.
inline std::function<void(std::string_view)> element_activity_hook;

}  // namespace vosk
