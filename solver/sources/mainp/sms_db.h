// Selective mass scaling.
#pragma once

#include "auxil/farray.h"
#include <string>

namespace vosk::sms_db {

inline bool selective_mass_scaling = false;  // selective mass scaling is in use

// ---- the fibres: chains of nodes through the thickness ----
inline int sms_nf = 0;   // number of fibres
inline int sms_nnf = 0;  // largest number of nodes of a fibre
inline imat sms_fibre;   // (sms_nnf, sms_nf) internal node numbers, padded with 0
inline rmat sms_mf;      // (2, sms_nf) row 1 the fibre mass, row 2 its alpha
inline rmat sms_faux;    // (ndime, sms_nf) work vector of the explicit update

// Translates the node numbers stored by selective mass scaling after a
// renumbering (npo_db::oldlb and chnode). Nothing is stored yet.
void updlon_sms();

// The mass of every fibre (row 1 of sms_mf) from the nodal masses emass
// just assembled and the assembled, not yet inverted, npo_db::ymass.
void fibre_mass(const rmat& emass);

void reset();  // no selective mass scaling (tests)
// Reads the optional selective mass scaling block of a strategy (key
// "SMSINF"); hands the card back to the next reader when it is absent.
void read_sms_inf(const std::string& actio, int iwrit);

// ---- restart section (unit 50 / 51) ----
// No selective mass scaling can be read yet, so the section holds no record.
void dump_sms_data();
void rest_sms_data(int ndime);
// ---- end of the restart section ----

}  // namespace vosk::sms_db
