#pragma once

// File and folder names that are not valid UTF-8, made and removed by their raw
// bytes: the framework's file calls must never see them (its String overruns its
// buffer on such bytes), so nothing here goes through juce::File or juce::String
// for them.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace t618test
{
/** One kind of name that is not valid UTF-8, with a readable label for test names. */
struct BadName
{
    const char* label;
    const char* bytes;
};

/** Each kind the bank must skip: a Windows-1252 byte from an old pack, a byte that
    is never UTF-8, an overlong "/" (C0 AF), a truncated euro sign, a continuation
    byte with no lead, and an encoded surrogate. */
/** For gtest's messages: the label, not the bytes. */
inline void PrintTo (const BadName& name, std::ostream* out)
{
    *out << name.label;
}

/** The test-name part of a case of a table over BadName. */
inline std::string badNameLabel (const ::testing::TestParamInfo<BadName>& info)
{
    return info.param.label;
}

inline const BadName kBadNames[] = {
    { "Byte80", "Caf\x80" },
    { "ByteFF", "Pad \xff" },
    { "OverlongSlash", "Pads\xc0\xafWarm" },
    { "TruncatedSequence", "Price \xe2\x82" },
    { "LoneContinuationByte", "x\xbfy" },
    { "Surrogate", "Half\xed\xa0\x80" },
};

inline std::string rawChild (const juce::File& folder, const std::string& name)
{
    return folder.getFullPathName().toStdString() + "/" + name;
}

/** Makes a file at the raw path holding text (its parent must exist). */
inline bool makeRawFile (const std::string& path, const std::string& text = "x")
{
    std::ofstream out (path, std::ios::binary);
    out << text;
    return out.good();
}

inline bool makeRawFolder (const std::string& path)
{
    return ::mkdir (path.c_str(), 0755) == 0;
}

inline bool rawExists (const std::string& path)
{
    struct stat info;
    return ::lstat (path.c_str(), &info) == 0;
}

/** Removes a file or a whole tree by raw paths, making folders writable first; links
    are removed, never followed. Safe for any name. */
inline void removeTree (const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory (fs::symlink_status (path, error)))
    {
        fs::permissions (path, fs::perms::owner_all, fs::perm_options::add, error);
        std::vector<fs::path> children;
        for (fs::directory_iterator it (path, error), end; ! error && it != end; it.increment (error))
            children.push_back (it->path());
        for (const auto& child : children)
            removeTree (child);
    }
    fs::remove (path, error);
}
} // namespace t618test
