// The grid for screen readers: an IAccessible of its own, a table with a
// cell per normal cell of the grid, each named by the grid's cell hints. The
// rest (the window's parent, its focus state, its frame) comes from the
// standard object Windows makes for any window.
#include "vcl/win32/winapi.h"

#include "vcl/win32/com.h"
#include "vcl/win32/grid.h"
#include "vcl/win32/wstrings.h"
#include "vcl/readerquery.h"

#include <oleacc.h>

#include <cstdint>
#include <new>

namespace {

// oleacc and oleaut32, and the COM libraries they bring along, load when a
// screen reader first asks for the grid, not with the program: they cost
// start-up time, memory and time at the end for a cashier who needs none.
struct TAccessibilityLibraries
{
    // Each type is taken from the system header's declaration by decltype, which names the
    // function without calling it, so nothing here makes the program import the library at
    // start-up.
    decltype(&CreateStdAccessibleObject) createStandardObject = nullptr;
    decltype(&LresultFromObject) resultFromObject = nullptr;
    decltype(&SysAllocStringLen) allocString = nullptr;
    decltype(&VariantInit) variantInit = nullptr;
};

// A library that did not load and an export that is not there both come out as null, so the caller
// need only test the pointers, not the modules.
template <class Function>
Function procedure(HMODULE library, const char *name)
{
    // Through a pointer to a function of no type: a cast GCC lets pass without a warning.
    return library ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)))
                   : nullptr;
}

// Null when they cannot be loaded; the grid then answers as any window.
const TAccessibilityLibraries *accessibilityLibraries()
{
    // Initialised on the first call and kept for the life of the process: a failed load is not
    // tried again. The modules are never freed, since the pointers kept here lead into them.
    static const TAccessibilityLibraries libraries = [] {
        const HMODULE oleacc = LoadLibraryW(L"oleacc.dll"), oleaut = LoadLibraryW(L"oleaut32.dll");
        TAccessibilityLibraries loaded;
        loaded.createStandardObject = procedure<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        loaded.resultFromObject = procedure<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        loaded.allocString = procedure<decltype(&SysAllocStringLen)>(oleaut, "SysAllocStringLen");
        loaded.variantInit = procedure<decltype(&VariantInit)>(oleaut, "VariantInit");
        return loaded;
    }();
    // One missing function counts as none at all, so code that gets a non-null result may call any
    // of the four without a test of its own.
    const bool complete = libraries.createStandardObject && libraries.resultFromObject && libraries.allocString
                          && libraries.variantInit;
    return complete ? &libraries : nullptr;
}

// Called only once the grid's object exists, so the libraries are there.
void initVariant(VARIANT *variant)
{
    // Dereferenced without a test: a call before the libraries have loaded completely would go
    // through a null pointer.
    accessibilityLibraries()->variantInit(variant);
}

// A BSTR of a text; null for an empty one, which callers take as "none".
BSTR bstrOf(const UnicodeString &text)
{
    // The text is copied into a new BSTR, which the caller of the interface method has to free. A
    // failed allocation is null too, and so reads as an empty text.
    return text.IsEmpty() ? nullptr : accessibilityLibraries()->allocString(Wide(text), UINT(text.Length()));
}

// Answers with a child id as a plain number (VT_I4), the form in which cell() and isSelf() take it
// back from the reader.
void setChild(VARIANT *result, LONG child)
{
    initVariant(result);
    result->vt = VT_I4;
    result->lVal = child;
}

} // namespace

// Questions about the table itself go mostly to the standard object, questions about a cell to the
// grid behind window. The object is reference counted and can outlive the grid, so each path to
// window or standard has to allow for null after Disconnect().
class TGridAccessible final : public IAccessible
{
public:
    explicit TGridAccessible(TWin32GridWindow *table) : window(table)
    {
        // The result is not checked here: if no standard object could be made, standard stays null
        // and the methods that forward to it answer CO_E_OBJNOTCONNECTED, while the cells still
        // work.
        accessibilityLibraries()->createStandardObject(table->Handle(), OBJID_CLIENT,
                                                       IID_PPV_ARGS(standard.ReleaseAndGetAddressOf()));
    }

    // The grid goes: whoever still holds the object is told so from then on.
    void Disconnect()
    {
        // Both go together: window would otherwise point to a grid that no longer exists, and the
        // standard object speaks for the same window handle.
        window = nullptr;
        standard.Reset();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (!object)
            return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three ids. The reference added here belongs to the caller, who gives it back by
        // Release().
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *object = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone after "delete this"; the return
        // below must not touch the object.
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            Disconnect();
            delete this;
        }
        return ULONG(left);
    }

    // IDispatch: screen readers call IAccessible directly; there is no type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                                     UINT *) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        return standard ? standard->get_accParent(parent) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        if (!window)
            return CO_E_OBJNOTCONNECTED;
        *count = window->grid.CellStore().NormalCount();
        // Child ids run from 1 to this count. The fixed rows and columns are not in it, so a
        // reader that walks the children never meets them.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The cells are simple elements of the table, not objects of their own.
        return cell(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        if (isSelf(child))
            return standard ? standard->get_accName(child, name) : CO_E_OBJNOTCONNECTED;
        const auto at = cell(child);
        if (!at)
            return E_INVALIDARG;
        *name = bstrOf(window->grid.CellName(at->first, at->second));
        // A cell without a hint is no error: the reader gets S_FALSE and a null name.
        return *name ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        if (!value)
            return E_POINTER;
        *value = nullptr;
        if (isSelf(child))
            return standard ? standard->get_accValue(child, value) : CO_E_OBJNOTCONNECTED;
        // A valid cell has no separate value, as its text is told by the name; only an id that
        // leads to no cell is an error.
        return cell(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        if (!description)
            return E_POINTER;
        *description = nullptr;
        if (isSelf(child))
            return standard ? standard->get_accDescription(child, description) : CO_E_OBJNOTCONNECTED;
        const auto at = cell(child);
        if (!at)
            return E_INVALIDARG;
        *description = bstrOf(window->grid.CellDescription(at->first, at->second));
        return *description ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        if (!role)
            return E_POINTER;
        // Set to empty before the first return that can fail, so that the caller can clear the
        // variant whatever the answer is.
        initVariant(role);
        if (!window)
            return CO_E_OBJNOTCONNECTED;
        if (!isSelf(child) && !cell(child))
            return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = isSelf(child) ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_CELL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        if (!state)
            return E_POINTER;
        initVariant(state);
        if (isSelf(child))
            return standard ? standard->get_accState(child, state) : CO_E_OBJNOTCONNECTED;
        const auto at = cell(child);
        if (!at)
            return E_INVALIDARG;
        LONG flags = STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
        // Only one cell can be the cursor's, but Selects() may hold for several. Focus and
        // selection are therefore tested apart, and a cell may carry either flag, both or none.
        const bool cursor = at->first == window->grid.Cursor().Col() && at->second == window->grid.Cursor().Row();
        // Without the keyboard focus in the grid, the cursor's cell is not reported as focused,
        // which agrees with get_accFocus.
        if (cursor && window->grid.Focused())
            flags |= STATE_SYSTEM_FOCUSED;
        if (window->grid.Cursor().Selects(at->first, at->second))
            flags |= STATE_SYSTEM_SELECTED;
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        if (!help)
            return E_POINTER;
        *help = nullptr;
        return isSelf(child) || cell(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT, LONG *topic) override
    {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        if (!shortcut)
            return E_POINTER;
        *shortcut = nullptr;
        if (isSelf(child))
            return standard ? standard->get_accKeyboardShortcut(child, shortcut) : CO_E_OBJNOTCONNECTED;
        return cell(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override
    {
        if (!focus)
            return E_POINTER;
        initVariant(focus);
        if (!window)
            return CO_E_OBJNOTCONNECTED;
        // The variant stays empty with S_FALSE: the focus is somewhere outside the grid.
        if (!window->grid.Focused())
            return S_FALSE;
        setChild(focus, window->grid.CellStore().ChildId(window->grid.Cursor().Col(), window->grid.Cursor().Row()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override
    {
        if (!selection)
            return E_POINTER;
        initVariant(selection);
        if (!window)
            return CO_E_OBJNOTCONNECTED;
        // The cursor's cell stands for the range it is in.
        if (!window->grid.Selection())
            return S_FALSE;
        setChild(selection, window->grid.CellStore().ChildId(window->grid.Cursor().Col(), window->grid.Cursor().Row()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        if (!action)
            return E_POINTER;
        *action = nullptr;
        return isSelf(child) || cell(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        // The table itself is no cell, so selecting it with CHILDID_SELF ends in E_INVALIDARG
        // here. The null window is told apart only after that, and window is known to be set from
        // here on.
        const auto at = cell(child);
        if (!at)
            return window ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
        // Only one cell can be taken at a time: extending, adding to or removing from a selection
        // is refused before anything has changed.
        if (flags & ~(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION))
            return E_INVALIDARG;
        if (flags & SELFLAG_TAKEFOCUS)
            SetFocus(window->Handle());
        // Either flag alone moves the grid to the cell, since focus within the grid is where its
        // cursor is. With no flag set, nothing happens and the call still succeeds.
        if (flags & (SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION))
            window->events.NativeGridSelect(at->first, at->second);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG *left, LONG *top, LONG *width, LONG *height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        if (isSelf(child))
            return standard ? standard->accLocation(left, top, width, height, child) : CO_E_OBJNOTCONNECTED;
        const auto at = cell(child);
        if (!at)
            return E_INVALIDARG;
        // CellRect is in client coordinates and the reader wants screen ones. Only the corner is
        // moved: with the client area at (300, 200), a cell at (10, 40) is reported at (310, 240),
        // its width and height unchanged.
        const TRect bounds = window->CellRect(at->first, at->second);
        POINT origin{bounds.Left, bounds.Top};
        ClientToScreen(window->Handle(), &origin);
        *left = origin.x;
        *top = origin.y;
        *width = bounds.Width;
        *height = bounds.Height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT *end) override
    {
        if (!end)
            return E_POINTER;
        initVariant(end);
        if (!window)
            return CO_E_OBJNOTCONNECTED;
        // These four bounds are inclusive and leave out the fixed cells. With one fixed column and
        // four columns in all, firstCol is 1 and lastCol is 3.
        const int firstCol = TStringGrid::FixedCols;
        const int firstRow = TStringGrid::FixedRows;
        const int lastCol = window->grid.CellStore().ColCount() - 1;
        const int lastRow = window->grid.CellStore().RowCount() - 1;
        if (isSelf(start)) {
            // Without a normal cell there is no id to give, so an empty grid falls through to the
            // standard object.
            if (window->grid.CellStore().NormalCount() > 0 && direction == NAVDIR_FIRSTCHILD) {
                setChild(end, window->grid.CellStore().ChildId(firstCol, firstRow));
                return S_OK;
            }
            if (window->grid.CellStore().NormalCount() > 0 && direction == NAVDIR_LASTCHILD) {
                setChild(end, window->grid.CellStore().ChildId(lastCol, lastRow));
                return S_OK;
            }
            // Siblings of the grid in its window are the standard object's business.
            return standard ? standard->accNavigate(direction, start, end) : CO_E_OBJNOTCONNECTED;
        }
        const auto at = cell(start);
        if (!at)
            return E_INVALIDARG;
        // A working copy that may step outside the grid; the one range check after the switch
        // catches that for all directions.
        auto [column, row] = *at;
        switch (direction) {
        case NAVDIR_LEFT: --column; break;
        case NAVDIR_RIGHT: ++column; break;
        case NAVDIR_UP: --row; break;
        case NAVDIR_DOWN: ++row; break;
        case NAVDIR_NEXT:
            // Reading order: after a row's last cell comes the first of the next row. With columns
            // 1 to 3, the step from (3, 2) leads to (1, 3); from the last row it leads past
            // lastRow and ends in S_FALSE.
            if (++column > lastCol) {
                column = firstCol;
                ++row;
            }
            break;
        case NAVDIR_PREVIOUS:
            // The mirror of NAVDIR_NEXT: from (1, 3) back to (3, 2), and from the very first cell
            // to a row above firstRow, which the check below refuses.
            if (--column < firstCol) {
                column = lastCol;
                --row;
            }
            break;
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
            return S_FALSE; // a cell has no children
        default:
            return E_INVALIDARG;
        }
        // Left, right, up and down stop at the edge and do not wrap; the variant is still empty
        // then.
        if (column < firstCol || column > lastCol || row < firstRow || row > lastRow)
            return S_FALSE;
        setChild(end, window->grid.CellStore().ChildId(column, row));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT *found) override
    {
        if (!found)
            return E_POINTER;
        initVariant(found);
        if (!window)
            return CO_E_OBJNOTCONNECTED;
        POINT at{x, y};
        ScreenToClient(window->Handle(), &at);
        RECT client;
        GetClientRect(window->Handle(), &client);
        // A point outside the client area hits nothing, which differs from a point inside it that
        // is on no normal cell.
        if (!PtInRect(&client, at))
            return S_FALSE;
        // A cell's line counts as the cell, as it does for the mouse.
        const auto hit = window->cellAt(at.x, at.y);
        // Fixed cells have no child id, so a point on one, or on the empty room beside the cells,
        // answers with the table itself.
        const bool normal = hit && hit->first >= TStringGrid::FixedCols && hit->second >= TStringGrid::FixedRows;
        setChild(found, normal ? window->grid.CellStore().ChildId(hit->first, hit->second) : CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return isSelf(child) || cell(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object can only go by its last Release(); a local variable or a delete
    // from outside does not compile.
    ~TGridAccessible() = default;

    static bool isSelf(const VARIANT &child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // The (column, row) of a child id; none for the table itself, a wrong id or a grid that is gone.
    // Ids count the normal cells from 1, row by row, as the layer's rule for a reader's cells does from 0.
    std::optional<std::pair<int, int>> cell(const VARIANT &child) const
    {
        if (!window || child.vt != VT_I4)
            return std::nullopt;
        const TGridCells &cells = window->grid.CellStore();
        // Widened to 64 bits before the subtraction, which would overflow a LONG at its smallest
        // value. Id 0, the table itself, becomes -1 and so is no cell.
        const auto at = ReaderCellOfIndex(std::int64_t(child.lVal) - 1, cells.RowCount() - TStringGrid::FixedRows,
                                          cells.ColCount() - TStringGrid::FixedCols);
        if (!at)
            return std::nullopt;
        // The layer answers (row, column) without the fixed cells, this returns (column, row) with
        // them. With three normal columns, id 5 is index 4, so row 1 and column 1; with one fixed
        // row and column each, that gives (2, 2).
        return std::pair{at->second + TStringGrid::FixedCols, at->first + TStringGrid::FixedRows};
    }

    // Starts at 1 for whoever creates the object, so the creator adopts it without another
    // AddRef().
    LONG references = 1;
    // Not owned: the grid clears it through Disconnect() before it goes.
    TWin32GridWindow *window;
    TComPtr<IAccessible> standard;
};

// ---- the grid's side ----

LRESULT TWin32GridWindow::accessibleObject(WPARAM wParam, LPARAM lParam)
{
    // Only the client area is ours; the frame and the rest are the system's.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT) || !accessibilityLibraries())
        return DefaultHandler(WM_GETOBJECT, wParam, lParam);
    // Made at the first request and kept, so later requests get the same object.
    if (!accessible) {
        accessible.Attach(new (std::nothrow) TGridAccessible(this));
        if (!accessible)
            return DefaultHandler(WM_GETOBJECT, wParam, lParam);
    }
    // The system takes its own reference for the reader, so the object may live on after the grid
    // has let go of its own. The number returned has to go back unchanged as the answer to
    // WM_GETOBJECT.
    return accessibilityLibraries()->resultFromObject(IID_IAccessible, wParam, accessible.Get());
}

void TWin32GridWindow::releaseAccessible()
{
    // Null if no reader ever asked. Disconnect() has to come before Reset(), which may destroy the
    // object or, if a reader still holds it, leave it alive with no way to reach it from here.
    if (accessible) {
        // The member only ever holds our own object.
        static_cast<TGridAccessible *>(accessible.Get())->Disconnect();
        accessible.Reset();
    }
}
