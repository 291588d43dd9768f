// The search-and-force step of a contact-4 pair: the grid decision, the
// projection of every slave node (parallel), the border candidates (serial),
// the forces of the nodes in a force class (parallel), the second look at
// the neighbours of promoted border nodes (parallel), the additions into
// the nodal arrays (parallel, each nodal entry's in list order), the pair's
// force-time totals and the automatic penalty. cscf4a serves a pair of two surfaces,
// cscf4aa self contact; both run the one implementation.
#pragma once

#include <vector>

#include "auxil/farray.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_force.h"
#include "cont4/cont4_search.h"

namespace vosk::cont4_db {

// The in-plane unit vector that points out of master segment iseg across
// the border side of the projection (code prdat(10): 1..3 one side, 4..6
// two sides, towards their common vertex). Code 0 says so on the screen;
// 0 and codes above 6 leave extensionvector unchanged.
void computeborderextensionvector(int iseg, const rmat& coor, const imat& lcseg, slavecolumn<double> prdat,
                                  surf3_db& master, dim& extensionvector);

// The border candidates (class 10) of a pair, serially between the two
// loops: a node next to a node in force contact (12, 13), or whose slave
// edge to a non-penetrated neighbour (7, 8) crosses a master triangle, is
// promoted to class 11 and appended to the force list (auxnodesgap, ngap);
// its neighbours on the inner side with nearly parallel normals go to the
// second list (auxnodesgap2, ngap2) with the promoted nodes beside them in
// borderneighbourswithgap (count, then up to 4 nodes). Lists hold slave
// positions and are 1-based.
void checkbordercandidates(int nrchk, const ivec& auxnodesrecheck, surf3_db& slave, surf3_db& master, int& ngap,
                           ivec& auxnodesgap, int& ngap2, ivec& auxnodesgap2, imat& borderneighbourswithgap,
                           rmat& prdat, rmat& rssdb, const imat& issdb, pair3_db& pair, const imat& nhseg,
                           const imat& lcseg, const rmat& coors, const rmat& coorm, int nelems, const ivec& lcnod);

// One contact step of a pair of two surfaces. surtf points to the pair's
// three totals; contact (may be null) tells whether the force list was not
// empty. nsegm, freq, ffdis, cu and ipair are not read.
void cscf4a(const imat& lcseg, const imat& nhseg, const imat& nhsegside, int ncnod, const ivec& lcnod, imat& issdb,
            rmat& rssdb, const rmat& coors, const rmat& coorm, double disma, double ffdis, rmat& fcont, double* surtf,
            const rmat& emass, int indco, const cprop4& cprop, double dtime, int nsegm, int freq, bool cursl,
            bool curms, const rmat& cu, bool press, rvec& presn, bool wear, bool wrink, rvec& mingp, bool cmpfr,
            const rvec& area, int mtdof, int sldof, double td, pair3_db& pair, surf3_db& master, surf3_db& slave,
            int ipair, rmat& prdat, bool* contact = nullptr);

// A pair of two surfaces of the step driver's step: its pair and surface
// records, the master's triangles and neighbours from the side it is used
// from and the coordinates of its two sides.
struct pairstep4 {
  int ipair = 0;
  pair3_db* pair = nullptr;
  surf3_db* master = nullptr;
  surf3_db* slave = nullptr;
  const imat* lcseg = nullptr;
  const imat* nhseg = nullptr;
  const imat* nhsegside = nullptr;
  const rmat* coors = nullptr;
  const rmat* coorm = nullptr;
};

// The steps of the pairs steps[0 .. n-1], with forces, as cscf4a of each
// in turn (each pair's property vector and totals column its own): their
// loops share one parallel region and the threads that all their slave
// nodes and entries pay for, and every result is that of the pairs one
// after the other.
void cscf4a_pairs(const pairstep4* steps, int n, double disma, double dtime, const rmat& emass, rmat& fcont,
                  double td);

// One contact step of a self-contact pair on surface surf with the one
// coordinate array coora: forces always on both sides, no curvature, no
// wear; the totals add the magnitudes. ffdis, maxdi, freq, nr and ipair are
// not read.
void cscf4aa(const imat& lcseg, const imat& nhseg, const imat& nhsegside, int ncnod, const ivec& lcnod, imat& issdb,
             rmat& rssdb, const rmat& coora, double disma, double ffdis, double maxdi, rmat& fcont, double* surtf,
             const rmat& emass, const cprop4& cprop, double dtime, int nsegm, int freq, bool press, rvec& presn,
             bool wrink, rvec& mingp, bool cmpfr, const rvec& area, int mtdof, int sldof, double td, pair3_db& pair,
             const ivec& nr, surf3_db& surf, int ipair, rmat& prdat);

// The force list and the second list of the last pair step, slave
// positions in list order (diagnostics and tests).
void lastsearchlists(std::vector<int>& force, std::vector<int>& second);
// The wall times in seconds of the projection loop and of the force loop
// of the last pair step (the grain benchmarks time each loop by itself).
void lastlooptimes(double& projection, double& force);

}  // namespace vosk::cont4_db
