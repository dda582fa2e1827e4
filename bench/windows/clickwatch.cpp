// Runs two programs with the box-office window side by side and times, in
// interleaved pairs: start to the window fully painted, each command from the
// click to its box (or label) fully painted, and a close request to the end of
// the process. "Fully painted" is visible with no update region left in the
// window or any of its children, polled from outside.
// Usage: clickwatch ROUNDS A.exe B.exe  (prints medians, their ratio, min and max of the pair ratios)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

double now()
{
    static const double unit = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1000.0 / double(frequency.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * unit;
}

[[noreturn]] void fail(const char *what, const wchar_t *program)
{
    std::fprintf(stderr, "clickwatch: %s (%ls)\n", what, program);
    std::exit(1);
}

BOOL CALLBACK noteUnpainted(HWND child, LPARAM unpainted)
{
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool *>(unpainted) = true;
        return FALSE;
    }
    return TRUE;
}

bool painted(HWND window)
{
    if (!IsWindowVisible(window) || GetUpdateRect(window, nullptr, FALSE))
        return false;
    bool unpainted = false;
    EnumChildWindows(window, noteUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

struct Search {
    DWORD process;
    const wchar_t *className; // nullptr: any
    HWND skip;
    HWND found;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM data)
{
    auto &search = *reinterpret_cast<Search *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || window == search.skip || !IsWindowVisible(window))
        return TRUE;
    wchar_t name[64];
    if (search.className && (!GetClassNameW(window, name, 64) || wcscmp(name, search.className) != 0))
        return TRUE;
    search.found = window;
    return FALSE;
}

HWND visibleWindowOf(DWORD process, const wchar_t *className, HWND skip = nullptr)
{
    Search search{process, className, skip, nullptr};
    EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Controls {
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM data)
{
    reinterpret_cast<Controls *>(data)->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> children(HWND parent)
{
    Controls controls;
    EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&controls));
    return controls.windows;
}

std::wstring textOf(HWND window)
{
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

bool isClass(HWND window, const wchar_t *className)
{
    wchar_t name[64];
    return GetClassNameW(window, name, 64) && _wcsicmp(name, className) == 0;
}

HWND buttonNamed(HWND form, const wchar_t *caption)
{
    for (HWND window : children(form))
        if (isClass(window, L"Button") && textOf(window) == caption)
            return window;
    return nullptr;
}

// The edit fields beside a button, top to bottom.
std::vector<HWND> fieldsBeside(HWND button)
{
    std::vector<std::pair<RECT, HWND>> fields;
    for (HWND window : children(GetParent(button))) {
        if (GetParent(window) == GetParent(button) && isClass(window, L"Edit")) {
            RECT place;
            GetWindowRect(window, &place);
            fields.push_back({place, window});
        }
    }
    std::sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) { return a.first.top < b.first.top; });
    std::vector<HWND> out;
    for (const auto &field : fields)
        out.push_back(field.second);
    return out;
}

struct Running {
    const wchar_t *program;
    PROCESS_INFORMATION process{};
    HWND form = nullptr;
};

// Starts the program and returns the milliseconds to its window fully painted.
double start(Running &running)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = L"\"" + std::wstring(running.program) + L"\"";
    const double begin = now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &running.process))
        fail("cannot start", running.program);
    const double deadline = begin + 20000;
    for (;;) {
        if (!running.form)
            running.form = visibleWindowOf(running.process.dwProcessId, nullptr);
        if (running.form && painted(running.form))
            return now() - begin;
        if (now() > deadline)
            fail("no painted window", running.program);
        Sleep(1);
    }
}

// Sends a close request and returns the milliseconds to the end of the process.
double close(Running &running)
{
    const double begin = now();
    PostMessageW(running.form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(running.process.hProcess, 10000) != WAIT_OBJECT_0)
        fail("still runs 10 s after the close request", running.program);
    const double ended = now() - begin;
    CloseHandle(running.process.hProcess);
    CloseHandle(running.process.hThread);
    running.form = nullptr;
    return ended;
}

void settle(HWND form)
{
    const double deadline = now() + 5000;
    while (!painted(form) && now() < deadline)
        Sleep(1);
}

struct Command {
    const char *name;
    const wchar_t *button;
    const wchar_t *fields[3]; // what goes into the fields beside the button
    UINT answer;              // the box's button that closes it; 0: no box, a label changes
};

const Command commands[] = {
    {"sale", L"Platz verkaufen", {L"3", L"4", L"Anna"}, IDOK},
    {"owner query", L"Besitzer anzeigen", {L"3", L"4"}, IDOK},
    {"takings", L"Gesamteinnahmen anzeigen", {}, 0},
    {"cancellation", L"Platz stornieren", {L"3", L"4"}, IDOK},
    {"question (answered No)", L"neue Vorstellung", {}, IDNO},
};

// Clicks the command's button and returns the milliseconds to its box fully painted; closes the box.
double click(const Running &running, const Command &command)
{
    HWND button = buttonNamed(running.form, command.button);
    if (!button)
        fail("no such button", command.button);
    const std::vector<HWND> fields = fieldsBeside(button);
    for (size_t i = 0; i < fields.size() && i < 3 && command.fields[i]; ++i)
        SendMessageW(fields[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.fields[i]));
    settle(running.form);

    const double begin = now();
    if (!command.answer) {
        // No box: the click has run when the sent click returns.
        SendMessageW(button, BM_CLICK, 0, 0);
        while (!painted(running.form))
            Sleep(1);
        return now() - begin;
    }
    PostMessageW(button, BM_CLICK, 0, 0);
    const double deadline = begin + 10000;
    HWND box = nullptr;
    for (;;) {
        if (!box)
            box = visibleWindowOf(running.process.dwProcessId, L"#32770", running.form);
        if (box && painted(box))
            break;
        if (now() > deadline)
            fail("no box painted", command.button);
        Sleep(1);
    }
    const double shown = now() - begin;
    HWND answer = GetDlgItem(box, int(command.answer));
    if (!answer)
        fail("the box lacks the answer's button", command.button);
    PostMessageW(answer, BM_CLICK, 0, 0);
    while (IsWindow(box) && now() < deadline + 10000)
        Sleep(1);
    settle(running.form);
    return shown;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char *what, const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    std::printf("%-44s %9.2f ms %9.2f ms   ratio %.3f  (pairs %.2f to %.2f)\n", what, median(a), median(b),
                median(a) / median(b), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: clickwatch ROUNDS A.exe B.exe\n");
        return 2;
    }
    const int rounds = std::max(1, _wtoi(argv[1]));
    Running a{argv[2]}, b{argv[3]};
    constexpr size_t commandCount = sizeof commands / sizeof commands[0];
    std::vector<double> startA, startB, closeA, closeB, commandA[commandCount], commandB[commandCount];

    // One round unmeasured: the first start pays for reading from disk.
    // Every other round B goes first: the program that goes second meets the
    // other's window already there, and the one that closes first has the
    // system activate the other's window as its own goes.
    for (int round = -1; round < rounds; ++round) {
        const bool aFirst = round % 2 == 0;
        const auto pair = [aFirst](auto &&measure, Running &first, Running &second) {
            double one, two;
            if (aFirst)
                one = measure(first), two = measure(second);
            else
                two = measure(second), one = measure(first);
            return std::pair{one, two};
        };
        const auto [sa, sb] = pair([](Running &r) { return start(r); }, a, b);
        for (size_t i = 0; i < commandCount; ++i) {
            const auto [ca, cb] = pair([i](Running &r) { return click(r, commands[i]); }, a, b);
            if (round >= 0)
                commandA[i].push_back(ca), commandB[i].push_back(cb);
        }
        const auto [ea, eb] = pair([](Running &r) { return close(r); }, a, b);
        if (round >= 0) {
            startA.push_back(sa), startB.push_back(sb);
            closeA.push_back(ea), closeB.push_back(eb);
        }
    }
    std::printf("%-44s %12s %12s\n", ("medians of " + std::to_string(rounds) + " interleaved pairs").c_str(), "A", "B");
    report("start to window fully painted", startA, startB);
    for (size_t i = 0; i < commandCount; ++i)
        report(((commands[i].answer ? "click to box painted: " : "click to label painted: ") + std::string(commands[i].name)).c_str(),
               commandA[i], commandB[i]);
    report("close request to end of process", closeA, closeB);
    return 0;
}
