/*
 * Maps form classes, by their C++ type, to their registered layout text and binder. StoredLayout
 * parses a layout on first request and keeps the result for later forms.
 */
#include "vcl/formclass.h"
#include "vcl/formlayout.h"

#include <typeindex>
#include <unordered_map>

namespace {

std::unordered_map<std::type_index, TFormClassInfo> &registry()
{
    // Filled during static initialisation, from whichever unit comes first.
    static std::unordered_map<std::type_index, TFormClassInfo> classes;
    return classes;
}

} // namespace

void RegisterFormClass(const std::type_info &formClass, const TFormClassInfo &info)
{
    registry().insert_or_assign(std::type_index(formClass), info);
}

const TFormClassInfo *FindFormClass(const std::type_info &formClass)
{
    const auto found = registry().find(std::type_index(formClass));
    return found == registry().end() ? nullptr : &found->second;
}

const TFormLayout &StoredLayout(const std::type_info &formClass)
{
    static std::unordered_map<std::type_index, TFormLayout> read;
    const auto found = read.find(formClass);
    if (found != read.end())
        return found->second;
    const TFormClassInfo *info = FindFormClass(formClass);
    if (!info)
        throw Exception(UnicodeString("Zur Formularklasse ") + formClass.name() + " gibt es kein Fensterlayout");
    // Stored only after parsing succeeds, so a faulty layout throws again next time. References
    // handed out stay valid, since an unordered_map does not move its elements when it grows.
    return read.emplace(formClass, ParseFormLayout(info->Layout)).first->second;
}
