// The element types of the patch recovery: node and Gauss-point counts of the
// three-node triangle and the four-node quadrilateral, their Gauss points and
// interpolations, the library of parent-element interpolations that the patch
// fit uses as its basis, and the quadrature rules (points only, no weights).
#pragma once

#include "auxil/farray.h"

namespace vosk::spr_elem_type_db {

// Rows: node count, Gauss-point count, parametric coordinates, shape code
// (2 triangle, 3 quadrilateral, 4 hexahedron, 5 tetrahedron); column: type.
inline constexpr int lt_data_rows = 4;
inline constexpr int lt_data_types = 2;
inline constexpr int lt_data[lt_data_types][lt_data_rows] = {{3, 1, 2, 2}, {4, 4, 2, 3}};

inline int nnode = 0;
inline int ngaus = 0;
inline int lt_parm = 0;
inline int lt_shap = 0;
inline bool type_aply_alloc = false;

inline ivec elem_nodes;  // node list of one element (nnode)
inline rmat coord;       // nodal coordinates of one element (nnode x ndime)
inline rmat pt;          // parametric coordinates of the Gauss points (lt_parm x ngaus)
inline rvec h;           // interpolation at one point (nnode)
inline rmat h_qp;        // h_qp(in, ip): function in at Gauss point ip (nnode x ngaus)

// Makes lt (1 or 2) the current type: its table values, arrays, Gauss points
// and the interpolation at them.
void set_elem_type_info(int lt);
void get_elem_type_data(int lt);
void list_elem_type_data(int lt);
void allocate_type_application();
void deallocate_type_application();
void get_elem_quadratures();
void fill_type_interpolations();

// The nnode values h_qp(1..nnode, ip), into out (nnode entries).
void get_h_at_qp(int ip, double* out);
// Column l_id of the connectivity nodes (nnode rows), into out.
void get_elem_nodes(int l_id, int nnode, const imat& nodes, int* out);
// coord(i, j) = x(j, elem_nodes(i)), i = 1..nnode, j = 1..ctrl_db::ndime.
void elem_coord(int nnode, const rmat& x, rmat& coord, const ivec& elem_nodes);

// The interpolation functions of the parent element of nnode nodes in ndime
// dimensions at the parametric point pt, into h(1..nnode).
void gen_elem_shape(const double* pt, double* h, int nnode, int ndime);
void shape_3_t(double r, double s, double* h);
void shape_4_q(double r, double s, double* h);
void shape_6_t(double r, double s, double* h);
void shape_8_q(double r, double s, double* h);
void shape_9_q(double r, double s, double* h);
void shape_10_t(double r, double s, double* h);
void shape_12_q(double r, double s, double* h);
void shape_8_h(double r, double s, double t, double* h);
void shape_4_p(double r, double s, double t, double* h);

// Quadrature points, one column of pt per point.
void gauss_coeff(int m_qp, double* pt);  // Gauss-Legendre abscissae on [-1, 1], ascending
void gauss_2d(int m_qp, int nip, rmat& pt);
void gauss_3d(int m_qp, int nip, rmat& pt);
void dunavant_unit_triangle_rule(int m_qp, rmat& pt);
void keast_unit_tet_rule(int nqp, rmat& pt);

void reset();

}  // namespace vosk::spr_elem_type_db
