// The contact-4 database: the list of contact pairs (pair3_db) and the list
// of contact surfaces (surf3_db), each surface with its motion curve
// (surfacemovementcurve), its topology (segments around nodes, neighbours
// across sides, neighbouring nodes), its consistent orientation and its
// per-step geometry caches (normals, angles, curvatures, curved nodes).
//
// Lists are singly linked and own their records (head owning, tail a plain
// pointer, each record owning its successor); freeing a list never recurses.
// Records hold node numbers and list positions, never pointers into the
// nodal arrays. Per-node arrays of a surface are indexed by the position in
// lcnod (1..ncnod), per-segment arrays by the column of lcseg (1..nsegm);
// nr maps an internal node number to its position, 0 off the surface.
// Side k of a triangle is the side opposite vertex k.
//
// Lists change only in serial phases; the geometry caches are refreshed
// from the threads of the contact search (see stamped_cache.h).
#pragma once

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "cont4/autopnlt_db.h"
#include "cont4/cscm_mod.h"
#include "cont4/geomdim.h"
#include "cont4/mdomain.h"
#include "cont4/stamped_cache.h"

namespace vosk {

struct surf3_db;
namespace cont4_db {
struct cprop4;
}
namespace curv_db {
struct curpar;
}

// One contact pair. The cube-search grid of the pair (box, cube side,
// counts, non-empty cubes) is its base, so the grid fields carry their own
// names (pmin, ri, ncubes, ce, cubpos, ...).
struct pair3_db : cscm_mod::pairgrid {
  std::string pname;   // pair name (30)
  std::string master;  // master surface name (30)
  std::string slave;   // slave surface name (30)
  int imast = 0;       // position of the master surface in the surface list (1 = head)
  int islav = 0;       // position of the slave surface
  int indcon = 0;      // forces on 0 both, 1 slave only, 2 master only
  int ncnod = 0;       // slave nodes
  int mtsur = 0;       // master side: 1 CENTER, -1 REVERS, 2 TOP, -2 BOTTOM
  int slsur = 0;       // slave side
  int mtdof = 0, sldof = 0;
  int freq = 0;  // frequency of the global search
  double npenal = 0.0, tpenal = 0.0;
  // Normal damping of the penalty on the change of the gap since the
  // classification before, a factor of the normal penalty (never a pull).
  double nvisco = 2.0;
  double static_ = 0.0;  // static friction coefficient ("static")
  double kinet = 0.0;
  double cutoff = 0.0;  // largest penetration considered, negative
  double cutoffborders = 0.0;
  double hcont = 0.0, econt = 0.0, hv = 0.0, rec = 0.0;
  double start = 0.0, end = 0.0;
  double gapdisabledmax = 0.0, deltagapadmisible = 0.0, d_hard = 0.0;
  bool prev = false;
  bool press = false;
  bool cpress = false;
  bool auto_ = false;  // self contact ("auto")
  bool wrink = false;
  bool touch = false, update = false;
  imat issdb;
  rmat gap_out;
  ivec clasproj;
  lvec isabletocontact;
  imat nodeborderintersection;
  int ifreq = 0;        // searches so far; 0 while the grid does not exist
  int freqe = 1000000;  // search bookkeeping of the kernel
  int nodemaxd = -1;    // the master's reference node, -1 until chosen
  int counter = 0;
  int every = 0;
  bool flexible = false;
  bool rmck = true;  // the cube side may still be enlarged
  rvec dn;
  autopnlt_ autopnlt;
  rmat rssdb;
  rmat prdat;
  rvec presn;
  rvec mingp;
  rvec cutoffnodal;
  std::unique_ptr<pair3_db> next;

  pair3_db() = default;
  pair3_db(const pair3_db&) = delete;
  pair3_db& operator=(const pair3_db&) = delete;
  ~pair3_db();

  // The first surface of the list named as the master (slave), null when none.
  surf3_db* getmaster() const;
  surf3_db* getslave() const;
  // Appends the pair report to "<fpath>contactPairInformation_<label>.txt".
  void writepairinformation(std::optional<std::string_view> fpath = std::nullopt,
                            std::optional<int> label = std::nullopt) const;
};

// The motion curve of a tool surface. A type-3 curve is a trapezoidal
// velocity profile: velocity rising from 0 at t0 to vmax at t1, vmax until
// t2, falling to 0 at t3 (the times and vmax of its four points).
struct surfacemovementcurve {
  int curvetype = -1;        // 3: trapezoidal velocity profile; -1 no curve
  int curverepresents = -1;  // what the curve stands for
  int numberofpoints = 0;
  rvec movementcurve;  // time 1, value 1, time 2, value 2, ...
  std::array<double, 3> vectordirector{0.0, 0.0, 0.0};
  bool isanycurveactive = false;

  void settype(int val) { curvetype = val; }
  int gettype() const { return curvetype; }
  void setrepresents(int val) { curverepresents = val; }
  int getrepresents() const { return curverepresents; }
  int getnumberpoints() const { return numberofpoints; }
  void setnumberpoints(int val) { numberofpoints = val; }
  // Type, use and points of the curve; the direction from the first
  // prescribed-velocity set of the curve's name.
  void setmovement(const curv_db::curpar& curv);
  // The stored value at time t, interpolated between the enclosing points
  // (velocity 0 at and beyond the ends; displacement: the end values).
  double getvelocity(double time) const;
  double getdisplacement(double time) const;
  // Travel reached at time t (0 before t0, the largest double beyond t3),
  // and its inverse (0 for a curve of another type).
  double getdistance(double time) const;
  double getstarttime() const;
  double getendtime() const;
  double gettime(double totaldisp) const;
  void deletemovement();
};

// One contact surface.
struct surf3_db {
  // Identity and input flags.
  std::string sname;  // surface name (128)
  bool bottom = false;
  bool confor = false;
  bool iwrit = false;
  bool press = false;
  bool imcod = false;
  bool iscod = false;
  bool curved = false;
  bool auto_ = false;  // master of a self-contact pair ("auto")
  bool update = false;
  bool tobeswap = false;
  int ncnod = 0;
  int nsegm = 0;
  int id = 0;
  double density = 0.0;

  // Nodes and connectivity.
  ivec lcnod;             // (ncnod) internal node numbers, ascending
  imat lcseg;             // (3, nsegm) nodes of each triangle
  imat nhseg;             // (3, nsegm) triangle across each side, 0 on a border
  imat lcseb;             // (3, nsegm) reversed triangles
  ivec nr;                // (npoin) position in lcnod, 0 off the surface
  imat nhseb;             // neighbours of the reversed triangles
  imat lcelnod;           // (m + 1, ncnod) count and triangles around each node
  imat neighboringnodes;  // (2 (m + 1) + 2, ncnod) count and neighbouring node positions
  ivec segmentborderside;
  imat nhsegside;  // (3, nsegm) side of the neighbour that lies against each side
  imat nhsebside;
  rmat cu;
  rvec area;

  // Tool properties.
  double initialminthickness = std::numeric_limits<double>::max();
  std::string surfacetype = "UNKNOWN";
  std::string movement = "UNKNOWN";
  bool deformable = false;
  std::string linkedto = "NONE";

  // Borders, curved edges and refinement.
  lvec nodesborder;
  imat edgescurved;
  imat edgesborder;
  lvec isabletoberefined;
  lvec ismarkedtoberefined;
  lvec iscandidatetoberefined;
  ivec reflevel;
  rvec reflengthcurrent;
  rvec reflengthtarget;
  ivec auxbag;
  ivec nodesabletoberefined;
  rvec reflengthtargetfactoratnodes;
  int ncnodabletoberefined = 0;
  double minelementlengthallowed = std::numeric_limits<double>::max();

  // Hexahedral domains around the surface.
  int nodemaxdist = -1;
  int ifreq = 0;
  double dist = 0.0;
  std::unique_ptr<domain_> domainhead;
  domain_* domaintail = nullptr;
  lvec sidenodes;

  // Geometry caches: switch, and per entry value and step stamp.
  stamped_cache<geomdim::dim> normalatsegments;      // per segment
  stamped_cache<double> angleatnodes;                // per node
  stamped_cache<double> curvatureatnodes;            // per node
  stamped_cache<geomdim::dim> normalatnodes;         // per node
  stamped_cache<bool> nodescurved;                   // per node
  stamped_cache<geomdim::dim> curvaturesatsegments;  // per segment

  // Motion and list link.
  std::string curparname;
  surfacemovementcurve movementcurve;
  std::unique_ptr<surf3_db> next;

  surf3_db() = default;
  surf3_db(const surf3_db&) = delete;
  surf3_db& operator=(const surf3_db&) = delete;
  ~surf3_db();

  // Current coordinates of the surface's nodes, (3, ncnod).
  void getcoordinates(rmat& coordinates) const;
  // Node positions (nr) of each triangle, (3, nsegm).
  void getconnectivities(imat& connectivities) const;
  // Smallest and largest current coordinates over the nodes; without nodes
  // the largest double and its negative.
  std::array<geomdim::dim, 2> getboundingbox() const;
  const std::string& getmovement() const { return movement; }
  void setmovement(std::string_view move) { movement = std::string(move.substr(0, 30)); }
  bool isdeformable() const { return deformable; }
  void setdeformable(bool lvar) { deformable = lvar; }

  // Topology: triangles around each node, and the nodes sharing a triangle.
  void computeinverseconnectivitymatrix(std::optional<bool> addsewelements = std::nullopt);
  void computeneighboringnodes();
  // Makes the orientation of the triangles consistent (see the .cpp).
  void orient();
  // isn (an internal node number) is a node of the surface.
  bool existnode(int isn) const;

  // Unit normals of the segments (right-hand rule on the vertex order).
  void computenormalatsegments();
  void updatenormalatsegment(int iseg, int each);
  geomdim::dim getnormalatsegment(int iseg, int each);
  // Angle-weighted unit normals at the nodes (surface node positions).
  void computenormalatnodes();
  void updatenormalatnode(int icnod, int each);
  geomdim::dim getnormalatnode(int inode, int each);

  // Largest angle (degrees) between the normals of the segments around
  // each node.
  void computeangleatnodes();
  void updateangleatnode(int icnod, int each);
  double getangleatnode(int icnod, int each);

  // Borders: border nodes (free sides, angle above 72 degrees), the border
  // sides of each segment as a code (0 none, 1..3 one side, 4 sides 1 and
  // 2, 5 sides 1 and 3, 6 sides 2 and 3, 8 all), the border edges, the
  // curved edges (normals more than 2 degrees apart), the side nodes of a
  // blank and the curved-node cache.
  void computebordernodes();
  void computeborderside();
  void computeborderedges();
  void computecurvededges();
  // sidenodes: internal node numbers, ended by the first entry <= 0; null
  // or unallocated for none.
  void setsidenodes(const ivec* sidenodes);
  void computecurvednodes();
  void updatecurvednode(int node, int each);
  bool getcurvednode(int node, int each);

  // Curvature at the nodes (angle over the second-smallest neighbour
  // distance; 100000 at sharp nodes) and the three edge curvatures of each
  // segment (entry v for the edge opposite vertex v).
  void computecurvatureatnodes();
  void updatecurvatureatnode(int icnod, int each);
  double getcurvatureatnode(int icnod, int each);
  void computecurvaturesatsegments();
  void updatecurvatureatsegment(int isegm, int each);
  geomdim::dim getcurvatureatsegment(int iseg, int each);

  // Refinement data: the current reference length, the refinement level and
  // the reference-length target factor of each node, and the nodes whose
  // reference length still allows refinement.
  void computereflengthcurrent();
  void computereflevel();
  void computereflengthtargetfactoratnodes();
  void computenodesabletoberefined(double refvalue);
  // The node marking's arrays anew: reflengthtarget the largest double,
  // ismarkedtoberefined and iscandidatetoberefined false, auxbag 0.
  void freshmarkingarrays();

  // Centroid of the triangle of three internal node numbers.
  static geomdim::dim getcentroidcoordinates(int n1, int n2, int n3);

  // Named box domains around the surface (cont4_domains.cpp). createdomain
  // replaces a domain of the same name (the new one goes to the tail);
  // checkupdatedomain shifts the domain of a translating surface and tells
  // whether that of a deformable or rotating one must be rebuilt;
  // markdomain fills the domains for "REF", "CLO" or "SWP".
  void computenodemaxdist();
  bool checkupdatedomain(domain_& domain);
  void markdomain(std::string_view stra, std::string_view criteria);
  bool createdomain(std::string_view domaintype, std::string_view nameofdomain,
                    const std::array<double, 3>& sideshexa, int increasehexa,
                    std::optional<double> memorylimit = std::nullopt);
  bool deletedomain(std::string_view nameofdomain);
  bool updatedomain(std::string_view nameofdomain, int increasehexa, std::optional<double> memorylimit = std::nullopt);
  // Rigid move of the nodes by displacement * directionvector (with the
  // welds of a free pad).
  void translate(double displacement, const std::array<double, 3>& directionvector);
  // Mesh and property files of the surface (cont4_db::plotsurface_surf3_db).
  void plot(std::optional<std::string_view> path = std::nullopt, std::optional<bool> results = std::nullopt,
            std::optional<int> plotnumber = std::nullopt);
};

namespace cont4_db {

// The two lists and their counts.
inline std::unique_ptr<pair3_db> headp;
inline pair3_db* tailp = nullptr;
inline int npair = 0;
inline std::unique_ptr<surf3_db> shead;
inline surf3_db* stail = nullptr;
inline int nsurf = 0;

inline double ctime = 0.0;        // time increment of the penalty parameters
inline double oldis = 0.0;        // time step of the previous contact-4 call
inline bool wear = false;         // wear is computed
inline bool print_data = false;   // contact data output requested
inline rmat surtf;                // (3, npair) total contact force of each pair
inline double ffdis = 1.0;        // displacement ratio of the last step, handed to the searches
inline double timpr = 0.0;        // contact time summed since the last force-history record

// The two vertices of each triangle side: sides(1..2, k), side k opposite
// vertex k: side 1 = (2, 3), side 2 = (3, 1), side 3 = (1, 2).
struct side_table {
  int t[3][2];
  constexpr int operator()(int i, int k) const { return t[k - 1][i - 1]; }
};
inline constexpr side_table sides{{{2, 3}, {3, 1}, {1, 2}}};

// The vertex after and before vertex v (1..3) of a triangle.
struct vertex_table {
  int t[3];
  constexpr int operator()(int v) const { return t[v - 1]; }
};
inline constexpr vertex_table counterclockwise{{2, 3, 1}};
inline constexpr vertex_table clockwise{{3, 1, 2}};

// Unit normal of the triangle of internal nodes n1, n2, n3 (right-hand rule)
// from the current coordinates.
geomdim::dim unitnormal_3nodes(int n1, int n2, int n3);

// A text without its leading and trailing blanks.
std::string trimmed_both(std::string_view s);

// Scratch of the cube search, shared by every pair (grid builds never
// overlap), and of the diagnostic plot.
inline int ncubesmax = 0, cubposlt = 0, lkedges = 0, lkpedges = 0;
inline ivec cen, cube_aux, cubesfilled;
inline lvec cubesfound;
inline std::array<double, 3> lt{0.0, 0.0, 0.0};
inline rmat coor1;

void reset();  // empty lists and scratch (tests)

// List operations. A name comparison ignores trailing blanks, case as stored.
void ini_cont3(std::unique_ptr<pair3_db>& head, pair3_db*& tail);
void ini_srf3(std::unique_ptr<surf3_db>& head, surf3_db*& tail);
void ini3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail);
void new_pair3(std::unique_ptr<pair3_db>& pair);
void new_surf3(std::unique_ptr<surf3_db>& surf);
void add_pair3(std::unique_ptr<pair3_db> new_, std::unique_ptr<pair3_db>& head, pair3_db*& tail);
void add3_srf(std::unique_ptr<surf3_db> new_, std::unique_ptr<surf3_db>& head, surf3_db*& tail);
// First record of the name: posic it, anter its predecessor (null for the
// head), found true; else both null and found false.
void srch_pair3(const std::unique_ptr<pair3_db>& head, pair3_db*& anter, pair3_db*& posic, std::string_view name,
                bool& found);
void srch3_srf(const std::unique_ptr<surf3_db>& head, surf3_db*& anter, surf3_db*& posic, std::string_view name,
               bool& found);
// Unlinks posic (predecessor anter, null for the head) and frees it with all
// it holds; posic becomes null.
void del_pair3(std::unique_ptr<pair3_db>& head, pair3_db*& tail, pair3_db* anter, pair3_db*& posic);
void del3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail, surf3_db* anter, surf3_db*& posic);
// Unlinks posic without freeing it: the record is handed back to the caller
// and posic becomes null. ierr true, and nothing changes, when the list or
// posic is empty or posic is not in the list.
std::unique_ptr<surf3_db> quit3_srf(std::unique_ptr<surf3_db>& head, surf3_db*& tail, surf3_db*& posic, bool& ierr);
// Frees a surface with its arrays and domains.
void dallo3_srf(std::unique_ptr<surf3_db>& surf);

// The k-th surface of the list (1 = head), null when there is none.
surf3_db* surfaceat(int k);
// The first surface of the name, null when none.
void getpointertosurface_surf3_db(std::string_view surfacename, surf3_db*& surf);
// The first surface that holds internal node inode: its name and found true;
// else found false and a blank name.
void srch_nod_in_srf4(int inode, std::string& name, bool& found);

// Motion curves of the tool surfaces (cont4_curves.cpp): attaches every
// active "VELS..." and "LOAD..." curve to the surface holding its set's
// first node and builds each surface's motion curve.
void computecurvesofsurfaces_surf3_db();
void matchsurfacewithcurve_cont4_db(const curv_db::curpar& curv);
// Names of the surfaces in contact with surf through a pair, in order of
// first appearance (empty when no pair names it).
void findcontactsurfaces_cont4_db(const surf3_db& surf, std::vector<std::string>& listofsurfaces);
// Name (30) of the first surface holding internal node isn, "NONE" if none.
void searchnodeinsurfaces_surf3_db(int isn, std::string& surfacename);

// Diagnostic plots in the NuQ text format (cont4_plots.cpp). The contact
// state of all surfaces and pairs, "cs_<data file>.post.msh/res", at the
// first call and every 100th step after.
void plot_contact(const rmat& coors, const rmat& fcont, const rmat* coorb = nullptr, const rmat* coort = nullptr);
void plotsurface_surf3_db(surf3_db& surf, std::optional<std::string_view> path = std::nullopt,
                          std::optional<bool> results = std::nullopt, std::optional<int> plotnumber = std::nullopt);
// The surface (and its domains) appended to an open unit with running node
// and element numbers.
void plotsurf_b_surf3_db(surf3_db& surf, int unit, int* idnode_ = nullptr, int* idelem_ = nullptr,
                         std::optional<bool> plotdomain_ = std::nullopt,
                         std::optional<bool> plotnormalatsegments_ = std::nullopt);
void plotsurfbycoordinates_surf3_db(int unit, const surf3_db& surf, const rmat& coordinates,
                                    std::optional<std::string_view> name = std::nullopt, int* inilabel = nullptr);
// Neighbours across the sides, and the side curvatures (with the node
// displacement since the first call), of a surface.
void plotnhseg(surf3_db& surf, const rmat& coor);
void plotcurved(surf3_db& surf, const rmat& coor);
void resetplots();  // the plots' run state back to the start (tests)

// Small geometric helpers (cont4_auxgeom.cpp): area coordinates of vertices
// 2 and 3 of point y (relative to vertex imn); nodes moved by offset along
// the angle-weighted normals; the three side curvatures of each triangle;
// the momentum cap of a slave node's contact force.
void projtr(int imn, const rmat& x, const int* lcseg, double& xita, double& eta, const double* y);
void cofftb(double offset, const rmat& x, int ncnod, int nsegm, const imat& lcseg, int np, rmat& cooro);
void curve4(const rmat& x, surf3_db& surf, int np);
void ubcnfr(int isn, int nearn, double dtime, const imat& lcseg);

// Neighbour triangles across the sides (nhseg, nhsegside, created by the
// caller with 3 rows and nsegm columns) by shared nodes; with confor and x
// given and the surface not conforming, free sides are then matched
// geometrically.
void mastd4(surf3_db& surf, std::optional<bool> confor = std::nullopt, const rmat* x = nullptr);
// Links free sides (table ni, 5 rows: segment, side, first node, second
// node, opposite vertex) that overlap geometrically.
void mastda(surf3_db& surf, int nsides, const imat& ni, const rmat& x);
// Overlap of side jside's triangle, projected onto side iside: its length
// (0 when none) and its centre (left unchanged when there is none).
void triangledoubleintersection(surf3_db& surf, int iside, int jside, const imat& ni, const rmat& t, const rvec& l,
                                const rmat& x, double largesttriangleheight, double& overlap,
                                geomdim::dim& overlapcentercoordinate);

// Set-up of one contact surface read from the data file: reads its nodes and
// triangles (csdata, work arrays sized from maxve) and derives its topology,
// orientation, normals, angles, borders, side nodes, curved nodes and edges
// and, with automatic refinement on, its refinement data.
void csdat4(int maxve, int iprint, const rmat& coord, surf3_db& surf);
// Warns on the listing about triangles whose longest side is more than 25
// times the height on it, and on the screen about their count.
void chckar(int nsegm, int nnseg, const imat& lnods, const rmat& x, const ivec& label);

// The derivations of a surface after its nodes and triangles are in place,
// in the order of the set-up. The restart reader and the rebuild after
// renumbering reuse it with their differences.
struct surfacesetup {
  // Normals, neighbour search (geometric matching of free sides with coord
  // when given), inverse connectivity, orientation and the neighbour search
  // again; without it only the inverse connectivity is built (nhseg is the
  // caller's).
  bool orient = true;
  const rmat* coord = nullptr;
  // Runs after the second neighbour search (the restart reader's reversed
  // copies).
  void (*afterorient)(surf3_db&) = nullptr;
  bool datacheck = false;   // aspect-ratio check (data-check run)
  bool borderside = true;   // border-side codes (the rebuild: masters only)
  // Makes reflengthtarget, ismarkedtoberefined, iscandidatetoberefined and
  // auxbag of a blank; null: fresh (largest double, false, false, 0).
  void (*blankarrays)(surf3_db&) = nullptr;
};
void setupsurface_surf3_db(surf3_db& surf, const surfacesetup& how);

// Test hook: when set, the set-up reports the name of each operation before
// it runs it.
inline void (*setuptrace)(std::string_view step) = nullptr;

// Adds one third of each triangle's mass (surface density times area) to
// rows 1 to 3 of its nodes' lumped masses, for every surface of positive
// density; x the coordinates of the areas.
void surms4(rmat& emass, const rmat& x);
void csmas4(const imat& lcseg, const rmat& x, rmat& emass, int nsegm, double density);

// A surface name used as part of a file name: a name holding a path
// separator or ".." stops the run.
std::string filenamepart(std::string_view name);

// The pair report of every pair of the list, labels 0, 1, 2, ...
void writesetpairinformation_pair3_db(std::optional<std::string_view> path = std::nullopt);

// ---- input of a strategy's data block ----
// The whole block: control card, MODIFY, DELSUR, DELPAI, ADDCON, the pair
// block and the surface cards (coord moves with a surface OFFSET).
void cinpu4(int maxve, int iwrit, int npoin, rmat& coord, bool& top, bool& bottom);
void inpco4();                // the MODIFY block
void cspin4(pair3_db& pair);  // one pair card into a fresh record
// Names of the surfaces the pairs use (first use, masters before slaves)
// with their counts as master (row 1) and slave (row 2); capacity nsurm.
void chksu4(int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf);
// The surface blocks after the pair block and the ties of the pairs after
// the first oldpr to their surfaces; a name no pair uses takes a free place
// of the table (tsurf grows, at most to surdi).
void csinp4(int maxve, int iwrit, int npoin, rmat& coord, int oldsr, int oldpr, imat& codes,
            farray<std::string, 1>& surname, int& tsurf, int surdi);
// Moves the surface's nodes by offset along their angle-weighted normals
// (in x and in npo_db::coora).
void coffs4(double offset, rmat& x, const surf3_db& surf, int np);
// The reversed copies of a master used from its reverse side (vertices and
// sides 2 and 3 exchanged): lcseb when withlcseb, nhseb and nhsebside from
// the neighbour tables that exist; sets bottom.
void reversecopies_surf3_db(surf3_db& surf, bool withlcseb);
// The per-slave-node arrays of a pair for a slave of n nodes (issdb,
// rssdb, prdat zero, isabletocontact true, nodeborderintersection zero, dn
// the largest double, cutoffnodal cut, presn and mingp as the pair asks).
void slavearrays_pair3_db(pair3_db& pair, int n, double cut);
// Frees a pair that its list no longer holds, with all its arrays.
void dalloc_pair3(std::unique_ptr<pair3_db>& pair);

// ---- the step, the start of a strategy and the history files ----
// One force step over every pair active at ttime (both window bounds
// inclusive): the displacement ratio of the step, the coordinates and
// connectivity of each side by its side code, the property vector and the
// pair's search. dtime is the contact increment, td the thermal increment
// (1 when none), disma the displacement bound of the step. A pair met for
// the first time gets the start-of-strategy treatment of the initial check
// before its first search.
void celmn4(double ttime, double dtime, double td, double disma, const rmat& coord, const rmat& emass, rmat& fcont,
            const rmat& coorb, const rmat& coort);
// The search of one pair of two surfaces (cmpfr false: no forces); contact,
// when given, tells whether slave nodes ended in contact.
void csrfc4(int ipair, const rmat& coors, const rmat& coorm, double disma, double ffdis, pair3_db& pair,
            surf3_db& master, surf3_db& slave, double dtime, const rmat& emass, rmat& fcont, bool cmpfr, double td,
            bool* contact = nullptr);
// The search of one self-contact pair on surf with the coordinates coora.
void csrfc4a(int ipair, const rmat& coora, double disma, double ffdis, pair3_db& pair, surf3_db& surf, double dtime,
             const rmat& emass, rmat& fcont, bool cmpfr, double td);
// The coordinates of a side code: 1 and -1 coord, 2 coort, -2 coorb.
const rmat& sidecoordinates(int side, const rmat& coord, const rmat& coorb, const rmat& coort);
// surtf with a column per pair: made (zero) only when it has too few.
void surtf_columns();
// The property vector of a pair for its search.
void cprop_pair3(const pair3_db& pair, cprop4& cprop);
// The initial penetration check of every pair active at ttime and not
// active before (task "INITIA").
void celmn4p(double ttime, const rmat& coord, const rmat& coorb, const rmat& coort);
// The initial check of one pair (position ipair, master surface given).
void celmn4p_pair(int ipair, pair3_db& pair, surf3_db& master, double ttime, const rmat& coord, const rmat& coorb,
                  const rmat& coort);
// The history headers (".ctc", ".fc4", ".fw4") and the printable surfaces on
// ".f18"; flag 1 reopens the history files for appending and writes nothing.
void prsur4(int flag);

// ---- restart section (units 50 and 51) ----
void cdump4(int npoin);
void crest4(int npoin);

// ---- updates after renumbering and remeshing ----
void cupdl4();  // "UPDLON"
// Regenerates surfaces from their element sets: all (blank sname) or the
// one named; with update true only those flagged for it.
void cupsg4(std::string_view sname, std::optional<bool> update = std::nullopt);
// Renumbers a surface through npo_db::oldlb, dropping what lost a node;
// keep tells whether anything is left.
void upndc4(surf3_db& surf, const ivec& oldlb, bool& keep);
// Rebuilds a kept surface (found: from the regenerated lcseg) and the
// per-node arrays of the pairs that use it as slave. With carry (a
// regenerated surface after a renumbering) the pairs keep the contact state
// of every slave node that stays, and a node that a refinement made on a
// side takes the state of that side's nodes and is moved out of the tools
// they touch; otherwise the pairs start their node history afresh.
void chsur4(surf3_db& surf, bool found, const imat& lcseg, bool carry = false);

}  // namespace cont4_db
}  // namespace vosk
