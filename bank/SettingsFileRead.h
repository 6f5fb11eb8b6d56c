#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The largest settings file read or written: far above any real one (a favourites
    list of ten thousand presets is about a megabyte). */
constexpr juce::int64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

/** What reading a file in the settings file's format found. */
enum class SettingsFileState
{
    read,       // the keys as stored
    missing,    // nothing there, or an empty file: no keys
    unreadable, // something the reader refuses: not a regular file, too large, or text the parser refuses
    failed      // the system could not read it now (out of descriptors, an I/O error): no keys, nothing known
};

struct SettingsFileContent
{
    SettingsFileState state = SettingsFileState::missing;
    juce::StringPairArray values { false }; // keys compared with case
};

/** Reads a file in the framework's XML properties format (the settings file, and the
    favourites file of older versions) through readSmallFile, so that nothing put in
    its place can stall the reader, and parses it as the framework's PropertiesFile
    does: each VALUE's "val", or its first child element as one line of XML. */
SettingsFileContent readSettingsFileAt (const juce::File& file);
} // namespace t618::bank
