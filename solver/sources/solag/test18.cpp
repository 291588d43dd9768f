// The regression-test block of a SOLAG set (task TESTER): the equivalent
// plastic strain and the stresses of every Gauss point of every element in
// list order, through the writers of the regression-test file.
//
//   ELSET, "SOLAG " + name S30, NELEM, nelem (I10), NGAUSS, ngaus (I10),
//   EPS, per element row 7 of gausv (ngaus values), IKS, SIZE1, "3", SIZE2,
//   ngaus (I10), per element stint (six values of each point, point after
//   point)
// Both real groups are written ngaus values to a line in E15.7. An element
// whose internal variables hold no row 7 writes ngaus values 1.0 in place of
// its strains.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "solag/results18.h"
#include "tester/tester_db.h"

namespace vosk::ele18_db {

void test18(const ele18_set& elset) {
  using namespace tester_db;
  const int u = gettesterwriteunit();
  const int ngaus = elset.ngaus;
  writestring(u, "ELSET");
  writestring(u, "SOLAG " + pad(elset.sname, 30));
  writestring(u, "NELEM");
  writeintegerscalar(u, elset.nelem, "(I10)");
  writestring(u, "NGAUSS");
  writeintegerscalar(u, ngaus, "(I10)");
  writestring(u, "EPS");
  const std::string rformat = "(" + fmt::I(ngaus, 10) + "E15.7)";
  std::array<double, maxgp> line{};
  const int n = std::min(std::max(ngaus, 0), maxgp);
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    const rmat& v = e->gausv;
    const bool has = v.allocated() && v.size(1) >= 7 && v.size(2) >= n;
    for (int g = 1; g <= n; ++g) line[std::size_t(g - 1)] = has ? v(7, g) : 1.0;
    writereal1dimarray(u, std::span<const double>(line.data(), std::size_t(n)), rformat);
  }
  writestring(u, "IKS");
  writestring(u, "SIZE1");
  writestring(u, "3");
  writestring(u, "SIZE2");
  writeintegerscalar(u, ngaus, "(I10)");
  for (const ele18* e = elset.head.get(); e; e = e->next.get())
    writereal1dimarray(u, std::span<const double>(e->stint.data(), std::size_t(6 * n)), rformat);
}

}  // namespace vosk::ele18_db
