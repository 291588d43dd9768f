// The submodel tables of material types 2 (the BST shell) and 3 (the
// small-strain solid). The row number found is the submodel the stress
// dispatchers branch on, so rows are never renumbered; rows that repeat an
// earlier row or that no signature produces are kept in their places.
#include <array>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/minp_123.h"

namespace vosk::mat_dba {

namespace {

template <std::size_t N>
using row = std::array<int, N>;

// (yield function, elasticity, anisotropy-data form, hardening class,
//  kinematic class, material type)
constexpr std::array<row<6>, 48> models2 = {{
    {1, 2, 0, 0, 0, 6}, {1, 3, 0, 0, 0, 5}, {1, 6, 0, 0, 0, 6}, {2, 2, 0, 1, 1, 0},  //  1- 4
    {3, 2, 1, 3, 1, 2}, {3, 2, 1, 5, 1, 2}, {4, 2, 1, 3, 1, 2}, {4, 2, 1, 5, 1, 2},  //  5- 8
    {3, 2, 2, 3, 1, 2}, {3, 2, 2, 5, 1, 2}, {5, 2, 1, 3, 1, 2}, {5, 2, 2, 5, 1, 2},  //  9-12
    {5, 2, 2, 3, 1, 2}, {5, 2, 1, 5, 1, 2}, {3, 2, 1, 3, 2, 2}, {4, 2, 1, 3, 2, 2},  // 13-16
    {3, 2, 2, 3, 2, 2}, {5, 2, 1, 3, 2, 2}, {5, 2, 2, 3, 2, 2}, {3, 2, 1, 3, 5, 0},  // 17-20
    {4, 2, 1, 3, 5, 0}, {3, 2, 2, 3, 5, 0}, {5, 2, 1, 3, 5, 0}, {5, 2, 2, 3, 5, 0},  // 21-24
    {6, 2, 0, 3, 1, 2}, {6, 2, 0, 7, 1, 2}, {6, 2, 0, 3, 2, 0}, {6, 2, 0, 7, 2, 0},  // 25-28
    {3, 2, 1, 7, 1, 2}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},  // 29-32
    {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},  // 33-36
    {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {3, 2, 2, 7, 1, 2},  // 37-40
    {4, 2, 1, 5, 1, 2}, {5, 2, 2, 5, 1, 2}, {5, 2, 2, 3, 1, 2}, {3, 2, 1, 7, 1, 2},  // 41-44
    {3, 2, 2, 7, 1, 2}, {4, 2, 1, 5, 1, 2}, {5, 2, 2, 5, 1, 2}, {5, 2, 2, 3, 1, 2},  // 45-48
}};

// (rate code, yield function, hardening, kinematic hardening)
constexpr std::array<row<4>, 5> models3 = {{
    {1, 1, 0, 0},  // elastic
    {2, 2, 2, 1},  // ELAPLA MISES IHLINE KHNONE
    {2, 2, 3, 1},  // ELAPLA MISES IHLUDW KHNONE
    {2, 2, 5, 1},  // ELAPLA MISES IHPOIN KHNONE
    {3, 2, 2, 1},  // ELVIPL MISES IHLINE KHNONE
}};

template <std::size_t N, std::size_t R>
int first_row(const std::array<row<N>, R>& table, const ivec& mdesc) {
  for (std::size_t r = 0; r < R; ++r) {
    bool same = true;
    for (std::size_t k = 0; k < N; ++k) same = same && table[r][k] == mdesc(int(k) + 1);
    if (same) return int(r) + 1;
  }
  return 0;
}

// The signature of a material without a submodel, to the listing.
void list_signature(const ivec& mdesc, int n) {
  std::string line = " Submodel definition";
  for (int k = 1; k <= n; ++k) line += fmt::I(mdesc(k), 5);
  if (fio::write_line(lispa0::lures, line) != 0) runen2(" error while writing to the disk");
}

}  // namespace

int submod(const ivec& mdesc) {
  const int r = first_row(models2, mdesc);
  if (r > 0) return r;
  list_signature(mdesc, 6);
  runend("SUBMOD: Incorrect submodel defined");
}

int submod_3(const ivec& mdesc) {
  const int r = first_row(models3, mdesc);
  if (r == 0) list_signature(mdesc, 4);
  return r;
}

}  // namespace vosk::mat_dba
