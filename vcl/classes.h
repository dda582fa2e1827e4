// The component tree: who owns whom, and a component's name. The same on
// every platform; forms and controls of every backend are components.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

    TComponent *Owner() const { return owner; }
    const std::string &Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }

    // The owned component of that name; null when there is none.
    TComponent *FindComponent(const char *componentName) const;
    const std::vector<TComponent *> &Components() const { return components; }

protected:
    // Deletes the owned components, the last made first, so that a control
    // goes before the one it was placed in.
    void DestroyComponents();

private:
    TComponent *owner = nullptr;
    std::string name;
    std::vector<TComponent *> components;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
