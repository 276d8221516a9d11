/*
 * Gives UTF-8 text helpers on top of ICU: code-point scans with the U8 macros for trimming,
 * validity and display cleanup, a root-locale character break iterator over a UTF-8 UText for
 * user-perceived characters, and UnicodeString round trips for case mapping and folding. shownText
 * and isolatedInSentence cut with graphemePrefix first and only then run displayable, so a huge
 * input is scanned only as far as can show. Each caller of characterIterator closes the UText it
 * opened, also when no iterator was made.
 */
#include "core/support/text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace kovi::text {

namespace {

// Trims code points for which `isSpace` holds from both ends.
template <class Predicate>
std::string trimBy(std::string_view s, Predicate isSpace)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t length = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        // U8_NEXT moves next past one code point; an ill-formed sequence gives a negative c, which
        // stops the trim, so invalid bytes are kept.
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isSpace(c))
            break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        // U8_PREV moves previous back one code point but never below 0; the loop stops at begin,
        // so text that is all spaces comes out empty.
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !isSpace(c))
            break;
        end = previous;
    }
    return std::string(s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// White_Space includes line breaks and the tab-or-Zs test excludes them, so trimWhitespace keeps a
// trailing newline that trimWhitespaceAndNewlines removes.
bool isWhiteSpaceProperty(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }
bool isSpaceSeparatorOrTab(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// Stores an opened UTF-8 UText in `text` for the caller to close, and returns a root-locale
// grapheme cluster break iterator on it, or null when an ICU step fails.
std::unique_ptr<icu::BreakIterator> characterIterator(std::string_view s, UText*& text)
{
    UErrorCode status = U_ZERO_ERROR;
    text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it)
        return nullptr;
    it->setText(text, status);
    return U_SUCCESS(status) ? std::move(it) : nullptr;
}

icu::UnicodeString toUnicode(std::string_view s)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace

std::string trimSpacesAndTabs(std::string_view s)
{
    // A byte search is enough because space and tab are ASCII and never appear inside a multibyte
    // UTF-8 sequence.
    std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = s.find_last_not_of(" \t");
    return std::string(s.substr(begin, end - begin + 1));
}

std::string trimWhitespaceAndNewlines(std::string_view s) { return trimBy(s, isWhiteSpaceProperty); }
std::string trimWhitespace(std::string_view s) { return trimBy(s, isSpaceSeparatorOrTab); }

bool isBlank(std::string_view s)
{
    return trimWhitespaceAndNewlines(s).empty();
}

bool containsWhitespace(std::string_view s)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && isWhiteSpaceProperty(c))
            return true;
    }
    return false;
}

std::size_t graphemeCount(std::string_view s)
{
    if (s.empty())
        return 0;
    UText* text = nullptr;
    auto it = characterIterator(s, text);
    std::size_t count = 0;
    // Each next() yields one more boundary until DONE, so count is the number of clusters; without
    // an iterator it stays 0.
    if (it) {
        it->first();
        while (it->next() != icu::BreakIterator::DONE)
            ++count;
    }
    utext_close(text);
    return count;
}

std::string shortenedTo(std::string_view s, std::size_t count)
{
    // Example: count 5 on seven characters keeps four plus the ellipsis, five in all; count 0
    // leaves just the ellipsis.
    if (graphemeCount(s) <= count)
        return std::string(s);
    return graphemePrefix(s, count > 0 ? count - 1 : 0) + "\u2026";
}

std::string shownText(std::string_view s)
{
    // Only as much as can show is looked at, however long the text.
    const std::string shown = graphemePrefix(s, maxShownCharacters);
    // Equal byte sizes mean the prefix reached the end, so nothing was cut.
    if (shown.size() == s.size())
        return displayable(s);
    return displayable(graphemePrefix(shown, maxShownCharacters - 1)) + "\u2026";
}

std::string graphemePrefix(std::string_view s, std::size_t count)
{
    if (count == 0 || s.empty())
        return {};
    UText* text = nullptr;
    auto it = characterIterator(s, text);
    // The whole text is kept when no iterator could be made or s has at most count characters;
    // only a boundary reached after count steps cuts it.
    std::size_t end = s.size();
    if (it) {
        it->first();
        std::size_t seen = 0;
        int32_t boundary = 0;
        while (seen < count && (boundary = it->next()) != icu::BreakIterator::DONE)
            ++seen;
        if (seen == count && boundary != icu::BreakIterator::DONE)
            end = static_cast<std::size_t>(boundary); // native indexes of a UTF-8 UText are byte offsets
    }
    utext_close(text);
    return std::string(s.substr(0, end));
}

std::string quotedInSentence(std::string_view s)
{
    const std::string isolated = isolatedInSentence(s);
    return isolated.empty() ? isolated : "\u201c" + isolated + "\u201d";
}

std::string isolatedInSentence(std::string_view s)
{
    // Only as much as a label would show is looked at, however long the text.
    const std::string shown = displayable(graphemePrefix(s, maxShownCharacters));
    const auto* bytes = reinterpret_cast<const uint8_t*>(shown.data());
    const auto length = static_cast<int32_t>(shown.size());
    std::string line;
    bool spaceOwed = false;
    // Copies code points byte for byte, drops the direction-setting ones and turns each run of
    // white space and control characters into one owed space; displayable has already replaced bad
    // bytes, so c is never negative.
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        const bool directional = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E
                                 || c == 0x200F || c == 0x061C;
        if (directional)
            continue;
        if (isWhiteSpaceProperty(c) || u_charType(c) == U_CONTROL_CHAR) {
            // A space is owed only after some text and written only before more text, so leading
            // and trailing runs vanish: a newline, "Mail", two tabs, "box" and a space become
            // "Mail box".
            spaceOwed = !line.empty();
            continue;
        }
        if (std::exchange(spaceOwed, false))
            line += ' ';
        line.append(shown, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    if (line.empty())
        return {};
    // Over the limit, this keeps maxQuotedCharacters − 1 characters and the ellipsis, trimming a
    // space the cut may leave before it: 45 characters become at most 40.
    if (graphemeCount(line) > maxQuotedCharacters)
        line = trimWhitespace(graphemePrefix(line, maxQuotedCharacters - 1)) + "\u2026";
    // First strong isolate … pop directional isolate.
    return "\u2068" + line + "\u2069";
}

void forEachGrapheme(std::string_view s, const std::function<bool(std::string_view)>& visit)
{
    if (s.empty())
        return;
    UText* text = nullptr;
    auto it = characterIterator(s, text);
    if (it) {
        // Adjacent boundaries, as byte offsets, delimit one cluster each; a false from visit stops
        // before further boundaries are found.
        int32_t start = it->first();
        for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
            if (!visit(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))))
                break;
        }
    }
    utext_close(text);
}

std::string lowercased(std::string_view s)
{
    return toUtf8(toUnicode(s).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view s)
{
    return toUtf8(toUnicode(s).toUpper(icu::Locale::getRoot()));
}

std::string caseFolded(std::string_view s)
{
    // NFC comes first so composed and decomposed spellings fold to the same text; on an ICU
    // failure the input comes back unchanged.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(s);
    icu::UnicodeString text = nfc->normalize(toUnicode(s), status);
    if (U_FAILURE(status))
        return std::string(s);
    text.foldCase();
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool containsCaseInsensitive(std::string_view haystack, std::string_view needle)
{
    // An empty needle reports no match, unlike a plain substring search.
    if (needle.empty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return false;
    icu::UnicodeString h = nfc->normalize(toUnicode(haystack), status);
    icu::UnicodeString n = nfc->normalize(toUnicode(needle), status);
    if (U_FAILURE(status))
        return false;
    h.foldCase();
    n.foldCase();
    return h.indexOf(n) >= 0;
}

bool isValidUtf8(std::string_view s)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t length = static_cast<int32_t>(s.size());
    // Text longer than the int32_t indexes of the U8 macros can reach is reported invalid before
    // any scan.
    if (s.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string displayable(std::string_view s)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    std::string out;
    out.reserve(s.size());
    std::size_t marks = 0; // in a row, on the last character
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // c is 0 for a NUL and negative for an ill-formed sequence; each becomes one replacement
        // character and ends any run of marks.
        if (c <= 0) {
            out += replacement;
            marks = 0;
            continue;
        }
        const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        // Extend, SpacingMark and ZWJ code points attach to the character before them; past
        // maxCombiningMarks in a row they are dropped, so a letter with 35 marks keeps 30.
        if (kind == U_GCB_EXTEND || kind == U_GCB_SPACING_MARK || kind == U_GCB_ZWJ) {
            if (++marks > maxCombiningMarks)
                continue;
        } else {
            marks = 0;
        }
        out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

std::string percentEncodeQueryValue(std::string_view s)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        // Unreserved characters pass through; each other byte, including every byte of a multibyte
        // character, becomes %XX in uppercase hex: "a b" gives "a%20b".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

} // namespace kovi::text
