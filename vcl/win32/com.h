// One counted reference to a COM object, released exactly once: the shape of
// WRL's ComPtr, whose header would bring <windows.h> and OLE's headers into
// every header that holds one.
#pragma once

#include <utility>

template <class Interface>
class TComPtr
{
public:
    TComPtr() = default;
    ~TComPtr() { Reset(); }
    TComPtr(TComPtr &&other) noexcept : object(std::exchange(other.object, nullptr)) {}
    TComPtr &operator=(TComPtr &&other) noexcept
    {
        if (this != &other)
            Attach(std::exchange(other.object, nullptr));
        return *this;
    }

    Interface *Get() const { return object; }
    Interface *operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

    // Takes over a reference that is already counted, such as a new object's first.
    void Attach(Interface *counted)
    {
        Reset();
        object = counted;
    }
    // For a call that hands out a counted reference through an out parameter.
    Interface **ReleaseAndGetAddressOf()
    {
        Reset();
        return &object;
    }
    void Reset()
    {
        if (object)
            std::exchange(object, nullptr)->Release();
    }

private:
    Interface *object = nullptr;
};
