/*
 * Holds a scan of raw XML text against the tree the framework's parser builds from the same text.
 * The scan runs ahead of the parser and gives a nesting depth, or kXmlDepthUnknown for markup it
 * does not follow; parseXmlTextSafely returns null for text that is refused. A depth reported too
 * high merely refuses a text, but one reported too low would let deep nesting through, so the
 * comparisons ask for at least the parsed depth. The last group writes wrapped texts to temporary
 * files and checks that the preset readers apply the same limits.
 */
#include "bank/XmlSafety.h"
#include "BankTestSupport.h"
#include "bank/PresetFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace t618;
using namespace t618::bank;

using namespace t618;

namespace
{
// The length is handed over with the text, so bytes behind an embedded zero are within the scan's
// reach and the scan itself has to stop there.
int depthOf (const std::string& text)
{
    return getXmlNestingDepth (text.data(), text.size());
}

// Text nodes are left out because they are children in the framework's tree but no elements. A
// leaf gives 1, so "<r><a/></r>" gives 2, the same way of counting as the scan's.
int parsedDepth (const juce::XmlElement& element)
{
    int deepest = 0;
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, parsedDepth (*child));
    return 1 + deepest;
}

// The T618 root is level one, which is why both loops start at 1: five levels are the root and
// four copies of the opening piece. The pieces need not match as text, so an opening may carry
// attributes, comments or odd bytes.
std::string nested (const std::string& open, const std::string& close, int levels)
{
    std::string text = banktest::kDeclaration + "<T618 fmt=\"1\">";
    for (int i = 1; i < levels; ++i)
        text += open;
    for (int i = 1; i < levels; ++i)
        text += close;
    return text + "</T618>";
}

struct DepthCase
{
    const char* what;
    std::string text;
    int expected;
};
} // namespace

TEST (XmlNestingDepth, CountsElementsOfOrdinaryText)
{
    // The comment in the fifth row holds three opening tags that must not count, so r and a make
    // 2. In the last row three stray closings leave the depth at 0; a count that went to -3 would
    // then hide the real nesting behind them.
    const DepthCase cases[] = {
        { "empty", "", 0 },
        { "one byte", "<", 0 },
        { "single empty element", "<a/>", 1 },
        { "siblings", "<r><a x=\"1\"/><b/><c></c></r>", 2 },
        { "declaration and comment", "<?xml version=\"1.0\"?> <!-- <a><b><c> --><r><a/></r>", 2 },
        { "entities in values", "<r v=\"&amp;&lt;&gt;&quot;&apos;&#233;&#x3C;\"><a/></r>", 2 },
        { "blank before the empty-element end", "<r ><a x=\"1\" /><b/></r>", 2 },
        { "nested", nested ("<a>", "</a>", 5), 5 },
        { "closing never goes below zero", "</a></a></a><r><a/></r>", 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (depthOf (c.text), c.expected) << c.what;
}

TEST (XmlNestingDepth, SkipsTheBinaryHeaderAndStopsAtZero)
{
    // A length of 0x3c21 puts "<!" into the header bytes; the text alone is scanned.
    std::string text = "<r><a/></r>";
    // The blanks follow the closed root and add no nesting, so the expected depth stays that of
    // the short text, 2.
    text.resize (0x3c21, ' ');
    const auto wrapped = banktest::wrapXmlBytes (text);
    EXPECT_EQ (getXmlNestingDepth (static_cast<const char*> (wrapped.getData()), wrapped.getSize()), 2);
    EXPECT_TRUE (isXmlTextSafe (static_cast<const char*> (wrapped.getData()), wrapped.getSize()));

    // The zero is appended as a char because a string literal converted to std::string would end
    // at it. Read past the zero, the three open tags would give 3 instead of 1.
    const std::string withZero = std::string ("<r></r>") + '\0' + "<a><a><a>";
    EXPECT_EQ (depthOf (withZero), 1);
}

// Each text nests 100 elements as the framework's parser reads them, in a way a
// scan for "<" plus a letter, or one that trusts every "/>", does not see.
TEST (XmlNestingDepth, NeverReportsLessThanTheParserNests)
{
    const DepthCase cases[] = {
        { "underscore names", nested ("<_a>", "</_a>", 100), 100 },
        { "digit names", nested ("<1a>", "</1a>", 100), 100 },
        { "blank before the name", nested ("< a>", "</a>", 100), 100 },
        { "tab before the name", nested ("<\ta>", "</a>", 100), 100 },
        { "slash-gt in double-quoted values", nested ("<a x=\"/>\">", "</a>", 100), 100 },
        { "slash-gt in single-quoted values", nested ("<a x='/>/>'>", "</a>", 100), 100 },
        { "slash-gt in text", nested ("<a>/>", "</a>", 100), 100 },
        { "close tags in values", nested ("<a x=\"</a></a>\">", "</a>", 100), 100 },
        { "close tags in comments", nested ("<a><!-- </a></a> -->", "</a>", 100), 100 },
        { "close tags in processing instructions", nested ("<a><? </a></a> ?>", "</a>", 100), 100 },
    };

    for (const auto& c : cases)
    {
        // The plain parser goes first to prove that the case is real: if it rejected the text or
        // nested less than 100, the checks on the scan would show nothing.
        const auto xml = juce::parseXML (juce::String (c.text));
        ASSERT_NE (xml, nullptr) << c.what;
        ASSERT_EQ (parsedDepth (*xml), c.expected) << c.what;

        // At least, not equal: an answer above the true depth is allowed here, as the text is
        // refused either way.
        EXPECT_GE (depthOf (c.text), c.expected) << c.what;
        EXPECT_EQ (parseXmlTextSafely (juce::String (c.text)), nullptr) << c.what;
    }
}

TEST (XmlNestingDepth, MarkupTheScanDoesNotFollowIsRefused)
{
    // Several of these texts are shallow, such as the doctype row with its single element. What
    // matters is that the scan admits it cannot tell, instead of giving a number that the parser
    // might exceed.
    const DepthCase cases[] = {
        // An unknown entity makes the parser read on to the next ";", past a quote.
        { "unknown entity", "<r><a v=\"&x\">;<c w=\"><b><b><b>\"/></a></r>", kXmlDepthUnknown },
        { "unterminated hex reference", "<r v=\"&#x\"><a/></r>", kXmlDepthUnknown },
        { "entity in text", "<r>&nbsp;</r>", kXmlDepthUnknown },
        { "comment inside a tag", "<r <!-- x --> a=\"1\"/>", kXmlDepthUnknown },
        { "quote without equals", "<r \"<a><a>\"/>", kXmlDepthUnknown },
        { "doctype", "<!DOCTYPE r><r/>", kXmlDepthUnknown },
        { "cdata", "<r><![CDATA[</r>]]></r>", kXmlDepthUnknown },
        { "non-ASCII name", "<r\xc3\xa9/>", kXmlDepthUnknown },
        { "slash apart from its gt", "<r><a / ><b/></r>", kXmlDepthUnknown },
        { "processing instruction in an element", "<r><?p?>text</r>", kXmlDepthUnknown },
    };

    for (const auto& c : cases)
        EXPECT_EQ (depthOf (c.text), c.expected) << c.what;
}

TEST (XmlNestingDepth, OverlongEncodingsCannotHideMarkup)
{
    // C0 BC decodes to "<" in the framework's UTF-8 reader.
    std::string open;
    // The bytes are added one at a time because a hex escape takes in all hex digits that follow:
    // written in one literal, the "a" of the tag would become part of the second escape.
    open += '\xc0';
    open += '\xbc';
    open += "a>";
    const auto text = nested (open, "</a>", 100);

    EXPECT_EQ (parseXmlTextSafely (juce::String::fromUTF8 (text.data(), (int) text.size())), nullptr);

    // Three levels of the same bytes are read, so the refusal above comes from the depth of 100
    // and not from the encoding.
    const auto shallow = nested (open, "</a>", 3);
    EXPECT_NE (parseXmlTextSafely (juce::String::fromUTF8 (shallow.data(), (int) shallow.size())), nullptr);
}

// The row with a single dash after the bang is no comment opening and is refused, while in the
// last row the bang stands before the "<" and so starts no markup.
TEST (XmlTextSafety, RefusesEveryBangMarkupButComments)
{
    const struct
    {
        const char* text;
        bool safe;
    } cases[] = {
        { "<r/>", true },
        { "<r><!-- note --></r>", true },
        { "<!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>", false },
        { "<r><!ENTITY a \"b\"></r>", false },
        { "<r><![CDATA[x]]></r>", false },
        { "<r><!-></r>", false },
        { "<r>!<</r>", true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isXmlTextSafe (juce::String (c.text)), c.safe) << c.text;
        if (! c.safe)
        {
            EXPECT_EQ (parseXmlTextSafely (juce::String (c.text)), nullptr) << c.text;
        }
    }
}

TEST (PresetReaderGuards, Depth64IsReadAnd65IsRefused)
{
    banktest::TempFolder temp;
    const auto file = temp / "Deep.T618Preset";

    // The limit is inclusive. With 64 levels the text is the root and 63 nested elements; both
    // readers must agree on either side of it.
    for (const auto& [levels, accepted] : { std::pair { 64, true }, std::pair { 65, false } })
    {
        banktest::writeWrapped (file, nested ("<a>", "</a>", levels));
        PresetData record;
        EXPECT_EQ (readPresetFile (file, record), accepted) << levels;
        EXPECT_EQ (loadPresetXml (file) != nullptr, accepted) << levels;
    }
}

TEST (PresetReaderGuards, RefusesEntityDeclarations)
{
    banktest::TempFolder temp;
    const auto file = temp / "Bomb.T618Preset";

    // Expanded, the value would be eight times ten letters and the text nests two elements, so
    // neither size nor depth can be the ground for refusing it; the declarations are.
    const std::string bomb = banktest::kDeclaration
                             + "<!DOCTYPE T618 [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                               "<T618 fmt=\"1\"><EXTRA id=\"zr_t618_presetnote\" value=\"&b;\"/></T618>";
    banktest::writeWrapped (file, bomb);

    PresetData record;
    record.name = "kept";
    EXPECT_FALSE (readPresetFile (file, record));
    // A failed read leaves the caller's record as it was, so a preset already held there is not
    // half overwritten.
    EXPECT_EQ (record.name, "kept");
}

TEST (PresetReaderGuards, RefusesFilesAboveOneMebibyte)
{
    banktest::TempFolder temp;
    const auto file = temp / "Big.T618Preset";

    const std::string head = banktest::kDeclaration + "<T618 fmt=\"1\"><EXTRA id=\"zr_t618_presetnote\" value=\"";
    const std::string tail = "\"/></T618>";
    const size_t fileBytes = 1024 * 1024;

    for (const auto& [extra, accepted] : { std::pair { (size_t) 0, true }, std::pair { (size_t) 1, false } })
    {
        // The 9 is what the wrapping adds to the text in the file, and the assertion on the file
        // size below confirms it. The two rounds give files of 1048576 and 1048577 bytes.
        const auto padding = fileBytes + extra - 9 - head.size() - tail.size();
        banktest::writeWrapped (file, head + std::string (padding, 'x') + tail);
        ASSERT_EQ ((size_t) file.getSize(), fileBytes + extra);

        PresetData record;
        EXPECT_EQ (readPresetFile (file, record), accepted) << extra;
        if (accepted)
        {
            // The note has one character for each padding byte, so a shorter one would mean that
            // the largest accepted file was cut.
            EXPECT_EQ (record.note.length(), (int) padding);
        }
    }
}

// Random markup soups: the parser must come back from every text the scan lets
// through, and the scan must report at least the nesting the parser built.
TEST (XmlNestingDepth, NeverBelowTheParsedDepthOfRandomMarkup)
{
    // Mostly well-formed pieces that hide markup characters, with some stray ones.
    const std::vector<std::vector<const char*>> kinds {
        { "<a>", "<_b>", "< c>", "<1>", "<a\t>", "<a x=\"/>\">", "<a x='</a>'>", "<a x=\"&#60;b&gt;\">" },
        { "</a>", "</a >", "</>" },
        { "<a/>", "<a x=\"1\"/>", "<a x='/>' />" },
        { "x", "/>", " ", "&amp;", "&#60;", "&#x3e;", ">", "\"", "'", "=", ";" },
        { "<!-- </a> -->", "<!--/>-->", "<!-- <a> -->" },
        { "<", "<?p?>", "\xc0\xbc", "<a x=", "\"/>", "<!-- ", " -->", "&x;", "<![CDATA[" },
    };
    // One weight for each row of kinds, 23 in sum, which is the bound of the draw below; change
    // them together. Openings outweigh closings, so the texts tend to nest.
    const int weights[] = { 8, 5, 3, 4, 2, 1 };

    // With the default seed a run repeats the same texts; both variables allow longer or different
    // runs.
    juce::Random random (juce::SystemStats::getEnvironmentVariable ("T618_FUZZ_SEED", "618").getLargeIntValue());
    const auto rounds = juce::SystemStats::getEnvironmentVariable ("T618_FUZZ_ROUNDS", "20000").getIntValue();
    int accepted = 0, deepest = 0;

    for (int round = 0; round < rounds; ++round)
    {
        std::string text = "<r>";
        const auto length = 1 + random.nextInt (40);

        for (int i = 0; i < length; ++i)
        {
            auto pick = random.nextInt (23);
            size_t kind = 0;
            // Takes off the weights until the rest falls within one. A draw of 14 leaves 6 after
            // the openings and 1 after the closings, which is below 3, so the kind is 2, the empty
            // elements.
            while (pick >= weights[kind])
                pick -= weights[kind++];

            text += kinds[kind][(size_t) random.nextInt ((int) kinds[kind].size())];
        }

        text += "</r>";

        // Decoding and encoding again turns overlong bytes into the plain characters they stand
        // for, so the scan and the parser get the same text.
        const auto decoded = juce::String (juce::String::fromUTF8 (text.data(), (int) text.size()).toUTF32());
        const auto scanned = getXmlNestingDepth (decoded.toRawUTF8(), decoded.getNumBytesAsUTF8());
        if (scanned > kMaxXmlNestingDepth)
            continue; // refused: never handed to the parser

        const auto xml = juce::parseXML (decoded);
        if (xml == nullptr)
            continue;

        ++accepted;
        const auto parsed = parsedDepth (*xml);
        deepest = std::max (deepest, parsed);
        ASSERT_GE (scanned, parsed) << text;
    }

    // Guards against a test that passes by refusing nearly all texts: with 20000 rounds more than
    // 1000 must reach the comparison, and one of them must nest at least five deep.
    EXPECT_GT (accepted, rounds / 20);
    EXPECT_GE (deepest, 5);
}

TEST (PresetReaderGuards, RefusesTextThatWouldHangTheParser)
{
    banktest::TempFolder temp;
    const auto file = temp / "Loop.T618Preset";
    // Only one element deep, so the depth limit does not catch it. The scan reports a processing
    // instruction inside an element as unknown, and the file is refused before the parser sees it.
    banktest::writeWrapped (file, banktest::kDeclaration + "<T618 fmt=\"1\"><?x?>text</T618>");

    PresetData record;
    EXPECT_FALSE (readPresetFile (file, record));
}
