# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS): every staged file and
# folder takes the time SOURCE_DATE_EPOCH names, when it is set, rather than
# that of its build or checkout.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
    if(staged)
        execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${staged} COMMAND_ERROR_IS_FATAL ANY)
    endif()
endif()
