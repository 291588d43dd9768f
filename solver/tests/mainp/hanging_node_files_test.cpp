// The three files of the hanging-node table (point mesh, text list, marker
// list) in both label modes, byte for byte, for a small table and for an
// empty one; the file-name rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Every line gets its newline, the last one too, so an expected text ends the way a written file
// does. An empty list gives an empty text, not a single newline.
std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

// Nodes 3, 8, 100010000 and 100010005 (internal 1 to 4). The table: node 8
// fixed on 3 - 100010000, node 100010005 sliding on 3 - 8, and a node 77
// that is no longer in the mesh.
void small_table() {
  ctrl_db::ndime = 3;
  ctrl_db::npoin = 4;
  npo_db::label.allocate(4);
  const int labels[4] = {3, 8, 100010000, 100010005};
  for (int i = 1; i <= 4; ++i) npo_db::label(i) = labels[i - 1];
  npo_db::coora.allocate(3, 4);
  const double x2[3] = {1.5, -0.25, 100.0}, x4[3] = {0.0, 2.0, 3.0};
  // Node 3 is only ever a side node here, so its 7.0 must not turn up in the point mesh, which
  // lists slave nodes alone.
  for (int a = 1; a <= 3; ++a) {
    npo_db::coora(a, 2) = x2[a - 1];
    npo_db::coora(a, 3) = 7.0;
    npo_db::coora(a, 4) = x4[a - 1];
  }
  kinc_db::naris = 3;
  nar_db::nardat.allocate(3, 3);
  // Each inner brace is one column of nardat: the slave, then its two side nodes. The minus sign
  // marks the slave as sliding, and all entries are labels, not internal numbers.
  const int cols[3][3] = {{8, 3, 100010000}, {-100010005, 3, 8}, {77, 3, 8}};
  for (int i = 1; i <= 3; ++i)
    for (int r = 1; r <= 3; ++r) nar_db::nardat(r, i) = cols[i - 1][r - 1];
}

// The form and label words go to the writer as they stand. The name carries the extension expected
// for the form: .msh for NUQ, .txt for TXT and KARVEN.
struct expected_file {
  const char* form;
  const char* lab;
  const char* name;
  std::string text;
};

// All cases share the base name "hang", so a later case writes over the file of an earlier one.
// Each text is therefore compared before the next write, and it is this comparison, not the
// existence check, that tells a fresh file from a leftover. A failed ASSERT leaves this function
// only, skipping the remaining cases.
void check(const tk::card_deck& deck, const std::vector<expected_file>& files) {
  for (const auto& f : files) {
    nar_db::writenardatbyfilename_nar_db_(deck.dir().file("hang"), f.form, f.lab);
    const std::string path = deck.dir().file(f.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << f.form << " " << f.lab;
    EXPECT_EQ(tk::slurp(path), f.text) << f.form << " " << f.lab;
  }
}

}  // namespace

TEST(HangingNodeFiles, SmallTableInBothLabelModes) {
  tk::card_deck deck("");
  small_table();
  // TALVERON writes internal numbers: label 8 becomes 2. In the text forms the negated label and
  // 77 match no node and become 0, while the mesh drops the sign, lists the sliding node as 4 and
  // leaves 77 out. With USER, 100010000 is expected as 8 and 100010005 as 13, but the negated
  // label stays whole. An unknown label word gives no rows: TXT leaves an empty file, KARVEN just
  // its two frame lines.
  check(deck,
        {
            {"NUQ", "TALVERON", "hang.msh",
             lines({" MESH \"nardat\" dimension 3 ElemType Point Nnode 1", " Coordinates",
                    "         2   0.1500000E+01  -0.2500000E+00   0.1000000E+03",
                    "         4   0.0000000E+00   0.2000000E+01   0.3000000E+01", " End Coordinates", " Elements",
                    "         1          2 1", "         2          4 1", " End Elements"})},
            {"NUQ", "USER", "hang.msh",
             lines({" MESH \"nardat\" dimension 3 ElemType Point Nnode 1", " Coordinates",
                    "         8   0.1500000E+01  -0.2500000E+00   0.1000000E+03",
                    "        13   0.0000000E+00   0.2000000E+01   0.3000000E+01", " End Coordinates", " Elements",
                    "         1          8 1", "         2         13 1", " End Elements"})},
            {"TXT", "TALVERON", "hang.txt",
             lines({"SLAVE =          2 MAST01 =          1 MAST02 =          3",
                    "SLAVE =          0 MAST01 =          1 MAST02 =          2",
                    "SLAVE =          0 MAST01 =          1 MAST02 =          2"})},
            {"TXT", "USER", "hang.txt",
             lines({"SLAVE =          8 MAST01 =          3 MAST02 =          8",
                    "SLAVE = -100010005 MAST01 =          3 MAST02 =          8",
                    "SLAVE =         77 MAST01 =          3 MAST02 =          8"})},
            {"TXT", "OTHER", "hang.txt", ""},
            {"KARVEN", "TALVERON", "hang.txt",
             lines({"HANGING_NODES", "         2          1          3", "         0          1          2",
                    "         0          1          2", "END_HANGING_NODES"})},
            {"KARVEN", "USER  ", "hang.txt",
             lines({"HANGING_NODES", "         8          3          8", "-100010005          3          8",
                    "        77          3          8", "END_HANGING_NODES"})},
            {"KARVEN", "OTHER", "hang.txt", lines({"HANGING_NODES", "END_HANGING_NODES"})},
        });
}

// Neither naris nor nardat is set here, so the case depends on naris being zero at the start. The
// dimension is still needed for the mesh header.
TEST(HangingNodeFiles, EmptyTable) {
  tk::card_deck deck("");
  ctrl_db::ndime = 3;
  check(deck, {
                  {"NUQ", "TALVERON", "hang.msh",
                   lines({" MESH \"nardat\" dimension 3 ElemType Point Nnode 1", " Coordinates", " End Coordinates",
                          " Elements", " End Elements"})},
                  {"TXT", "TALVERON", "hang.txt", ""},
                  {"KARVEN", "USER", "hang.txt", lines({"HANGING_NODES", "END_HANGING_NODES"})},
              });
}

// Blanks around the name are dropped; form words are whole and
// case-sensitive, so "nuq" writes nothing.
TEST(HangingNodeFiles, FileNameRules) {
  tk::card_deck deck("");
  small_table();
  // Blanks after the form word are dropped as well, so "KARVEN  " still selects the .txt form.
  nar_db::writenardatbyfilename_nar_db_("  " + deck.dir().file("h") + "   ", "KARVEN  ", "USER");
  EXPECT_TRUE(std::filesystem::exists(deck.dir().file("h.txt")));
  // The three words differ from a valid form by case, by an extra letter and by a missing one, so
  // matching on a prefix would fail here.
  for (const char* form : {"nuq", "NUQX", "TX"}) nar_db::writenardatbyfilename_nar_db_(deck.dir().file("n"), form, "USER");
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("n.msh")));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("n.txt")));
  // The bare name is checked too, in case an unknown form wrote a file without an extension.
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("n")));
}
