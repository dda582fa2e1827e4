// Small owners of GDI resources, so that none leaks on an early return or an
// exception: an object deleted, a selection undone, a device context
// released, each exactly once (COM references: com.h).
#pragma once

#include "vcl/win32/winapi.h"

#include <utility>

// A device context to measure text in: no window's, made once.
HDC MeasuringDc();

// Owns a GDI object (a font, a bitmap, a brush) and deletes it.
template <class Handle>
class TGdiObject
{
public:
    TGdiObject() = default;
    explicit TGdiObject(Handle owned) : handle(owned) {}
    ~TGdiObject() { reset(); }
    TGdiObject(TGdiObject &&other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    TGdiObject &operator=(TGdiObject &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.handle, nullptr));
        return *this;
    }

    Handle get() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }
    void reset(Handle replacement = nullptr)
    {
        if (handle)
            DeleteObject(handle);
        handle = replacement;
    }

private:
    Handle handle = nullptr;
};

using TFontHandle = TGdiObject<HFONT>;
using TBitmapHandle = TGdiObject<HBITMAP>;

// Selects an object into a device context for as long as it lives.
class TSelectObject
{
public:
    TSelectObject(HDC into, HGDIOBJ object) : dc(into), previous(SelectObject(into, object)) {}
    ~TSelectObject() { SelectObject(dc, previous); }
    TSelectObject(const TSelectObject &) = delete;
    TSelectObject &operator=(const TSelectObject &) = delete;

private:
    HDC dc;
    HGDIOBJ previous;
};

// The device context of a window (or of the screen, for null), released at the end.
class TWindowDc
{
public:
    explicit TWindowDc(HWND of) : window(of), dc(GetDC(of)) {}
    ~TWindowDc()
    {
        if (dc)
            ReleaseDC(window, dc);
    }
    TWindowDc(const TWindowDc &) = delete;
    TWindowDc &operator=(const TWindowDc &) = delete;

    HDC get() const { return dc; }

private:
    HWND window;
    HDC dc;
};

// A memory device context compatible with another, deleted at the end.
class TMemoryDc
{
public:
    explicit TMemoryDc(HDC compatible) : dc(CreateCompatibleDC(compatible)) {}
    ~TMemoryDc()
    {
        if (dc)
            DeleteDC(dc);
    }
    TMemoryDc(const TMemoryDc &) = delete;
    TMemoryDc &operator=(const TMemoryDc &) = delete;

    HDC get() const { return dc; }

private:
    HDC dc;
};

// BeginPaint and EndPaint of one WM_PAINT.
class TPaintDc
{
public:
    explicit TPaintDc(HWND of) : window(of), dc(BeginPaint(of, &paint)) {}
    ~TPaintDc() { EndPaint(window, &paint); }
    TPaintDc(const TPaintDc &) = delete;
    TPaintDc &operator=(const TPaintDc &) = delete;

    HDC get() const { return dc; }
    const RECT &Dirty() const { return paint.rcPaint; }

private:
    HWND window;
    PAINTSTRUCT paint{};
    HDC dc;
};
