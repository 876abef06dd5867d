# The host's folders below its entry points, one library each, for the desktop program
# (host/CMakeLists.txt) and the page (web/CMakeLists.txt). A folder's library links only the
# folders that it may include (docs/architecture.md; the house check holds the includes to it).
#
#   qx_host_folder(FOLDER "FOLDER/FILE.cpp;..." [FOLDER_IT_MAY_INCLUDE...])
# makes quorvex_host_FOLDER of the .cpp files of host/FOLDER/ but those left out;
#   qx_host_libraries([LEAVE_OUT FOLDER/FILE.cpp...])
# makes one for each folder below the entry points.
function(qx_host_folder folder leave_out)
  set(dir ${PROJECT_SOURCE_DIR}/host/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(file IN LISTS leave_out)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/host/${file})
  endforeach()
  list(TRANSFORM ARGN PREPEND quorvex_host_)
  add_library(quorvex_host_${folder} STATIC ${sources})
  target_link_libraries(quorvex_host_${folder} PUBLIC ${ARGN} quorvex_game quorvex_service)
endfunction()

function(qx_host_libraries)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LEAVE_OUT")
  set(out "${arg_LEAVE_OUT}")
  qx_host_folder(outside "${out}")
  qx_host_folder(platform "${out}" outside)
  qx_host_folder(recording "${out}" outside)
  qx_host_folder(online "${out}" outside platform)
  qx_host_folder(automation "${out}" outside platform recording)
  qx_host_folder(run "${out}" outside platform recording online automation)
endfunction()
