// Older settings files are copied into the settings folder by name; a file there
// whose name is not valid UTF-8 is neither copied nor touched, and the others still
// are. (tests/bank/NonUtf8NamesTest.cpp says how to run this under AddressSanitizer.)

#include <gtest/gtest.h>

#include "common/RawNames.h"
#include "core/LegacySettingsMigration.h"

using namespace t618;
using t618test::BadName;

class LegacySettingsNonUtf8Names : public ::testing::TestWithParam<BadName>
{
protected:
    void TearDown() override
    {
        for (const auto& path : made)
            t618test::removeTree (path);
    }

    std::vector<std::string> made;
};

TEST_P (LegacySettingsNonUtf8Names, AreNeitherCopiedNorTouched)
{
    const auto settingsFolder = core::getSettingsFolder();
    const auto makerFolder = settingsFolder.getParentDirectory().getParentDirectory();
    makerFolder.createDirectory();

    const std::string badName = std::string ("T618 Solenne_") + GetParam().bytes + ".settings";
    const auto bad = t618test::rawChild (makerFolder, badName);
    made = { bad, t618test::rawChild (settingsFolder, badName),
             t618test::rawChild (makerFolder, "T618 Solenne_Presets.settings"),
             t618test::rawChild (settingsFolder, "T618 Solenne_Presets.settings") };
    for (const auto& path : made)
        t618test::removeTree (path);
    ASSERT_TRUE (t618test::makeRawFile (bad, "odd"));
    makerFolder.getChildFile ("T618 Solenne_Presets.settings").replaceWithText ("maker presets");

    core::copyLegacySettingsFiles();

    EXPECT_EQ (settingsFolder.getChildFile ("T618 Solenne_Presets.settings").loadFileAsString(), "maker presets");
    EXPECT_FALSE (t618test::rawExists (t618test::rawChild (settingsFolder, badName)));
    EXPECT_TRUE (t618test::rawExists (bad));
}

INSTANTIATE_TEST_SUITE_P (Table, LegacySettingsNonUtf8Names, ::testing::ValuesIn (t618test::kBadNames),
                          t618test::badNameLabel);
