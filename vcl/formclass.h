// How a form class finds its stored layout.
//
// The build turns each form's Designer file into a small header (see
// cmake/FormLayout.cmake) that the form unit includes: it holds the layout's
// text and a binder that points the form's fields at the controls built from
// it and publishes the methods its buttons name. Including it registers the
// form class; TApplication::CreateForm looks the class up by its type.
#pragma once

#include <string_view>
#include <typeinfo>

struct TFormClassInfo
{
    const char *ResourceName;
    std::string_view Layout;
    void (*Bind)(void *form);
};

void RegisterFormClass(const std::type_info &formClass, const TFormClassInfo &info);
// Null for a class without a stored layout.
const TFormClassInfo *FindFormClass(const std::type_info &formClass);

struct TFormLayout;
// The stored layout of a form class, read once however many forms of it are
// made. Throws Exception for a class without one.
const TFormLayout &StoredLayout(const std::type_info &formClass);

template <class Form>
struct TFormClass
{
    TFormClass(const char *resourceName, std::string_view layout, void (*bind)(void *form))
    {
        RegisterFormClass(typeid(Form), {resourceName, layout, bind});
    }
};
