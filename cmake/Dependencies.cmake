find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED)
find_package(TinyGLTF REQUIRED)
# SQLite and pugixml link from Debian's static archives (same packages): every shared library costs each
# start its mapping and symbol binding, and nothing else in the process uses these two.
find_library(SQLITE3_ARCHIVE NAMES libsqlite3.a)
if(SQLITE3_ARCHIVE)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${SQLITE3_ARCHIVE} INTERFACE_LINK_LIBRARIES m)
endif()
if(TARGET pugixml::static)
  set_target_properties(pugixml::pugixml PROPERTIES INTERFACE_LINK_LIBRARIES pugixml::static)
endif()
find_package(benchmark QUIET)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_path(RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(recast_detour INTERFACE)
target_include_directories(recast_detour SYSTEM INTERFACE ${RECAST_INCLUDE})
target_link_libraries(recast_detour INTERFACE ${DETOUR_LIB} ${RECAST_LIB})
# Detour's path corridor: agents walk a corridor of our own (engine/nav/AgentCorridor); the tests compare
# it with Detour's, so only they link it and the game does not map it at start.
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(detour_crowd INTERFACE)
target_link_libraries(detour_crowd INTERFACE recast_detour ${DETOUR_CROWD_LIB})

find_path(STB_INCLUDE stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${STB_INCLUDE})

include(GoogleTest)

# Reference save files written by the platform's own binary formatter, kept with the tests.
set(MECHSHIFT_FIXTURES_DIR "${PROJECT_SOURCE_DIR}/tests/fixtures" CACHE PATH "Reference save files")
