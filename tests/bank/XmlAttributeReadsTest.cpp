// The framework's XML reader, patched to read an attribute's value in time linear in
// its length (cmake/JuceXmlAttributeReads.patch), reads every value as it did: what
// the framework's writer wrote comes back as it was, and hand-written entities and
// quotes read as before. Its speed shows in tools/bench/FavouritesBench.cpp.
//
// Built with AddressSanitizer these and the favourites tests run clean; CI does not
// run that build, by hand:
//
//   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         "-DCMAKE_CXX_FLAGS=-fsanitize=address -fno-omit-frame-pointer"
//         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan --target t618_tests_bank -j3
//   build-asan/tests/t618_tests_bank --gtest_filter='*XmlAttributeReads*:*Favourites*:SettingsFile.*'

#include "common/TestNames.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
struct AttributeValue
{
    const char* label;
    juce::String value;
};

void PrintTo (const AttributeValue& c, std::ostream* os)
{
    *os << c.label;
}

class XmlAttributeReads : public ::testing::TestWithParam<AttributeValue>
{
};

juce::String manyLines()
{
    juce::StringArray lines;
    for (int i = 0; i < 20000; ++i)
        lines.add (juce::String (juce::CharPointer_UTF8 ("F\xc3\xbc r ")) + juce::String (i) + "/P & \""
                   + juce::String (i) + "\".T618Preset");
    return lines.joinIntoString ("\n");
}

const AttributeValue kValues[] = {
    { "Empty", "" },
    { "Plain", "Warm pad" },
    { "MarkupCharacters", "a & b < c > d \" e ' f &amp; g" },
    { "LineBreaks", "a\nb\r\nc\rd\n" },
    { "ControlCharacters", "tab\there \x01 end" },
    { "LettersOutsideAscii",
      juce::String (juce::CharPointer_UTF8 ("W\xc3\xa4rme \xe6\x97\xa5\xe6\x9c\xac \xf0\x9d\x84\x9e")) },
    { "TwentyThousandLinesOfEntities", manyLines() },
};
} // namespace

TEST_P (XmlAttributeReads, WhatTheWriterWroteReadsBack)
{
    juce::XmlElement element ("VALUE");
    element.setAttribute ("val", GetParam().value);
    element.setAttribute ("next", "x");
    const auto parsed = juce::parseXML (element.toString());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->getStringAttribute ("val") == GetParam().value);
    EXPECT_EQ (parsed->getStringAttribute ("next"), "x");
}

INSTANTIATE_TEST_SUITE_P (Table, XmlAttributeReads, ::testing::ValuesIn (kValues), t618test::PrintedName());

TEST (XmlAttributeReads, HandWrittenValuesReadAsBefore)
{
    const auto parsed = juce::parseXML ("<A a=\"&#x41;&#66;&apos;&AMP;&QuOt;&lt;&gt;\" b='single \"q\" &amp;' "
                                        "c=\"raw\nline &#10;feed\" d=\"\"/>");
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("a"), "AB'&\"<>");
    EXPECT_EQ (parsed->getStringAttribute ("b"), "single \"q\" &");
    EXPECT_EQ (parsed->getStringAttribute ("c"), "raw\nline \nfeed");
    EXPECT_TRUE (parsed->hasAttribute ("d"));
    EXPECT_EQ (parsed->getStringAttribute ("d"), "");

    EXPECT_EQ (juce::parseXML ("<A a=\"never closed/>"), nullptr);
    EXPECT_EQ (juce::parseXML ("<A a=\"x\"&#10;/>"), nullptr);
}
