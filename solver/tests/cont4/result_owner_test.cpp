// The result files name, for every requested node, the first contact-4
// surface that holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "mainp/outp_db.h"
#include "mainp/result_model.h"
#include "mainp/wrtpos.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Checks the owner column of the .p11 history through a small nine-node model: surfaces are added
// to the global contact-4 list, three nodes are requested, wrtpos writes, and the file is read
// back once closed.
class Contact4Owners : public tk::ResultModel {};

void c4o_surface(const std::string& name, std::vector<int> nodes) {
  auto s = std::make_unique<surf3_db>();
  s->sname = name;
  s->ncnod = int(nodes.size());
  s->lcnod.allocate(s->ncnod);
  for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = nodes[std::size_t(i - 1)];
  cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
}

}  // namespace

TEST_F(Contact4Owners, HistoryFilesNameTheFirstSurfaceHoldingTheNode) {
  tk::hand_model(3, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 9);
  npo_db::skipnodes.allocate(3);
  tk::plate_element::install({1, 2, 3});
  c4o_surface("UPPER_TOOL", {3});
  // Node 3 is on both surfaces, so the order of these two calls decides its owner: UPPER_TOOL was
  // added first and wins. Node 2 is on neither and gets 30 blanks.
  c4o_surface("LOWER_TOOL", {1, 3});
  outp_db::nreqd = 3;
  outp_db::nprqd.allocate(3);
  for (int i = 1; i <= 3; ++i) outp_db::nprqd(i) = i;
  wrtpos(0);
  close_all();
  const rs::history p11 = rs::read_history(file(".p11"));
  const auto pad30 = [](const std::string& s) { return s + std::string(30 - s.size(), ' '); };
  EXPECT_EQ(p11.owners, (std::vector<std::string>{pad30("LOWER_TOOL"), pad30(""), pad30("UPPER_TOOL")}));
}
