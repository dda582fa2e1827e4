#include "vcl/textrules.h"

#include <algorithm>
#include <optional>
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

enum class Grapheme : unsigned char { Other, CR, LF, Control, Extend, ZWJ, Regional_Indicator, Prepend, SpacingMark, L, V, T, LV, LVT };

struct CodeRange
{
    char32_t first, last;
};

struct GraphemeRange
{
    char32_t first, last;
    Grapheme value;
};

// None stands for no character: before the start, after the end.
enum class Word : unsigned char { Other, CR, LF, Newline, Extend, ZWJ, Regional_Indicator, Format, Katakana, Hebrew_Letter, ALetter, Single_Quote, Double_Quote, MidNumLet, MidLetter, MidNum, Numeric, ExtendNumLet, WSegSpace, None };

struct WordRange
{
    char32_t first, last;
    Word value;
};

enum class Sentence : unsigned char { Other, CR, LF, Extend, Sep, Format, Sp, Lower, Upper, OLetter, Numeric, ATerm, SContinue, STerm, Close, None };

struct SentenceRange
{
    char32_t first, last;
    Sentence value;
};

#include <unicodetables.inc>

template <typename Range, std::size_t N>
const Range *find(const Range (&table)[N], char32_t c)
{
    const Range *after = std::upper_bound(table, table + N, c, [](char32_t v, const Range &r) { return v < r.first; });
    return after != table && c <= after[-1].last ? after - 1 : nullptr;
}

Grapheme grapheme(char32_t c)
{
    const GraphemeRange *range = find(graphemeRanges, c);
    return range ? range->value : Grapheme::Other;
}

bool pictographic(char32_t c) { return find(pictographicRanges, c) != nullptr; }

Word word(char32_t c)
{
    const WordRange *range = find(wordRanges, c);
    return range ? range->value : Word::Other;
}

Sentence sentence(char32_t c)
{
    const SentenceRange *range = find(sentenceRanges, c);
    return range ? range->value : Sentence::Other;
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

// The start of the code point before position i (i > 0).
std::size_t previousCodePoint(const std::u16string &s, std::size_t i)
{
    return i >= 2 && isLow(s[i - 1]) && isHigh(s[i - 2]) ? i - 2 : i - 1;
}

// What the rules say between two characters without looking further back;
// pictographs after a joiner (GB11) and pairs of regional indicators
// (GB12, GB13) depend on what came before.
enum class Between { Joins, Breaks, DependsOnContext };

Between between(Grapheme before, Grapheme after, bool afterPictographic)
{
    using G = Grapheme;
    const auto is = [](G g, std::initializer_list<G> any) { return std::find(any.begin(), any.end(), g) != any.end(); };
    if (before == G::CR && after == G::LF)
        return Between::Joins; // GB3
    if (is(before, {G::Control, G::CR, G::LF}) || is(after, {G::Control, G::CR, G::LF}))
        return Between::Breaks; // GB4, GB5
    if ((before == G::L && is(after, {G::L, G::V, G::LV, G::LVT})) // GB6
        || (is(before, {G::LV, G::V}) && is(after, {G::V, G::T}))  // GB7
        || (is(before, {G::LVT, G::T}) && after == G::T)           // GB8
        || is(after, {G::Extend, G::ZWJ, G::SpacingMark})          // GB9, GB9a
        || before == G::Prepend)                                   // GB9b
        return Between::Joins;
    if ((before == G::ZWJ && afterPictographic) || (before == G::Regional_Indicator && after == G::Regional_Indicator))
        return Between::DependsOnContext;
    return Between::Breaks; // GB999
}

// Whether the box leaves c out: a control character no box draws (all of C0
// and C1 but tab and line ends), or a lone surrogate, which is no character
// at all: Qt draws it as U+FFFD, which neither Tahoma nor Liberation Sans has.
bool hidden(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F)
           || (c >= 0xD800 && c <= 0xDFFF);
}

// The end of the cluster at start, looked for no further than stop: a flood
// of marks on one letter is one cluster a megabyte long.
std::size_t clusterEnd(const std::u16string &s, std::size_t start, std::size_t stop)
{
    stop = std::min(stop, s.size());
    if (start >= stop)
        return stop;
    std::size_t length = 0;
    char32_t c = codePointAt(s, start, length);
    Grapheme before = grapheme(c);
    bool pictographicRun = pictographic(c); // \p{ExtPict} Extend* up to here
    bool joinedPictograph = false;          // ... followed by a joiner
    std::size_t indicators = before == Grapheme::Regional_Indicator ? 1 : 0;
    std::size_t i = start + length;
    while (i < stop) {
        c = codePointAt(s, i, length);
        const Grapheme after = grapheme(c);
        const bool isPictograph = pictographic(c);
        const Between rule = between(before, after, isPictograph);
        const bool joins = rule == Between::Joins
            || (rule == Between::DependsOnContext
                && (before == Grapheme::ZWJ ? joinedPictograph : indicators % 2 == 1));
        if (!joins)
            break;
        joinedPictograph = after == Grapheme::ZWJ && pictographicRun;
        pictographicRun = isPictograph || (pictographicRun && after == Grapheme::Extend);
        indicators = after == Grapheme::Regional_Indicator ? indicators + 1 : 0;
        before = after;
        i += length;
    }
    return std::min(i, stop);
}

} // namespace

std::size_t ClusterEnd(const std::u16string &s, std::size_t start)
{
    return clusterEnd(s, start, s.size());
}

namespace {

constexpr char16_t ellipsis = u'…';

// Whether a line may break after c in a box that breaks as lines say.
bool breaksAfter(char32_t c, const TBoxLines &lines)
{
    if (lines.OnlyAtBlanks)
        return c == u' ' || c == u'\n' || c == u'\r';
    return c == lines.Break || find(breakAfterRanges, c) != nullptr;
}

// Wide letters, and marks, which a font that cannot place them draws as a
// letter of their own: each counts twice in a stretch without a break.
std::size_t width(char32_t c)
{
    if (find(wideRanges, c))
        return 2;
    const Grapheme g = grapheme(c);
    return g == Grapheme::Extend || g == Grapheme::SpacingMark ? 2 : 1;
}

bool isPlain(const std::u16string &s, std::size_t runLimit, const TBoxLines &lines)
{
    if (s.size() > BoxTextWholeLimit)
        return false;
    std::size_t run = 0;
    for (std::size_t start = 0; start < s.size();) {
        const std::size_t end = clusterEnd(s, start, start + BoxTextClusterLimit + 1);
        if (end - start > BoxTextClusterLimit)
            return false;
        for (std::size_t i = start, length = 0; i < end; i += length) {
            const char32_t c = codePointAt(s, i, length);
            if (hidden(c))
                return false;
            run = breaksAfter(c, lines) ? 0 : run + width(c);
            if (run > runLimit)
                return false;
        }
        start = end;
    }
    return true;
}

// Where a cut at p falls in a run of regional indicators: they pair from the
// run's start, so after an odd number of them p lies inside a flag and moves
// back by one indicator (each is a surrogate pair).
std::size_t offIndicatorPair(const std::u16string &s, std::size_t p)
{
    const auto indicator = [&s](std::size_t at) {
        std::size_t length = 0;
        return grapheme(codePointAt(s, at, length)) == Grapheme::Regional_Indicator;
    };
    if (p >= s.size() || !indicator(p))
        return p;
    std::size_t before = 0;
    for (std::size_t q = p; q > 0 && indicator(previousCodePoint(s, q)); q = previousCodePoint(s, q))
        ++before;
    return before % 2 == 1 ? previousCodePoint(s, p) : p;
}

// The start of the cluster that holds position p. The search starts at the
// nearest earlier place where the rules break without looking further back,
// no further back than a cluster may be long; without one, p itself (moved
// off a surrogate pair's second half, and off a flag's second half).
std::size_t clusterStart(const std::u16string &s, std::size_t p)
{
    if (p > 0 && p < s.size() && isLow(s[p]) && isHigh(s[p - 1]))
        --p;
    if (p == 0 || p >= s.size())
        return p;
    const std::size_t furthest = p > BoxTextClusterLimit ? p - BoxTextClusterLimit : 0;
    std::size_t from = p;
    for (std::size_t q = p;; q = previousCodePoint(s, q)) {
        if (q == 0) {
            from = 0;
            break;
        }
        std::size_t length = 0;
        const char32_t here = codePointAt(s, q, length);
        const char32_t previous = codePointAt(s, previousCodePoint(s, q), length);
        if (between(grapheme(previous), grapheme(here), pictographic(here)) == Between::Breaks) {
            from = q;
            break;
        }
        if (q <= furthest)
            return offIndicatorPair(s, p);
    }
    for (std::size_t end = clusterEnd(s, from, p + 1); end <= p; end = clusterEnd(s, from, p + 1))
        from = end;
    return from;
}

// A piece of text made safe to lay out, for a box that also holds the text
// itself: a break where a stretch would grow too long, always between
// clusters; clusters cut to a few units, and no marks without the letter they
// belong to, since some fonts draw those side by side, each as wide as a
// letter. An over-long cluster keeps its letter: prepended signs before it
// are left out, so that the characters around it stay. A pasted page keeps
// its first few line ends; later ones become blanks, so the box stays low.
constexpr std::size_t shownCluster = 8;
constexpr std::size_t shownLineEnds = 10;

struct Rendering
{
    std::u16string out;
    std::size_t run = 0; // since the last place to break, across the "…" too
    std::size_t lineEnds = 0;
};

bool isLineEnd(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

void render(Rendering &r, const std::u16string &s, std::size_t from, std::size_t to, std::size_t runLimit,
            const TBoxLines &lines)
{
    for (std::size_t start = from; start < to;) {
        const std::size_t end = clusterEnd(s, start, to);
        std::size_t i = start, length = 0;
        if (end - start > shownCluster) {
            while (i < end && grapheme(codePointAt(s, i, length)) == Grapheme::Prepend)
                i += length;
            if (i == end)
                i = start;
        }
        const std::size_t shownEnd = i + shownCluster;
        for (bool first = true; i < end; first = false) {
            const char32_t c = codePointAt(s, i, length);
            if (!first && i + length > shownEnd)
                break;
            i += length;
            if (hidden(c))
                continue;
            if (isLineEnd(c) && ++r.lineEnds > shownLineEnds) {
                r.out += u' ';
                r.run = 0;
                continue;
            }
            if (first && r.run + width(c) > runLimit && !breaksAfter(c, lines)) {
                r.out += lines.Break;
                r.run = 0;
            }
            r.run = breaksAfter(c, lines) ? 0 : r.run + width(c);
            r.out.append(s, i - length, length);
        }
        start = end;
    }
}

TBoxText boxText(const UnicodeString &text, std::size_t runLimit, const TBoxLines &lines, bool mayBeWhole)
{
    runLimit = std::max<std::size_t>(runLimit, 2);
    const std::u16string &s = text.Units();
    if (mayBeWhole && isPlain(s, runLimit, lines))
        return {text, true};
    Rendering shown;
    if (s.size() <= 2 * BoxTextPartLength + 1) {
        render(shown, s, 0, s.size(), runLimit, lines);
        return {UnicodeString(std::move(shown.out)), false};
    }
    const std::size_t headEnd = clusterStart(s, BoxTextPartLength);
    const std::size_t tailStart = clusterStart(s, s.size() - BoxTextPartLength);
    render(shown, s, 0, headEnd, runLimit, lines);
    shown.out += ellipsis;
    ++shown.run;
    render(shown, s, tailStart, s.size(), runLimit, lines);
    return {UnicodeString(std::move(shown.out)), false};
}

} // namespace

TBoxText BoxText(const UnicodeString &text, std::size_t runLimit, const TBoxLines &lines)
{
    return boxText(text, runLimit, lines, true);
}

bool BoxTextPlainlyShort(const UnicodeString &text)
{
    // No glyph there is much wider than an em; a word of 16 fits beside the
    // icon even on a screen of 400 pixels.
    constexpr std::size_t longest = 80, longestWord = 16;
    const std::u16string &s = text.Units();
    if (s.size() > longest)
        return false;
    std::size_t word = 0;
    for (const char16_t c : s) {
        const bool common = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300 && c != 0xAD)
                            || (c >= 0x370 && c < 0x530 && !(c >= 0x483 && c <= 0x489)) || c == u'€';
        if (!common)
            return false;
        word = c == u' ' ? 0 : word + 1;
        if (word > longestWord)
            return false;
    }
    return true;
}

TBoxText FitBoxText(const UnicodeString &text, const TBoxLines &lines,
                    const std::function<bool(const UnicodeString &shown)> &fits)
{
    if (BoxTextPlainlyShort(text))
        return {text, true};
    TBoxText shown{};
    for (const bool mayBeWhole : {true, false}) {
        bool fitting = false;
        for (std::size_t runLimit = BoxTextRunLimit; !fitting && runLimit > 0; runLimit /= 2) {
            shown = boxText(text, runLimit, lines, mayBeWhole);
            fitting = fits(shown.Shown);
        }
        // Shortened, the text is a few lines that any screen holds.
        if (fitting || !shown.Whole)
            break;
    }
    return shown;
}

namespace {

bool ignoredInWords(Word w) { return w == Word::Extend || w == Word::Format || w == Word::ZWJ; }
bool isNewline(Word w) { return w == Word::Newline || w == Word::CR || w == Word::LF; }
bool isLetter(Word w) { return w == Word::ALetter || w == Word::Hebrew_Letter; }
bool isMidLetter(Word w) { return w == Word::MidLetter || w == Word::MidNumLet || w == Word::Single_Quote; }
bool isMidNumber(Word w) { return w == Word::MidNum || w == Word::MidNumLet || w == Word::Single_Quote; }

// The first character from i on that WB4 does not pass over. It looks past
// the marks of one character only, which the search then walks anyway.
Word wordFrom(const std::u16string &s, std::size_t i)
{
    for (std::size_t length = 0; i < s.size(); i += length) {
        const Word w = word(codePointAt(s, i, length));
        if (!ignoredInWords(w))
            return w;
    }
    return Word::None;
}

} // namespace

std::size_t WordEnd(const std::u16string &s, std::size_t start)
{
    if (start >= s.size())
        return s.size();
    using W = Word;
    std::size_t length = 0;
    W raw = word(codePointAt(s, start, length)); // the character before i as it is
    W before = raw;                              // ... with WB4's marks passed over
    W beforeThat = W::None;
    std::size_t indicators = raw == W::Regional_Indicator ? 1 : 0; // in a row before i
    std::size_t i = start + length;
    while (i < s.size()) {
        const char32_t c = codePointAt(s, i, length);
        const W here = word(c);
        bool joins = false;
        std::optional<W> nextOne;
        const auto next = [&] { return nextOne ? *nextOne : *(nextOne = wordFrom(s, i + length)); };
        if (raw == W::CR && here == W::LF)
            joins = true; // WB3
        else if (isNewline(raw) || isNewline(here))
            joins = false; // WB3a, WB3b
        else if ((raw == W::ZWJ && pictographic(c)) || (raw == W::WSegSpace && here == W::WSegSpace))
            joins = true; // WB3c, WB3d
        else if (ignoredInWords(here))
            joins = true; // WB4
        else
            joins = (isLetter(before) && isLetter(here))                                            // WB5
                    || (isLetter(before) && isMidLetter(here) && isLetter(next()))                  // WB6
                    || (isLetter(beforeThat) && isMidLetter(before) && isLetter(here))              // WB7
                    || (before == W::Hebrew_Letter && here == W::Single_Quote)                      // WB7a
                    || (before == W::Hebrew_Letter && here == W::Double_Quote && next() == W::Hebrew_Letter) // WB7b
                    || (beforeThat == W::Hebrew_Letter && before == W::Double_Quote && here == W::Hebrew_Letter) // WB7c
                    || (before == W::Numeric && here == W::Numeric)                                 // WB8
                    || (isLetter(before) && here == W::Numeric)                                     // WB9
                    || (before == W::Numeric && isLetter(here))                                     // WB10
                    || (beforeThat == W::Numeric && isMidNumber(before) && here == W::Numeric)      // WB11
                    || (before == W::Numeric && isMidNumber(here) && next() == W::Numeric)          // WB12
                    || (before == W::Katakana && here == W::Katakana)                               // WB13
                    || ((isLetter(before) || before == W::Numeric || before == W::Katakana || before == W::ExtendNumLet)
                        && here == W::ExtendNumLet)                                                 // WB13a
                    || (before == W::ExtendNumLet && (isLetter(here) || here == W::Numeric || here == W::Katakana)) // WB13b
                    || (before == W::Regional_Indicator && here == W::Regional_Indicator && indicators % 2 == 1); // WB15, WB16
        if (!joins)
            break; // WB999
        raw = here;
        if (!ignoredInWords(here)) {
            beforeThat = before;
            before = here;
            indicators = here == W::Regional_Indicator ? indicators + 1 : 0;
        }
        i += length;
    }
    return i;
}

namespace {

bool isParagraphEnd(Sentence t) { return t == Sentence::Sep || t == Sentence::CR || t == Sentence::LF; }
bool isTerm(Sentence t) { return t == Sentence::STerm || t == Sentence::ATerm; }

// One character for the sentence rules, from i (< the text's size): CR LF
// together, any other with the marks and format characters after it (SB5),
// but none after a paragraph's end.
struct SentenceStep
{
    Sentence type;
    std::size_t end;
};

SentenceStep sentenceStep(const std::u16string &s, std::size_t i)
{
    std::size_t length = 0;
    const Sentence type = sentence(codePointAt(s, i, length));
    std::size_t end = i + length;
    if (type == Sentence::CR && end < s.size() && s[end] == u'\n')
        return {type, end + 1};
    if (isParagraphEnd(type))
        return {type, end};
    while (end < s.size()) {
        const Sentence after = sentence(codePointAt(s, end, length));
        if (after != Sentence::Extend && after != Sentence::Format)
            break;
        end += length;
    }
    return {type, end};
}

// SB8's look ahead: whether a lower-case letter comes before any other
// letter, paragraph end or closing mark. No sentence ends in what it passes
// over, so the search walks it once more at most.
bool lowerFollows(const std::u16string &s, std::size_t i)
{
    while (i < s.size()) {
        const SentenceStep step = sentenceStep(s, i);
        switch (step.type) {
        case Sentence::Lower:
            return true;
        case Sentence::OLetter:
        case Sentence::Upper:
        case Sentence::Sep:
        case Sentence::CR:
        case Sentence::LF:
        case Sentence::STerm:
        case Sentence::ATerm:
            return false;
        default:
            i = step.end;
        }
    }
    return false;
}

} // namespace

std::size_t SentenceEnd(const std::u16string &s, std::size_t start)
{
    using S = Sentence;
    const std::size_t size = s.size();
    S before = S::None; // the character before i
    std::size_t i = start;
    while (i < size) {
        SentenceStep step = sentenceStep(s, i);
        if (isParagraphEnd(step.type))
            return step.end; // SB3, SB4
        if (!isTerm(step.type)) {
            before = step.type;
            i = step.end;
            continue;
        }
        // A closing mark and what may follow it, up to where the sentence ends.
        for (;;) {
            const S term = step.type;
            const S beforeTerm = before;
            before = term;
            i = step.end;
            if (i >= size)
                return size;
            step = sentenceStep(s, i);
            if (term == S::ATerm
                && (step.type == S::Numeric                                                        // SB6
                    || ((beforeTerm == S::Upper || beforeTerm == S::Lower) && step.type == S::Upper))) // SB7
                break;
            while (step.type == S::Close || step.type == S::Sp) { // SB9, SB10
                if (step.type == S::Close && before == S::Sp)
                    break;
                before = step.type;
                i = step.end;
                if (i >= size)
                    return size;
                step = sentenceStep(s, i);
            }
            if (isParagraphEnd(step.type))
                return step.end; // SB9, SB10, SB11
            if (term == S::ATerm && lowerFollows(s, i))
                break; // SB8
            if (step.type == S::SContinue)
                break; // SB8a
            if (!isTerm(step.type))
                return i; // SB11
            // SB8a: another closing mark.
        }
    }
    return size;
}
