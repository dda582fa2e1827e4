#include "vcl/classes.h"

#include <algorithm>

TComponent::TComponent(TComponent *Owner) : owner(Owner)
{
    if (owner)
        owner->components.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner)
        std::erase(owner->components, this);
}

void TComponent::DestroyComponents()
{
    while (!components.empty())
        delete components.back(); // takes itself out of the list
}

TComponent *TComponent::FindComponent(const char *componentName) const
{
    for (TComponent *component : components)
        if (component->Name() == componentName)
            return component;
    return nullptr;
}
