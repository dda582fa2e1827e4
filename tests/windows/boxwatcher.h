// Sees every message box the test's thread opens, keeps what it showed and
// answers it with a real click on one of its buttons, from inside the box's
// own modal loop: a WH_CBT hook learns each box as it activates and puts a
// timer on it, and the timer's callback runs in that loop.
#pragma once

#include <windows.h>

#include "vcl/sysutils.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct SeenBox
{
    HWND handle = nullptr;
    UnicodeString title;
    UnicodeString text; // the static 0xFFFF
    UINT icon = 0;      // MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION or 0
    std::vector<UnicodeString> buttons;
    HWND owner = nullptr;
    bool ownerEnabled = true; // false while a box modal to its owner is open
};

class BoxWatcher
{
public:
    using Answer = std::function<void(HWND box)>;

    BoxWatcher();
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher &) = delete;
    BoxWatcher &operator=(const BoxWatcher &) = delete;

    // Answers for the next boxes, in the order they appear. A box with no
    // answer waiting is closed with OK, or with No if it is a question,
    // which counts as unanswered.
    void answer(Answer answer);
    void press(int button);
    // A click on the box's button of that id, posted as a user's would come.
    static void click(HWND box, int button);

    std::vector<SeenBox> seen;
    int unanswered = 0;
    bool callbackFailed = false;
    std::size_t pendingAnswers() const { return answers.size(); }

    // The texts of the boxes seen since the last call.
    std::vector<UnicodeString> takeTexts();

private:
    static LRESULT CALLBACK hookProcedure(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK answerTimer(HWND box, UINT, UINT_PTR id, DWORD);
    void answerBox(HWND box);

    HHOOK hook = nullptr;
    BoxWatcher *previous = nullptr;
    std::deque<Answer> answers;
    std::vector<HWND> known;
};

UnicodeString WindowTextOf(HWND window);
std::wstring ClassNameOf(HWND window);
// The visible ownerless and owned dialog windows of this thread.
std::vector<HWND> OpenBoxes();
