// Change of the components of an in-plane symmetric tensor between the
// natural frame of a six-node triangle and the local Cartesian frame of a
// point. j(i, k) = d xi_k / d s_i. Strains carry the engineering shear.
#include "shelt/ele07_db.h"

namespace vosk {

void concar(double* con, double* car, const double* j, int flag) {
  const double j11 = j[0], j21 = j[1], j12 = j[2], j22 = j[3];
  const double det = j11 * j22 - j12 * j21;
  const double mix = j11 * j22 + j12 * j21;
  switch (flag) {
    case 1:  // natural to Cartesian, strain
      car[0] = con[0] * j11 * j11 + con[1] * j12 * j12 + con[2] * j11 * j12;
      car[1] = con[0] * j21 * j21 + con[1] * j22 * j22 + con[2] * j21 * j22;
      car[2] = 2.0 * (con[0] * j21 * j11 + con[1] * j22 * j12) + mix * con[2];
      break;
    case 2: {  // Cartesian to natural, strain
      const double d2 = det * det;
      con[0] = (car[0] * j22 * j22 + car[1] * j12 * j12 - car[2] * j22 * j12) / d2;
      con[1] = (car[0] * j21 * j21 + car[1] * j11 * j11 - car[2] * j21 * j11) / d2;
      con[2] = (mix * car[2] - 2.0 * (car[0] * j21 * j22 + car[1] * j11 * j12)) / d2;
      break;
    }
    case 3: {  // natural to Cartesian, stress
      const double d2 = det * det;
      car[0] = (con[0] * j22 * j22 + con[1] * j21 * j21 - 2.0 * con[2] * j22 * j21) / d2;
      car[1] = (con[0] * j12 * j12 + con[1] * j11 * j11 - 2.0 * con[2] * j12 * j11) / d2;
      car[2] = (-con[0] * j22 * j12 - con[1] * j21 * j11 + mix * con[2]) / d2;
      break;
    }
    case 4:  // Cartesian to natural, stress
      con[0] = car[0] * j11 * j11 + car[1] * j21 * j21 + 2.0 * car[2] * j11 * j21;
      con[1] = car[0] * j12 * j12 + car[1] * j22 * j22 + 2.0 * car[2] * j12 * j22;
      con[2] = car[0] * j11 * j12 + car[1] * j21 * j22 + mix * car[2];
      break;
    default:
      break;
  }
}

}  // namespace vosk
