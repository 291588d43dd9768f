// Small helpers of the constraint tests: a mesh of labelled nodes whose
// degrees of freedom every element set uses, a numbering that must not
// stop, and reading the slave tables back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/eqnums.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

namespace vosk::slave_tables {

// Nodes with the given labels and positions; the element stand-in makes
// every degree of freedom that nothing else has coded active.
inline void mesh(const std::vector<int>& labels, const std::vector<std::array<double, 3>>& xyz, int ndime,
                 int ndofn) {
  const int n = int(labels.size());
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(ndime, n);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = labels[std::size_t(i) - 1];
    for (int a = 1; a <= ndime; ++a) npo_db::coord(a, i) = xyz[std::size_t(i) - 1][std::size_t(a) - 1];
  }
  npo_db::coora = npo_db::coord;
  element_activity_hook = [](std::string_view) {
    for (int& c : npo_db::ifpre)
      if (c == 1) c = 0;
  };
}

inline void numbered() {
  const auto st = testkit::catch_stop([] { eqnums("NEW"); });
  ASSERT_FALSE(st.stopped) << st.message;
}

inline std::vector<int> node_codes(int n) {
  std::vector<int> v;
  for (int i = 1; i <= ctrl_db::ndofn; ++i) v.push_back(npo_db::ifpre(i, n));
  return v;
}

// The master codes and factors of slave k.
inline std::vector<int> masters(int k) {
  std::vector<int> v;
  for (int p = kinc_db::npsdf(k); p < kinc_db::npsdf(k + 1); ++p) v.push_back(kinc_db::nesdf(p));
  return v;
}
inline std::vector<double> factors(int k) {
  std::vector<double> v;
  for (int p = kinc_db::npsdf(k); p < kinc_db::npsdf(k + 1); ++p) v.push_back(kinc_db::ftsdf(p));
  return v;
}

inline void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& what,
                        double tol = 1e-14) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " " << i;
}

}  // namespace vosk::slave_tables
