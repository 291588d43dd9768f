#include "testkit/test_element.h"

#include <array>
#include <utility>

#include "input/c_input.h"
#include "mainp/esets_db.h"

namespace vosk::testkit::test_element {

namespace {

template <int T>
void input(std::string_view task, int nelem, std::string_view elsnam) {
  call c{T, std::string(task), nelem, std::string(elsnam), 0};
  if (task == "INPUT") {
    for (;;) {
      c_input::listen("TSTELM");
      if (c_input::exists("ENDELE")) break;
      ++c.cards;
    }
    ++esets_db::nelms(T);
  }
  calls.push_back(c);
}

template <std::size_t... I>
constexpr std::array<esets_db::elm_input, sizeof...(I)> table(std::index_sequence<I...>) {
  return {&input<int(I) + 1>...};
}

constexpr auto routines = table(std::make_index_sequence<esets_db::ntypes>{});

}  // namespace

void route(int itype) { esets_db::inpd(itype) = routines[std::size_t(itype - 1)]; }

void reset() { calls.clear(); }

}  // namespace vosk::testkit::test_element
