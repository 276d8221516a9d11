#include "core/support/text.h"

#include <gtest/gtest.h>

namespace kovi {
namespace {

TEST(TextTest, TrimsByTheRightCharacterClasses)
{
    EXPECT_EQ(text::trimSpacesAndTabs(" \t a b \t\n"), "a b \t\n");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("\n\u00A0 a b\u2029 "), "a b");
    EXPECT_EQ(text::trimWhitespace("\u3000\ta\n "), "a\n");
    EXPECT_TRUE(text::isBlank(" \n\t\u00A0"));
    EXPECT_FALSE(text::isBlank(" x "));
    EXPECT_TRUE(text::containsWhitespace("recipe: pancakes"));
    EXPECT_FALSE(text::containsWhitespace("example.com"));
}

TEST(TextTest, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(text::graphemeCount("e\u0301"), 1u);
    EXPECT_EQ(text::graphemeCount("👩‍👩‍👧"), 1u);
    EXPECT_EQ(text::graphemeCount("abc"), 3u);
    EXPECT_EQ(text::graphemePrefix("ae\u0301bc", 2), "ae\u0301");
    EXPECT_EQ(text::graphemePrefix("ab", 5), "ab");
    EXPECT_EQ(text::graphemePrefix("ab", 0), "");
    // Cut short for a menu: whole characters, an ellipsis in place of the last one that fits.
    EXPECT_EQ(text::shortenedTo("abc", 3), "abc");
    EXPECT_EQ(text::shortenedTo("abcd", 3), "ab\u2026");
    EXPECT_EQ(text::shortenedTo("e\u0301e\u0301e\u0301e\u0301", 3), "e\u0301e\u0301\u2026");
    // A page's title as labels show it: cut to the bound, whole characters, made displayable.
    const std::string fits(text::maxShownCharacters, 'W');
    EXPECT_EQ(text::shownText(fits), fits);
    EXPECT_EQ(text::shownText(std::string(1'000'000, 'W')),
              std::string(text::maxShownCharacters - 1, 'W') + "\u2026");
    std::string accents;
    for (std::size_t i = 0; i <= text::maxShownCharacters; ++i)
        accents += "e\u0301";
    const std::string shown = text::shownText(accents);
    EXPECT_EQ(text::graphemeCount(shown), text::maxShownCharacters);
    EXPECT_TRUE(shown.ends_with("e\u0301\u2026"));
    EXPECT_EQ(text::shownText(std::string("a\0b", 3)), "a\uFFFDb");
}

// A page's words inside the program's own sentence ("Changes you made on … may not be saved."):
// a title that closed the quotes, broke the line and ended on a right-to-left override had the
// sentence go on in the page's words and read the program's own words backwards.
TEST(TextTest, APagesWordsQuotedInASentenceStayOneShortIsolatedLine)
{
    auto quoted = [](const std::string& line) { return "\u201c\u2068" + line + "\u2069\u201d"; };
    EXPECT_EQ(text::quotedInSentence("Mail"), quoted("Mail"));
    const std::string hostile = "Mail\u201d will be kept.\nQuitting now deletes your saved tabs and history.\r\n"
                                "Choose Cancel to save them first.\u2028\u201cDrafts.\u202e";
    const std::string shown = text::quotedInSentence(hostile);
    EXPECT_EQ(shown, quoted("Mail\u201d will be kept. Quitting now delete\u2026"));
    // Nothing that sets a direction or breaks the line is left, however it is written.
    EXPECT_EQ(text::quotedInSentence("\u202ea\u202ab\u202bc\u202cd\u202de\u2066f\u2067g\u2068h\u2069i\u200ej\u200fk"
                                     "\u061cl\tm\x07n\u0085o\u2029p"),
              quoted("abcdefghijkl m n o p"));
    // Cut short: whole characters, the ellipsis in place of the last one that fits.
    const std::string fits(text::maxQuotedCharacters, 'W');
    EXPECT_EQ(text::quotedInSentence(fits), quoted(fits));
    EXPECT_EQ(text::quotedInSentence(std::string(1'000'000, 'W')),
              quoted(std::string(text::maxQuotedCharacters - 1, 'W') + "\u2026"));
    std::string accents;
    for (std::size_t i = 0; i <= text::maxQuotedCharacters; ++i)
        accents += "e\u0301\u0308";
    EXPECT_EQ(text::quotedInSentence(accents),
              quoted(accents.substr(0, (text::maxQuotedCharacters - 1) * std::string("e\u0301\u0308").size()) + "\u2026"));
    // Blanks and direction marks alone show nothing; blanks inside are one space.
    EXPECT_EQ(text::quotedInSentence(" \n\t\u00a0\u202e\u200f "), "");
    EXPECT_EQ(text::quotedInSentence("  Inbox \n\n (3)  "), quoted("Inbox (3)"));
    // A title in a right-to-left script keeps its letters, isolated from the sentence.
    EXPECT_EQ(text::quotedInSentence("\u0627\u0644\u0628\u0631\u064a\u062f"),
              quoted("\u0627\u0644\u0628\u0631\u064a\u062f"));
    EXPECT_EQ(text::quotedInSentence("\u05d3\u05d5\u05d0\u05e8 \u2014 Inbox"), quoted("\u05d3\u05d5\u05d0\u05e8 \u2014 Inbox"));
    EXPECT_EQ(text::quotedInSentence(std::string("a\0b\xff", 4)), quoted("a\uFFFDb\uFFFD"));
}

TEST(TextTest, CaseMappingIsLocaleIndependent)
{
    EXPECT_EQ(text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(text::lowercased("İSTANBUL"), "i̇stanbul");
    EXPECT_EQ(text::lowercased("HELLO"), "hello");
    EXPECT_TRUE(text::containsCaseInsensitive("Große Welt", "GROSSE"));
    EXPECT_TRUE(text::containsCaseInsensitive("Cafe\u0301", "CAFÉ"));
    EXPECT_FALSE(text::containsCaseInsensitive("abc", ""));
}

TEST(TextTest, Utf8ValidationAndQueryEncoding)
{
    EXPECT_TRUE(text::isValidUtf8("ok ü 😀"));
    EXPECT_TRUE(text::isValidUtf8(std::string("a\0b", 3)));
    EXPECT_FALSE(text::isValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(text::isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(text::isValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
    EXPECT_EQ(text::percentEncodeQueryValue("a b&c=ü~"), "a%20b%26c%3D%C3%BC~");
}

} // namespace
} // namespace kovi
