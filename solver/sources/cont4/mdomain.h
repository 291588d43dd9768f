// Box domains: an axis-aligned box around a tool surface cut into a regular
// grid of equal hexahedral cells (an even number per axis, centred on the box
// it was built from), with a sparse store of per-cell marks, and a big domain
// of 21 x 21 x 21 blocks of the box's own size with the box in the middle.
// Cells are numbered 1 + ix + iy*ndiv(1) + iz*ndiv(1)*ndiv(2). Point location
// uses only subtractions, products and truncations: the reciprocals are
// cached when the domain is laid out. Domains live in singly linked lists,
// one per contact surface, and are found by name.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "cont4/container.h"

namespace vosk {

struct domain_ {
  int id = 0;
  int nhexa = 0;                     // ndiv(1)*ndiv(2)*ndiv(3)
  std::array<int, 3> ndiv{0, 0, 0};  // cells along x, y, z
  std::string name;                  // left-adjusted, trailing blanks removed, kept whole
  std::array<double, 3> pmin{0, 0, 0}, pmax{0, 0, 0};
  std::array<double, 3> sides{0, 0, 0};                    // cell edges
  std::array<double, 3> pminbd{0, 0, 0}, pmaxbd{0, 0, 0};  // the big domain
  int nhexabd = 0;                                         // 9261 blocks
  std::array<int, 3> ndivbd{0, 0, 0};                      // 21 per axis
  int myhexabd = 0;                                        // 4631: the box's own block
  container_ info;                                         // per-cell marks for nhexa cells
  double raux1 = 0, raux2 = 0, raux3 = 0;                  // blocks per unit length along x, y, z
  double raux4 = 0;                                        // blocks per layer of the big domain
  double raux5 = 0, raux6 = 0, raux7 = 0;                  // cells per unit length along x, y, z
  double raux8 = 0;                                        // cells per layer
  // Position of the refinement domain definition whose cells the domain
  // holds (0: not a refinement domain). Set when the refinement creates the
  // domain, so the per-step update needs no name work; a rebuild in place
  // keeps it.
  int refdefinition = 0;
  std::unique_ptr<domain_> next;                           // successor in the owner's list

  domain_() = default;
  domain_(const domain_&) = delete;
  domain_& operator=(const domain_&) = delete;
  // Frees the rest of a list one record at a time (no deep recursion).
  ~domain_() {
    while (next) next = std::move(next->next);
  }

  int getid() const { return id; }
  void setid(int val) { id = val; }
  std::string getname() const { return name; }
  void setname(std::string_view n);
  int getnhexa() const { return nhexa; }
  void setnhexa(int val) { nhexa = val; }
  // pmin for "MIN", pmax for "MAX"; another word writes a message and gives
  // (-1, -1, -1), or stores nothing.
  std::array<double, 3> getpoint(std::string_view pointname) const;
  void setpoint(std::string_view pointname, const std::array<double, 3>& val);
  std::array<int, 3> getndiv() const { return ndiv; }
  void setndiv(const std::array<int, 3>& val) { ndiv = val; }
  std::array<double, 3> getsides() const { return sides; }
  void setsides(const std::array<double, 3>& val) { sides = val; }

  // The point lies in the box: its block of the big domain is the box's own.
  // Lower faces belong to the box, upper faces do not.
  bool ispointindomain(const double* point) const {
    const double v[3] = {(point[0] - pminbd[0]) * raux1, (point[1] - pminbd[1]) * raux2,
                         (point[2] - pminbd[2]) * raux3};
    for (double b : v)
      if (!(b >= 0.0 && b < 21.0)) return false;
    const int bx = int(v[0]), by = int(v[1]), bz = int(v[2]);
    return int(double(bx + by * ndivbd[0] + 1) + bz * raux4) == myhexabd;
  }
  bool ispointindomain(const std::array<double, 3>& point) const { return ispointindomain(point.data()); }
  // Index of the cell that holds the point, 0 when the point is outside.
  int locatepointindomain(const double* point) const {
    if (!ispointindomain(point)) return 0;
    const double v[3] = {(point[0] - pmin[0]) * raux5, (point[1] - pmin[1]) * raux6, (point[2] - pmin[2]) * raux7};
    for (int k = 0; k < 3; ++k)
      if (!(v[k] >= 0.0 && v[k] < double(ndiv[k]))) return 0;
    const int ix = int(v[0]), iy = int(v[1]), iz = int(v[2]);
    const int index = int(double(ix + iy * ndiv[0] + 1) + iz * raux8);
    return index > nhexa || index < 0 ? 0 : index;
  }
  int locatepointindomain(const std::array<double, 3>& point) const { return locatepointindomain(point.data()); }

  bool hashexainfo(int idhexa) const { return info.poshexas(idhexa) != 0; }
  bool ishexacurved_domain_(int idhexa, double& reflengthtargetfactor) const;
  bool ishexacurvedwithoutreflength_domain_(int idhexa) const;
  bool ishexaborder_domain_(int idhexa, double& reflengthtargetfactor) const;
  bool ishexaborderwithoutreflength_domain_(int idhexa) const;
  bool ishexacurved(int idhexa, double& f) const { return ishexacurved_domain_(idhexa, f); }
  bool ishexacurved(int idhexa) const { return ishexacurvedwithoutreflength_domain_(idhexa); }
  bool ishexaborder(int idhexa, double& f) const { return ishexaborder_domain_(idhexa, f); }
  bool ishexaborder(int idhexa) const { return ishexaborderwithoutreflength_domain_(idhexa); }

  // Shift the box, its big domain and with them every mark.
  void movedomainbytranslation_domain_(const std::array<double, 3>& translation);
  void movedomainbydisplacementanddirectionvector_domain_(double displacement,
                                                          const std::array<double, 3>& directionvector);
  void translate(const std::array<double, 3>& t) { movedomainbytranslation_domain_(t); }
  void translate(double displacement, const std::array<double, 3>& directionvector) {
    movedomainbydisplacementanddirectionvector_domain_(displacement, directionvector);
  }

  // Copy of other's layout and marks; the cached factors stay 0, so the copy
  // locates nothing until it is laid out again. The record's own successor
  // link is not touched.
  void assign_domain_(const domain_& other);

  // Box of the columns of coor (3 x n), then centred and widened. Big domain,
  // factors and marks are not refreshed.
  void computedomain(const rmat& coor, int cubesincreasebyside);
  // Centres the grid and widens it by cubesincreasebyside cells per side (an
  // even count per axis). A grid of 2^31 cells or more stops the run.
  void computenumofhexas(int cubesincreasebyside);
  // The big domain: ten box extents on every side, 21 blocks per axis.
  void computebigdomain();
  // Caps nhexa by the memory figure (1.0e7 bytes when absent) / 5.2.
  void checkmaxnumberofcubes(int& nhexas, std::optional<double> maxmemoryinput = std::nullopt);

  // Marking: the cells that the items touch, widened by a neighbourhood of
  // width n (clipped to the grid on every axis), each keeping the smallest
  // factor of the items that reached it, handed to the marks under criteria.
  void markhexaedrabyedgevialabellistandcoordinates_domain_(const imat& connectivities, const ivec& labellist,
                                                            const rmat& coordinates, std::string_view criteria,
                                                            std::optional<int> nneigh_,
                                                            const rvec& reflengthtargetfactors);
  void markhexaedrabypointvialabellistandcoodinates_domain_(const ivec& labellist, const rmat& coordlist,
                                                            std::string_view criteria, std::optional<int> nneigh_,
                                                            const rvec& reflengthtargetfactors);
  void markhexaedrabypointviacoodinates_domain_(const rmat& coordlist, std::string_view criteria,
                                                std::optional<int> nneigh_, const rvec& reflengthtargetfactors);
  void markhexaedrabyelementviaconnectivitiesandcoordinates_domain_(const imat& connectivities, const rmat& coordinates,
                                                                    std::string_view criteria,
                                                                    std::optional<int> nneigh_,
                                                                    const rvec& reflengthtargetfactors);
  void markhexaedras(const imat& connectivities, const ivec& labellist, const rmat& coordinates,
                     std::string_view criteria, std::optional<int> nneigh_, const rvec& factors) {
    markhexaedrabyedgevialabellistandcoordinates_domain_(connectivities, labellist, coordinates, criteria, nneigh_,
                                                         factors);
  }
  void markhexaedras(const ivec& labellist, const rmat& coordlist, std::string_view criteria,
                     std::optional<int> nneigh_, const rvec& factors) {
    markhexaedrabypointvialabellistandcoodinates_domain_(labellist, coordlist, criteria, nneigh_, factors);
  }
  void markhexaedras(const rmat& coordlist, std::string_view criteria, std::optional<int> nneigh_,
                     const rvec& factors) {
    markhexaedrabypointviacoodinates_domain_(coordlist, criteria, nneigh_, factors);
  }
  void markhexaedras(const imat& connectivities, const rmat& coordinates, std::string_view criteria,
                     std::optional<int> nneigh_, const rvec& factors) {
    markhexaedrabyelementviaconnectivitiesandcoordinates_domain_(connectivities, coordinates, criteria, nneigh_,
                                                                 factors);
  }

  // Lays out the cached factors from the layout (used by the initialisers).
  void setcachedfactors_domain_();
};

namespace mdomain {

bool constructordefault_typedomain_(std::unique_ptr<domain_>& ptr);
bool destructordefault_typedomain_(std::unique_ptr<domain_>& ptr);
void initializerdefault_typedomain_(domain_& domain);

// Lays out the grid with a cap on the cell count before widening, from the
// memory figure (1.0e7 bytes when absent); discards every earlier mark.
void initializerlongbyminmaxpoints_domain_(domain_& domain, int id, std::string_view name,
                                           const std::array<double, 3>& sides,
                                           const std::array<double, 6>& pminpmaxarray, int cubesincreasebyside,
                                           std::optional<double> memoryinbytes = std::nullopt);
// Lays out the grid with one extra cell per side and no cap.
void initializershortbyminmaxpoints_domain_(domain_& domain, int id, std::string_view name,
                                            const std::array<double, 3>& sides,
                                            const std::array<double, 6>& pminpmaxarray);

// Appends newd to the list.
void add_domain_(std::unique_ptr<domain_> newd, std::unique_ptr<domain_>& head, domain_*& tail);
// Removes posic (predecessor anter, none for the head) and frees it; posic is
// left at its former successor.
void del_domain_(std::unique_ptr<domain_>& head, domain_*& tail, domain_*& anter, domain_*& posic);
// The first domain of the name (trailing blanks ignored) and its predecessor.
bool srch_domain_(const std::unique_ptr<domain_>& head, domain_*& anter, domain_*& posic, std::string_view name);

// Marks the cells of the path from hexa1 to hexa2 and their neighbourhoods of
// width nneig (clipped per axis): found true, value lowered to realvariable.
// Cells found for the first time are appended to touched when it is given.
// cubesinedges, when given, receives the path padded with zeros to
// 9*dmax + 27 entries (unset when hexa1 = hexa2).
void cubeinterpolation_domain_(int hexa1, int hexa2, const std::array<int, 3>& ndiv, int nhexa, int nneig,
                               lvec& hexasfound, rvec& hexasfoundvariable, double realvariable,
                               ivec* cubesinedges = nullptr, std::vector<int>* touched = nullptr);
// The cell path from k0 along the deltas (x, y, z) with dominant axis dmax:
// |delta| + 1 cells into kp from its first entry, the minor offsets
// (t*delta_m)/|delta| in integers, so the path ends in the target cell.
void edgecubeclass_domain_(int x, int y, int z, int d, int dmax, int nx, int ny, int ncubes, int k0, ivec& kp, int& nk);

// Releases the scratch arrays that marking keeps between calls.
void reset();

// Summaries of a domain (mdomain_plot.cpp): on the screen, on an open unit,
// and in "<path>/domain_<id in 10 columns>.txt" (opened and closed on unit).
void writeonscreen_domain_(const domain_& domain);
void writeonfile_domain_(const domain_& domain, int unit);
void writeonfilepath_domain_(const domain_& domain, int unit, std::string_view path);
// NuQ meshes of the box and of the cells whose hexasid entry is at least 1,
// node labels from inilabel + 1 (0 when absent); inilabel gets the last.
void plotdomainnuq_domain_(int unit, const domain_& domain, const ivec& hexasid, int* inilabel = nullptr);

}  // namespace mdomain
}  // namespace vosk
