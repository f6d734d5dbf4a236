# Every .cpp file of the tree belongs to a target of the normal build: the folders list their
# sources by name, and a file left out of its list would silently not be built (a test file
# would silently not run). Checked when everything is configured (not core-only, with the
# tests); fuzz/ has its own build.

function(kesta_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kesta_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kesta_check_sources)
  kesta_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(built)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    if(NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      list(APPEND built ${path})
    endforeach()
  endforeach()

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/*.cpp)
  set(missing)
  foreach(file ${files})
    # Build folders inside the tree, and the fuzz targets.
    if(file MATCHES "^(build[^/]*|fuzz|\\.[^/]*)/")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
    if(in_build)
      continue()
    endif()
    if(NOT path IN_LIST built)
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " lines)
    message(FATAL_ERROR "these files belong to no target; add each to the list of its "
                        "folder's CMakeLists.txt:\n  ${lines}")
  endif()
endfunction()

if(NOT KESTA_CORE_ONLY AND BUILD_TESTING)
  kesta_check_sources()
endif()
