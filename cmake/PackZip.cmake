# cmake -DFILE=<file> -DZIP=<zip> -P PackZip.cmake
# Packs one file into a zip that depends on nothing but the file's bytes: no
# owner, mode 0755, and the time SOURCE_DATE_EPOCH names when it is set.
get_filename_component(name "${FILE}" NAME)
set(stage "${ZIP}.stage")
file(REMOVE_RECURSE "${stage}")
file(REMOVE "${ZIP}")
file(COPY "${FILE}" DESTINATION "${stage}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND touch -d "@$ENV{SOURCE_DATE_EPOCH}" "${name}" WORKING_DIRECTORY "${stage}"
        COMMAND_ERROR_IS_FATAL ANY)
endif()
# -X leaves out the owner and the extra time fields; the DOS time is local, so UTC.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q "${ZIP}" "${name}"
    WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")
