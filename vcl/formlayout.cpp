/*
 * Turns the text of a Designer file into a TFormLayout in two passes. Reader first builds a tree
 * of Elements by recursive descent, with pos as its only moving state; property and control then
 * translate that tree into typed properties and nested controls. Any error goes through fail,
 * which throws, so a caller gets a complete layout or none. ScaledToDpi and the lookups of
 * TLayoutControl serve the code that builds controls from the result.
 */
#include "vcl/formlayout.h"

#include <cctype>
#include <charconv>

namespace {

// The XML that Designer writes: elements, attributes, text, entities,
// comments and the declaration. Enough for a layout, and strict about it.
struct Element
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Element> children;

    // The first child of that name; later ones of the same name are not seen.
    const Element *child(std::string_view childName) const
    {
        for (const Element &c : children)
            if (c.name == childName)
                return &c;
        return nullptr;
    }
    // A missing attribute and an empty one both give an empty string, which is why control tests
    // for empty and not for missing.
    std::string attribute(std::string_view key) const
    {
        for (const auto &[k, v] : attributes)
            if (k == key)
                return v;
        return {};
    }
};

[[noreturn]] void fail(const char *what)
{
    throw Exception(UnicodeString("Das gespeicherte Fensterlayout ist fehlerhaft: ") + what);
}

class Reader
{
public:
    explicit Reader(std::string_view text) : s(text) {}

    Element document()
    {
        skipMisc();
        if (!lookingAt("<"))
            fail("kein Element");
        Element root = element(0);
        skipMisc();
        // A second root element or stray text ends up here. A DOCTYPE fails earlier, because
        // name() does not accept the '!'.
        if (pos != s.size())
            fail("Text nach dem Ende");
        return root;
    }

private:
    // Near the end of the text substr returns a shorter piece, so the comparison is false and
    // nothing is read past the end. This needs pos to stay at or below s.size().
    bool lookingAt(std::string_view what) const { return s.substr(pos, what.size()) == what; }

    void skipSpace()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r'))
            ++pos;
    }

    void skipPast(std::string_view end)
    {
        const std::size_t at = s.find(end, pos);
        if (at == std::string_view::npos)
            fail("nicht abgeschlossen");
        pos = at + end.size();
    }

    // Blanks, comments and processing instructions between elements.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (lookingAt("<?"))
                skipPast("?>");
            else if (lookingAt("<!--"))
                skipPast("-->");
            else
                return;
        }
    }

    std::string name()
    {
        const std::size_t start = pos;
        while (pos < s.size()) {
            const char c = s[pos];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.'))
                break;
            ++pos;
        }
        if (pos == start)
            fail("Name erwartet");
        return std::string(s.substr(start, pos - start));
    }

    void decodeInto(std::string &out, std::string_view raw)
    {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            // Looks for the ';' only inside this piece of text, so an entity cannot run on into
            // the next tag or attribute.
            const std::size_t end = raw.find(';', i);
            if (end == std::string_view::npos)
                fail("Entität ohne Ende");
            const std::string_view entity = raw.substr(i + 1, end - i - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                // "#x41" is read as hexadecimal 41 and "#65" as decimal 65; both give 'A'. Only a
                // small x is accepted.
                const bool hex = entity[1] == 'x';
                const std::string_view digits = entity.substr(hex ? 2 : 1);
                unsigned long code = 0;
                const auto [end_, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
                // All digits must be used up. Zero, values above 0x10FFFF and lone surrogates are
                // refused, since they are not characters that XML allows or UTF-8 can carry.
                if (error != std::errc() || end_ != digits.data() + digits.size() || code == 0 || code > 0x10FFFF
                    || (code >= 0xD800 && code <= 0xDFFF))
                    fail("ungültiges Zeichen");
                std::u16string one;
                if (code < 0x10000) {
                    one += char16_t(code);
                } else {
                    // Code points from 0x10000 up need a surrogate pair. For 0x1F600 the offset is
                    // 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten bits, 0x200,
                    // give 0xDE00.
                    one += char16_t(0xD800 | ((code - 0x10000) >> 10));
                    one += char16_t(0xDC00 | ((code - 0x10000) & 0x3FF));
                }
                out += Utf16ToUtf8(one);
            } else {
                fail("unbekannte Entität");
            }
            // Goes on after the ';', as the loop's ++i steps over it.
            i = end;
        }
    }

    // Reads one element with everything inside it. pos must stand on its '<' and is left just
    // behind its end; both document and the recursive call below check for the '<' first.
    Element element(int depth)
    {
        // Bounds the recursion, here and later in control, which follows the same nesting.
        if (depth > 64)
            fail("zu tief verschachtelt");
        Element e;
        ++pos; // '<'
        e.name = name();
        for (;;) {
            skipSpace();
            if (lookingAt("/>")) {
                pos += 2;
                return e;
            }
            if (lookingAt(">")) {
                ++pos;
                break;
            }
            std::string key = name();
            skipSpace();
            if (!lookingAt("="))
                fail("= erwartet");
            ++pos;
            skipSpace();
            if (pos >= s.size() || (s[pos] != '"' && s[pos] != '\''))
                fail("Anführungszeichen erwartet");
            const char quote = s[pos++];
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside.
            const std::size_t end = s.find(quote, pos);
            if (end == std::string_view::npos)
                fail("Attribut ohne Ende");
            std::string value;
            decodeInto(value, s.substr(pos, end - pos));
            pos = end + 1;
            e.attributes.emplace_back(std::move(key), std::move(value));
        }
        for (;;) {
            const std::size_t lt = s.find('<', pos);
            if (lt == std::string_view::npos)
                fail("Element ohne Ende");
            // Text around child elements is joined into one string: a<b/>c gives "ac". The line
            // breaks and indentation between children land there too, so text is meaningful only
            // for elements without children.
            decodeInto(e.text, s.substr(pos, lt - pos));
            pos = lt;
            if (lookingAt("</")) {
                pos += 2;
                if (name() != e.name)
                    fail("falsches Endtag");
                skipSpace();
                if (!lookingAt(">"))
                    fail("> erwartet");
                ++pos;
                return e;
            }
            if (lookingAt("<!--")) {
                skipPast("-->");
            } else if (lookingAt("<![CDATA[")) {
                pos += 9;
                const std::size_t end = s.find("]]>", pos);
                if (end == std::string_view::npos)
                    fail("CDATA ohne Ende");
                // Copied as it stands: inside CDATA an & does not start an entity.
                e.text.append(s.substr(pos, end - pos));
                pos = end + 3;
            } else if (lookingAt("<?")) {
                skipPast("?>");
            } else {
                e.children.push_back(element(depth + 1));
            }
        }
    }

    std::string_view s;
    std::size_t pos = 0;
};

int number(const std::string &text)
{
    int value = 0;
    const char *begin = text.data();
    const char *end = begin + text.size();
    // from_chars takes a leading minus but no plus and no blanks. "-12" is accepted, while "+5", "
    // 7", "12px" and an empty text fail.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        fail("Zahl erwartet");
    return value;
}

int childNumber(const Element &e, std::string_view name)
{
    const Element *c = e.child(name);
    if (!c)
        fail("Angabe fehlt");
    return number(c->text);
}

TLayoutProperty property(const Element &e)
{
    TLayoutProperty p;
    p.Name = e.attribute("name");
    // Designer wraps each value in one element whose tag names its type, so that tag becomes the
    // Kind. Kinds without a branch below keep only their Text.
    if (e.children.size() != 1)
        fail("Eigenschaft ohne Wert");
    const Element &value = e.children.front();
    p.Kind = value.name;
    p.Text = value.text;
    if (p.Kind == "number") {
        p.Number = number(value.text);
    } else if (p.Kind == "rect") {
        p.Rect = {childNumber(value, "x"), childNumber(value, "y"), childNumber(value, "width"),
                  childNumber(value, "height")};
    } else if (p.Kind == "font") {
        // Family and size are each optional; what is missing keeps the default of TLayoutProperty.
        if (const Element *family = value.child("family"))
            p.Font.Family = family->text;
        if (value.child("pointsize"))
            p.Font.PointSize = childNumber(value, "pointsize");
    }
    return p;
}

TLayoutControl control(const Element &e)
{
    TLayoutControl c;
    c.ClassName = e.attribute("class");
    c.Name = e.attribute("name");
    if (c.ClassName.empty() || c.Name.empty())
        fail("Steuerelement ohne Klasse oder Namen");
    // Children with other tags are passed over without an error. The order of the widgets in the
    // file is kept.
    for (const Element &child : e.children) {
        if (child.name == "property")
            c.Properties.push_back(property(child));
        else if (child.name == "widget")
            c.Children.push_back(control(child));
    }
    return c;
}

} // namespace

int ScaledToDpi(int length, unsigned dpi)
{
    // Multiplied as long long, because int times unsigned would turn a negative length into a huge
    // positive one. Half the divisor is added away from zero to round: if DesignDpi is 96, 7 at
    // 120 dpi gives (840 + 48) / 96 = 9, and -7 gives -9.
    const long long product = static_cast<long long>(length) * dpi;
    const long long half = DesignDpi / 2;
    return int((product < 0 ? product - half : product + half) / DesignDpi);
}

const TLayoutProperty *TLayoutControl::Property(std::string_view name) const
{
    for (const TLayoutProperty &p : Properties)
        if (p.Name == name)
            return &p;
    return nullptr;
}

UnicodeString TLayoutControl::String(std::string_view name) const
{
    const TLayoutProperty *p = Property(name);
    return p ? UnicodeString(Utf8ToUtf16(p->Text)) : UnicodeString();
}

std::optional<int> TLayoutControl::Number(std::string_view name) const
{
    const TLayoutProperty *p = Property(name);
    // A property of another kind counts as missing, so a caller can tell "not given" from a stored
    // 0.
    if (!p || p->Kind != "number")
        return std::nullopt;
    return p->Number;
}

TFormLayout ParseFormLayout(std::string_view text)
{
    // The Elements hold their own strings, so the tree outlives the temporary Reader.
    const Element root = Reader(text).document();
    if (root.name != "ui")
        fail("kein Designer-Formular");
    const Element *cls = root.child("class");
    const Element *form = root.child("widget");
    if (!cls || !form)
        fail("Formular ohne Klasse");
    TFormLayout layout;
    layout.ClassName = cls->text;
    layout.Form = control(*form);
    // The tab stops are optional; without them TabOrder gets no entries.
    if (const Element *stops = root.child("tabstops"))
        for (const Element &stop : stops->children)
            layout.TabOrder.push_back(stop.text);
    return layout;
}
