# Unity (jumbo) compilation in batches that never mix folders.
#
# vosk_unity_batches(<target> <size> [<folder>]) compiles the C++ sources of
# <target> in unity batches, each batch from one folder, so that the
# file-local names of a source only ever meet those of its own folder. With
# <folder>, all sources of the target count as that one folder (a test
# program whose files lie in subfolders).
#
# A folder of n sources gets k batches, k the smallest power of two with
# k * <size> >= n, and a source goes to the batch that the hash of its file
# name picks. So a new file joins one batch and leaves every other batch as
# it was: a name clash shows when the file that brings it is first built,
# and not later when another file happens to shift the batches (only when a
# folder doubles in size are its batches dealt anew).
#
# A source that cannot join a batch is compiled on its own; mark it, before
# this call, with a one-line reason:
#   set_source_files_properties(x.cpp TARGET_DIRECTORY <target> PROPERTIES
#     SKIP_UNITY_BUILD_INCLUSION ON)  # why
# VOSK_UNITY=OFF compiles every source on its own.
option(VOSK_UNITY "Compile the library and the tests in unity batches per folder" ON)
set(VOSK_UNITY_BATCH 16 CACHE STRING "Mean number of sources of one folder in a unity batch")

function(vosk_unity_batches target size)
  if(NOT VOSK_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(folder_ids)
  set(members)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${target_dir}/${src}")
    endif()
    get_source_file_property(skip "${src}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    if(ARGC GREATER 2)
      set(folder_id "${ARGV2}")
    else()
      get_filename_component(folder "${src}" DIRECTORY)
      file(RELATIVE_PATH folder_id "${PROJECT_SOURCE_DIR}" "${folder}")
      string(MAKE_C_IDENTIFIER "${folder_id}" folder_id)
    endif()
    if(NOT DEFINED count_${folder_id})
      set(count_${folder_id} 0)
      list(APPEND folder_ids ${folder_id})
    endif()
    math(EXPR count_${folder_id} "${count_${folder_id}} + 1")
    list(APPEND members_${folder_id} "${src}")
  endforeach()
  # The batch files include their sources by paths relative to themselves,
  # so that a batch compiles to the same preprocessed text (and the same
  # __FILE__ names) in every clone and the compiler cache serves a second
  # clone too (CMake's own unity files include absolute paths).
  set(unity_dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  set(batch_files)
  foreach(folder_id IN LISTS folder_ids)
    set(batches 1)
    set(room ${size})
    while(room LESS count_${folder_id})
      math(EXPR batches "${batches} * 2")
      math(EXPR room "${batches} * ${size}")
    endwhile()
    foreach(src IN LISTS members_${folder_id})
      get_filename_component(name "${src}" NAME)
      string(MD5 hash "${name}")
      string(SUBSTRING "${hash}" 0 6 hash)
      math(EXPR batch "0x${hash} % ${batches}")
      file(RELATIVE_PATH rel "${unity_dir}" "${src}")
      string(APPEND batch_${folder_id}_${batch} "#include \"${rel}\"\n")
      set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    foreach(batch RANGE 1 ${batches})
      math(EXPR batch "${batch} - 1")
      if(DEFINED batch_${folder_id}_${batch})
        set(file "${unity_dir}/${folder_id}_${batch}.cpp")
        # Written only when it changes, so a reconfigure rebuilds nothing.
        file(CONFIGURE OUTPUT "${file}" CONTENT "/* Unity batch of ${target}. */\n${batch_${folder_id}_${batch}}" @ONLY)
        list(APPEND batch_files "${file}")
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${batch_files})
  # In a batch every source but the batch file counts as a header, and GCC
  # then takes a class with a base from an anonymous namespace (a test
  # fixture) for a header fault.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
