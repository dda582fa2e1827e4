#include "vcl/textrules.h"

#include <algorithm>
#include <string>

UnicodeString ExceptionBoxText(const UnicodeString &message)
{
    UnicodeString text = message;
    if (!text.IsEmpty() && text.Units().back() > u'.')
        text += ".";
    return text;
}

namespace {

// Lower case for the letters a program file's name can hold on the systems
// we run on: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t toLower(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return char16_t(c + 0x20);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddLower ? c % 2 == 1 : c % 2 == 0)
            return char16_t(c + 1);
        return c == 0x178 ? char16_t(0xFF) : c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 0x50);
    return c;
}

} // namespace

UnicodeString TitleFromFileName(const UnicodeString &fileName)
{
    const std::u16string &units = fileName.Units();
    std::u16string name = units.substr(0, units.find(u'.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = toLower(name[i]);
    return UnicodeString(std::move(name));
}

namespace {

constexpr char16_t ellipsis = u'…';
constexpr char16_t zeroWidthSpace = 0x200B;
constexpr char32_t zeroWidthJoiner = 0x200D;

bool inRange(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Whether c belongs to the character before it, as the reader sees it: marks,
// joiners, variation selectors, emoji modifiers and tags, Hangul vowels and
// finals. Close enough for where to cut and what to call over-long; the text
// itself is never judged by it.
bool extendsCluster(char32_t c)
{
    return inRange(c, 0x300, 0x36F) || inRange(c, 0x483, 0x489) || inRange(c, 0x591, 0x5C7)
        || inRange(c, 0x610, 0x61A) || inRange(c, 0x64B, 0x65F) || c == 0x670 || inRange(c, 0x6D6, 0x6ED)
        || inRange(c, 0x900, 0x903) || inRange(c, 0x93A, 0x94F) || inRange(c, 0x951, 0x957)
        || inRange(c, 0xE31, 0xE3A) || inRange(c, 0xE47, 0xE4E) || inRange(c, 0x1160, 0x11FF)
        || inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) || inRange(c, 0x200C, 0x200D)
        || inRange(c, 0x20D0, 0x20FF) || inRange(c, 0xD7B0, 0xD7FF) || inRange(c, 0xFE00, 0xFE0F)
        || inRange(c, 0xFE20, 0xFE2F) || inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xE0020, 0xE007F)
        || inRange(c, 0xE0100, 0xE01EF);
}

// Whether a line may break after c: blanks, hyphens and the scripts that break between any two characters.
bool breaksAfter(char32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'-' || c == 0x1680
        || inRange(c, 0x2000, 0x200B) || c == 0x2010 || inRange(c, 0x2028, 0x2029) || c == 0x3000
        || inRange(c, 0x2E80, 0x9FFF) || inRange(c, 0xAC00, 0xD7A3) || inRange(c, 0xF900, 0xFAFF)
        || inRange(c, 0xFF01, 0xFF60) || inRange(c, 0x20000, 0x3FFFF);
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at i and its length in units; a lone surrogate stands for itself.
char32_t codePointAt(const std::u16string &s, std::size_t i, std::size_t &length)
{
    if (isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1])) {
        length = 2;
        return 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
    }
    length = 1;
    return s[i];
}

// Wide letters, and marks, which a font that cannot place them draws as a
// letter of their own: each counts twice in a stretch without a break.
std::size_t width(char32_t c)
{
    const bool wide = inRange(c, 0x1100, 0x115F) || inRange(c, 0x2E80, 0xA4CF) || inRange(c, 0xAC00, 0xD7A3)
        || inRange(c, 0xF900, 0xFAFF) || inRange(c, 0xFE30, 0xFE4F) || inRange(c, 0xFF00, 0xFF60)
        || inRange(c, 0xFFE0, 0xFFE6) || inRange(c, 0x1F300, 0x1FAFF) || inRange(c, 0x20000, 0x3FFFD);
    return wide || extendsCluster(c) ? 2 : 1;
}

// Walks a text character by character and keeps track of the current
// cluster's length and of the stretch since the last break opportunity.
struct Walker
{
    std::size_t cluster = 0;
    std::size_t run = 0;
    bool afterJoiner = false;

    // Returns whether c starts a new cluster.
    bool step(char32_t c, std::size_t length)
    {
        const bool starts = !(afterJoiner || extendsCluster(c));
        cluster = starts ? length : cluster + length;
        run = breaksAfter(c) ? 0 : run + width(c);
        afterJoiner = c == zeroWidthJoiner;
        return starts;
    }
};

bool isPlain(const std::u16string &s, std::size_t runLimit)
{
    if (s.size() > BoxTextWholeLimit)
        return false;
    Walker walk;
    for (std::size_t i = 0, length = 0; i < s.size(); i += length) {
        const char32_t c = codePointAt(s, i, length);
        walk.step(c, length);
        if (walk.cluster > BoxTextClusterLimit || walk.run > runLimit)
            return false;
    }
    return true;
}

// The start of the cluster that holds position p, looked for no further back
// than a cluster may be long; never inside a surrogate pair.
std::size_t clusterStart(const std::u16string &s, std::size_t p)
{
    if (p > 0 && p < s.size() && isLow(s[p]) && isHigh(s[p - 1]))
        --p;
    const std::size_t furthest = p > BoxTextClusterLimit ? p - BoxTextClusterLimit : 0;
    for (std::size_t q = p; q > furthest;) {
        std::size_t length = 0;
        const char32_t here = codePointAt(s, q, length);
        std::size_t before = q - 1;
        if (before > 0 && isLow(s[before]) && isHigh(s[before - 1]))
            --before;
        const char32_t previous = codePointAt(s, before, length);
        if (!extendsCluster(here) && previous != zeroWidthJoiner)
            return q;
        q = before;
    }
    return p;
}

// A piece of text made safe to lay out, for a box that also holds the text
// itself: a break opportunity where a stretch would grow too long, always
// between clusters; clusters cut to a few units, and no marks without the
// letter they belong to, since some fonts draw those side by side, each as
// wide as a letter.
constexpr std::size_t shownCluster = 8;

std::u16string rendered(const std::u16string &s, std::size_t from, std::size_t to, std::size_t runLimit)
{
    std::u16string out;
    out.reserve(to - from + (to - from) / runLimit + 1);
    Walker walk;
    bool inCluster = false;
    for (std::size_t i = from, length = 0; i < to; i += length) {
        const char32_t c = codePointAt(s, i, length);
        const std::size_t runBefore = walk.run;
        const bool starts = walk.step(c, length);
        if (!starts && (!inCluster || walk.cluster > shownCluster))
            continue;
        if (starts && runBefore + width(c) > runLimit && !breaksAfter(c)) {
            out += zeroWidthSpace;
            walk.run = width(c);
        }
        inCluster = true;
        out.append(s, i, length);
    }
    return out;
}

} // namespace

TBoxText BoxText(const UnicodeString &text, std::size_t runLimit)
{
    runLimit = std::max<std::size_t>(runLimit, 2);
    const std::u16string &s = text.Units();
    if (isPlain(s, runLimit))
        return {text, true};
    if (s.size() <= 2 * BoxTextPartLength + 1)
        return {UnicodeString(rendered(s, 0, s.size(), runLimit)), false};

    const std::size_t headEnd = clusterStart(s, BoxTextPartLength);
    const std::size_t tailStart = clusterStart(s, s.size() - BoxTextPartLength);
    std::u16string shown = rendered(s, 0, headEnd, runLimit);
    shown += ellipsis;
    shown += rendered(s, tailStart, s.size(), runLimit);
    return {UnicodeString(std::move(shown)), false};
}
