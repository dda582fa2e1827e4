// The component tree: who owns whom, and a component's name. The same on
// every platform; forms and controls of every backend are components.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TNativeParent;

class TObject
{
public:
    virtual ~TObject() = default;
};

// Owns the components made with it as their owner and deletes them with itself.
class TComponent : public TObject
{
public:
    explicit TComponent(TComponent *Owner);
    ~TComponent() override;

    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return ownedBy; }
    const std::string &Name() const { return componentName; }
    void SetName(std::string newName) { componentName = std::move(newName); }

    // The owned component of that name; null when there is none.
    TComponent *FindComponent(const char *wanted) const;
    const std::vector<TComponent *> &Components() const { return owned; }

    // What the native parts of controls placed in this component are made
    // inside (vcl/native.h); null for one that holds no controls, or not yet.
    virtual TNativeParent *NativeContainer() const { return nullptr; }

protected:
    // Deletes the owned components, the last made first, so that a control
    // goes before the one it was placed in.
    void DestroyComponents();

private:
    TComponent *ownedBy = nullptr;
    std::string componentName;
    std::vector<TComponent *> owned;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
