#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The folder names below the desktop data folder. */
inline const char* const kMakerFolderName = "Norvale Circuits";
inline const char* const kBankFolderName = "Presets";

/** The desktop data folder: XDG_DATA_HOME when it is non-empty and begins with "/" or
    "~" (the home folder), else ~/.local/share. */
juce::File findDesktopDataFolder();

/** findDesktopDataFolder's rule for given values of XDG_DATA_HOME (may be null) and the home folder. */
juce::File findDesktopDataFolderFrom (const char* xdgDataHome, const juce::File& homeFolder);

/** The bank folder path (not created): XDG_DATA_HOME when it is non-empty and begins
    with "/" or "~", else ~/.local/share, joined with the maker, product and "Presets". */
juce::File findBankFolder();

/** findBankFolder's rule for given values of XDG_DATA_HOME (may be null) and the home folder. */
juce::File findBankFolderFrom (const char* xdgDataHome, const juce::File& homeFolder);

/** The bank root: created (and seeded from a system-wide bank) on the first call in the
    process; every call answers the same folder. Safe to call from several threads. */
juce::File getBankRoot();

/** Test hook: the next getBankRoot() finds and prepares the root again, from the
    environment as it is then (each test has a home folder of its own). */
void resetBankRootForTests();

/** The worker behind getBankRoot: creates root when missing and, only when it did not
    exist before, copies every preset file of the first existing folder of systemBanks
    into it (hidden entries skipped, existing files never replaced). Answers root. */
juce::File prepareBankRoot (const juce::File& root, const juce::Array<juce::File>& systemBanks);

/** "Default.T618Preset" in the bank root (existence not checked). */
juce::File getDefaultPresetFile();

/** A file's path below the bank root with "/" separators, or empty text when it has none. */
juce::String getBankRelativePath (const juce::File& file);

/** The bank file a stored bank-relative path names, or the empty file when the path is
    empty, absolute, holds a backslash, a control character or a "." or ".." part, or
    would leave the bank. */
juce::File resolveBankRelativePath (const juce::String& path);

/** Whether a bank-relative path is the folder path or lies inside it, letter case
    included: on Linux "Pads" and "PADS" are two folders. */
bool isPathSameOrInside (const juce::String& path, const juce::String& folder);

/** The same, ignoring letter case ("PADS/a" lies inside "Pads"). */
bool isPathSameOrInsideIgnoringCase (const juce::String& path, const juce::String& folder);

/** False when target lies in the bank by its path but the nearest thing that exists on
    its way (its folder, or that folder's nearest existing parent) resolves, symbolic
    links followed, to a place outside the bank's real root, or does not resolve at
    all. A folder link inside the bank can thus never carry a write, rename or move
    out of it. True for every other target, including those outside the bank. */
bool resolvesInsideBank (const juce::File& target);

/** Creates the folder and its missing parents; an existing folder is a success. */
juce::Result ensureFolderExists (const juce::File& folder);

/** The child of folder called name, or the empty file for a name that is empty, ".",
    "..", holds "/" or a control character. Unlike juce::File::getChildFile, a leading
    "~" stays part of the name: a name never leaves its folder. */
juce::File childFileForName (const juce::File& folder, const juce::String& name);

/** The Default preset's stored window height (344..2067), or 0 when there is none. */
int readDefaultWindowHeight();

/** The Default preset's plot switch: 0 off, 1 on, -1 none. */
int readDefaultPlotterSwitch();

/** Stores the window height and plot switch in the Default preset, keeping everything
    else in it; creates a Default holding only these when there is none. */
bool saveWindowStateToDefault (int windowHeight, bool plotOn);
bool storeWindowStateInDefault (int windowHeight, bool plotOn);

/** The message to show when writing the Default preset failed. */
juce::String describeDefaultWriteFailure (const juce::File& defaultFile);
} // namespace t618::bank
