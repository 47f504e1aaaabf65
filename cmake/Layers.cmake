# The order of the game's layers, bottom to top, kept here and nowhere else.
# A folder includes headers of its own layer and of the layers below it only,
# and each layer's library links only the one below it; the program on top
# (app) is included by nothing. The layering test (tests/layering) checks
# the tree against this same list. The order follows the order of building: the battle records,
# soldier behaviour and simulation-side visuals stand on the world, the
# session on them, the computer opponent on the session, the battle
# interface on all of these, the game system on the battle interface, the
# front-end screens on the game system.
set(TAVO_LAYERS platform core interface world battle net opponent battleui gamesystem screens app)

# The battle records (battle/), soldier behaviour (behaviour/) and the
# simulation-side visuals (visuals/: the animation clock soldier behaviour
# waits on, the effect pools the simulation tick drives, grenade flight time)
# call each other throughout - a soldier's frame update plays his
# animations, rounds in flight become grenade arcs, smoke and fire mark the
# terrain cells - so they build one library, `battle`, and may include each
# other freely. Every other layer is one folder of its own name.
set(TAVO_LAYER_FOLDERS_battle battle behaviour visuals)

# The folders of a layer.
function(tavo_layer_folders layer out)
  if(DEFINED TAVO_LAYER_FOLDERS_${layer})
    set(${out} ${TAVO_LAYER_FOLDERS_${layer}} PARENT_SCOPE)
  else()
    set(${out} ${layer} PARENT_SCOPE)
  endif()
endfunction()

# Compiles `target`'s sources in batches of `TAVO_UNITY_BATCH` (or of the
# size given), when TAVO_UNITY_BUILD is on (see CMakeLists.txt). Each batch
# reads its headers once and makes each template it uses once: a batch of
# 32 test files costs a third less than two of 16, a library's a tenth, and
# batches of 64 cost the whole gcc build a twelfth less than batches of 32
# (the sanitizer build a twentieth). The largest targets still compile in
# two batches, the others beside them, so that a two-core machine has two to
# compile at a time, and a batch's compiler stays within a gigabyte.
#
# A file that compiles only after another file of its batch (it uses that
# file's includes or its file-local names) compiles in one order and fails in
# the other. TAVO_UNITY_REVERSED batches each target's sources in reverse
# order, so that two builds, one each way, often notice such a file at no
# extra cost: the test command's sanitizer build is the reversed one (the
# check that each file compiles alone notices every one).
set(TAVO_UNITY_BATCH 64)
option(TAVO_UNITY_REVERSED "Batch each target's sources in reverse order" OFF)
function(tavo_unity_build target)
  if(TAVO_UNITY_BUILD)
    set(size ${TAVO_UNITY_BATCH})
    if(ARGC GREATER 1)
      set(size ${ARGV1})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    if(TAVO_UNITY_REVERSED)
      get_target_property(sources ${target} SOURCES)
      list(REVERSE sources)
      set_property(TARGET ${target} PROPERTY SOURCES ${sources})
    endif()
  endif()
endfunction()

# Every layer above platform builds one static library, named after the
# layer, from the .cpp files its folders hold (so adding a file never means
# editing a build script), and links the layer below it. The platform layer
# has its own rules (platform/CMakeLists.txt): it alone sees SDL, OpenGL,
# libav, FreeType and libpng. app also builds the program, from app/main.cpp.
function(tavo_game_layers)
  set(below "")
  foreach(layer ${TAVO_LAYERS})
    if(NOT layer STREQUAL "platform")
      tavo_layer_folders(${layer} folders)
      set(srcs "")
      foreach(folder ${folders})
        file(GLOB_RECURSE folder_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND srcs ${folder_srcs})
      endforeach()
      list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/app/main.cpp)
      add_library(${layer} STATIC ${srcs})
      tavo_unity_build(${layer})
      target_include_directories(${layer} PUBLIC ${PROJECT_SOURCE_DIR})
      target_link_libraries(${layer} PUBLIC ${below})
    endif()
    set(below ${layer})
  endforeach()

  add_executable(tavo ${PROJECT_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(tavo PRIVATE app)
  set_target_properties(tavo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(tavo demo_data)
endfunction()

# The order as the layering check (tools/layercheck) takes it: one argument
# per layer, bottom to top, "<layer>=<folder>,<folder>" for a layer of
# several folders.
function(tavo_layering_arguments out)
  set(args "")
  foreach(layer ${TAVO_LAYERS})
    if(DEFINED TAVO_LAYER_FOLDERS_${layer})
      string(REPLACE ";" "," folders "${TAVO_LAYER_FOLDERS_${layer}}")
      list(APPEND args "${layer}=${folders}")
    else()
      list(APPEND args "${layer}")
    endif()
  endforeach()
  set(${out} ${args} PARENT_SCOPE)
endfunction()
