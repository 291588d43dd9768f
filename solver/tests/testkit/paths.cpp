/*
 * Hands out the paths that the build sets as macros, one function for each, as plain pointers that
 * callers do not free.
 */
#include "testkit/paths.h"

// The VOSK_PATH_* values come from solver/tests/CMakeLists.txt, for this
// file only.
namespace vosk::testkit {

// VOSK_ORACLE_DIR expands to a call of this function, not to a literal, so callers make a
// std::string of it before appending.
const char* oracle_dir() { return VOSK_PATH_ORACLE_DIR; }
const char* vosk_exe() { return VOSK_PATH_EXE; }
const char* test_element_exe() { return VOSK_PATH_TEST_ELEMENT_EXE; }
const char* hooked_exe() { return VOSK_PATH_HOOKED_EXE; }
const char* implicit_solver_exe() { return VOSK_PATH_IMPLICIT_SOLVER_EXE; }
const char* nuq_exe() { return VOSK_PATH_NUQ_EXE; }
const char* nuq_recorder_exe() { return VOSK_PATH_NUQ_RECORDER_EXE; }
const char* post_exe() { return VOSK_PATH_POST_EXE; }
const char* cases_dir() { return VOSK_PATH_CASES_DIR; }
const char* source_dir() { return VOSK_PATH_SOURCE_DIR; }

}  // namespace vosk::testkit
