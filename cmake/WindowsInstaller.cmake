# The Windows installer, made by CPack's NSIS generator (makensis from Debian's
# nsis) from cmake/nsis/NSIS.template.in: cpack -G NSIS in the build folder
# writes Kulissenhof-<version>-win32-setup.exe.
install(TARGETS Kulissenhof RUNTIME DESTINATION .)
# Uninstall.exe: packed by the template itself (CPACK_NSIS_UNINSTALL_FRONT), which
# removes it otherwise than the files CPack lists, as it runs while they go.
add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/windows ${PROJECT_BINARY_DIR}/packaging/windows)
set(CPACK_NSIS_UNINSTALL_FRONT ${PROJECT_BINARY_DIR}/packaging/windows/Uninstall.exe)

set(CPACK_GENERATOR NSIS)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_PACKAGE_NAME Kulissenhof)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Kulissenhof-${PROJECT_VERSION}-win32-setup)
# Without a version in the folder and the key: a later version replaces this one.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kulissenhof)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kulissenhof)
set(CPACK_NSIS_PACKAGE_NAME Kulissenhof)
set(CPACK_NSIS_DISPLAY_NAME Kulissenhof)
set(CPACK_NSIS_INSTALLED_ICON_NAME Kulissenhof.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/icons/Kulissenhof.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/icons/Kulissenhof.ico)
# Staged files take the commit's time when SOURCE_DATE_EPOCH is set (scripts/release.sh).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackSourceDate.cmake)
include(CPack)

# Made afresh and tested in a Wine of its own, so that nothing another test
# leaves in its prefix can hide a file or key the installer leaves behind.
if(BUILD_TESTING)
    add_executable(tst_installer ${PROJECT_SOURCE_DIR}/tests/windows/tst_installer.cpp)
    target_include_directories(tst_installer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(tst_installer PRIVATE windows_doctest ole32 uuid)
    target_compile_options(tst_installer PRIVATE -Wall -Wextra)
    set_target_properties(tst_installer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/windows)
    add_test(NAME windows_installer
        COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/installer.sh ${PROJECT_BINARY_DIR}/installer-check
            ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}/CPackConfig.cmake
            $<TARGET_FILE:Kulissenhof> $<TARGET_FILE:tst_installer>)
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 240)
endif()
