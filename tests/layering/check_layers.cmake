# The layering rule of docs/architecture.md: each folder of src/ includes only
# its own layer and those below it. Run as
#   cmake -DSRC=<src dir> -P check_layers.cmake
# and fails, naming each file and include, on an include that runs back up.
# Inside features/, the content kit (features/content) sits under the pages
# that show content: any feature may include it, it includes no feature that
# includes it, and the home page's own folder is included only by the
# dashboard that holds it as a tab.
cmake_policy(SET CMP0057 NEW) # IN_LIST
if(NOT SRC)
    message(FATAL_ERROR "SRC is not set")
endif()

# Bottom up; config and utils share the lowest layer.
set(rank_config 0)
set(rank_utils 0)
set(rank_platform 1)
set(rank_models 2)
set(rank_repositories 3)
set(rank_services 4)
set(rank_features 5)
# The route names hold only names: services and features may read them.
set(route_names_rank 4)
# Who may include the home page's folder besides itself.
set(home_includers dashboard)

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(faults "")
set(content_users "")   # features that include the content kit
set(content_needs "")   # what the content kit includes of other features: "feature|file|include"
foreach(file IN LISTS files)
    if(NOT file MATCHES "^([^/]+)/")
        continue() # the files at the top put the app together
    endif()
    set(folder "${CMAKE_MATCH_1}")
    if(NOT DEFINED rank_${folder})
        continue()
    endif()
    set(rank ${rank_${folder}})
    get_filename_component(dir "${SRC}/${file}" DIRECTORY)
    file(STRINGS "${SRC}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        if(NOT line MATCHES "\"([^\"]+)\"")
            continue()
        endif()
        set(included "${CMAKE_MATCH_1}")
        if(EXISTS "${dir}/${included}")
            continue() # beside the file: its own folder
        endif()
        if(NOT EXISTS "${SRC}/${included}")
            continue() # generated or outside the project
        endif()
        if(file MATCHES "^features/([^/]+)/")
            set(from "${CMAKE_MATCH_1}")
        else()
            set(from "")
        endif()
        if(from AND included MATCHES "^features/([^/]+)/")
            set(to "${CMAKE_MATCH_1}")
            if(NOT from STREQUAL to)
                if(to STREQUAL "content")
                    list(APPEND content_users "${from}")
                elseif(from STREQUAL "content")
                    list(APPEND content_needs "${to}|${file}|${included}")
                elseif(to STREQUAL "home" AND NOT from IN_LIST home_includers)
                    string(APPEND faults "\n  ${file}: #include \"${included}\" (the content kit is features/content)")
                endif()
            endif()
        endif()
        if(included MATCHES "^([^/]+)/")
            set(target "${CMAKE_MATCH_1}")
            if(NOT DEFINED rank_${target} OR rank_${target} LESS_EQUAL rank)
                continue()
            endif()
        elseif(included STREQUAL "route_names.h" AND rank GREATER_EQUAL route_names_rank)
            continue()
        endif()
        string(APPEND faults "\n  ${file}: #include \"${included}\"")
    endforeach()
endforeach()

foreach(need IN LISTS content_needs)
    string(REPLACE "|" ";" parts "${need}")
    list(GET parts 0 feature)
    list(GET parts 1 file)
    list(GET parts 2 included)
    if(feature IN_LIST content_users)
        string(APPEND faults "\n  ${file}: #include \"${included}\" (${feature} includes the content kit)")
    endif()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that run back up a layer:${faults}")
endif()
list(LENGTH files count)
message(STATUS "Layers hold in ${count} files")
