# The soak of faulty transfers between kesta-cli and t20-peer (bench/Soak*.cpp).
add_executable(soak
    ${CMAKE_CURRENT_LIST_DIR}/Soak.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoakCommon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoakLane.cpp
    ${PROJECT_SOURCE_DIR}/tests/e2e/ChildProcess.cpp)
target_link_libraries(soak PRIVATE kesta_core)
target_compile_definitions(soak PRIVATE
    KESTA_CLI="$<TARGET_FILE:kesta-cli>"
    KESTA_T20_PEER="$<TARGET_FILE:t20-peer>")
add_dependencies(soak kesta-cli t20-peer)
