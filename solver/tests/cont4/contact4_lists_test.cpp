// The contact-4 pair and surface lists: defaults of new records, appending,
// search by name, unlinking and freeing, the simple surface queries, the
// search for the surface that holds a node (also as the result files use
// it) and the pair information report.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/wrtpos.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The largest finite double. The tests expect it as the start value of minima that are not
// computed yet and, with both signs, in the bounding box of a surface without nodes.
constexpr double c4l_big = std::numeric_limits<double>::max();

// add3_srf appends the record to the global list, so the new surface is read back as the tail. The
// returned pointer does not own the record and is good only as long as that record exists. The
// callers set the model's nodes with surface_nodes first.
surf3_db* c4l_add_surface(const std::string& name, const std::vector<tk::tri3>& tris) {
  cont4_db::add3_srf(tk::surface_of(name, tris), cont4_db::shead, cont4_db::stail);
  return cont4_db::stail;
}

// Walks the next links from the head, so the result shows both the order of the list and whether
// the chain is still whole after an unlink.
std::vector<std::string> c4l_names() {
  std::vector<std::string> n;
  for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) n.push_back(s->sname);
  return n;
}

}  // namespace

TEST(Contact4Lists, NewRecordsCarryTheirDefaults) {
  tk::card_deck deck("");
  std::unique_ptr<pair3_db> p;
  cont4_db::new_pair3(p);
  EXPECT_EQ(p->freqe, 1000000);
  EXPECT_EQ(p->nx, 1);
  EXPECT_EQ(p->ny, 1);
  EXPECT_EQ(p->nz, 1);
  EXPECT_EQ(p->nodemaxd, -1);
  EXPECT_TRUE(p->rmck);
  EXPECT_EQ(p->ifreq, 0);
  EXPECT_EQ(p->mtdof, 0);
  EXPECT_FALSE(p->prev);
  EXPECT_EQ(p->autopnlt.alpha, 0.0);
  EXPECT_FALSE(p->issdb.allocated());
  EXPECT_FALSE(p->next);

  std::unique_ptr<surf3_db> s;
  cont4_db::new_surf3(s);
  EXPECT_EQ(s->initialminthickness, c4l_big);
  EXPECT_EQ(s->minelementlengthallowed, c4l_big);
  EXPECT_EQ(s->surfacetype, "UNKNOWN");
  EXPECT_EQ(s->movement, "UNKNOWN");
  EXPECT_EQ(s->linkedto, "NONE");
  EXPECT_EQ(s->nodemaxdist, -1);
  EXPECT_EQ(s->movementcurve.curvetype, -1);
  EXPECT_EQ(s->movementcurve.curverepresents, -1);
  EXPECT_EQ(s->movementcurve.numberofpoints, 0);
  EXPECT_FALSE(s->movementcurve.movementcurve.allocated());
  EXPECT_FALSE(s->movementcurve.isanycurveactive);
  for (bool on : {s->normalatsegments.isnecessarytoupdate, s->angleatnodes.isnecessarytoupdate,
                  s->curvatureatnodes.isnecessarytoupdate, s->normalatnodes.isnecessarytoupdate,
                  s->nodescurved.isnecessarytoupdate, s->curvaturesatsegments.isnecessarytoupdate})
    EXPECT_TRUE(on);
  EXPECT_FALSE(s->deformable);
  EXPECT_FALSE(s->lcnod.allocated());
  EXPECT_FALSE(s->domainhead);
}

TEST(Contact4Lists, AppendSearchAndDelete) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  surf3_db *anter = nullptr, *posic = nullptr;
  // Starts as true so that the search of the empty list has to clear it itself.
  bool found = true;
  cont4_db::srch3_srf(cont4_db::shead, anter, posic, "DIE", found);  // empty list
  EXPECT_FALSE(found);
  EXPECT_EQ(posic, nullptr);

  // The three surfaces share one triangle because only their names and places in the list matter
  // here.
  surf3_db* a = c4l_add_surface("DIE", {{1, 2, 3}});
  surf3_db* b = c4l_add_surface("PUNCH", {{1, 2, 3}});
  surf3_db* c = c4l_add_surface("DIE", {{1, 2, 3}});  // a second record of the same name
  cont4_db::srch3_srf(cont4_db::shead, anter, posic, "PUNCH   ", found);  // trailing blanks ignored
  EXPECT_TRUE(found);
  EXPECT_EQ(posic, b);
  // anter is the record before the one found. It is what a later delete needs to relink the chain,
  // and it is null when the find is the head.
  EXPECT_EQ(anter, a);
  cont4_db::srch3_srf(cont4_db::shead, anter, posic, "DIE", found);  // the earlier record
  EXPECT_EQ(posic, a);
  EXPECT_EQ(anter, nullptr);
  cont4_db::srch3_srf(cont4_db::shead, anter, posic, "die", found);  // case as stored
  EXPECT_FALSE(found);
  EXPECT_EQ(anter, nullptr);

  // quit3_srf unlinks exactly the record given, though its name is shared.
  bool ierr = true;
  // A copy of c, because quit3_srf takes the pointer by reference and sets it to null. c itself is
  // still needed for the comparisons below.
  surf3_db* q = c;
  // The unlinked record is handed back to the caller. out keeps it alive to the end of the test,
  // so c still points to a real object when it is passed in a second time.
  std::unique_ptr<surf3_db> out = cont4_db::quit3_srf(cont4_db::shead, cont4_db::stail, q, ierr);
  EXPECT_FALSE(ierr);
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(out.get(), c);
  EXPECT_EQ(c4l_names(), (std::vector<std::string>{"DIE", "PUNCH"}));
  EXPECT_EQ(cont4_db::stail, b);
  q = c;  // no longer in the list
  // A record that is not in the list gives a null result and sets ierr, which the successful call
  // before had left false.
  EXPECT_EQ(cont4_db::quit3_srf(cont4_db::shead, cont4_db::stail, q, ierr), nullptr);
  EXPECT_TRUE(ierr);

  // Deleting the head makes the second record the head; the only record
  // leaves the list empty.
  cont4_db::srch3_srf(cont4_db::shead, anter, posic, "DIE", found);
  // Uses the anter and posic of the search just above. That search must be repeated before each
  // delete, since the earlier results may point to records that have moved or gone. a is freed
  // here and is not used again.
  cont4_db::del3_srf(cont4_db::shead, cont4_db::stail, anter, posic);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(cont4_db::shead.get(), b);
  EXPECT_EQ(cont4_db::stail, b);
  cont4_db::srch3_srf(cont4_db::shead, anter, posic, "PUNCH", found);
  cont4_db::del3_srf(cont4_db::shead, cont4_db::stail, anter, posic);
  EXPECT_FALSE(cont4_db::shead);
  EXPECT_EQ(cont4_db::stail, nullptr);
  surf3_db* none = nullptr;
  cont4_db::quit3_srf(cont4_db::shead, cont4_db::stail, none, ierr);
  EXPECT_TRUE(ierr);

  // Pairs: deleting the last record moves the tail to its predecessor.
  for (const char* n : {"P1", "P2", "P3"}) {
    // new_pair3 fills the empty pointer with a default record, and the move then gives the record
    // to the list.
    std::unique_ptr<pair3_db> p;
    cont4_db::new_pair3(p);
    p->pname = n;
    cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
  }
  pair3_db *pa = nullptr, *pp = nullptr;
  cont4_db::srch_pair3(cont4_db::headp, pa, pp, "P3", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(pa->pname, "P2");
  cont4_db::del_pair3(cont4_db::headp, cont4_db::tailp, pa, pp);
  EXPECT_EQ(cont4_db::tailp->pname, "P2");
  EXPECT_EQ(cont4_db::tailp->next, nullptr);
  // A failed search has to clear both pointers, so that no later delete can work on an old find.
  cont4_db::srch_pair3(cont4_db::headp, pa, pp, "P9", found);
  EXPECT_FALSE(found);
  EXPECT_EQ(pa, nullptr);
  EXPECT_EQ(pp, nullptr);
}

TEST(Contact4Lists, SurfaceQueries) {
  tk::card_deck deck("");
  // The surfaces below use only nodes 2, 3 and 4. Nodes 1 and 5 lie outside their box, so a box
  // taken over the whole model would end at 9 instead of 4, 5 and 3.
  tk::surface_nodes({{9, 9, 9}, {1, 2, 3}, {4, -1, 0}, {2, 5, -6}, {7, 7, 7}});
  surf3_db* s = c4l_add_surface("TOOL", {{2, 3, 4}});
  surf3_db* m = c4l_add_surface("MASTER_SURFACE_WITH_A_LONG_NAME", {{2, 3, 4}});
  const auto box = s->getboundingbox();
  EXPECT_EQ(box[0], (geomdim::dim{1, -1, -6}));
  EXPECT_EQ(box[1], (geomdim::dim{4, 5, 3}));
  // Needs no surface object, as it takes model node numbers: x is (1 + 4 + 2) / 3 = 7/3, y is (2 -
  // 1 + 5) / 3 = 2 and z is (3 + 0 - 6) / 3 = -1.
  const geomdim::dim c = surf3_db::getcentroidcoordinates(2, 3, 4);
  EXPECT_NEAR(c[0], 7.0 / 3, 1e-15);
  EXPECT_NEAR(c[1], 2.0, 1e-15);
  EXPECT_NEAR(c[2], -1.0, 1e-15);
  rmat xyz;
  s->getcoordinates(xyz);
  // The columns follow the surface's own node order: column 3 is model node 4, whose y is 5.
  EXPECT_EQ(xyz(2, 3), 5.0);
  imat conn;
  s->getconnectivities(conn);
  // The connectivities use the same local numbers, so the triangle 2, 3, 4 comes back as 1, 2, 3.
  EXPECT_EQ(tk::column3(conn, 1), (tk::tri3{1, 2, 3}));

  // Covers numbers below the range (0 and -1), model nodes the surface does not use (1 and 5) and
  // a number past the last of the five nodes (6).
  struct { int n; bool in; } nodes[] = {{0, false}, {-1, false}, {1, false}, {2, true}, {4, true}, {5, false}, {6, false}};
  for (auto [n, in] : nodes) EXPECT_EQ(s->existnode(n), in) << n;
  surf3_db bare;  // no position table
  EXPECT_FALSE(bare.existnode(1));
  // Without nodes the lower corner stays at the largest double and the upper at its negative, so
  // the box is inverted rather than zero.
  const auto inverted = bare.getboundingbox();
  EXPECT_EQ(inverted[0][2], c4l_big);
  EXPECT_EQ(inverted[1][0], -c4l_big);

  std::unique_ptr<pair3_db> p;
  cont4_db::new_pair3(p);
  p->master = "TOOL";
  p->slave = "BLANK";
  // The pair holds only names. getmaster and getslave look them up in the global surface list, so
  // the pair itself need not be in a list, and a name without a surface gives null.
  EXPECT_EQ(p->getmaster(), s);
  EXPECT_EQ(p->getslave(), nullptr);
  p->master = "MASTER_SURFACE_WITH_A_LONG_NAME";
  EXPECT_EQ(p->getmaster(), m);
  s->setmovement("ROTATION");
  EXPECT_EQ(s->getmovement(), "ROTATION");
  s->setdeformable(true);
  EXPECT_TRUE(s->isdeformable());
}

TEST(Contact4Lists, TheFirstSurfaceHoldingANodeNamesItInTheResultFiles) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}});
  c4l_add_surface("UPPER", {{1, 2, 3}});
  c4l_add_surface("LOWER", {{2, 4, 3}});
  surf3_db* segs_only = c4l_add_surface("SEGS", {{3, 4, 5}});
  segs_only->lcnod.deallocate();  // searched in its triangles
  // Node 2 is in UPPER and LOWER, and node 4 in LOWER and SEGS, so these rows show that the
  // earlier surface wins. Node 5 is only in SEGS, and node 6 is in none, which must give an empty
  // name.
  struct { int node; bool found; std::string name; } rows[] = {
      {2, true, "UPPER"}, {4, true, "LOWER"}, {5, true, "SEGS"}, {6, false, ""}};
  for (const auto& r : rows) {
    // Both outputs start with wrong values, so each row passes only if the search sets them, also
    // when nothing is found.
    std::string name = "junk";
    bool found = !r.found;
    cont4_db::srch_nod_in_srf4(r.node, name, found);
    EXPECT_EQ(found, r.found) << r.node;
    EXPECT_EQ(name, r.name) << r.node;
    EXPECT_EQ(node_owner::owner(r.node, true), r.name);  // the result files' owner search
  }
}

namespace {

// Runs the body with the working folder in a fresh temporary folder.
struct c4l_in_folder {
  // The order of the members matters: old is read before the constructor body changes the folder.
  // The destructor body goes back to old before dir is destroyed, so the process is not left
  // inside the temporary folder.
  tk::tmpdir dir;
  std::filesystem::path old = std::filesystem::current_path();
  c4l_in_folder() { std::filesystem::current_path(dir.path()); }
  ~c4l_in_folder() { std::filesystem::current_path(old); }
};

std::unique_ptr<pair3_db> c4l_pair(const std::string& name) {
  std::unique_ptr<pair3_db> p;
  cont4_db::new_pair3(p);
  p->pname = name;
  return p;
}

// The value part of a report line after its label (" " + label).
std::string c4l_value(const std::string& line, const std::string& label) {
  EXPECT_EQ(line.substr(0, label.size() + 1), " " + label) << line;
  // The check above does not end the test, and substr throws when its start is past the end. The
  // minimum turns a line that is too short into an empty value.
  return line.substr(std::min(line.size(), label.size() + 1));
}

}  // namespace

TEST(Contact4Lists, ThePairReportListsEverySettingAndAppends) {
  tk::card_deck deck("");
  c4l_in_folder here;
  auto p = c4l_pair("P1");
  p->master = "DIE";
  p->slave = "BLANK";
  p->imast = 2;
  p->islav = 1;
  p->npenal = 0.25;
  p->cutoff = -1.0e9;
  p->prev = true;
  p->cpress = true;
  p->pmin = {1.5, -2.0, 3.0};
  p->nt = {4, 5, 6};
  p->mcub = 7;
  // Without arguments the prefix is empty and the label is 0, which gives the file name read
  // below.
  p->writepairinformation();
  p->writepairinformation();  // appended to the same file
  const auto lines = tk::lines_of((here.dir.path() / "contactPairInformation_0.txt").string());
  // One report is 59 lines long. The assert protects the fixed line indexes used from here on.
  ASSERT_EQ(lines.size(), 2u * 59u);
  const std::string dashes(63, '-');
  EXPECT_EQ(lines[0], " " + dashes);
  // The name is padded with blanks to 30 characters: 2 + 28 here, and 3 + 27 for DIE below.
  EXPECT_EQ(lines[1], " PAIR: P1" + std::string(28, ' '));
  EXPECT_EQ(lines[2], " " + dashes);
  EXPECT_EQ(lines[3], " Master Surface: DIE" + std::string(27, ' '));
  // Numbers are parsed instead of compared as text, so the blanks before them do not matter.
  EXPECT_EQ(std::stoi(c4l_value(lines[5], "imast: ")), 2);
  EXPECT_EQ(std::stod(c4l_value(lines[14], "npenal: ")), 0.25);
  EXPECT_EQ(std::stod(c4l_value(lines[18], "cutoff: ")), -1.0e9);
  EXPECT_EQ(lines[29], " Pair was active in previous step.");
  EXPECT_EQ(lines[30], " Nodal forces are not stored.");
  EXPECT_EQ(lines[31], " Master surface is not a blank-holder.");  // cpress true
  EXPECT_EQ(lines[32], " This pair is not autocontact.");
  EXPECT_EQ(lines[33], " DOMAIN INFORMATION:");
  std::istringstream pmin(c4l_value(lines[34], "Pmin: "));
  double x, y, z;
  pmin >> x >> y >> z;
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, -2.0);
  EXPECT_EQ(z, 3.0);
  // Not set above, so this is the default of a new pair passing through to the report.
  EXPECT_EQ(std::stoi(c4l_value(lines[43], "freqE: ")), 1000000);
  EXPECT_EQ(std::stoi(c4l_value(lines[49], "nodemaxD: ")), -1);
  std::istringstream nt(c4l_value(lines[52], "nT: "));
  int a, b, c;
  nt >> a >> b >> c;
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{4, 5, 6}));
  // The value of mcub is printed under the label ncub.
  EXPECT_EQ(std::stoi(c4l_value(lines[53], "ncub: ")), 7);
  EXPECT_EQ(c4l_value(lines[56], "rmck: ").find_first_not_of(' '), c4l_value(lines[56], "rmck: ").find('T'));
  EXPECT_EQ(lines[57], "");
  EXPECT_EQ(lines[58], "");
  // Two empty lines close the first report at 57 and 58, so index 59 is the opening line of the
  // second one. This shows that the second call did not overwrite the first.
  EXPECT_EQ(lines[59], " " + dashes);
}

TEST(Contact4Lists, ReportFileNamesFollowPrefixAndLabel) {
  tk::card_deck deck("");
  c4l_in_folder here;
  const auto exists = [&](const std::string& f) { return std::filesystem::exists(here.dir.path() / f); };
  cont4_db::writesetpairinformation_pair3_db();  // no pairs: no file
  EXPECT_TRUE(std::filesystem::is_empty(here.dir.path()));

  auto p = c4l_pair("P1");
  // The prefix is put directly before the file name with no separator, so a folder has to be given
  // with its slash.
  p->writepairinformation("out", 3);
  EXPECT_TRUE(exists("outcontactPairInformation_3.txt"));
  // A folder that does not exist stops the run through runen2.
  const auto s = tk::catch_stop([&] { p->writepairinformation("nowhere/", 1); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(deck.run_log().find("contactPairInformation_1.txt"), std::string::npos);
  // The report does not create folders, as the stop above shows, so this one must exist before the
  // call.
  std::filesystem::create_directory(here.dir.path() / "sub");
  p->writepairinformation("  sub/ ", -2);  // trimmed on both sides
  EXPECT_TRUE(exists("sub/contactPairInformation_-2.txt"));

  // The list takes the pair over and p is null from here on, so the direct calls on p had to come
  // first.
  cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
  cont4_db::add_pair3(c4l_pair("P2"), cont4_db::headp, cont4_db::tailp);
  // Each pair of the list gets its own file, labelled by its position from 0: P1 goes to 0 and P2
  // to 1.
  cont4_db::writesetpairinformation_pair3_db();
  // The second line of a report holds the pair name, and its first 9 characters leave out the
  // padding.
  EXPECT_EQ(tk::lines_of((here.dir.path() / "contactPairInformation_0.txt").string())[1].substr(0, 9), " PAIR: P1");
  EXPECT_EQ(tk::lines_of((here.dir.path() / "contactPairInformation_1.txt").string())[1].substr(0, 9), " PAIR: P2");
}
