// Rigid bodies of the kinematic conditions.
#pragma once

#include <string_view>

namespace vosk {

// "RIGBDY": gathers the masses of every rigid body's nodes on its master
// node in npo_db::emass; the numbering words code the bodies.
void rigidb(std::string_view task);

}  // namespace vosk
