// Follower and centrifugal loads of a step.
#pragma once

namespace vosk {

// Adds the follower-load forces at time ttime, on the current geometry, into
// npo_db::resid with the sign of internal forces; may set istop.
void loadfl(double ttime, int& istop);

// Recomputes the centrifugal loads for the time given; may set istop.
void loadce(double time, int& istop);

}  // namespace vosk
