/*
 * Keeps both ends of the ownership tree in step: a component enters its owner's list when made and
 * leaves it when destroyed.
 */
#include "vcl/classes.h"

#include <algorithm>

TComponent::TComponent(TComponent *Owner) : ownedBy(Owner)
{
    if (ownedBy)
        ownedBy->owned.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (ownedBy)
        std::erase(ownedBy->owned, this);
}

void TComponent::DestroyComponents()
{
    // Ends only because each destructor shortens the list.
    while (!owned.empty())
        delete owned.back(); // takes itself out of the list
}

TComponent *TComponent::FindComponent(const char *wanted) const
{
    for (TComponent *component : owned)
        if (component->Name() == wanted)
            return component;
    return nullptr;
}
