// The patches of the superconvergent patch recovery: the first and last
// element at every node, the neighbour lists of the old elements (a patch is
// an element and its neighbours), the global coordinates of the Gauss points
// of a mesh and the old element that holds each new Gauss point. Works with
// the current element type and its work arrays.
#pragma once

#include "auxil/farray.h"

namespace vosk::form_patch_lib {

// l_first(n), l_last(n): the smallest and largest element that has node n,
// 0 for a node of no element; nodes 1..ctrl_db::npoin, elements
// 1..spr_constants::nelem.
void first_last_l_at_pt(const imat& nodes, ivec& l_first, ivec& l_last);
// l_to_l_sum(ie): the number of neighbours of element ie (elements that share
// at least max(needs, 1) nodes with it). Writes a warning for elements that
// have none.
void count_elems_at_elem(int nelem, int nnode, int npoin, const ivec& l_first, const ivec& l_last, const imat& nodes,
                         int needs, ivec& l_to_l_sum);
// Column ie of l_to_l_neigh (neigh_l rows): the neighbours of ie in ascending
// element number, then zeros.
void form_elems_at_el(int nelem, int nnode, int npoin, const ivec& l_first, const ivec& l_last, const imat& nodes,
                      int ndime, const ivec& l_to_l_sum, imat& l_to_l_neigh, int neigh_l, int needs);
// l_to_n_sum(n): the number of element-node incidences at node n.
void count_l_at_node(int nelem, int nnode, int npoin, const imat& nodes, ivec& l_to_n_sum);
// coogp(j, ip, ie): coordinate j of Gauss point ip of element ie.
void calc_gp_coord(const imat& nodes, const rmat& x, rarr3& coogp, int nelem, int nnode, int npoin, int ndime,
                   int ngaus);
// l_proj(ig, ie): the old element (of the connectivity l_old) that holds Gauss
// point ig of new element ie. A point that no old element holds stops the run.
void find_gp_lproj(const imat& l_old, const rmat& coora, const rarr3& cgp_new, imat& l_proj, int ne_new, int nnode,
                   int ngaus);

}  // namespace vosk::form_patch_lib
