/*
 * Records and answers a thread's message boxes through a CBT hook and a timer on each box.
 * Activation enters the box in known and starts its timer; when the timer fires, the box's
 * contents are copied into seen and the next queued answer runs, or a default click is posted. The
 * static callbacks get no object, so they find the watcher through a thread-local pointer, which
 * constructor and destructor keep like a stack. Nested watchers must therefore end in reverse
 * order, on the thread that made them.
 */
#include "boxwatcher.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The watcher the hook and the timers report to; one at a time per thread.
thread_local BoxWatcher *current = nullptr;

// Timer ids count per window, so one value serves several open boxes.
constexpr UINT_PTR answerTimerId = 0x4B48;

UINT iconOf(HWND box)
{
    const std::pair<LPCWSTR, UINT> icons[] = {
        {IDI_ERROR, MB_ICONERROR},
        {IDI_WARNING, MB_ICONWARNING},
        {IDI_INFORMATION, MB_ICONINFORMATION},
        {IDI_QUESTION, MB_ICONQUESTION},
    };
    // Found by style: the icon's id is 20 on Windows and another under Wine.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The static's type is a number in the low style bits, not a flag, so it is masked out and
        // compared whole.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON || !IsWindowVisible(child))
            continue;
        // The box shows the system's shared icons, so the handles compare equal.
        const auto shown = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        for (const auto &[name, style] : icons)
            if (shown && shown == LoadIconW(nullptr, name))
                return style;
    }
    return 0;
}

} // namespace

UnicodeString WindowTextOf(HWND window)
{
    if (!window)
        return {};
    // One unit more for the NUL that WM_GETTEXT writes. The announced length may exceed the real
    // one, so the result takes its length from the second call.
    std::wstring text(std::size_t(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const LRESULT length = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return UnicodeString(reinterpret_cast<const char16_t *>(text.data()), std::size_t(std::max<LRESULT>(length, 0)));
}

std::wstring ClassNameOf(HWND window)
{
    wchar_t name[256];
    const int length = GetClassNameW(window, name, int(std::size(name)));
    return std::wstring(name, std::size_t(std::max(length, 0)));
}

namespace {

// On i686 a lambda is no CALLBACK: a function of its own, which throws nothing.
BOOL CALLBACK collectBox(HWND window, LPARAM list)
{
    // A longer class name is cut to 15 characters and still cannot equal this one.
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
    // FALSE would end the enumeration at the first box.
    return TRUE;
}

} // namespace

std::vector<HWND> OpenBoxes()
{
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), collectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

BoxWatcher::BoxWatcher() : previous(current)
{
    // Set before the hook exists, so its first call already finds this watcher.
    current = this;
    hook = SetWindowsHookExW(WH_CBT, hookProcedure, nullptr, GetCurrentThreadId());
}

BoxWatcher::~BoxWatcher()
{
    if (hook)
        UnhookWindowsHookEx(hook);
    current = previous;
}

void BoxWatcher::answer(Answer next)
{
    answers.push_back(std::move(next));
}

void BoxWatcher::press(int button)
{
    answer([button](HWND box) { click(box, button); });
}

void BoxWatcher::click(HWND box, int button)
{
    // Posted, not sent: the box stays open until its loop takes the click, so an answer may go on
    // reading it.
    if (HWND target = GetDlgItem(box, button))
        PostMessageW(target, BM_CLICK, 0, 0);
    else if (current)
        current->callbackFailed = true;
}

std::vector<UnicodeString> BoxWatcher::takeTexts()
{
    std::vector<UnicodeString> texts;
    for (const SeenBox &box : seen)
        texts.push_back(box.text);
    seen.clear();
    return texts;
}

// Nothing may unwind through the system's frames: each callback catches everything.
LRESULT CALLBACK BoxWatcher::hookProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    if (current) {
        try {
            const auto window = reinterpret_cast<HWND>(wParam);
            auto &known = current->known;
            if (code == HCBT_ACTIVATE && ClassNameOf(window) == L"#32770"
                && std::find(known.begin(), known.end(), window) == known.end()) {
                // A box activated again is not answered twice. The handle is forgotten on
                // destruction, since Windows may give it to a later box.
                known.push_back(window);
                SetTimer(window, answerTimerId, 0, answerTimer);
            }
            if (code == HCBT_DESTROYWND)
                std::erase(known, window);
        } catch (...) {
            current->callbackFailed = true;
        }
    }
    // A nonzero result would forbid the activation or destruction, so the next hook's result is
    // passed on even after a failure.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK BoxWatcher::answerTimer(HWND box, UINT, UINT_PTR id, DWORD)
{
    // Timers repeat. If an answer opens another box, the inner loop would fire this one again and
    // answer the outer box twice.
    KillTimer(box, id);
    if (!current)
        return;
    try {
        current->answerBox(box);
    } catch (...) {
        current->callbackFailed = true;
    }
}

void BoxWatcher::answerBox(HWND box)
{
    SeenBox shown;
    shown.handle = box;
    shown.title = WindowTextOf(box);
    shown.text = WindowTextOf(GetDlgItem(box, 0xFFFF));
    shown.icon = iconOf(box);
    shown.owner = GetWindow(box, GW_OWNER);
    shown.ownerEnabled = !shown.owner || IsWindowEnabled(shown.owner);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassNameOf(child) == L"Button" && IsWindowVisible(child))
            shown.buttons.push_back(WindowTextOf(child));
    seen.push_back(shown);

    if (!answers.empty()) {
        // Taken off the queue before it runs, because an answer may open a box that needs the next
        // entry.
        const Answer next = std::move(answers.front());
        answers.pop_front();
        next(box);
        return;
    }
    // An information box is closed with OK; a question nobody answered is a fault of the test.
    if (GetDlgItem(box, IDYES)) {
        ++unanswered;
        click(box, IDNO);
    } else {
        click(box, IDOK);
    }
}
