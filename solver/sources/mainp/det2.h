// Twice the signed area of a triangle, with an orientation kept between calls.
#pragma once

namespace vosk {

// The unit normal saved by det2 with keep true (initially zero). It is one
// value shared by every caller of the three-argument form: a caller sets it
// and compares further triangles against it with nobody calling in between,
// so that form belongs to serial code only. Code that runs in parallel (or
// wants its own orientation) passes a normal of its own to the second form.
inline double det2_normal[3] = {0.0, 0.0, 0.0};
inline void det2_reset() { det2_normal[0] = det2_normal[1] = det2_normal[2] = 0.0; }  // tests

// x1, x2, x3: points of ndime coordinates. In two dimensions: twice the signed
// area (positive counter-clockwise). In three: with keep true, twice the area,
// and the unit normal of the triangle is saved (a degenerate triangle saves
// the zero vector and gives 0); with keep false, twice the area projected on
// the saved normal (positive when the triangle turns the same way as the one
// that set it).
double det2(const double* x1, const double* x2, const double* x3, int ndime, bool keep);
// The same with the normal held by the caller (three doubles).
double det2(const double* x1, const double* x2, const double* x3, int ndime, bool keep, double* normal);

}  // namespace vosk
