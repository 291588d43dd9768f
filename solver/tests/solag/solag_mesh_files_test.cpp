// The mesh files of a SOLAG set and the neighbour and elements-to-split files
// of its refinement, byte for byte against texts written by hand for one
// small set: a split (inactive) parent, its four children and an unsplit
// neighbour whose face carries the children's hanging nodes. Then the empty
// set, the node order, and the file-name and failure rules.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/meshfiles18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// The hand-written parts of the expected files.
// Nodes of the active elements in order of first use, internal numbers.
const std::string meshfiles_nodes_internal = R"(         5   0.0000000E+00   0.0000000E+00  -0.5000000E+00
        13   0.1000000E+01   0.0000000E+00  -0.5000000E+00
        17   0.1000000E+01   0.1000000E+01  -0.5000000E+00
        16   0.0000000E+00   0.1000000E+01  -0.5000000E+00
         9   0.0000000E+00   0.0000000E+00   0.5000000E+00
        18   0.1000000E+01   0.0000000E+00   0.5000000E+00
        22   0.1000000E+01   0.1000000E+01   0.5000000E+00
        21   0.0000000E+00   0.1000000E+01   0.5000000E+00
         6   0.2000000E+01   0.0000000E+00  -0.5000000E+00
        14   0.2000000E+01   0.1000000E+01  -0.5000000E+00
        10   0.2000000E+01   0.0000000E+00   0.5000000E+00
        19   0.2000000E+01   0.1000000E+01   0.5000000E+00
         7   0.2000000E+01   0.2000000E+01  -0.5000000E+00
        15   0.1000000E+01   0.2000000E+01  -0.5000000E+00
        11   0.2000000E+01   0.2000000E+01   0.5000000E+00
        20   0.1000000E+01   0.2000000E+01   0.5000000E+00
         8   0.0000000E+00   0.2000000E+01  -0.5000000E+00
        12   0.0000000E+00   0.2000000E+01   0.5000000E+00
         1   0.4000000E+01   0.0000000E+00  -0.5000000E+00
         2   0.4000000E+01   0.2000000E+01  -0.5000000E+00
         3   0.4000000E+01   0.0000000E+00   0.5000000E+00
         4   0.4000000E+01   0.2000000E+01   0.5000000E+00
)";
// The same under user labels: ordinary labels up to 250, the refined nodes
// 100010001 .. 100010010 written as 251 .. 260.
const std::string meshfiles_nodes_user = R"(        50   0.0000000E+00   0.0000000E+00  -0.5000000E+00
       251   0.1000000E+01   0.0000000E+00  -0.5000000E+00
       255   0.1000000E+01   0.1000000E+01  -0.5000000E+00
       254   0.0000000E+00   0.1000000E+01  -0.5000000E+00
        90   0.0000000E+00   0.0000000E+00   0.5000000E+00
       256   0.1000000E+01   0.0000000E+00   0.5000000E+00
       260   0.1000000E+01   0.1000000E+01   0.5000000E+00
       259   0.0000000E+00   0.1000000E+01   0.5000000E+00
        60   0.2000000E+01   0.0000000E+00  -0.5000000E+00
       252   0.2000000E+01   0.1000000E+01  -0.5000000E+00
       100   0.2000000E+01   0.0000000E+00   0.5000000E+00
       257   0.2000000E+01   0.1000000E+01   0.5000000E+00
        70   0.2000000E+01   0.2000000E+01  -0.5000000E+00
       253   0.1000000E+01   0.2000000E+01  -0.5000000E+00
       110   0.2000000E+01   0.2000000E+01   0.5000000E+00
       258   0.1000000E+01   0.2000000E+01   0.5000000E+00
        80   0.0000000E+00   0.2000000E+01  -0.5000000E+00
       250   0.0000000E+00   0.2000000E+01   0.5000000E+00
        10   0.4000000E+01   0.0000000E+00  -0.5000000E+00
        20   0.4000000E+01   0.2000000E+01  -0.5000000E+00
        30   0.4000000E+01   0.0000000E+00   0.5000000E+00
        40   0.4000000E+01   0.2000000E+01   0.5000000E+00
)";
// One row per active element in set order: its number in ten columns, eight nodes in eleven
// columns each, then a closing 1. That 1 is neither the material nor the level, since element 6
// has material 12 and level 0 and still ends in 1. The inactive parent 5 has no row.
const std::string meshfiles_elements_internal = R"(       101          5         13         17         16          9         18         22         21 1
       102         13          6         14         17         18         10         19         22 1
       103         17         14          7         15         22         19         11         20 1
       104         16         17         15          8         21         22         20         12 1
         6          6          1          2          7         10          3          4         11 1
)";
// The same five rows with only the node columns relabelled; element numbers stay as they are.
// Internal node 17 is the fifth refined node, label 100010005, and so appears as 250 + 5 = 255,
// while node 12 keeps its ordinary label 250.
const std::string meshfiles_elements_user = R"(       101         50        251        255        254         90        256        260        259 1
       102        251         60        252        255        256        100        257        260 1
       103        255        252         70        253        260        257        110        258 1
       104        254        255        253         80        259        260        258        250 1
         6         60         10         20         70        100         30         40        110 1
)";

// The expected texts are glued together as head, node rows, middle, element rows, tail. The set
// name goes between the quotes, and the blank that starts each line is part of the comparison.
const std::string meshfiles_head(const std::string& name) {
  return " MESH \"" + name + "\" dimension 3 ElemType Hexahedra Nnode 8\n Coordinates\n";
}
// Kept apart from the rows because a set without active elements still writes these framing lines;
// head + middle + tail is then the whole file.
const std::string meshfiles_middle = " End Coordinates\n Elements\n";
const std::string meshfiles_tail = " End Elements\n";

// The model of the hand-written files. The parent 5 covers (0,0)-(2,2) in
// the plane, z from -0.5 to 0.5; its children 101 .. 104 go round it from
// (0,0); element 6 covers (2,0)-(4,2) and its face 5 (x = 2) is the coarse
// side of the hanging nodes 14 and 19. Nodes 1 .. 12 carry ordinary labels,
// 13 .. 22 (the refined ones) labels from 100010001 on.
ele18_set& meshfiles_model() {
  // The place in this list is the internal number, so label 10 belongs to node 1 and 250 to node
  // 12. The value 250 is the largest ordinary label and fixes where the refined nodes start in the
  // user numbering, at 251; a larger label here would shift all the expected refined numbers.
  std::vector<int> labels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 250};
  for (int i = 1; i <= 10; ++i) labels.push_back(100010000 + i);
  // Coordinates follow the same order as the labels: the thirteenth triple, (1, 0, -0.5), is node
  // 13. The hanging nodes 14 and 19 lie at (2, 1, -0.5) and (2, 1, 0.5), the middle of the
  // vertical edges' span on the face x = 2. Changing a point here means changing both node tables
  // above.
  tk::solag_current_nodes(labels, {{4, 0, -.5}, {4, 2, -.5}, {4, 0, .5}, {4, 2, .5}, {0, 0, -.5}, {2, 0, -.5},
                           {2, 2, -.5}, {0, 2, -.5}, {0, 0, .5}, {2, 0, .5}, {2, 2, .5}, {0, 2, .5},
                           {1, 0, -.5}, {2, 1, -.5}, {1, 2, -.5}, {0, 1, -.5}, {1, 1, -.5}, {1, 0, .5},
                           {2, 1, .5}, {1, 2, .5}, {0, 1, .5}, {1, 1, .5}});
  // Each record gives number, nodes, active flag, material, level, split flag, current reference
  // length, and neighbour triples (own face, neighbour, neighbour's face). The neighbour is a
  // position in this list, not an element number: in {3, 3, 5} of element 101 the second 3 is
  // element 102, since the parent holds position 1. Element 6 has -4, the minus marking a finer
  // neighbour, here element 103 at position 4. Reordering the records would therefore break the
  // triples.
  return tk::solag_positioned_set(
      "BLANK",
      {{5, {5, 6, 7, 8, 9, 10, 11, 12}, false, 1, 0, false, 2.0, {{3, 6, 5}}},
       {101, {5, 13, 17, 16, 9, 18, 22, 21}, true, 1, 1, true, 1.0, {{3, 3, 5}, {4, 5, 2}}},
       {102, {13, 6, 14, 17, 18, 10, 19, 22}, true, 1, 1, false, 1.0, {{5, 2, 3}, {4, 4, 2}, {3, 6, 5}}},
       {103, {17, 14, 7, 15, 22, 19, 11, 20}, true, 1, 1, true, 1.0, {{2, 3, 4}, {5, 5, 3}, {3, 6, 5}}},
       {104, {16, 17, 15, 8, 21, 22, 20, 12}, true, 1, 1, false, 1.0, {{2, 2, 4}, {3, 4, 5}}},
       {6, {6, 1, 2, 7, 10, 3, 4, 11}, true, 12, 0, true, 1.25, {{5, -4, 3}}}});
}

// The writers take a bare stem and create their files in the current folder, so each test runs
// inside the temporary folder of its own deck, and the helpers read the results back from there.
class SolagMeshFiles : public ::testing::Test {
 protected:
  // The old folder is remembered first, because the current folder belongs to the whole process
  // and would otherwise stay changed for the tests that follow.
  void SetUp() override {
    old = std::filesystem::current_path();
    std::filesystem::current_path(deck.dir().path());
  }
  // Units are closed before leaving the folder, since a stopped writer can leave one open. This
  // also runs after a failed ASSERT, so the old folder comes back in that case too.
  void TearDown() override {
    fio::close_all();
    std::filesystem::current_path(old);
  }
  // Returns the whole file as one text, so a comparison covers blanks, line ends and anything left
  // over at the end.
  std::string file(const std::string& name) { return tk::slurp(deck.dir().file(name)); }
  bool exists(const std::string& name) { return std::filesystem::exists(deck.dir().file(name)); }

  // As a member it is built before SetUp and destroyed after TearDown, so its folder exists for as
  // long as the process works in it.
  tk::card_deck deck{""};
  std::filesystem::path old;
};

}  // namespace

// One model is written six times under different form and numbering words. The cases share the
// names mesh.msh and mesh.txt, so each one must also replace completely what the case before it
// left.
TEST_F(SolagMeshFiles, NuqAndKarvenFormsInBothNumberings) {
  ele18_set& s = meshfiles_model();
  const std::string nuq_talveron =
      meshfiles_head("BLANK") + meshfiles_nodes_internal + meshfiles_middle + meshfiles_elements_internal + meshfiles_tail;
  const std::string nuq_user =
      meshfiles_head("BLANK") + meshfiles_nodes_user + meshfiles_middle + meshfiles_elements_user + meshfiles_tail;
  // KARVEN: material in two columns, the level in one; element 104 is given
  // level 10 for that file, too wide for its column.
  const std::string karven_talveron = "MESH_NODES\n" + meshfiles_nodes_internal + "END_MESH_NODES\nMESH_ELEMENTS\n" +
                                      std::string(R"(       101  1          5         13         17         16          9         18         22         21 1
       102  1         13          6         14         17         18         10         19         22 1
       103  1         17         14          7         15         22         19         11         20 1
       104  1         16         17         15          8         21         22         20         12 *
         6 12          6          1          2          7         10          3          4         11 0
)") + "END_MESH_ELEMENTS\n";
  // Here element 104 keeps level 1, which fits its column, so the last column shows the plain
  // levels: 1 for the four children and 0 for element 6.
  const std::string karven_user = "MESH_NODES\n" + meshfiles_nodes_user + "END_MESH_NODES\nMESH_ELEMENTS\n" +
                                  std::string(R"(       101  1         50        251        255        254         90        256        260        259 1
       102  1        251         60        252        255        256        100        257        260 1
       103  1        255        252         70        253        260        257        110        258 1
       104  1        254        255        253         80        259        260        258        250 1
         6 12         60         10         20         70        100         30         40        110 0
)") + "END_MESH_ELEMENTS\n";
  // With a numbering word that is not recognised, KARVEN falls back to internal node numbers and
  // also leaves out the two material columns, while the level stays at the end. The NUQ form has
  // no material column, so there the same fallback gives just the internal text.
  const std::string karven_other = "MESH_NODES\n" + meshfiles_nodes_internal + "END_MESH_NODES\nMESH_ELEMENTS\n" +
                                   std::string(R"(       101          5         13         17         16          9         18         22         21 1
       102         13          6         14         17         18         10         19         22 1
       103         17         14          7         15         22         19         11         20 1
       104         16         17         15          8         21         22         20         12 1
         6          6          1          2          7         10          3          4         11 0
)") + "END_MESH_ELEMENTS\n";
  // Each row names the words passed in, the file expected from them, the level to give element 104
  // beforehand and the full text. The trailing blanks in the second row must not matter to the
  // choice of form or numbering.
  const struct {
    const char* form;
    const char* numbering;
    const char* file;
    int level104;
    const std::string& text;
  } cases[] = {
      {"NUQ", "TALVERON", "mesh.msh", 1, nuq_talveron},
      {"NUQ  ", "USER  ", "mesh.msh", 1, nuq_user},
      {"NUQ", "OTHER", "mesh.msh", 1, nuq_talveron},  // internal numbers
      {"KARVEN", "TALVERON", "mesh.txt", 10, karven_talveron},
      {"KARVEN", "USER", "mesh.txt", 1, karven_user},
      {"KARVEN", "user", "mesh.txt", 1, karven_other},  // words are whole and case-sensitive
  };
  // Position 5 of the set is element 104, because the inactive parent occupies position 1.
  ele18& e104 = *s.pelems(5).p;
  for (const auto& c : cases) {
    // Set again on every pass because the record lives on between cases: the 10 of the first
    // KARVEN case would otherwise turn up as an asterisk in the next ones. Level 10 needs two
    // digits, and a one-column field then shows * instead of a cut number.
    e104.reflevel = std::int8_t(c.level104);
    // Only the stem is given; the form word decides the ending, .msh for NUQ and .txt for KARVEN.
    writemeshbyfilename_ele18_set_(s, "mesh", c.form, c.numbering);
    EXPECT_EQ(file(c.file), c.text) << c.form << " " << c.numbering;
  }
}

// The writer by unit writes to the caller's open file, nothing for another
// form word.
TEST_F(SolagMeshFiles, WriterByUnitFollowsTheFormWord) {
  ele18_set& s = meshfiles_model();
  // The unit belongs to the caller, who opens and closes it; the writer only adds lines at the
  // current position.
  const int u = fio::free_unit();
  ASSERT_EQ(fio::open(u, "unit.msh", {fio::form::formatted, fio::status::replace}), 0);
  // A line of the caller's own, which must still stand before the mesh afterwards; a writer that
  // rewound or reopened the unit would lose it.
  wline(u, "first");
  // The unknown word comes first on purpose: any line it wrote, or a unit it closed, would spoil
  // the text that the next call completes.
  writemeshbyunit_ele18_set_(s, u, "TXT", "TALVERON");
  writemeshbyunit_ele18_set_(s, u, "NUQ", "TALVERON");
  // Closed before the file is read back, so that all buffered lines are on disk.
  fio::close(u);
  EXPECT_EQ(file("unit.msh"), "first\n" + meshfiles_head("BLANK") + meshfiles_nodes_internal + meshfiles_middle +
                                  meshfiles_elements_internal + meshfiles_tail);
}

// One call makes three files from one stem: .msh with the elements and a mesh of points, .res with
// a vector per point, and .txt with the raw neighbour pairs. The blanks around the stem are not
// part of the file names, and the mesh names come from the set, not from the stem.
TEST_F(SolagMeshFiles, NeighbourFiles) {
  // Point numbers follow 22 + 6 (i - 1) + f for the i-th active element and its face f. Element
  // 103 is the third, so its face 2 has point 22 + 12 + 2 = 36. The inactive parent is not counted
  // in i, although it does count in the neighbour positions.
  writeneighbors18(meshfiles_model(), " neighborsAfterSplit_BLANK ");
  const std::string msh = meshfiles_head("elements_BLANK") + meshfiles_nodes_internal + meshfiles_middle +
                          meshfiles_elements_internal + meshfiles_tail +
                          " MESH \"neighbors_BLANK\" dimension 3 ElemType Point Nnode 1\n Coordinates\n" +
                          // N = 22: six points per element at its centre
                          std::string(R"(        23   0.5000000E+00   0.5000000E+00   0.0000000E+00
        24   0.5000000E+00   0.5000000E+00   0.0000000E+00
        25   0.5000000E+00   0.5000000E+00   0.0000000E+00
        26   0.5000000E+00   0.5000000E+00   0.0000000E+00
        27   0.5000000E+00   0.5000000E+00   0.0000000E+00
        28   0.5000000E+00   0.5000000E+00   0.0000000E+00
        29   0.1500000E+01   0.5000000E+00   0.0000000E+00
        30   0.1500000E+01   0.5000000E+00   0.0000000E+00
        31   0.1500000E+01   0.5000000E+00   0.0000000E+00
        32   0.1500000E+01   0.5000000E+00   0.0000000E+00
        33   0.1500000E+01   0.5000000E+00   0.0000000E+00
        34   0.1500000E+01   0.5000000E+00   0.0000000E+00
        35   0.1500000E+01   0.1500000E+01   0.0000000E+00
        36   0.1500000E+01   0.1500000E+01   0.0000000E+00
        37   0.1500000E+01   0.1500000E+01   0.0000000E+00
        38   0.1500000E+01   0.1500000E+01   0.0000000E+00
        39   0.1500000E+01   0.1500000E+01   0.0000000E+00
        40   0.1500000E+01   0.1500000E+01   0.0000000E+00
        41   0.5000000E+00   0.1500000E+01   0.0000000E+00
        42   0.5000000E+00   0.1500000E+01   0.0000000E+00
        43   0.5000000E+00   0.1500000E+01   0.0000000E+00
        44   0.5000000E+00   0.1500000E+01   0.0000000E+00
        45   0.5000000E+00   0.1500000E+01   0.0000000E+00
        46   0.5000000E+00   0.1500000E+01   0.0000000E+00
        47   0.3000000E+01   0.1000000E+01   0.0000000E+00
        48   0.3000000E+01   0.1000000E+01   0.0000000E+00
        49   0.3000000E+01   0.1000000E+01   0.0000000E+00
        50   0.3000000E+01   0.1000000E+01   0.0000000E+00
        51   0.3000000E+01   0.1000000E+01   0.0000000E+00
        52   0.3000000E+01   0.1000000E+01   0.0000000E+00
)") + meshfiles_middle +
                          // point elements from 1, whatever the hexahedra's numbers
                          std::string(R"(         1         23 1
         2         24 1
         3         25 1
         4         26 1
         5         27 1
         6         28 1
         7         29 1
         8         30 1
         9         31 1
        10         32 1
        11         33 1
        12         34 1
        13         35 1
        14         36 1
        15         37 1
        16         38 1
        17         39 1
        18         40 1
        19         41 1
        20         42 1
        21         43 1
        22         44 1
        23         45 1
        24         46 1
        25         47 1
        26         48 1
        27         49 1
        28         50 1
        29         51 1
        30         52 1
)") + meshfiles_tail;
  // Six points share each centre, so a viewer can draw one arrow per face from the same place; the
  // .res file refers to them by these numbers.
  EXPECT_EQ(file("neighborsAfterSplit_BLANK.msh"), msh);
  // From each centre to the neighbour's face; element 6 (points 47 .. 52)
  // points from (3,1,0) at the face x = 2 of the finer element 103, whose
  // centre is (2,1.5,0).
  EXPECT_EQ(file("neighborsAfterSplit_BLANK.res"), R"( NuQ Post Results File 1.0
 result "neighbors_BLANK" "iteration" 1 vector onnodes
 componentnames "x" "y" "z"
 values
        23   0.0000000E+00   0.0000000E+00   0.0000000E+00
        24   0.0000000E+00   0.0000000E+00   0.0000000E+00
        25   0.5000000E+00   0.0000000E+00   0.0000000E+00
        26   0.0000000E+00   0.5000000E+00   0.0000000E+00
        27   0.0000000E+00   0.0000000E+00   0.0000000E+00
        28   0.0000000E+00   0.0000000E+00   0.0000000E+00
        29   0.0000000E+00   0.0000000E+00   0.0000000E+00
        30   0.0000000E+00   0.0000000E+00   0.0000000E+00
        31   0.5000000E+00   0.5000000E+00   0.0000000E+00
        32   0.0000000E+00   0.5000000E+00   0.0000000E+00
        33  -0.5000000E+00   0.0000000E+00   0.0000000E+00
        34   0.0000000E+00   0.0000000E+00   0.0000000E+00
        35   0.0000000E+00   0.0000000E+00   0.0000000E+00
        36   0.0000000E+00  -0.5000000E+00   0.0000000E+00
        37   0.5000000E+00  -0.5000000E+00   0.0000000E+00
        38   0.0000000E+00   0.0000000E+00   0.0000000E+00
        39  -0.5000000E+00   0.0000000E+00   0.0000000E+00
        40   0.0000000E+00   0.0000000E+00   0.0000000E+00
        41   0.0000000E+00   0.0000000E+00   0.0000000E+00
        42   0.0000000E+00  -0.5000000E+00   0.0000000E+00
        43   0.5000000E+00   0.0000000E+00   0.0000000E+00
        44   0.0000000E+00   0.0000000E+00   0.0000000E+00
        45   0.0000000E+00   0.0000000E+00   0.0000000E+00
        46   0.0000000E+00   0.0000000E+00   0.0000000E+00
        47   0.0000000E+00   0.0000000E+00   0.0000000E+00
        48   0.0000000E+00   0.0000000E+00   0.0000000E+00
        49   0.0000000E+00   0.0000000E+00   0.0000000E+00
        50   0.0000000E+00   0.0000000E+00   0.0000000E+00
        51  -0.1000000E+01   0.5000000E+00   0.0000000E+00
        52   0.0000000E+00   0.0000000E+00   0.0000000E+00
 end values
)");
  // Six pairs per row, one per face: neighbour position and neighbour's face, or 0 0 where there
  // is none. The row starts with the element number, but the pairs hold positions: 3 5 in the row
  // of 101 means face 5 of element 102. The sign of a finer neighbour is kept, as in -4 3 of
  // element 6.
  EXPECT_EQ(file("neighborsAfterSplit_BLANK.txt"), R"(       101          0 0          0 0          3 5          5 2          0 0          0 0
       102          0 0          0 0          6 5          4 2          2 3          0 0
       103          0 0          3 4          6 5          0 0          5 3          0 0
       104          0 0          2 4          4 5          0 0          0 0          0 0
         6          0 0          0 0          0 0          0 0         -4 3          0 0
)");
}

// Node and element rows match the plain mesh except for the last column, which here carries the
// split flag: 1 for 101, 103 and 6, 0 for 102 and 104. Elements that are not to be split stay in
// the file.
TEST_F(SolagMeshFiles, ElementsToSplitFiles) {
  writeelemstosplit18(meshfiles_model(), "elemsToSplit_BLANK");
  EXPECT_EQ(file("elemsToSplit_BLANK.msh"), meshfiles_head("elements_BLANK") + meshfiles_nodes_internal +
                                                meshfiles_middle + std::string(R"(       101          5         13         17         16          9         18         22         21 1
       102         13          6         14         17         18         10         19         22 0
       103         17         14          7         15         22         19         11         20 1
       104         16         17         15          8         21         22         20         12 0
         6          6          1          2          7         10          3          4         11 1
)") + meshfiles_tail);
  // One value per active element at a single Gauss point, keyed by the element number as in the
  // .msh file. Only element 6 differs, with 1.25; the 2.0 of the inactive parent must not appear.
  EXPECT_EQ(file("elemsToSplit_BLANK.res"), R"( NuQ Post Results File 1.0
 GaussPoints "GaussHexa" ElemType Hexahedra
 Number Of Gauss Points: 1
 Natural Coordinates: Internal
 End GaussPoints
 result "refLengthCurrent_OnElem" "iteration" 1 scalar OnGaussPoints GaussHexa
 componentnames "refLengthCurrent_OnElem"
 values
       101   0.1000000E+01
       102   0.1000000E+01
       103   0.1000000E+01
       104   0.1000000E+01
         6   0.1250000E+01
 end values
)");
}

TEST_F(SolagMeshFiles, SetWithoutActiveElements) {
  tk::solag_current_nodes({1, 2}, {{0, 0, 0}, {1, 0, 0}});
  // The set holds a record but no active element, which is a different case from the set with no
  // records further down. The two nodes are repeated merely to fill the eight places.
  ele18_set& s = tk::solag_positioned_set("EMPTY", {{7, {1, 2, 2, 1, 1, 2, 2, 1}, false}});
  writemeshbyfilename_ele18_set_(s, "mesh", "NUQ", "USER");
  EXPECT_EQ(file("mesh.msh"), meshfiles_head("EMPTY") + meshfiles_middle + meshfiles_tail);
  writemeshbyfilename_ele18_set_(s, "mesh", "KARVEN", "TALVERON");
  EXPECT_EQ(file("mesh.txt"), "MESH_NODES\nEND_MESH_NODES\nMESH_ELEMENTS\nEND_MESH_ELEMENTS\n");
  writeneighbors18(s, "nb");
  // Both meshes keep their frames with nothing between the lines, and the point mesh is still
  // named after the set.
  EXPECT_EQ(file("nb.msh"), meshfiles_head("elements_EMPTY") + meshfiles_middle + meshfiles_tail +
                                " MESH \"neighbors_EMPTY\" dimension 3 ElemType Point Nnode 1\n Coordinates\n" +
                                meshfiles_middle + meshfiles_tail);
  EXPECT_EQ(file("nb.res"), " NuQ Post Results File 1.0\n result \"neighbors_EMPTY\" \"iteration\" 1 vector onnodes\n"
                            " componentnames \"x\" \"y\" \"z\"\n values\n end values\n");
  // The pair list has no heading, so without active elements the file is created but stays empty.
  EXPECT_TRUE(exists("nb.txt"));
  EXPECT_EQ(file("nb.txt"), "");
  // A set without any element at all.
  ele18_set& none = tk::solag_positioned_set("NONE", {});
  writeelemstosplit18(none, "split");
  EXPECT_EQ(file("split.msh"), meshfiles_head("elements_NONE") + meshfiles_middle + meshfiles_tail);
}

// Nodes of the inactive parent alone are left out; a node shared by the two
// active elements is written once, where the first of them uses it; the
// point elements of the neighbour mesh count from 1 and its points from the
// largest node number written.
TEST_F(SolagMeshFiles, NodesOnceInOrderOfFirstUse) {
  // All nodes lie at one point because this test looks at numbers alone; it also shows that nodes
  // are told apart by number and not by position.
  tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                  std::vector<tk::point3>(13, tk::point3{0.5, 0.0, 0.0}));
  // Element 901 runs backwards through 8 to 1, so sorted output would be noticed. Element 902
  // shares 1, 2, 5 and 6 with it and names 11 twice, so a node must be written once even within
  // one element. Nodes 12 and 13 belong to the inactive element alone.
  ele18_set& s = tk::solag_positioned_set("S", {{900, {13, 13, 13, 13, 12, 12, 12, 12}, false},
                                     {901, {8, 7, 6, 5, 4, 3, 2, 1}},
                                     {902, {1, 9, 10, 2, 5, 11, 11, 6}}});
  writeneighbors18(s, "nb");
  const std::vector<std::string> l = tk::lines_of(deck.dir().file("nb.msh"));
  std::vector<int> order;
  // Starts after the two heading lines and reads the number from the first ten columns. The size
  // check ends the loop if the closing line is absent.
  for (std::size_t i = 2; i < l.size() && l[i] != " End Coordinates"; ++i) order.push_back(std::stoi(l[i].substr(0, 10)));
  EXPECT_EQ(order, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 9, 10, 11}));
  // The largest number written is 11, so the first point is 12. Had the unused nodes 12 and 13
  // counted, the points would start at 14.
  EXPECT_TRUE(tk::has_line(l, "         1         12 1"));   // point 11 + 1
  EXPECT_TRUE(tk::has_line(l, "        12         23 1"));   // the last of element 902
  // Two active elements give 2 x 6 = 12 points, the last being 11 + 12 = 23; a thirteenth row
  // would mean that the inactive element had been given points too.
  EXPECT_FALSE(tk::has_line(l, "        13         24 1"));
}

// An older file is replaced, never appended to; blanks around the stem go;
// a 30-character set name stays on the header line; another form word
// creates no file.
TEST_F(SolagMeshFiles, FileNameRules) {
  tk::solag_current_nodes({1}, {{0, 0, 0}});
  const std::string name30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  ele18_set& s = tk::solag_positioned_set(name30, {{1, {1, 1, 1, 1, 1, 1, 1, 1}}});
  // Much longer than the mesh that follows, so a writer that overwrote from the start without
  // emptying the file would leave x characters behind.
  tk::spit(deck.dir().file("m.msh"), std::string(5000, 'x') + "\n");
  writemeshbyfilename_ele18_set_(s, "   m  ", "NUQ", "TALVERON");
  EXPECT_EQ(file("m.msh"), meshfiles_head(name30) + "         1   0.0000000E+00   0.0000000E+00   0.0000000E+00\n" +
                               meshfiles_middle +
                               "         1          1          1          1          1          1          1"
                               "          1          1 1\n" +
                               meshfiles_tail);
  // Counted after m.msh has been written, so any later change in the count comes from the rejected
  // words.
  const std::size_t before = std::distance(std::filesystem::directory_iterator(deck.dir().path()), {});
  // Beside an unknown word these are near misses: wrong case, a leading blank, and a valid word
  // with a letter added. Trailing blanks are accepted, as the case "NUQ  " above shows, but a
  // leading one is not.
  for (const char* form : {"TXT", "nuq", " NUQ", "KARVENX"}) writemeshbyfilename_ele18_set_(s, "other", form, "USER");
  // Comparing the number of entries catches a stray file under any name or ending, not just
  // other.msh or other.txt.
  EXPECT_EQ(std::size_t(std::distance(std::filesystem::directory_iterator(deck.dir().path()), {})), before);
}

// A file that cannot be created stops the run through runen2; a stem that
// would reach outside the working folder stops before any file is made.
TEST_F(SolagMeshFiles, FailuresStopTheRun) {
  tk::solag_current_nodes({1}, {{0, 0, 0}});
  ele18_set& s = tk::solag_positioned_set("S", {{1, {1, 1, 1, 1, 1, 1, 1, 1}}});
  // A folder that already has the target name makes the open fail without relying on access
  // rights, which may not bind every user.
  std::filesystem::create_directory(deck.dir().file("dir.msh"));
  std::filesystem::create_directory(deck.dir().file("full.res"));
  // A folder with something in it cannot be taken away by a plain remove, so replacing an old file
  // of that name must fail here as well; dir.msh is the empty counterpart.
  tk::spit(deck.dir().file("full.res/keep"), "k");
  const struct {
    const char* what;
    void (*write)(const ele18_set&);
    const char* message;
  } cases[] = {
      {"mesh on a directory", [](const ele18_set& e) { writemeshbyfilename_ele18_set_(e, "dir", "NUQ", "USER"); },
       "Error opening the file dir.msh"},
      {"results on a directory", [](const ele18_set& e) { writeneighbors18(e, "full"); },
       "Error opening the file full.res"},
      {"a path", [](const ele18_set& e) { writemeshbyfilename_ele18_set_(e, "sub/m", "KARVEN", "USER"); },
       "WRITEMESH_ELE18: THE NAME sub/m CANNOT BE PART OF A FILE NAME"},
      {"a parent folder", [](const ele18_set& e) { writeneighbors18(e, "..m"); },
       "WRITENEIGHBORS18: THE NAME ..m CANNOT BE PART OF A FILE NAME"},
      {"a backslash", [](const ele18_set& e) { writeelemstosplit18(e, "a\\b"); },
       "WRITEELEMSTOSPLIT18: THE NAME a\\b CANNOT BE PART OF A FILE NAME"},
  };
  // A stop in one case must not end the test: it is caught, its text is compared, and the units
  // are put back in order before the next case.
  for (const auto& c : cases) {
    const tk::stop_info r = tk::catch_stop([&] { c.write(s); });
    EXPECT_TRUE(r.stopped) << c.what;
    // rfind with position 0 asks whether the message begins with the expected text, so whatever
    // follows it is left open.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.what << ": " << r.message;
    fio::close_all();
    // Closing all units takes the deck's report on unit 55 with them, so it is opened again,
    // appending to keep what it already holds. ASSERT is used because the later cases need it.
    ASSERT_EQ(fio::open(55, deck.dir().file("deck.rep"), {fio::form::formatted, fio::status::unknown,
                                                           fio::position::append}), 0);
  }
  // Records that do not hang together are reported, not written out.
  s.pelems(1).p->neighbors(1, 3) = -2;
  // The second index is the element's own face 3; row 1 holds the signed position and row 2 the
  // neighbour's face. The set has one element, so position 2, finer by its sign, points past the
  // end.
  s.pelems(1).p->neighbors(2, 3) = 5;
  const tk::stop_info r = tk::catch_stop([&] { writeneighbors18(s, "bad"); });
  // The full text is compared here, naming the element by number and the set by name.
  EXPECT_EQ(r.message, "WRITENEIGHBORS18: ELEMENT 1 OF SET S HAS A NEIGHBOUR OUTSIDE THE SET");
  // The records are checked before the first file is opened, so a bad set leaves no half-written
  // mesh behind.
  EXPECT_FALSE(exists("bad.msh"));
  // The failed open must not have removed or replaced the folder that stood in its way.
  EXPECT_TRUE(std::filesystem::is_directory(deck.dir().file("dir.msh")));
  EXPECT_TRUE(exists("full.msh"));  // the mesh was finished before the results were begun
  // The stem sub/m was refused before anything was created, so not even its folder exists.
  EXPECT_FALSE(exists("sub"));
}
