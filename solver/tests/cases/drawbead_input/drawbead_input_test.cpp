// A data check (CHK) of a 1 x 1 plate of eight BST triangles on a 3 x 3 node
// grid (nodes 1 to 9, spacing 0.5) with one drawbead pair whose line runs
// along the bottom edge through nodes 1, 2 and 3, its two segments given in
// scrambled order, on the sheet of the set PLATE. The listing shows the
// ordered line and the sheet elements the pair keeps: all eight when the
// punch travel exceeds every node's plan distance to the line (at most 1.0),
// the four of the lower row when it is 0.6 (nodes 7, 8 and 9 lie 1.0 from
// the line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;

TEST(DrawbeadInput, TheCheckRunListsThePairItsLineAndItsSheetElements) {
  // Element k's corners by internal number (the labels here), the third
  // repeated as the fourth.
  const std::vector<std::string> lower = {"      1     1     2     5     5\n", "      2     1     5     4     4\n",
                                          "      3     2     3     6     6\n", "      4     2     6     5     5\n"};
  const std::vector<std::string> upper = {"      5     4     5     8     8\n", "      6     4     8     7     7\n",
                                          "      7     5     6     9     9\n", "      8     5     9     8     8\n"};
  struct row {
    std::string puncht;
    bool all;
  };
  for (const row& r : {row{"1.5", true}, row{"0.6", false}}) {
    SCOPED_TRACE(r.puncht);
    tk::tmpdir dir;
    std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/drawbead_input/job.dat");
    data.replace(data.find("PUNCHT = 1.5"), 12, "PUNCHT = " + r.puncht);
    tk::spit(dir.file("job.dat"), data);
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
    EXPECT_NE(tk::slurp(dir.file("job.rep")).find("INPUT DATA FILE CHECKED: OK."), std::string::npos);
    const std::string rsn = tk::slurp(dir.file("job.rsn"));
    std::vector<std::string> parts = {"\n    D r a w b e a d s   i n f o r m a t i o n\n",
                                      "Drawbead pair: DB1\n",
                                      "\nSurface (element set) name ass. with db_line: PLATE\n",
                                      "\n Drawbead-sheet pair definition\n",
                                      "\n Number of drawbead line nodes ...       3\n",
                                      " List of drawbead line nodes \n",
                                      "\n       1       2\n       2       3\n",
                                      " Sheet elements associated with a drawbead\n",
                                      "  Element Node1 Node2 Node3 Node4\n"};
    parts.insert(parts.end(), lower.begin(), lower.end());
    if (r.all) parts.insert(parts.end(), upper.begin(), upper.end());
    EXPECT_EQ(tk::missing_in_order(rsn, parts), "") << rsn;
    if (!r.all) {
      EXPECT_EQ(rsn.find(upper[0]), std::string::npos) << rsn;
    }
  }
}
