// The heat-conduction values of a HEAT2 or HEAT3 section: density (elastic property
// 5 of its material), heat capacity and conductivity (thermal properties 1
// and 2; 0 when the material carries none).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::ele22_db {

struct heat22_props {
  double rho = 0.0, c = 0.0, k = 0.0;

  static heat22_props of(const mat_dba::section& sect) {
    heat22_props p;
    const mat_dba::mater& m = *sect.mtbas;
    p.rho = m.prope.size() >= 5 ? m.prope(5) : 0.0;
    p.c = m.props.size() >= 1 ? m.props(1) : 0.0;
    p.k = m.props.size() >= 2 ? m.props(2) : 0.0;
    return p;
  }
  // The values of section number secno (checked at input); family names the
  // set's type in the stop ("HEAT2", "HEAT3").
  static heat22_props of_number(int secno, std::string_view family) {
    bool found = false;
    mat_dba::section* sect = nullptr;
    mat_dba::sect_search(secno, found, sect);
    if (!found || !sect->mtbas)
      runen3(std::string(family) + ": NO SECTION NUMBER " + std::to_string(secno) + " WITH A MATERIAL");
    return of(*sect);
  }
};

// The values of the sections of consecutive elements: looked up again only
// when the section number differs from the one before.
class heat22_sections {
 public:
  explicit heat22_sections(std::string_view family) : family_(family) {}
  const heat22_props& of(int secno) {
    if (secno != last_) {
      last_ = secno;
      props_ = heat22_props::of_number(secno, family_);
    }
    return props_;
  }

 private:
  std::string_view family_;
  int last_ = -1;
  heat22_props props_;
};

// The element loops of the HEAT2 and HEAT3 sets (capacities and conduction
// residual) in parallel over the elements: thread t of T takes the
// elements t chunk + 1 to (t + 1) chunk (slot_loop), each with its own
// section values, and each element writes its nodes' values into its own
// slots (per of them), which the equations gather in element order, so that
// the sums are the same on any number of threads. element(sections, e, val,
// at, stops) computes element e; with stops false it gives false where the
// element cannot be computed (a Jacobian or radius the computation cannot
// go on with), and the loop then runs that element (the first in element
// order) again with stops true after the region, which makes its report
// and its stop. The sections are looked up once before the loop, so that a
// missing one stops there.
struct alignas(64) heat22_thread {
  heat22_sections sections{""};
};

template <class Element>
void heat22_loop(std::string_view family, const ivec& matno, int nelem, int per, int grain,
                 std::vector<std::unique_ptr<heat22_thread>>& pool, nodal_slots<1>& slots, rvec& to,
                 Element element) {
  if (nelem <= 0) return;
  int last = -1;
  for (int e = 1; e <= nelem; ++e)
    if (matno(e) != last) heat22_props::of_number(last = matno(e), family);
  const int nth = loop_threads(nelem, grain);
  if (int(pool.size()) < nth) pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t)
    if (!pool[std::size_t(t)]) pool[std::size_t(t)] = std::make_unique<heat22_thread>();
  std::atomic<int> first_failed{slot_loop_none};
  slot_values_loop<1>(
      nelem, nth, per, slots, to, first_failed,
      [&](int tid, int) { pool[std::size_t(tid)]->sections = heat22_sections(family); },
      [&](int tid, int e, double* val, int* at) {
        return element(pool[std::size_t(tid)]->sections, e, val, at, std::false_type{});
      });
  const int failed = first_failed.load();
  if (failed == slot_loop_none) return;
  heat22_sections sections(family);
  double val[16];
  int at[16];
  element(sections, failed, val, at, std::true_type{});
}

}  // namespace vosk::ele22_db
