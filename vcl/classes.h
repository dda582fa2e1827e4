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

    TComponent *Owner() const { return ownedBy; }
    const std::string &Name() const { return componentName; }
    void SetName(std::string newName) { componentName = std::move(newName); }

    // The owned component of that name; null when there is none.
    TComponent *FindComponent(const char *wanted) const;
    const std::vector<TComponent *> &Components() const { return owned; }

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
