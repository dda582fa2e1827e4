# Turns a form's Designer file into the header its form unit includes: the
# layout's text, kept in the program as the form's resource, and a binder that
# points the form's fields at the controls built from it and publishes the
# methods its buttons name (OnClick). A field of the wrong type or a missing
# method stops the build.
#
# In a project:  vcl_form_layout(TARGET UnitX.ui)  ->  #include <UnitX.layout.h>
# As a script:   cmake -DUI=UnitX.ui -DOUT=UnitX.layout.h -P FormLayout.cmake

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${UI}" ui)
    if(NOT ui MATCHES "<class>([A-Za-z_][A-Za-z0-9_]*)</class>")
        message(FATAL_ERROR "${UI}: no form class")
    endif()
    set(form_class "${CMAKE_MATCH_1}")
    string(TOUPPER "${form_class}" resource)
    if(ui MATCHES "\\)ui\"")
        message(FATAL_ERROR "${UI}: holds the end of the raw string")
    endif()

    string(REGEX MATCHALL "<widget class=\"[A-Za-z_][A-Za-z0-9_]*\" name=\"[A-Za-z_][A-Za-z0-9_]*\"" widgets "${ui}")
    list(LENGTH widgets count)
    if(count LESS 1)
        message(FATAL_ERROR "${UI}: no form widget")
    endif()
    list(REMOVE_AT widgets 0) # the form itself
    set(bind "")
    foreach(widget IN LISTS widgets)
        string(REGEX MATCH "class=\"([^\"]+)\" name=\"([^\"]+)\"" _ "${widget}")
        string(APPEND bind
            "    static_assert(std::is_same_v<decltype(form.${CMAKE_MATCH_2}), ${CMAKE_MATCH_1} *>);\n"
            "    form.BindControl(form.${CMAKE_MATCH_2}, \"${CMAKE_MATCH_2}\");\n")
    endforeach()

    string(REGEX MATCHALL "<property name=\"OnClick\">[ \t\r\n]*<string[^>]*>[A-Za-z_][A-Za-z0-9_]*</string>" clicks "${ui}")
    set(methods "")
    foreach(click IN LISTS clicks)
        string(REGEX MATCH ">([A-Za-z_][A-Za-z0-9_]*)</string>" _ "${click}")
        list(APPEND methods "${CMAKE_MATCH_1}")
    endforeach()
    list(REMOVE_DUPLICATES methods)
    foreach(method IN LISTS methods)
        string(APPEND bind "    form.PublishMethod(\"${method}\", &form, &${form_class}::${method});\n")
    endforeach()

    get_filename_component(ui_name "${UI}" NAME)
    file(WRITE "${OUT}.tmp"
"// Made from ${ui_name} by the build; edit the Designer file instead.
#pragma once

#include \"vcl/formclass.h\"

#include <type_traits>

namespace {

void bind${form_class}(void *object)
{
    auto &form = *static_cast<${form_class} *>(object);
${bind}}

const TFormClass<${form_class}> layoutOf${form_class}(\"${resource}\", R\"ui(${ui})ui\", bind${form_class});

} // namespace
")
    file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUT}.tmp")
    return()
endif()

set(VCL_FORM_LAYOUT_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vcl_form_layout target ui)
    get_filename_component(ui_path "${ui}" ABSOLUTE)
    get_filename_component(base "${ui}" NAME_WE)
    # In a folder of its own, first on the target's include path and included with
    # angle brackets: a file of the same name beside the form unit, which a quoted
    # include would find first, cannot take its place.
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${base}.layout.h)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DUI=${ui_path} -DOUT=${out} -P ${VCL_FORM_LAYOUT_SCRIPT}
        DEPENDS ${ui_path} ${VCL_FORM_LAYOUT_SCRIPT}
        COMMENT "Form layout ${base}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
    target_include_directories(${target} BEFORE PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()
