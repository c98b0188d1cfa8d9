# Floors: dependencies only point down.
#
# Every module sits on the floor of its folder. A module may link and include
# only modules of its own floor or a lower one; configure stops on anything
# else and names both modules. Where a lower floor needs something of a higher
# one, the generic piece moves down to the lowest floor that uses it, or the
# lower side owns a small interface that the higher side fills.
#
# Lowest first. "a+b" puts two folders on one floor; "ui" holds every ui/
# folder not named before it (the panels).
set(QV_FLOORS
  core                  # JSON, digests, text, images, the byte cursor, the snapshot record
  platform              # the operating system's services, platform/pc
  prefs                 # preferences and the credential vault
  assets                # asset sources, packs and the game data catalogs
  protocol              # framing, reader and writer, message parsers
  session               # the session state hub and the per-feature states
  world                 # the live world session, which feeds the states; combat
  audio
  ui/toolkit+ui/studio  # drawing toolkit and authored screens
  render                # the 3D engine
  bridge                # the native world bridge over the engine
  ui                    # the panels, the login screen and its operations among them
  shell
  patch
  autotest
  launcher
  updater
  apps)

# Folders whose targets may link anything and which no module may link.
set(QV_FLOOR_FREE testing bench fuzz)

# The updater is a small program apart from the client.
set(QV_FLOOR_LINKS_ONLY_updater core platform)

# The floor index of a folder given relative to the project root ("core/text");
# -1 for the free folders. Stops on a folder that has no floor.
function(qv_floor_of out folder)
  string(REGEX MATCH "^[^/]+" top "${folder}")
  if(top IN_LIST QV_FLOOR_FREE)
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  set(index 0)
  foreach(entry ${QV_FLOORS})
    string(REPLACE "+" ";" places "${entry}")
    foreach(place ${places})
      if(folder STREQUAL place OR folder MATCHES "^${place}/")
        set(${out} ${index} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  message(FATAL_ERROR "Floors: folder ${folder} has no floor; give it one in cmake/Floors.cmake")
endfunction()

function(qv_floor_name out index)
  list(GET QV_FLOORS ${index} name)
  set(${out} "floor ${index} ${name}" PARENT_SCOPE)
endfunction()

# The layout folders in floor order, then the free ones that build with everything.
function(qv_layout_folders out)
  set(folders "")
  foreach(entry ${QV_FLOORS})
    string(REGEX MATCH "^[^/+]+" top "${entry}")
    if(NOT top IN_LIST folders)
      list(APPEND folders ${top})
    endif()
  endforeach()
  list(APPEND folders testing)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Called by qv_module and qv_program: remembers the target's folder, sources
# and links for the check at the end of configure.
function(qv_floor_record target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  qv_floor_of(floor "${folder}")
  set_property(GLOBAL APPEND PROPERTY QV_MODULES ${target})
  set_property(GLOBAL PROPERTY QV_MODULE_IN_${folder} ${target})
  set_target_properties(${target} PROPERTIES QV_FOLDER "${folder}" QV_FLOOR ${floor})
  set_property(TARGET ${target} PROPERTY QV_LINKS ${ARGN})
endfunction()

# The module that owns a folder, for messages.
function(qv_module_in out folder)
  get_property(target GLOBAL PROPERTY QV_MODULE_IN_${folder})
  if(NOT target)
    set(target "${folder}")
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

function(qv_floor_refuse target floor what other other_folder other_floor)
  get_target_property(folder ${target} QV_FOLDER)
  qv_floor_name(mine ${floor})
  if(other_floor EQUAL -1)
    set(theirs "test code")
  else()
    qv_floor_name(theirs ${other_floor})
  endif()
  message(SEND_ERROR "Floors: ${target} (${folder}, ${mine}) ${what} ${other} (${other_folder}, ${theirs}). "
                     "A module may depend only on its own floor or a lower one (cmake/Floors.cmake).")
endfunction()

# True when a module of floor `floor` in `folder` may depend on floor `other`.
function(qv_floor_allows out folder floor other other_folder)
  string(REGEX MATCH "^[^/]+" top "${folder}")
  string(REGEX MATCH "^[^/]+" other_top "${other_folder}")
  set(allowed TRUE)
  if(other EQUAL -1 OR other GREATER floor)
    set(allowed FALSE)
  elseif(DEFINED QV_FLOOR_LINKS_ONLY_${top} AND NOT other_top IN_LIST QV_FLOOR_LINKS_ONLY_${top})
    set(allowed FALSE)
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Links: every qv_ library a module names.
function(qv_floor_check_links target)
  get_target_property(folder ${target} QV_FOLDER)
  get_target_property(floor ${target} QV_FLOOR)
  get_target_property(links ${target} QV_LINKS)
  foreach(link ${links})
    if(NOT link MATCHES "^qv_" OR link STREQUAL "qv_build" OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(other_folder ${link} QV_FOLDER)
    if(NOT other_folder)
      continue()
    endif()
    get_target_property(other ${link} QV_FLOOR)
    qv_floor_allows(allowed "${folder}" ${floor} ${other} "${other_folder}")
    if(NOT allowed)
      qv_floor_refuse(${target} ${floor} "links" ${link} "${other_folder}" ${other})
    endif()
  endforeach()
endfunction()

# Includes: the project headers that the module's sources reach, following
# the module's own headers and stopping at other modules' folders.
function(qv_floor_check_includes target)
  get_target_property(folder ${target} QV_FOLDER)
  get_target_property(floor ${target} QV_FLOOR)
  get_target_property(sources ${target} SOURCES)
  set(pending "")
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${PROJECT_SOURCE_DIR}/${folder}/${source})
    endif()
    list(APPEND pending ${source})
  endforeach()
  set(seen "")
  set(refused "")
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST seen OR NOT EXISTS ${file})
      continue()
    endif()
    list(APPEND seen ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
        continue()
      endif()
      get_filename_component(header_folder ${header} DIRECTORY)
      if(header_folder STREQUAL folder)
        list(APPEND pending ${PROJECT_SOURCE_DIR}/${header})
        continue()
      endif()
      qv_floor_of(other "${header_folder}")
      qv_floor_allows(allowed "${folder}" ${floor} ${other} "${header_folder}")
      if(NOT allowed AND NOT header_folder IN_LIST refused)
        list(APPEND refused ${header_folder})
        qv_module_in(other_module "${header_folder}")
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${file})
        qv_floor_refuse(${target} ${floor} "includes ${header} from ${where}:" ${other_module}
                        "${header_folder}" ${other})
      endif()
    endforeach()
  endwhile()
endfunction()

# Run once every module is known.
function(qv_check_floors)
  get_property(modules GLOBAL PROPERTY QV_MODULES)
  foreach(target ${modules})
    get_target_property(floor ${target} QV_FLOOR)
    if(floor EQUAL -1)
      continue()
    endif()
    qv_floor_check_links(${target})
    qv_floor_check_includes(${target})
  endforeach()
endfunction()
