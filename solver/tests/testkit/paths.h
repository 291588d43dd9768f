// Where the tests find the programs, the oracles and the data of the build
// and the source tree. The paths are compiled into testkit/paths.cpp alone,
// so that no other test object holds a path of the clone and the compiler
// cache serves the test objects of any clone.
#pragma once

namespace vosk::testkit {

const char* oracle_dir();        // the oracle programs (oracle_<name>)
const char* vosk_exe();          // the vosk program
const char* test_element_exe();  // vosk with the test element (programs/vosk_test_element.cpp)
const char* hooked_exe();        // vosk with the restart hooks (programs/vosk_hooked.cpp)
const char* implicit_solver_exe();  // the stand-in implicit solver (programs/vosk_test_implicit_solver.cpp)
const char* nuq_exe();            // the stand-in outside mesher (solver/tools/nuq_standin)
const char* nuq_recorder_exe();   // records how it was started (programs/vosk_test_nuq_recorder.cpp)
const char* post_exe();           // vosk-post (solver/tools/vosk_post)
const char* cases_dir();         // solver/tests/cases of the source tree
const char* source_dir();        // the top of the source tree

}  // namespace vosk::testkit

// The names the tests use for them.
#define VOSK_ORACLE_DIR (::vosk::testkit::oracle_dir())
#define VOSK_EXE (::vosk::testkit::vosk_exe())
#define VOSK_TEST_ELEMENT_EXE (::vosk::testkit::test_element_exe())
#define VOSK_HOOKED_EXE (::vosk::testkit::hooked_exe())
#define VOSK_IMPLICIT_SOLVER_EXE (::vosk::testkit::implicit_solver_exe())
#define VOSK_NUQ_EXE (::vosk::testkit::nuq_exe())
#define VOSK_NUQ_RECORDER_EXE (::vosk::testkit::nuq_recorder_exe())
#define VOSK_POST_EXE (::vosk::testkit::post_exe())
#define VOSK_CASES_DIR (::vosk::testkit::cases_dir())
#define VOSK_SOURCE_DIR (::vosk::testkit::source_dir())
