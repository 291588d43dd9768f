#include "testkit/test_element.h"

#include <algorithm>
#include <array>
#include <utility>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk::testkit::test_element {

namespace {

template <int T>
void input(std::string_view task, int nelem, std::string_view elsnam) {
  call c{T, std::string(task), nelem, std::string(elsnam), 0};
  if (task == "INPUT") {
    moving_set m{T, std::string(elsnam), nelem, 0.0, {}};
    for (;;) {
      c_input::listen("TSTELM");
      if (c_input::exists("ENDELE")) break;
      ++c.cards;
      int pos = 0;
      if (c_input::exists("POINTM", pos)) {
        m.point_mass = lispa0::param(pos);
        continue;
      }
      for (int i = 3; i <= lispa0::nnpar; ++i) {
        const int l = int(lispa0::param(i));
        if (std::find(m.labels.begin(), m.labels.end(), l) == m.labels.end()) m.labels.push_back(l);
      }
    }
    ++esets_db::nelms(T);
    if (m.point_mass > 0.0) moving.push_back(m);
  }
  calls.push_back(c);
}

template <std::size_t... I>
constexpr std::array<esets_db::elm_input, sizeof...(I)> table(std::index_sequence<I...>) {
  return {&input<int(I) + 1>...};
}

constexpr auto routines = table(std::make_index_sequence<esets_db::ntypes>{});

// The element tasks of the moving sets of type T.
template <int T>
void tasks(etask task, const elemnt_args& a) {
  for (const moving_set& m : moving) {
    if (m.itype != T) continue;
    switch (task) {
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
        for (int l : m.labels)
          for (int i = 1; i <= ctrl_db::ndime; ++i) npo_db::ifpre(i, chnode(l)) = 0;
        break;
      case etask::LUMASS:
        for (int l : m.labels) {
          for (int i = 1; i <= ctrl_db::ndime; ++i) npo_db::emass(i, chnode(l)) += m.point_mass;
          outp_db::sumat += m.point_mass;
        }
        break;
      case etask::INCDLT:
        if (a.deltc) *a.deltc = std::min(*a.deltc, 0.01);
        break;
      case etask::WRTPOS: {
        wrec(17, fio::record().i4(T).i4(m.nelem).text(m.name, 30));
        fio::record r;
        r.i4(int(m.labels.size()));
        for (int l : m.labels) r.i4(l);
        wrec(17, r);
        break;
      }
      case etask::OUTDYN:
        if (a.flag2 && *a.flag2) wrec(16, fio::record().i4(m.nelem).r8(*a.ttime));
        break;
      default:
        break;
    }
  }
}

template <std::size_t... I>
constexpr std::array<elemnt_table::entry, sizeof...(I)> task_table(std::index_sequence<I...>) {
  return {&tasks<int(I) + 1>...};
}

constexpr auto task_routines = task_table(std::make_index_sequence<esets_db::ntypes>{});

}  // namespace

void route(int itype) { esets_db::inpd(itype) = routines[std::size_t(itype - 1)]; }

void route_tasks(int itype) { elemnt_table::elem(itype) = task_routines[std::size_t(itype - 1)]; }

void reset() {
  calls.clear();
  moving.clear();
}

}  // namespace vosk::testkit::test_element
