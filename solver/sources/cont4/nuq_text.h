// The NuQ mesh (".msh") and result (".res") texts of the diagnostic files:
// the fixed-field lines, the keyword lines of mesh blocks and of the result
// blocks the refinement writes, the numbering of nodes by user labels, and
// the opening of a diagnostic file anew. The contact-4 diagnostics, the box
// domain plots, the hanging-node table and the refinement diagnostics of
// SOLAG sets share them.
//
// Numeric lines start in the first column, their fields separated by one
// blank (or packed, where a writer says so); every keyword line of a mesh or
// result block starts with one blank.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "input/fmt.h"
#include "input/runend.h"

namespace vosk::nuq {

// I10, 1X, E15.7, 1X, E15.7, 1X, E15.7
inline std::string node_spaced(int label, double x, double y, double z) {
  return fmt::I(label, 10) + " " + fmt::E(x, 15, 7) + " " + fmt::E(y, 15, 7) + " " + fmt::E(z, 15, 7);
}
// I10, 1X, 3E15.7
inline std::string node_packed(int label, double x, double y, double z) {
  return fmt::I(label, 10) + " " + fmt::E(x, 15, 7) + fmt::E(y, 15, 7) + fmt::E(z, 15, 7);
}
// I10, 1X, E15.7
inline std::string scalar(int label, double v) { return fmt::I(label, 10) + " " + fmt::E(v, 15, 7); }
// I10, 1X, I10
inline std::string ipair(int label, int v) { return fmt::I(label, 10) + " " + fmt::I(v, 10); }
// I10, 1X, Iw: a short integer value (w is 1 or 2).
inline std::string short_value(int label, int v, int w) { return fmt::I(label, 10) + " " + fmt::I(v, w); }
// I10, 1X, I10, 1X, I10, 1X, I10
inline std::string triangle(int e, int a, int b, int c) {
  return fmt::I(e, 10) + " " + fmt::I(a, 10) + " " + fmt::I(b, 10) + " " + fmt::I(c, 10);
}
// I10, 8(1X, I10), 1X, I1: a hexahedron with its one-column material or
// colour number.
inline std::string hexahedron(int e, const int (&n)[8], int colour) {
  std::string s = fmt::I(e, 10);
  for (int v : n) s += " " + fmt::I(v, 10);
  return s + " " + fmt::I(colour, 1);
}
// I10, 1X, I10, 1X, I1: a point element on one node.
inline std::string point(int e, int node, int colour) {
  return fmt::I(e, 10) + " " + fmt::I(node, 10) + " " + fmt::I(colour, 1);
}
// nI10
inline std::string ints(std::initializer_list<long long> v) {
  std::string s;
  for (long long i : v) s += fmt::I(i, 10);
  return s;
}

// The eight corners of the box lo..hi as node lines (I10, 1X, 3E15.7)
// labelled a + 1 .. a + 8: (x0,y0,z0), (x1,y0,z0), (x1,y0,z1), (x0,y0,z1),
// (x0,y1,z0), (x0,y1,z1), (x1,y1,z1), (x1,y1,z0).
inline void box_corners(int unit, int a, const double* lo, const double* hi) {
  const double c[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], lo[1], hi[2]},
                          {lo[0], lo[1], hi[2]}, {lo[0], hi[1], lo[2]}, {lo[0], hi[1], hi[2]},
                          {hi[0], hi[1], hi[2]}, {hi[0], hi[1], lo[2]}};
  for (int k = 0; k < 8; ++k) wline(unit, node_packed(a + k + 1, c[k][0], c[k][1], c[k][2]));
}
// The connectivity of the hexahedron on the corners b + 1 .. b + 8 (face
// z = z0, then face z = z1), as 10-column fields.
inline std::string hexa_nodes(int b) {
  return ints({b + 2, b + 8, b + 5, b + 1, b + 3, b + 7, b + 6, b + 4});
}

// ---- mesh blocks ----
// Element descriptions of the mesh header.
inline constexpr std::string_view hexahedra = "dimension 3 ElemType Hexahedra Nnode 8";
inline constexpr std::string_view points = "dimension 3 ElemType Point Nnode 1";
inline constexpr std::string_view triangles = "dimension 3 ElemType Triangle Nnode 3";

// The header of a mesh block, ' MESH "name" description', and " Coordinates".
void mesh_begin(int unit, std::string_view name, std::string_view description);
// " End Coordinates" and " Elements", between the node and the element lines.
void mesh_elements(int unit);
// " End Elements".
void mesh_end(int unit);

// ---- result files ----
// The first line of a result file, " NuQ Post Results File 1.0".
void results_begin(int unit);
// The declaration of one Gauss point per hexahedron, "GaussHexa".
void gauss_hexa(int unit);
// A result block up to its value lines: ' result "name" "iteration" 1 kind
// location', the component names and " values". kind is "scalar" or
// "vector", location "onnodes" or "OnGaussPoints GaussHexa".
void result_begin(int unit, std::string_view name, std::string_view kind, std::string_view location,
                  std::initializer_list<std::string_view> components);
// " end values".
void result_end(int unit);

// ---- numbering by user labels ----
// Nodes created by the refinement carry labels from 100010000 on; written
// under user labels they continue after the largest ordinary label of the
// model, so that the numbers stay readable.
struct user_labels {
  static constexpr int refined_from = 100010000;
  int largest = 0;  // the largest label below refined_from among the model's nodes, 0 when none
  user_labels();    // takes it from npo_db::label
  int operator()(int label) const { return label >= refined_from ? label - refined_from + largest : label; }
};

// ---- files ----
// The file name of a diagnostic file: stem without blanks at either end,
// followed by the extension. A stem that would reach outside the working
// folder (a path separator or "..") stops the run through file_name_part
// with who in the message.
std::string file_name(std::string_view stem, std::string_view extension, std::string_view who);
// Opens the file anew, for writing, on a free unit of the unit table: a
// file of that exact name is removed first (a directory of the name is left
// alone), so the file starts empty. A failed open stops the run (runen2).
int open_new(const std::string& name);
// Closes a file opened by open_new, keeping it; a failure stops the run
// (runen2).
void close(int unit, const std::string& name);

}  // namespace vosk::nuq
