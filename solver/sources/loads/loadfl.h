// Follower and centrifugal loads of a step, and the FOLLOWER block of a
// load set.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "loads/loa_db.h"

namespace vosk {

// Adds the follower-load forces at time ttime, on the current geometry, into
// npo_db::resid with the sign of internal forces; may set istop.
void loadfl(double ttime, int& istop);

// Recomputes the centrifugal loads for the time given; may set istop.
void loadce(double time, int& istop);

// Reads the optional FOLLOWER block of a load set into its follower fields
// (numfl 0 and the card handed on when the next card is not FOLLOWER).
// Follower loads are not available yet: a FOLLOWER block stops the run.
void rdfoll(int& numfl, int ndime, int iwrit, std::string& fltype, loa_db::flpar& flparm,
            std::unique_ptr<loa_db::foll_seg>& headf, loa_db::foll_seg*& tailf, std::string_view curv_name,
            bool& fluid);

}  // namespace vosk
